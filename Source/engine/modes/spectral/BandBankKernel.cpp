#include "engine/modes/spectral/BandBankKernel.h"

#include <juce_dsp/juce_dsp.h>
#include <algorithm>

#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__)
#define TINPLATE_BAND_BANK_WIDE 1
#include <immintrin.h>
#else
#define TINPLATE_BAND_BANK_WIDE 0
#endif

namespace tinplate
{

namespace portable
{
/** The platform's baseline vectors (SSE2 on x86-64, NEON on ARM) through JUCE's native ops. */
struct Ops
{
    using N = juce::dsp::SIMDNativeOps<float>;
    using V = N::vSIMDType;
    // Lanes per vector, taken from the size of the native vector type.
    static constexpr int width = (int) (sizeof (V) / sizeof (float));

    static V load (const float* p) noexcept { return N::load (p); }
    static void store (float* p, V v) noexcept { N::store (v, p); }
    static V set1 (float s) noexcept { return N::expand (s); }
    static V sub (V a, V b) noexcept { return N::sub (a, b); }
    static V mul (V a, V b) noexcept { return N::mul (a, b); }
    static V mulAdd (V a, V b, V c) noexcept { return N::add (c, N::mul (a, b)); }
    static V mulSub (V a, V b, V c) noexcept { return N::sub (c, N::mul (a, b)); }
    // Clears the sign bit: ~(-0.0f) & a.
    static V abs (V a) noexcept { return N::bit_notand (N::expand (-0.0f), a); }
    static V selectGreater (V a, V b, V x, V y) noexcept
    {
        const V mask = N::greaterThan (a, b);
        // Per lane, x where a > b, else y.
        return N::bit_or (N::bit_and (mask, x), N::bit_notand (mask, y));
    }
};

#include "engine/modes/spectral/BandBankKernel.inl"
} // namespace portable

#if TINPLATE_BAND_BANK_WIDE
#pragma GCC push_options
#pragma GCC target("avx2,fma")
namespace avx2
{
/** 8-lane AVX2/FMA vectors; only called after a run-time check of the processor. */
struct Ops
{
    using V = __m256;
    static constexpr int width = 8;

    // Aligned load: the arrays handed in must start on 32-byte boundaries.
    static V load (const float* p) noexcept { return _mm256_load_ps (p); }
    static void store (float* p, V v) noexcept { _mm256_store_ps (p, v); }
    static V set1 (float s) noexcept { return _mm256_set1_ps (s); }
    static V sub (V a, V b) noexcept { return _mm256_sub_ps (a, b); }
    static V mul (V a, V b) noexcept { return _mm256_mul_ps (a, b); }
    static V mulAdd (V a, V b, V c) noexcept { return _mm256_fmadd_ps (a, b, c); }
    // Computes c - a × b in one fused step, matching the portable mulSub.
    static V mulSub (V a, V b, V c) noexcept { return _mm256_fnmadd_ps (a, b, c); }
    static V abs (V a) noexcept { return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), a); }
    static V selectGreater (V a, V b, V x, V y) noexcept
    {
        return _mm256_blendv_ps (y, x, _mm256_cmp_ps (a, b, _CMP_GT_OQ));
    }
};

#include "engine/modes/spectral/BandBankKernel.inl"
} // namespace avx2
#pragma GCC pop_options
#endif

bool bandBankWideKernelAvailable() noexcept
{
#if TINPLATE_BAND_BANK_WIDE
    // Both features are checked at run time because the 8-lane kernel also uses FMA instructions.
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

void runBandBank (const BandBankRun& run, bool wide) noexcept
{
    // Empty runs never enter a kernel.
    if (run.numSamples <= 0 || run.numBands <= 0)
        return;

#if TINPLATE_BAND_BANK_WIDE
    // wide is not rechecked here; it must come from bandBankWideKernelAvailable().
    if (wide)
    {
        avx2::runKernel (run);
        return;
    }
#else
    juce::ignoreUnused (wide);
#endif
    portable::runKernel (run);
}

} // namespace tinplate
