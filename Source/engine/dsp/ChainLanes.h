#pragma once

#include "engine/dsp/Biquad.h"

#include <juce_dsp/juce_dsp.h>

#if JUCE_USE_SIMD && defined(__SSE2__)
#include <emmintrin.h>
#define TINPLATE_SSE2_LANES 1
#else
#define TINPLATE_SSE2_LANES 0
#endif

// Set (cmake -DTINPLATE_PORTABLE_LANES=ON) to run the chain on the portable lanes where SSE2 is available.
#ifndef TINPLATE_PORTABLE_LANES
#define TINPLATE_PORTABLE_LANES 0
#endif

namespace tinplate
{

/** Four float lanes. The chain runs the two channels of a pair in lanes 0 and 1; where the lane set is wide,
    lanes 2 and 3 carry a second frame or a second filter. */
using Lanes = juce::dsp::SIMDRegister<float>;

/** Lane operations through JUCE's portable register calls: one frame of a pair per register, the lanes
    moved in and out through memory. Not wide: the chain's passes take one frame at a time. */
struct PortableLanes
{
    static constexpr bool wide = false;

    /** Lanes 0 and 1 carry the two channels of a pair; the other lanes ride along with zeros. */
    static Lanes pairOf (float a, float b) noexcept
    {
        alignas (16) float lanes[Lanes::SIMDNumElements] = { a, b };
        return Lanes::fromRawArray (lanes);
    }

    static void storePair (Lanes v, float& a, float& b) noexcept
    {
        alignas (16) float lanes[Lanes::SIMDNumElements];
        v.copyToRawArray (lanes);
        a = lanes[0];
        b = lanes[1];
    }
};

#if TINPLATE_SSE2_LANES
/** The same lane operations in SSE2, plus the wide ones that keep two frames, or two filters, of a pair in
    one register. Every lane computes what the portable lanes and the scalar forms compute, in their order. */
struct Sse2Lanes
{
    static constexpr bool wide = true;

    static Lanes pairOf (float a, float b) noexcept
    {
        return Lanes::fromNative (_mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)));
    }

    static void storePair (Lanes v, float& a, float& b) noexcept
    {
        const auto native = v.value;
        _mm_store_ss (&a, native);
        _mm_store_ss (&b, _mm_shuffle_ps (native, native, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    /** Lanes 0 and 1 from first, 2 and 3 from second. */
    static Lanes perFilter (float first, float second) noexcept
    {
        return Lanes::fromNative (_mm_setr_ps (first, first, second, second));
    }

    /** Lanes 0 to 3 in order. */
    static Lanes fourOf (float l0, float l1, float l2, float l3) noexcept
    {
        return Lanes::fromNative (_mm_setr_ps (l0, l1, l2, l3));
    }

    /** Lanes 0 and 1 of low, then lanes 0 and 1 of high in lanes 2 and 3. */
    static Lanes lowerOfBoth (Lanes low, Lanes high) noexcept
    {
        return Lanes::fromNative (_mm_movelh_ps (low.value, high.value));
    }

    /** Lanes 2 and 3 moved down into lanes 0 and 1. */
    static Lanes upperDown (Lanes v) noexcept { return Lanes::fromNative (_mm_movehl_ps (v.value, v.value)); }

    /** Lanes 0 and 1 from first, 2 and 3 from second. */
    static Lanes join (Lanes first, Lanes second) noexcept
    {
        return Lanes::fromNative (_mm_shuffle_ps (first.value, second.value, _MM_SHUFFLE (3, 2, 1, 0)));
    }

    /** Lanes 2 and 3 into a and b. */
    static void storeUpper (Lanes v, float& a, float& b) noexcept
    {
        _mm_store_ss (&a, _mm_movehl_ps (v.value, v.value));
        _mm_store_ss (&b, _mm_shuffle_ps (v.value, v.value, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    /** Frames i and i + 1 of a pair of channels: lanes 0 and 1 frame i, lanes 2 and 3 frame i + 1. */
    static Lanes twoFrames (const float* a, const float* b, int i) noexcept
    {
        const __m128 low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (a + i)));
        const __m128 loaded = _mm_loadh_pi (low, reinterpret_cast<const __m64*> (b + i));
        return Lanes::fromNative (_mm_shuffle_ps (loaded, loaded, _MM_SHUFFLE (3, 1, 2, 0)));
    }

    /** Lanes 0 and 1 of two results, frames i and i + 1, into a[i], a[i + 1], b[i] and b[i + 1]. */
    static void storeLowerTwo (Lanes first, Lanes second, float* a, float* b, int i) noexcept
    {
        const __m128 both = _mm_unpacklo_ps (first.value, second.value);
        _mm_storel_pi (reinterpret_cast<__m64*> (a + i), both);
        _mm_storeh_pi (reinterpret_cast<__m64*> (b + i), both);
    }

    /** Lanes 2 and 3 of two results, frames i and i + 1, into a[i], a[i + 1], b[i] and b[i + 1]. */
    static void storeUpperTwo (Lanes first, Lanes second, float* a, float* b, int i) noexcept
    {
        const __m128 both = _mm_unpackhi_ps (first.value, second.value);
        _mm_storel_pi (reinterpret_cast<__m64*> (a + i), both);
        _mm_storeh_pi (reinterpret_cast<__m64*> (b + i), both);
    }

    /** tanhExponentialForm on four lanes, operation for operation. */
    static __m128 tanhExponential (__m128 ax) noexcept
    {
        const __m128i bits = _mm_castps_si128 (ax), cap = _mm_set1_epi32 (0x422E0000);
        const __m128i over = _mm_cmpgt_epi32 (bits, cap);
        const __m128 capped = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (over, cap),
                                                              _mm_andnot_si128 (over, bits)));
        const __m128 y = _mm_mul_ps (_mm_set1_ps (-2.0f), capped);
        const __m128 shift = _mm_set1_ps (12582912.0f);
        const __m128 k = _mm_sub_ps (_mm_add_ps (_mm_mul_ps (y, _mm_set1_ps (1.44269504f)), shift), shift);
        const __m128 f = _mm_sub_ps (_mm_sub_ps (y, _mm_mul_ps (k, _mm_set1_ps (0.693145752f))),
                                     _mm_mul_ps (k, _mm_set1_ps (1.42860677e-06f)));
        __m128 p = _mm_add_ps (_mm_set1_ps (1.0f / 720.0f), _mm_mul_ps (f, _mm_set1_ps (1.0f / 5040.0f)));
        p = _mm_add_ps (_mm_set1_ps (1.0f / 120.0f), _mm_mul_ps (f, p));
        p = _mm_add_ps (_mm_set1_ps (1.0f / 24.0f), _mm_mul_ps (f, p));
        p = _mm_add_ps (_mm_set1_ps (1.0f / 6.0f), _mm_mul_ps (f, p));
        p = _mm_add_ps (_mm_set1_ps (0.5f), _mm_mul_ps (f, p));
        const __m128 one = _mm_set1_ps (1.0f);
        p = _mm_add_ps (one, _mm_mul_ps (f, p));
        p = _mm_add_ps (one, _mm_mul_ps (f, p));
        const __m128i scale = _mm_slli_epi32 (_mm_add_epi32 (_mm_cvttps_epi32 (k), _mm_set1_epi32 (127)), 23);
        const __m128 e = _mm_mul_ps (p, _mm_castsi128_ps (scale));
        return _mm_div_ps (_mm_sub_ps (one, e), _mm_add_ps (one, e));
    }

    /** fastTanh on four lanes, operation for operation. Only the branch some lane needs is computed: the
        series when every lane is near zero, the exponential form when none is (quiet and loud stretches of
        audio mostly fill whole registers), both and the select otherwise. */
    static __m128 fastTanh (__m128 x) noexcept
    {
        const __m128 sign = _mm_set1_ps (-0.0f);
        const __m128 ax = _mm_andnot_ps (sign, x);
        const __m128 near = _mm_cmplt_ps (ax, _mm_set1_ps (0.25f));
        const int nearLanes = _mm_movemask_ps (near);
        __m128 chosen;
        if (nearLanes == 0)
        {
            chosen = tanhExponential (ax);
        }
        else
        {
            const __m128 x2 = _mm_mul_ps (ax, ax);
            __m128 s = _mm_add_ps (_mm_set1_ps (-17.0f / 315.0f), _mm_mul_ps (x2, _mm_set1_ps (62.0f / 2835.0f)));
            s = _mm_add_ps (_mm_set1_ps (2.0f / 15.0f), _mm_mul_ps (x2, s));
            s = _mm_add_ps (_mm_set1_ps (-1.0f / 3.0f), _mm_mul_ps (x2, s));
            s = _mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (x2, s));
            chosen = _mm_mul_ps (ax, s);
            if (nearLanes != 0xF)
                chosen = _mm_or_ps (_mm_and_ps (near, chosen), _mm_andnot_ps (near, tanhExponential (ax)));
        }
        return _mm_or_ps (_mm_andnot_ps (sign, chosen), _mm_and_ps (sign, x));
    }
};
#endif

/** The lanes the chain runs on: SSE2 where the target has it, unless the build asks for the portable ones. */
#if TINPLATE_SSE2_LANES && ! TINPLATE_PORTABLE_LANES
using ChainLanes = Sse2Lanes;
#else
using ChainLanes = PortableLanes;
#endif

/** A transposed direct form II biquad over a pair of channels, with the scalar form's order of operations. */
template <typename L>
struct PairBiquad
{
    Lanes b0, b1, b2, a1, a2, s1, s2;

    PairBiquad (const BiquadCoefficients& k, const BiquadState& a, const BiquadState& b) noexcept
        : b0 (Lanes::expand (k.b0)), b1 (Lanes::expand (k.b1)), b2 (Lanes::expand (k.b2)), a1 (Lanes::expand (k.a1)),
          a2 (Lanes::expand (k.a2)), s1 (L::pairOf (a.s1, b.s1)), s2 (L::pairOf (a.s2, b.s2))
    {
    }

    Lanes process (Lanes x) noexcept
    {
        const Lanes y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void store (BiquadState& a, BiquadState& b) const noexcept
    {
        L::storePair (s1, a.s1, b.s1);
        L::storePair (s2, a.s2, b.s2);
    }
};

/** Two biquads in a row over a pair of channels in one register (wide lanes only): lanes 0 and 1 run the
    first filter on frame i while lanes 2 and 3 run the second filter on frame i - 1, so one step does the
    work of both. Each lane's operations are the scalar form's, in the same order. */
template <typename L>
struct ChainedPairBiquads
{
    Lanes b0, b1, b2, a1, a2, s1, s2;
    Lanes carried; // lanes 0 and 1: the first filter's output of the frame before

    ChainedPairBiquads (const BiquadCoefficients& f, const BiquadCoefficients& g, const BiquadState& fa,
                        const BiquadState& fb, const BiquadState& ga, const BiquadState& gb) noexcept
        : b0 (L::perFilter (f.b0, g.b0)), b1 (L::perFilter (f.b1, g.b1)), b2 (L::perFilter (f.b2, g.b2)),
          a1 (L::perFilter (f.a1, g.a1)), a2 (L::perFilter (f.a2, g.a2)), s1 (L::fourOf (fa.s1, fb.s1, ga.s1, gb.s1)),
          s2 (L::fourOf (fa.s2, fb.s2, ga.s2, gb.s2)), carried (Lanes::expand (0.0f))
    {
    }

    /** x (lanes 0 and 1) enters the first filter; lanes 2 and 3 of the result are the second filter's
        output for the frame before. */
    Lanes step (Lanes x) noexcept
    {
        const Lanes in = L::lowerOfBoth (x, carried);
        const Lanes y = b0 * in + s1;
        s1 = b1 * in - a1 * y + s2;
        s2 = b2 * in - a2 * y;
        carried = y;
        return y;
    }

    void store (BiquadState& fa, BiquadState& fb, BiquadState& ga, BiquadState& gb) const noexcept
    {
        L::storePair (s1, fa.s1, fb.s1);
        L::storePair (s2, fa.s2, fb.s2);
        L::storeUpper (s1, ga.s1, gb.s1);
        L::storeUpper (s2, ga.s2, gb.s2);
    }
};

/** A pair biquad over a block of its own that rides along in another pass's loop, two frames a round (wide
    lanes only). Its recurrence is independent of the pass's, so the processor overlaps the two instead of
    waiting for each in turn; each lane's operations are the plain pass's. */
template <typename L>
struct RidingPairBiquad
{
    PairBiquad<L> filter;
    float* a;
    float* b;
    int count = 0, done = 0;

    void stepTwo() noexcept
    {
        if (done + 1 >= count)
            return;
        const Lanes both = L::twoFrames (a, b, done);
        const Lanes y0 = filter.process (both);
        const Lanes y1 = filter.process (L::upperDown (both));
        L::storeLowerTwo (y0, y1, a, b, done);
        done += 2;
    }

    void finish() noexcept
    {
        for (; done < count; ++done)
            L::storePair (filter.process (L::pairOf (a[done], b[done])), a[done], b[done]);
    }
};

} // namespace tinplate
