#pragma once

#include "engine/dsp/ChainLanes.h"
#include "engine/dsp/FastTanh.h"
#include "engine/dsp/HeatShaper.h"

#include <algorithm>
#include <type_traits>

namespace tinplate
{

/** The shared chain's passes over blocks on lane set L: the filters over a pair of channels (DC blocker, low
    cut, heat shelves and shaper, high cut) and the mix and clip over one channel. Which stages run is decided
    per call, or per segment, from the coefficients. On wide lanes frames go two at a time, two biquads in a
    row share one register, and with heat a piece's high cut rides in the next piece's shelf pass; on the
    portable lanes each frame goes through the stages in turn. Each channel's arithmetic is the same on both,
    operation for operation, so they give the same samples.

    State is a channel's filter state (dcX1, dcY1 and the lowCut, heatLow, heatHigh and highCut biquads'
    states); a Segment has a start and the coefficients that hold from there. */
template <typename L>
struct ChainPasses
{
    /** Where segment k ends: at the next one's start, the last one at the end of the call. */
    template <typename Segment>
    static int segmentEnd (const Segment* segments, int numSegments, int k, int n) noexcept;

    /** The filter stages over a pair of channels; which ones run is fixed for the call. */
    template <bool dc, bool lowCut, bool shelves, bool highCut, typename State, typename Coefficients>
    static void filterPair (float* a, float* b, State& sa, State& sb, const Coefficients& c, int n) noexcept;

    /** DC blocker, an optional low cut, then two biquads in a row (first, then second) over a pair of
        channels, the two biquads chained in one register (wide lanes only); a rider, if given, runs its own
        block in the same loop and is finished on return. */
    template <bool lowCut, bool riding = false, typename State, typename Coefficients>
    static void filterPairChained (float* a, float* b, State& sa, State& sb, const Coefficients& c,
                                   const BiquadCoefficients& first, const BiquadCoefficients& second,
                                   BiquadState State::*firstState, BiquadState State::*secondState, int n,
                                   RidingPairBiquad<L>* rider = nullptr) noexcept;

    /** Every filter stage the segment's coefficients switch on, over n frames of a pair of channels. */
    template <typename State, typename Segment>
    static void runFilters (float* a, float* b, State& sa, State& sb, const Segment& segment, int n) noexcept;

    /** The filters over segments with coefficients of their own (in order, the first starting at 0): they
        run from segment to segment without starting over. */
    template <typename State, typename Segment>
    static void runFilterSegments (float* a, float* b, State& sa, State& sb, const Segment* segments, int numSegments,
                                   int n) noexcept;

    /** Weighting, morph, mix, soft clip and volume over n samples of one channel, in place: weights holds
        the dynamics weight per sample, morph the morph per sample, or is null for the constant one. */
    template <typename Coefficients>
    static void mixAndClip (const Coefficients& c, float* out, const float* dry, const float* weights,
                            const float* morph, float constant, int n) noexcept;

private:
    template <typename Coefficients>
    static void shapeHeat (float* a, float* b, const Coefficients& c, int n) noexcept;

    /** Shelves, shaper and high cut over segments that all have heat and the high cut on (wide lanes only).
        Each segment is cut into pieces of 64 frames or more (two at least when the call is one segment). A
        piece's high cut rides in the next piece's shelf pass, with its own segment's coefficients, and only
        the last piece's high cut runs alone, waiting on its own recurrence. */
    template <typename State, typename Segment>
    static void shelvesShapedAndCut (float* a, float* b, State& sa, State& sb, const Segment* segments, int numSegments,
                                     int n) noexcept;

    template <bool dynamics, bool constantMorph>
    static void mixAndClipBlock (float* out, const float* dry, const float* weights, const float* morph, float constant,
                                 float outGain, float invCeiling, int n) noexcept;
};

template <typename L>
template <typename Segment>
int ChainPasses<L>::segmentEnd (const Segment* segments, int numSegments, int k, int n) noexcept
{
    return k + 1 < numSegments ? std::min (n, segments[k + 1].start) : n;
}

template <typename L>
template <bool dc, bool lowCut, bool shelves, bool highCut, typename State, typename Coefficients>
void ChainPasses<L>::filterPair (float* a, float* b, State& sa, State& sb, const Coefficients& c, int n) noexcept
{
    const Lanes pole = Lanes::expand (c.dcPole);
    Lanes dcX = L::pairOf (sa.dcX1, sb.dcX1), dcY = L::pairOf (sa.dcY1, sb.dcY1);
    PairBiquad<L> low (c.lowCut, sa.lowCut, sb.lowCut), heatLow (c.heatLow, sa.heatLow, sb.heatLow),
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
    if constexpr (L::wide)
    {
        // Two frames per round: one load and one store per channel.
        for (; i + 1 < n; i += 2)
        {
            const Lanes both = L::twoFrames (a, b, i);
            const Lanes y0 = stages (both);
            const Lanes y1 = stages (L::upperDown (both));
            L::storeLowerTwo (y0, y1, a, b, i);
        }
    }
    for (; i < n; ++i)
        L::storePair (stages (L::pairOf (a[i], b[i])), a[i], b[i]);

    if constexpr (dc)
    {
        L::storePair (dcX, sa.dcX1, sb.dcX1);
        L::storePair (dcY, sa.dcY1, sb.dcY1);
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

// Inline: the shelf-and-cut pass then takes in its riding variants and keeps the rider in registers.
template <typename L>
template <bool lowCut, bool riding, typename State, typename Coefficients>
inline void ChainPasses<L>::filterPairChained (float* a, float* b, State& sa, State& sb, const Coefficients& c,
                                               const BiquadCoefficients& first, const BiquadCoefficients& second,
                                               BiquadState State::*firstState, BiquadState State::*secondState, int n,
                                               RidingPairBiquad<L>* rider) noexcept
{
    static_assert (L::wide, "two biquads share a register on wide lanes only");
    const Lanes pole = Lanes::expand (c.dcPole);
    Lanes dcX = L::pairOf (sa.dcX1, sb.dcX1), dcY = L::pairOf (sa.dcY1, sb.dcY1);
    PairBiquad<L> low (c.lowCut, sa.lowCut, sb.lowCut);
    ChainedPairBiquads<L> chained (first, second, sa.*firstState, sb.*firstState, sa.*secondState, sb.*secondState);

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
        chained.step (enter (L::pairOf (a[0], b[0])));
        chained.s1 = L::join (chained.s1, keep1);
        chained.s2 = L::join (chained.s2, keep2);
    }
    // Two frames per round: one load and one store per channel.
    int i = 1;
    for (; i + 1 < n; i += 2)
    {
        const Lanes wet = L::twoFrames (a, b, i);
        const Lanes y0 = chained.step (enter (wet));
        const Lanes y1 = chained.step (enter (L::upperDown (wet)));
        L::storeUpperTwo (y0, y1, a, b, i - 1);
        if constexpr (riding)
            rider->stepTwo();
    }
    if (i < n)
    {
        const Lanes y = chained.step (enter (L::pairOf (a[i], b[i])));
        L::storeUpper (y, a[i - 1], b[i - 1]);
    }
    if constexpr (riding)
        rider->finish();
    // The last frame leaves the second filter alone: the first filter's lanes keep their state.
    {
        const Lanes keep1 = chained.s1, keep2 = chained.s2;
        const Lanes y = chained.step (Lanes::expand (0.0f));
        L::storeUpper (y, a[n - 1], b[n - 1]);
        chained.s1 = L::join (keep1, chained.s1);
        chained.s2 = L::join (keep2, chained.s2);
    }

    L::storePair (dcX, sa.dcX1, sb.dcX1);
    L::storePair (dcY, sa.dcY1, sb.dcY1);
    if constexpr (lowCut)
        low.store (sa.lowCut, sb.lowCut);
    chained.store (sa.*firstState, sb.*firstState, sa.*secondState, sb.*secondState);
}

template <typename L>
template <typename State, typename Segment>
void ChainPasses<L>::runFilters (float* a, float* b, State& sa, State& sb, const Segment& segment, int n) noexcept
{
    const auto& c = segment.coefficients;
    // The heat shaper sits between the shelves and the high cut and needs no state, so with heat on the
    // filters run in two passes around it, and the shaper runs over whole blocks, where it vectorises.
    if (c.heatOn)
    {
        if constexpr (L::wide)
        {
            if (c.highCutOn && n >= 8)
            {
                // The high cut needs the shaped signal, so it cannot share a pass with the shelves over
                // the same frames: a piece's high cut rides in the next piece's shelf pass instead.
                const Segment whole { 0, c };
                shelvesShapedAndCut (a, b, sa, sb, &whole, 1, n);
                return;
            }
            if (c.lowCutOn)
                filterPairChained<true> (a, b, sa, sb, c, c.heatLow, c.heatHigh, &State::heatLow, &State::heatHigh, n);
            else
                filterPairChained<false> (a, b, sa, sb, c, c.heatLow, c.heatHigh, &State::heatLow, &State::heatHigh, n);
        }
        else
        {
            if (c.lowCutOn)
                filterPair<true, true, true, false> (a, b, sa, sb, c, n);
            else
                filterPair<true, false, true, false> (a, b, sa, sb, c, n);
        }
        shapeHeat (a, b, c, n);
        if (c.highCutOn)
            filterPair<false, false, false, true> (a, b, sa, sb, c, n);
        return;
    }

    if (c.lowCutOn && c.highCutOn)
    {
        if constexpr (L::wide)
            filterPairChained<false> (a, b, sa, sb, c, c.lowCut, c.highCut, &State::lowCut, &State::highCut, n);
        else
            filterPair<true, true, false, true> (a, b, sa, sb, c, n);
    }
    else if (c.lowCutOn)
        filterPair<true, true, false, false> (a, b, sa, sb, c, n);
    else if (c.highCutOn)
        filterPair<true, false, false, true> (a, b, sa, sb, c, n);
    else
        filterPair<true, false, false, false> (a, b, sa, sb, c, n);
}

template <typename L>
template <typename State, typename Segment>
void ChainPasses<L>::runFilterSegments (float* a, float* b, State& sa, State& sb, const Segment* segments,
                                        int numSegments, int n) noexcept
{
    if constexpr (L::wide)
    {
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
    }
    for (int k = 0; k < numSegments; ++k)
    {
        const int first = segments[k].start, end = segmentEnd (segments, numSegments, k, n);
        runFilters (a + first, b + first, sa, sb, segments[k], end - first);
    }
}

template <typename L>
template <typename Coefficients>
void ChainPasses<L>::mixAndClip (const Coefficients& c, float* out, const float* dry, const float* weights,
                                 const float* morph, float constant, int n) noexcept
{
    const float invCeiling = 1.0f / std::max (c.ceiling, 0.000001f);
    const float outGain = c.ceiling * c.volume;
    if (c.dynamicsOn)
    {
        if (morph == nullptr)
            mixAndClipBlock<true, true> (out, dry, weights, morph, constant, outGain, invCeiling, n);
        else
            mixAndClipBlock<true, false> (out, dry, weights, morph, constant, outGain, invCeiling, n);
    }
    else
    {
        if (morph == nullptr)
            mixAndClipBlock<false, true> (out, dry, weights, morph, constant, outGain, invCeiling, n);
        else
            mixAndClipBlock<false, false> (out, dry, weights, morph, constant, outGain, invCeiling, n);
    }
}

template <typename L>
template <typename Coefficients>
void ChainPasses<L>::shapeHeat (float* a, float* b, const Coefficients& c, int n) noexcept
{
    shapeHeatBlock (a, b, n, c.heatDrive, c.heatBias, c.heatBiasOffset, c.heatNorm);
}

template <typename L>
template <typename State, typename Segment>
void ChainPasses<L>::shelvesShapedAndCut (float* a, float* b, State& sa, State& sb, const Segment* segments,
                                          int numSegments, int n) noexcept
{
    RidingPairBiquad<L> cut { PairBiquad<L> (segments[0].coefficients.highCut, sa.highCut, sb.highCut), a, b, 0 };
    bool riding = false;
    for (int k = 0; k < numSegments; ++k)
    {
        const auto& c = segments[k].coefficients;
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
                filterPairChained<decltype (lowCut)::value, decltype (rides)::value> (pa, pb, sa, sb, c, c.heatLow,
                                                                                      c.heatHigh, &State::heatLow,
                                                                                      &State::heatHigh, length, &cut);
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
            shapeHeat (pa, pb, c, length);
            cut = RidingPairBiquad<L> { PairBiquad<L> (c.highCut, sa.highCut, sb.highCut), pa, pb, length };
            riding = true;
            at += length;
        }
    }
    filterPair<false, false, false, true> (cut.a, cut.b, sa, sb, segments[numSegments - 1].coefficients, cut.count);
}

template <typename L>
template <bool dynamics, bool constantMorph>
void ChainPasses<L>::mixAndClipBlock (float* out, const float* dry, const float* weights, const float* morph,
                                      float constant, float outGain, float invCeiling, int n) noexcept
{
    int i = 0;
#if TINPLATE_SSE2_LANES
    if constexpr (L::wide)
    {
        const __m128 one = _mm_set1_ps (1.0f), gain = _mm_set1_ps (outGain), inverse = _mm_set1_ps (invCeiling);
        const __m128 fixedMorph = _mm_set1_ps (constant);
        for (; i + 4 <= n; i += 4)
        {
            const __m128 weight = dynamics ? _mm_loadu_ps (weights + i) : one;
            const __m128 morphNow = constantMorph ? fixedMorph : _mm_loadu_ps (morph + i);
            const __m128 wet = _mm_mul_ps (_mm_mul_ps (weight, morphNow), _mm_loadu_ps (out + i));
            const __m128 dryGain = _mm_add_ps (_mm_mul_ps (_mm_sub_ps (one, weight), morphNow),
                                               _mm_sub_ps (one, morphNow));
            const __m128 mixed = _mm_add_ps (wet, _mm_mul_ps (dryGain, _mm_loadu_ps (dry + i)));
            _mm_storeu_ps (out + i, _mm_mul_ps (gain, L::fastTanh (_mm_mul_ps (mixed, inverse))));
        }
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

} // namespace tinplate
