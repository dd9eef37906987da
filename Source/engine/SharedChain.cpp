#include "engine/SharedChain.h"
#include "core/StepCurve.h"
#include "engine/ModeTrim.h"
#include "engine/dsp/FastTanh.h"
#include "engine/dsp/HeatShaper.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

#if JUCE_USE_SIMD && defined(__SSE2__)
 #include <emmintrin.h>
#endif

namespace tinplate
{
namespace
{
using Lanes = juce::dsp::SIMDRegister<float>;

/** Lanes 0 and 1 carry the two channels of a pair; the other lanes ride along with zeros. */
inline Lanes pairOf (float a, float b) noexcept
{
#if JUCE_USE_SIMD && defined(__SSE2__)
    return Lanes::fromNative (_mm_unpacklo_ps (_mm_set_ss (a), _mm_set_ss (b)));
#else
    alignas (16) float lanes[Lanes::SIMDNumElements] = { a, b };
    return Lanes::fromRawArray (lanes);
#endif
}

inline void storePair (Lanes v, float& a, float& b) noexcept
{
#if JUCE_USE_SIMD && defined(__SSE2__)
    const auto native = v.value;
    _mm_store_ss (&a, native);
    _mm_store_ss (&b, _mm_shuffle_ps (native, native, _MM_SHUFFLE (1, 1, 1, 1)));
#else
    alignas (16) float lanes[Lanes::SIMDNumElements];
    v.copyToRawArray (lanes);
    a = lanes[0];
    b = lanes[1];
#endif
}

/** A transposed direct form II biquad over a pair of channels, with the scalar form's order of operations. */
struct PairBiquad
{
    Lanes b0, b1, b2, a1, a2, s1, s2;

    PairBiquad (const BiquadCoefficients& k, const BiquadState& a, const BiquadState& b) noexcept
        : b0 (Lanes::expand (k.b0)), b1 (Lanes::expand (k.b1)), b2 (Lanes::expand (k.b2)), a1 (Lanes::expand (k.a1)),
          a2 (Lanes::expand (k.a2)), s1 (pairOf (a.s1, b.s1)), s2 (pairOf (a.s2, b.s2))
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
        storePair (s1, a.s1, b.s1);
        storePair (s2, a.s2, b.s2);
    }
};

#if JUCE_USE_SIMD && defined(__SSE2__)
/** Two biquads in a row over a pair of channels in one register: lanes 0 and 1 run the first filter on
    frame i while lanes 2 and 3 run the second filter on frame i - 1, so one step does the work of both.
    Each lane's operations are the scalar form's, in the same order. */
struct ChainedPairBiquads
{
    Lanes b0, b1, b2, a1, a2, s1, s2;
    Lanes carried; // lanes 0 and 1: the first filter's output of the frame before

    static Lanes perFilter (float first, float second) noexcept
    {
        return Lanes::fromNative (_mm_setr_ps (first, first, second, second));
    }

    ChainedPairBiquads (const BiquadCoefficients& f, const BiquadCoefficients& g, const BiquadState& fa,
                        const BiquadState& fb, const BiquadState& ga, const BiquadState& gb) noexcept
        : b0 (perFilter (f.b0, g.b0)), b1 (perFilter (f.b1, g.b1)), b2 (perFilter (f.b2, g.b2)),
          a1 (perFilter (f.a1, g.a1)), a2 (perFilter (f.a2, g.a2)),
          s1 (Lanes::fromNative (_mm_setr_ps (fa.s1, fb.s1, ga.s1, gb.s1))),
          s2 (Lanes::fromNative (_mm_setr_ps (fa.s2, fb.s2, ga.s2, gb.s2))), carried (Lanes::expand (0.0f))
    {
    }

    /** x (lanes 0 and 1) enters the first filter; lanes 2 and 3 of the result are the second filter's
        output for the frame before. */
    Lanes step (Lanes x) noexcept
    {
        const Lanes in = Lanes::fromNative (_mm_movelh_ps (x.value, carried.value));
        const Lanes y = b0 * in + s1;
        s1 = b1 * in - a1 * y + s2;
        s2 = b2 * in - a2 * y;
        carried = y;
        return y;
    }

    /** Lanes 0 and 1 from first, 2 and 3 from second. */
    static Lanes join (Lanes first, Lanes second) noexcept
    {
        return Lanes::fromNative (_mm_shuffle_ps (first.value, second.value, _MM_SHUFFLE (3, 2, 1, 0)));
    }

    static void storeUpper (Lanes v, float& a, float& b) noexcept
    {
        _mm_store_ss (&a, _mm_movehl_ps (v.value, v.value));
        _mm_store_ss (&b, _mm_shuffle_ps (v.value, v.value, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    void store (BiquadState& fa, BiquadState& fb, BiquadState& ga, BiquadState& gb) const noexcept
    {
        storePair (s1, fa.s1, fb.s1);
        storePair (s2, fa.s2, fb.s2);
        storeUpper (s1, ga.s1, gb.s1);
        storeUpper (s2, ga.s2, gb.s2);
    }
};

/** Frames i and i + 1 of a pair of channels: lanes 0 and 1 frame i, lanes 2 and 3 frame i + 1. */
inline Lanes twoFrames (const float* a, const float* b, int i) noexcept
{
    const __m128 low = _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (a + i)));
    const __m128 loaded = _mm_loadh_pi (low, reinterpret_cast<const __m64*> (b + i));
    return Lanes::fromNative (_mm_shuffle_ps (loaded, loaded, _MM_SHUFFLE (3, 1, 2, 0)));
}

/** Lanes 0 and 1 of two results, frames i and i + 1, into a[i], a[i + 1], b[i] and b[i + 1]. */
inline void storeLowerTwo (Lanes first, Lanes second, float* a, float* b, int i) noexcept
{
    const __m128 both = _mm_unpacklo_ps (first.value, second.value);
    _mm_storel_pi (reinterpret_cast<__m64*> (a + i), both);
    _mm_storeh_pi (reinterpret_cast<__m64*> (b + i), both);
}

/** Lanes 2 and 3 of two results, frames i and i + 1, into a[i], a[i + 1], b[i] and b[i + 1]. */
inline void storeUpperTwo (Lanes first, Lanes second, float* a, float* b, int i) noexcept
{
    const __m128 both = _mm_unpackhi_ps (first.value, second.value);
    _mm_storel_pi (reinterpret_cast<__m64*> (a + i), both);
    _mm_storeh_pi (reinterpret_cast<__m64*> (b + i), both);
}

/** A pair biquad over a block of its own that rides along in another pass's loop, two frames a round.
    Its recurrence is independent of the pass's, so the processor overlaps the two instead of waiting for
    each in turn; each lane's operations are the plain pass's. */
struct RidingPairBiquad
{
    PairBiquad filter;
    float* a;
    float* b;
    int count = 0, done = 0;

    void stepTwo() noexcept
    {
        if (done + 1 >= count)
            return;
        const Lanes both = twoFrames (a, b, done);
        const Lanes y0 = filter.process (both);
        const Lanes y1 = filter.process (Lanes::fromNative (_mm_movehl_ps (both.value, both.value)));
        storeLowerTwo (y0, y1, a, b, done);
        done += 2;
    }

    void finish() noexcept
    {
        for (; done < count; ++done)
            storePair (filter.process (pairOf (a[done], b[done])), a[done], b[done]);
    }
};

/** DC blocker, an optional low cut, then two biquads in a row (first, then second) over a pair of
    channels, the two biquads chained in one register; a rider, if given, runs its own block in the same
    loop and is finished on return. */
template <bool lowCut, bool riding = false, typename State, typename Coefficients>
void filterPairChained (float* a, float* b, State& sa, State& sb, const Coefficients& c,
                        const BiquadCoefficients& first, const BiquadCoefficients& second,
                        BiquadState State::*firstState, BiquadState State::*secondState, int n,
                        RidingPairBiquad* rider = nullptr) noexcept
{
    const Lanes pole = Lanes::expand (c.dcPole);
    Lanes dcX = pairOf (sa.dcX1, sb.dcX1), dcY = pairOf (sa.dcY1, sb.dcY1);
    PairBiquad low (c.lowCut, sa.lowCut, sb.lowCut);
    ChainedPairBiquads chained (first, second, sa.*firstState, sb.*firstState, sa.*secondState, sb.*secondState);

    const auto enter = [&] (Lanes wet) noexcept {
        Lanes y = wet - dcX + pole * dcY;
        dcX = wet;
        dcY = y;
        if constexpr (lowCut)
            y = low.process (y);
        return y;
    };

    // Frame 0 enters the first filter only: the second filter's lanes keep their state.
    {
        const Lanes keep1 = chained.s1, keep2 = chained.s2;
        chained.step (enter (pairOf (a[0], b[0])));
        chained.s1 = ChainedPairBiquads::join (chained.s1, keep1);
        chained.s2 = ChainedPairBiquads::join (chained.s2, keep2);
    }
    // Two frames per round: one load and one store per channel.
    int i = 1;
    for (; i + 1 < n; i += 2)
    {
        const Lanes wet = twoFrames (a, b, i);
        const Lanes y0 = chained.step (enter (wet));
        const Lanes y1 = chained.step (enter (Lanes::fromNative (_mm_movehl_ps (wet.value, wet.value))));
        storeUpperTwo (y0, y1, a, b, i - 1);
        if constexpr (riding)
            rider->stepTwo();
    }
    if (i < n)
    {
        const Lanes y = chained.step (enter (pairOf (a[i], b[i])));
        ChainedPairBiquads::storeUpper (y, a[i - 1], b[i - 1]);
    }
    if constexpr (riding)
        rider->finish();
    // The last frame leaves the second filter alone: the first filter's lanes keep their state.
    {
        const Lanes keep1 = chained.s1, keep2 = chained.s2;
        const Lanes y = chained.step (Lanes::expand (0.0f));
        ChainedPairBiquads::storeUpper (y, a[n - 1], b[n - 1]);
        chained.s1 = ChainedPairBiquads::join (keep1, chained.s1);
        chained.s2 = ChainedPairBiquads::join (keep2, chained.s2);
    }

    storePair (dcX, sa.dcX1, sb.dcX1);
    storePair (dcY, sa.dcY1, sb.dcY1);
    if constexpr (lowCut)
        low.store (sa.lowCut, sb.lowCut);
    chained.store (sa.*firstState, sb.*firstState, sa.*secondState, sb.*secondState);
}

/** tanhExponentialForm on four lanes, operation for operation. */
inline __m128 tanhExponentialLanes (__m128 ax) noexcept
{
    const __m128i bits = _mm_castps_si128 (ax), cap = _mm_set1_epi32 (0x422E0000);
    const __m128i over = _mm_cmpgt_epi32 (bits, cap);
    const __m128 capped = _mm_castsi128_ps (_mm_or_si128 (_mm_and_si128 (over, cap), _mm_andnot_si128 (over, bits)));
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
inline __m128 fastTanhLanes (__m128 x) noexcept
{
    const __m128 sign = _mm_set1_ps (-0.0f);
    const __m128 ax = _mm_andnot_ps (sign, x);
    const __m128 near = _mm_cmplt_ps (ax, _mm_set1_ps (0.25f));
    const int nearLanes = _mm_movemask_ps (near);
    __m128 chosen;
    if (nearLanes == 0)
    {
        chosen = tanhExponentialLanes (ax);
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
            chosen = _mm_or_ps (_mm_and_ps (near, chosen), _mm_andnot_ps (near, tanhExponentialLanes (ax)));
    }
    return _mm_or_ps (_mm_andnot_ps (sign, chosen), _mm_and_ps (sign, x));
}

#endif

/** Where segment k ends: at the next one's start, the last one at the end of the call. */
inline int segmentEnd (const SharedChain::Segment* segments, int numSegments, int k, int n) noexcept
{
    return k + 1 < numSegments ? std::min (n, segments[k + 1].start) : n;
}

/** The filter stages over a pair of channels; which ones run is fixed for the call. */
template <bool dc, bool lowCut, bool shelves, bool highCut, typename State, typename Coefficients>
void filterPair (float* a, float* b, State& sa, State& sb, const Coefficients& c, int n) noexcept
{
    const Lanes pole = Lanes::expand (c.dcPole);
    Lanes dcX = pairOf (sa.dcX1, sb.dcX1), dcY = pairOf (sa.dcY1, sb.dcY1);
    PairBiquad low (c.lowCut, sa.lowCut, sb.lowCut), heatLow (c.heatLow, sa.heatLow, sb.heatLow),
        heatHigh (c.heatHigh, sa.heatHigh, sb.heatHigh), high (c.highCut, sa.highCut, sb.highCut);

    const auto stages = [&] (Lanes y) noexcept {
        if constexpr (dc)
        {
            const Lanes wet = y;
            y = wet - dcX + pole * dcY;
            dcX = wet;
            dcY = y;
        }
        if constexpr (lowCut)
            y = low.process (y);
        if constexpr (shelves)
        {
            y = heatLow.process (y);
            y = heatHigh.process (y);
        }
        if constexpr (highCut)
            y = high.process (y);
        return y;
    };

    int i = 0;
#if JUCE_USE_SIMD && defined(__SSE2__)
    // Two frames per round: one load and one store per channel.
    for (; i + 1 < n; i += 2)
    {
        const Lanes both = twoFrames (a, b, i);
        const Lanes y0 = stages (both);
        const Lanes y1 = stages (Lanes::fromNative (_mm_movehl_ps (both.value, both.value)));
        storeLowerTwo (y0, y1, a, b, i);
    }
#endif
    for (; i < n; ++i)
        storePair (stages (pairOf (a[i], b[i])), a[i], b[i]);

    if constexpr (dc)
    {
        storePair (dcX, sa.dcX1, sb.dcX1);
        storePair (dcY, sa.dcY1, sb.dcY1);
    }
    if constexpr (lowCut)
        low.store (sa.lowCut, sb.lowCut);
    if constexpr (shelves)
    {
        heatLow.store (sa.heatLow, sb.heatLow);
        heatHigh.store (sa.heatHigh, sb.heatHigh);
    }
    if constexpr (highCut)
        high.store (sa.highCut, sb.highCut);
}

template <bool dynamics, bool constantMorph>
void mixAndClipBlock (float* out, const float* dry, const float* weights, const float* morph, float constant,
                      float outGain, float invCeiling, int n) noexcept
{
    int i = 0;
#if JUCE_USE_SIMD && defined(__SSE2__)
    const __m128 one = _mm_set1_ps (1.0f), gain = _mm_set1_ps (outGain), inverse = _mm_set1_ps (invCeiling);
    const __m128 fixedMorph = _mm_set1_ps (constant);
    for (; i + 4 <= n; i += 4)
    {
        const __m128 weight = dynamics ? _mm_loadu_ps (weights + i) : one;
        const __m128 morphNow = constantMorph ? fixedMorph : _mm_loadu_ps (morph + i);
        const __m128 wet = _mm_mul_ps (_mm_mul_ps (weight, morphNow), _mm_loadu_ps (out + i));
        const __m128 dryGain = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, weight), morphNow), _mm_sub_ps (one, morphNow));
        const __m128 mixed = _mm_add_ps (wet, _mm_mul_ps (dryGain, _mm_loadu_ps (dry + i)));
        _mm_storeu_ps (out + i, _mm_mul_ps (gain, fastTanhLanes (_mm_mul_ps (mixed, inverse))));
    }
#endif
    for (; i < n; ++i)
    {
        const float weight = dynamics ? weights[i] : 1.0f;
        const float morphNow = constantMorph ? constant : morph[i];
        const float mixed = weight * morphNow * out[i] + ((1.0f - weight) * morphNow + (1.0f - morphNow)) * dry[i];
        out[i] = outGain * fastTanh (mixed * invCeiling);
    }
}
} // namespace

void SharedChain::prepare (int numChannels, int maxBlockSize)
{
    const auto channels = (size_t) std::max (1, numChannels);
    const auto block = (size_t) std::max (1, maxBlockSize);
    states.assign (channels, ChannelState {});
    spare.assign (block, 0.0f);
    weights.assign (block, 1.0f);
    mixTargets.assign (block, 0.0f);
    morph.assign (block, 0.0f);
    coefficientsValid = false;
}

void SharedChain::clearState() noexcept
{
    std::fill (states.begin(), states.end(), ChannelState {});
    spareState = {};
}

const SharedChain::Coefficients& SharedChain::update (int engineMode, double fs, const EngineSettings& s) noexcept
{
    const auto& in = s.chain;
    const bool all = ! coefficientsValid || fs != last.sampleRate;
    const double w = 2.0 * M_PI / fs;
    const double q = 1.0 / std::sqrt (2.0);

    const bool trimMoved = last.trim.follow (engineMode, s);
    if (all || trimMoved)
        c.trim = last.trim.gain (s);

    if (all)
    {
        c.dcPole = static_cast<float> (std::exp (-8.0 * w));
        c.attack = static_cast<float> (std::exp (-1.0 / (0.005 * fs)));
        // The heat shelves' corners depend on the rate alone; a moving heat only changes their gains.
        heatLowCorner = { fs, 250.0, std::sin (250.0 * w) / std::sqrt (2.0) };
        heatHighCorner = { fs, 6000.0, std::sin (6000.0 * w) / std::sqrt (2.0) };
    }

    if (all || in.fxLowCut != last.chain.fxLowCut)
    {
        const double lowCut = juce::jlimit (20.0, 2000.0, (double) in.fxLowCut);
        c.lowCutOn = lowCut > 21.0;
        if (c.lowCutOn)
            c.lowCut = BiquadCoefficients::highPass (fs, lowCut, q);
    }

    if (all || in.heat != last.chain.heat)
    {
        const float h = juce::jlimit (0.0f, 1.0f, in.heat / 100.0f);
        c.heatOn = h > 0.0f;
        if (c.heatOn)
        {
            c.heatLow = BiquadCoefficients::lowShelf (heatLowCorner, 6.0 * h);
            c.heatHigh = BiquadCoefficients::highShelf (heatHighCorner, -3.0 * h);
            c.heatDrive = 1.0f + 12.0f * h;
            c.heatBias = 0.4f * h;
            c.heatBiasOffset = fastTanhAbsolute (0.4f * h); // the shaper's own tanh, so silence stays silent
            c.heatNorm = 1.0f / (1.0f + 5.0f * h);
        }
    }

    if (all || in.fxHiCut != last.chain.fxHiCut)
    {
        const double highCut = juce::jlimit (200.0, 20000.0, (double) in.fxHiCut);
        // At or above Nyquist there is nothing to cut, and the low-pass would be unstable there
        // (sessions below 40 kHz with the corner near the top of its range).
        c.highCutOn = highCut < 19999.0 && highCut < 0.5 * fs;
        if (c.highCutOn)
            c.highCut = BiquadCoefficients::lowPass (fs, highCut, q);
    }

    if (all || in.dynamics != last.chain.dynamics)
    {
        c.dyn = juce::jlimit (-1.0f, 1.0f, in.dynamics / 100.0f);
        c.dynamicsOn = std::abs (c.dyn) > 0.001f;
    }
    if (all || in.dynRelease != last.chain.dynRelease)
        c.release = static_cast<float> (std::exp (-1.0 / (std::max (0.001, in.dynRelease / 1000.0) * fs)));

    if (all || in.clipCeilingDb != last.chain.clipCeilingDb)
        c.ceiling = std::pow (10.0f, in.clipCeilingDb / 20.0f);
    if (all || in.outputVolDb != last.chain.outputVolDb)
        c.volume = in.outputVolDb <= -60.0f ? 0.0f : std::pow (10.0f, in.outputVolDb / 20.0f);

    last.sampleRate = fs;
    last.chain = in;
    coefficientsValid = true;
    return c;
}

void SharedChain::runFilters (float* a, float* b, ChannelState& sa, ChannelState& sb, int n) noexcept
{
    // The heat shaper sits between the shelves and the high cut and needs no state, so with heat on the
    // filters run in two passes around it, and the shaper runs over whole blocks, where it vectorises.
    if (c.heatOn)
    {
#if JUCE_USE_SIMD && defined(__SSE2__)
        if (c.highCutOn && n >= 8)
        {
            // The high cut needs the shaped signal, so it cannot share a pass with the shelves over the
            // same frames: a piece's high cut rides in the next piece's shelf pass instead.
            const Segment whole { 0, c };
            shelvesShapedAndCut (a, b, sa, sb, &whole, 1, n);
            return;
        }
        if (c.lowCutOn)
            filterPairChained<true> (a, b, sa, sb, c, c.heatLow, c.heatHigh, &ChannelState::heatLow,
                                     &ChannelState::heatHigh, n);
        else
            filterPairChained<false> (a, b, sa, sb, c, c.heatLow, c.heatHigh, &ChannelState::heatLow,
                                      &ChannelState::heatHigh, n);
#else
        if (c.lowCutOn)
            filterPair<true, true, true, false> (a, b, sa, sb, c, n);
        else
            filterPair<true, false, true, false> (a, b, sa, sb, c, n);
#endif
        shapeHeat (a, b, n);
        if (c.highCutOn)
            filterPair<false, false, false, true> (a, b, sa, sb, c, n);
        return;
    }

    if (c.lowCutOn && c.highCutOn)
#if JUCE_USE_SIMD && defined(__SSE2__)
        filterPairChained<false> (a, b, sa, sb, c, c.lowCut, c.highCut, &ChannelState::lowCut, &ChannelState::highCut, n);
#else
        filterPair<true, true, false, true> (a, b, sa, sb, c, n);
#endif
    else if (c.lowCutOn)
        filterPair<true, true, false, false> (a, b, sa, sb, c, n);
    else if (c.highCutOn)
        filterPair<true, false, false, true> (a, b, sa, sb, c, n);
    else
        filterPair<true, false, false, false> (a, b, sa, sb, c, n);
}

#if JUCE_USE_SIMD && defined(__SSE2__)
void SharedChain::shelvesShapedAndCut (float* a, float* b, ChannelState& sa, ChannelState& sb, const Segment* segments,
                                       int numSegments, int n) noexcept
{
    // Each segment is cut into pieces of 64 frames or more (two at least when the call is one segment). A
    // piece's high cut rides in the next piece's shelf pass, with its own segment's coefficients, and only
    // the last piece's high cut runs alone, waiting on its own recurrence.
    RidingPairBiquad cut { PairBiquad (c.highCut, sa.highCut, sb.highCut), a, b, 0 };
    bool riding = false;
    for (int k = 0; k < numSegments; ++k)
    {
        c = segments[k].coefficients;
        const int first = segments[k].start, end = segmentEnd (segments, numSegments, k, n);
        const int pieces = std::clamp ((end - first) / 64, numSegments == 1 ? 2 : 1, 8);
        const int size = ((end - first) / pieces) & ~1;
        for (int piece = 0, at = first; piece < pieces; ++piece)
        {
            const int length = piece == pieces - 1 ? end - at : size;
            float* pa = a + at;
            float* pb = b + at;
            // The shelf pass, with the piece before's high cut riding in it once there is one.
            const auto shelfPass = [&] (auto lowCut, auto rides) {
                filterPairChained<decltype (lowCut)::value, decltype (rides)::value> (
                    pa, pb, sa, sb, c, c.heatLow, c.heatHigh, &ChannelState::heatLow, &ChannelState::heatHigh, length,
                    &cut);
            };
            constexpr std::true_type yes {};
            constexpr std::false_type no {};
            if (c.lowCutOn && riding)
                shelfPass (yes, yes);
            else if (c.lowCutOn)
                shelfPass (yes, no);
            else if (riding)
                shelfPass (no, yes);
            else
                shelfPass (no, no);
            if (riding)
                cut.filter.store (sa.highCut, sb.highCut);
            shapeHeat (pa, pb, length);
            cut = RidingPairBiquad { PairBiquad (c.highCut, sa.highCut, sb.highCut), pa, pb, length };
            riding = true;
            at += length;
        }
    }
    filterPair<false, false, false, true> (cut.a, cut.b, sa, sb, c, cut.count);
}
#endif

void SharedChain::runFilterSegments (float* a, float* b, ChannelState& sa, ChannelState& sb, const Segment* segments,
                                     int numSegments, int n) noexcept
{
#if JUCE_USE_SIMD && defined(__SSE2__)
    // Heat and the high cut on throughout: the pieces of one segment ride into the next one's.
    bool heatPath = numSegments > 1;
    for (int k = 0; k < numSegments && heatPath; ++k)
    {
        const auto& sc = segments[k].coefficients;
        heatPath = sc.heatOn && sc.highCutOn && segmentEnd (segments, numSegments, k, n) - segments[k].start >= 8;
    }
    if (heatPath)
    {
        shelvesShapedAndCut (a, b, sa, sb, segments, numSegments, n);
        return;
    }
#endif
    for (int k = 0; k < numSegments; ++k)
    {
        c = segments[k].coefficients;
        const int first = segments[k].start, end = segmentEnd (segments, numSegments, k, n);
        runFilters (a + first, b + first, sa, sb, end - first);
    }
}

void SharedChain::runSingleChannel (float* samples, ChannelState& state, int n) noexcept
{
    // An unpaired channel runs beside a silent partner whose state is thrown away.
    spareState = ChannelState {};
    std::fill (spare.begin(), spare.begin() + n, 0.0f);
    runFilters (samples, spare.data(), state, spareState, n);
}

void SharedChain::shapeHeat (float* a, float* b, int n) const noexcept
{
    shapeHeatBlock (a, b, n, c.heatDrive, c.heatBias, c.heatBiasOffset, c.heatNorm);
}

const float* SharedChain::morphFor (ChannelState& st, const float* targets, float m, int n, float& constant) noexcept
{
    // A settled smoother with a fixed target holds one value for the whole call.
    if (targets == nullptr && st.morphStart >= 0.0f && st.morphCountdown == 0
        && ! (std::abs (m - st.morphTarget) > 0.001f))
    {
        constant = st.morphTarget;
        return nullptr;
    }

    // Each jump of more than 0.001 ramps linearly over 128 samples from the previous target.
    for (int i = 0; i < n; ++i)
    {
        const float target = targets != nullptr ? targets[i] : m;
        if (st.morphStart < 0.0f)
        {
            st.morphStart = st.morphTarget = target;
        }
        else if (std::abs (target - st.morphTarget) > 0.001f)
        {
            st.morphStart = st.morphTarget;
            st.morphTarget = target;
            st.morphCountdown = 128;
        }

        float morphNow = st.morphTarget;
        if (st.morphCountdown >= 1)
        {
            morphNow = st.morphStart + (st.morphTarget - st.morphStart) * (1.0f - (float) st.morphCountdown / 128.0f);
            --st.morphCountdown;
        }
        morph[(size_t) i] = morphNow;
    }
    return morph.data();
}

bool SharedChain::sameSettings (double fs, const EngineSettings::Chain& in) const noexcept
{
    // The release shapes the dynamics envelope, which the engine follows with each call of the mode.
    const auto& was = last.chain;
    return coefficientsValid && fs == last.sampleRate && in.morph == was.morph && in.fxLowCut == was.fxLowCut
           && in.heat == was.heat && in.fxHiCut == was.fxHiCut && in.dynamics == was.dynamics
           && in.clipCeilingDb == was.clipCeilingDb && in.outputVolDb == was.outputVolDb;
}

void SharedChain::process (float* const* outputs, const float* const* dry, int numChannels, int n,
                           const float* envelope, const EngineSettings::Chain& settings,
                           const EngineSettings::MixModulator& mix, int firstSlot) noexcept
{
    const Segment whole { 0, c };
    process (outputs, dry, numChannels, n, envelope, settings, mix, &whole, 1, firstSlot);
}

void SharedChain::process (float* const* outputs, const float* const* dry, int numChannels, int n,
                           const float* envelope, const EngineSettings::Chain& settings,
                           const EngineSettings::MixModulator& mix, const Segment* segments, int numSegments,
                           int firstSlot) noexcept
{
    const int prepared = (int) states.size();
    n = std::min (n, (int) weights.size());
    if (numChannels < 1 || n < 1 || prepared < 1 || numSegments < 1)
        return;

    // The coefficients of the last update stay the chain's own once the segments have run.
    const Coefficients latest = c;
    const auto endOf = [&] (int k) { return segmentEnd (segments, numSegments, k, n); };

    // Per-segment decisions and the values every channel shares.
    for (int k = 0; k < numSegments; ++k)
    {
        const auto& sc = segments[k].coefficients;
        if (! sc.dynamicsOn)
            continue;
        const float dyn = sc.dyn;
        // The bounds are read once: the stores into weights might otherwise alias the segments and keep
        // the loops from vectorising.
        const int first = segments[k].start, end = endOf (k);
        float* w = weights.data();
        if (dyn > 0.0f)
            for (int i = first; i < end; ++i)
                w[i] = 1.0f - dyn * (1.0f - envelope[i]);
        else
            for (int i = first; i < end; ++i)
                w[i] = 1.0f + dyn * envelope[i];
    }

    const float m = settings.morph / 100.0f;
    const bool mixModOn = mix.mixModOn != 0;
    if (mixModOn)
    {
        const float r = std::max (m, 1.0f - m) * mix.mixDepth;
        for (int i = 0; i < n; ++i)
        {
            const double phase = mix.mixPhase + i * mix.mixPhaseInc;
            const float v = stepCurveValue (phase, mix.mixSteps, mix.mixSmoothing, mix.mixShape, mix.mixSwing);
            mixTargets[(size_t) i] = v >= 0.0f ? m + v * std::min (r, 1.0f - m) : m + v * std::min (r, m);
        }
    }

    const auto slot = [&] (int ch) -> ChannelState& { return states[(size_t) std::min (firstSlot + ch, prepared - 1)]; };

    // Filters: channels in pairs; a channel left over (mono, or past the prepared slots) runs alone.
    const int paired = std::max (0, std::min (numChannels, prepared - firstSlot)) & ~1;
    for (int ch = 0; ch < paired; ch += 2)
        runFilterSegments (outputs[ch], outputs[ch + 1], slot (ch), slot (ch + 1), segments, numSegments, n);
    for (int ch = paired; ch < numChannels; ++ch)
        for (int k = 0; k < numSegments; ++k)
        {
            c = segments[k].coefficients;
            runSingleChannel (outputs[ch] + segments[k].start, slot (ch), endOf (k) - segments[k].start);
        }

    // Weighting, morph, mix and clip, one channel at a time over the whole call.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float constant = 0.0f;
        const float* morphs = morphFor (slot (ch), mixModOn ? mixTargets.data() : nullptr, m, n, constant);
        for (int k = 0; k < numSegments; ++k)
        {
            c = segments[k].coefficients;
            const int first = segments[k].start;
            mixAndClip (outputs[ch] + first, dry[ch] + first, weights.data() + first,
                        morphs != nullptr ? morphs + first : nullptr, constant, endOf (k) - first);
        }
    }
    c = latest;
}

void SharedChain::mixAndClip (float* out, const float* dry, const float* w, const float* morphs, float constant,
                              int n) const noexcept
{
    const float invCeiling = 1.0f / std::max (c.ceiling, 0.000001f);
    const float outGain = c.ceiling * c.volume;
    if (c.dynamicsOn)
    {
        if (morphs == nullptr)
            mixAndClipBlock<true, true> (out, dry, w, morphs, constant, outGain, invCeiling, n);
        else
            mixAndClipBlock<true, false> (out, dry, w, morphs, constant, outGain, invCeiling, n);
    }
    else
    {
        if (morphs == nullptr)
            mixAndClipBlock<false, true> (out, dry, w, morphs, constant, outGain, invCeiling, n);
        else
            mixAndClipBlock<false, false> (out, dry, w, morphs, constant, outGain, invCeiling, n);
    }
}

} // namespace tinplate
