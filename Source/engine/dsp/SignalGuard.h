#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tinplate
{

/** What the engine does with audio it cannot trust (a broken plug-in earlier in the chain, a bad file,
    a host's bug). The rule, applied wherever a signal enters or drives state:
    - a NaN or infinite sample is silence, and so is a subnormal one (as the processor's flush-to-zero
      mode reads it anyway);
    - a finite sample beyond +/- kSignalLimit (+60 dBFS, far above any real signal and far below what
      would overflow a filter or a spectrum) is held at the limit;
    - a value derived from the signal becomes a read position only through finiteIndexPosition, so a
      bad value can never reach outside a line;
    - clean input passes untouched: the checks only read it, and only a bad block is rewritten. */
inline constexpr float kSignalLimit = 1000.0f;

namespace signal_guard_detail
{
inline uint32_t magnitudeBits (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits & 0x7fffffffu;
}

inline constexpr uint32_t kSmallestNormalBits = 0x00800000u;
inline constexpr uint32_t kLimitBits = 0x447a0000u; // bit pattern of kSignalLimit

/** 1 for NaN, infinite, subnormal or beyond the limit, else 0: branch-free, for the block scans. */
inline uint32_t untrustedFlag (float x) noexcept
{
    const uint32_t m = magnitudeBits (x);
    return (uint32_t) (m > kLimitBits) | (uint32_t) (m != 0u && m < kSmallestNormalBits);
}
} // namespace signal_guard_detail

/** True unless x is NaN, infinite, subnormal or beyond the limit. Integer compares on the bit pattern,
    so it holds under any floating-point mode and loops over it vectorise. */
inline bool isTrustedSample (float x) noexcept
{
    return signal_guard_detail::untrustedFlag (x) == 0u;
}

/** The sample the engine works with in place of x. */
inline float trustedSample (float x) noexcept
{
    using namespace signal_guard_detail;
    const uint32_t m = magnitudeBits (x);
    if (m >= 0x7f800000u || m < kSmallestNormalBits) // NaN, infinite, subnormal or zero
        return 0.0f;
    return std::clamp (x, -kSignalLimit, kSignalLimit);
}

/** Copies n samples and reports whether any of them is untrusted (the copy is then still raw). */
inline bool copyAndCheck (const float* source, float* destination, int n) noexcept
{
    using namespace signal_guard_detail;
    uint32_t untrusted = 0;
    for (int i = 0; i < n; ++i)
    {
        const float x = source[i];
        destination[i] = x;
        untrusted |= untrustedFlag (x);
    }
    return untrusted != 0;
}

/** Rewrites every untrusted sample of the block in place; returns whether any was found. */
inline bool makeTrusted (float* samples, int n) noexcept
{
    using namespace signal_guard_detail;
    uint32_t untrusted = 0;
    for (int i = 0; i < n; ++i)
        untrusted |= untrustedFlag (samples[i]);
    if (untrusted == 0)
        return false;

    for (int i = 0; i < n; ++i)
        samples[i] = trustedSample (samples[i]);
    return true;
}

/** A read position derived from the signal, held to lo .. hi; a NaN or infinite position reads at
    `fallback` (itself within lo .. hi) instead of turning into an index outside the line. */
inline double finiteIndexPosition (double position, double lo, double hi, double fallback) noexcept
{
    if (position >= lo && position <= hi)
        return position;
    if (position > hi)
        return hi;
    return position < lo ? lo : fallback; // only NaN compares false both ways
}

} // namespace tinplate
