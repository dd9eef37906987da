#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tinplate
{

/** tanh(ax) for ax >= 0 in the exponential form (1 - e) / (1 + e) with e = exp(-2 ax): 2^n times a
    degree-7 polynomial on |f| <= ln2 / 2. Accurate in absolute terms; near zero it loses relative precision.
    Plain compares and the 1.5 * 2^23 rounding trick instead of fmax / nearbyint, which are library calls on
    baseline x86-64 and would stop the loops from vectorising. */
inline float tanhExponentialForm (float ax) noexcept
{
    // ax capped at 43.5 (tanh is 1 in float long before) by an integer min on the bit pattern, which keeps
    // the order of positive floats; a float compare here gets turned into a branch.
    int32_t axBits;
    std::memcpy (&axBits, &ax, sizeof (axBits));
    const int32_t cappedBits = std::min (axBits, (int32_t) 0x422E0000);
    float capped;
    std::memcpy (&capped, &cappedBits, sizeof (capped));
    const float y = -2.0f * capped;
    constexpr float roundingShift = 12582912.0f;
    const float n = (y * 1.44269504f + roundingShift) - roundingShift;
    const float f = (y - n * 0.693145752f) - n * 1.42860677e-06f;
    const float p =
        1.0f
        + f
              * (1.0f
                 + f
                       * (0.5f
                          + f
                                * (1.0f / 6.0f
                                   + f
                                         * (1.0f / 24.0f
                                            + f * (1.0f / 120.0f + f * (1.0f / 720.0f + f * (1.0f / 5040.0f)))))));
    const int32_t bits = ((int32_t) n + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    const float e = p * scale;
    return (1.0f - e) / (1.0f + e);
}

/** Hyperbolic tangent for the hot per-sample loops: within a few float ulps of std::tanh, branch-free so
    that loops over it vectorise (the library's float tanh goes through a slow scalar expm1). */
inline float fastTanh (float x) noexcept
{
    const float ax = std::fabs (x);

    // Near zero: the odd series (the exponential form loses relative precision there).
    const float x2 = ax * ax;
    const float series =
        ax * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f + x2 * (62.0f / 2835.0f)))));
    const float far = tanhExponentialForm (ax);

    // Select by bit mask: a plain conditional lets the compiler move the division behind a branch.
    int32_t seriesBits, farBits;
    std::memcpy (&seriesBits, &series, sizeof (seriesBits));
    std::memcpy (&farBits, &far, sizeof (farBits));
    const int32_t mask = -(int32_t) (ax < 0.25f);
    const int32_t chosenBits = (seriesBits & mask) | (farBits & ~mask);
    float chosen;
    std::memcpy (&chosen, &chosenBits, sizeof (chosen));
    return std::copysign (chosen, x);
}

/** A cheaper hyperbolic tangent for waveshapers, whose output is heard at full scale: the exponential form
    alone, without fastTanh's series near zero and its select. Within 1e-7 of std::tanh in absolute terms,
    as fastTanh, but not in relative terms near zero; vectorises in loops the same way. */
inline float fastTanhAbsolute (float x) noexcept
{
    return std::copysign (tanhExponentialForm (std::fabs (x)), x);
}

} // namespace tinplate
