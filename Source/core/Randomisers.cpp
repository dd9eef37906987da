/*
 * Draws the random values behind Random and Spice: categories and pattern kinds, sixteen-step
 * patterns, their length, divider and smoothing, which modulators switch on and at what depth, and
 * values for mode dials, the loophole band and the tone chain. Profile, category and kind form a
 * chain of weighted tables: a profile picks a row of category weights, and a category picks a row
 * of kind weights. Every draw comes from the caller's juce::Random, so a seeded generator repeats
 * its results. Spice and hot widen chances and ranges throughout.
 */
#include "core/Randomisers.h"

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace tinplate::randomiser
{
namespace
{
// Rows are profiles and columns are categories. Profile 0 always yields category 0, and profile 1
// never does.
constexpr int kProfileWeights[kNumProfiles][kNumCategories] = { { 100, 0, 0 }, { 0, 70, 30 }, { 20, 50, 30 } };
// Rows are categories and columns are the five kinds in header order. Category 2 never picks
// accents or hits, whose weight is 0.
constexpr int kKindWeights[kNumCategories][kNumPatternKinds] = { { 20, 20, 20, 20, 20 },
                                                                 { 25, 20, 15, 15, 25 },
                                                                 { 40, 20, 0, 0, 40 } };
// One candidate length for categories 1 and 2: bars, divider and relative weight.
struct LengthChoice
{
    int bars, div, weight;
};
// The weights sum to 100. The likeliest entry is 2 bars undivided, at 30.
constexpr LengthChoice kLengthsCategory1[] = { { 1, 3, 1 }, { 1, 2, 3 },  { 2, 3, 2 },  { 1, 1, 15 },
                                               { 3, 2, 4 }, { 2, 1, 30 }, { 3, 1, 17 }, { 4, 1, 13 },
                                               { 5, 1, 6 }, { 6, 1, 5 },  { 8, 1, 3 },  { 12, 1, 1 } };
// These weights also sum to 100 but lean longer: 6 bars (30) and 8 bars (25) dominate, and only 3
// bars has a divider other than 1.
constexpr LengthChoice kLengthsCategory2[] = { { 1, 1, 1 },  { 3, 2, 1 },  { 2, 1, 2 },  { 3, 1, 6 },  { 4, 1, 17 },
                                               { 5, 1, 11 }, { 6, 1, 30 }, { 8, 1, 25 }, { 12, 1, 5 }, { 16, 1, 2 } };
// Bars for each choice index, in the order that LengthAndSmoothing::barsIndex uses.
constexpr int kBarsValues[9] = { 1, 2, 3, 4, 5, 6, 8, 12, 16 };

float u (juce::Random& r)
{
    return r.nextFloat();
}

// k below 1 is raised to 1, so the result is then always 0.
int n (juce::Random& r, int k)
{
    return r.nextInt (juce::jmax (1, k));
}

// Snaps to the grid that starts at range.start. For example, start 1, interval 2 and value 4 give
// 1 + round(1.5) * 2 = 5, where snapToMultiple gives 4.
float snapFromStart (const juce::NormalisableRange<float>& range, float value)
{
    if (range.interval > 0.0f)
        value = range.start + std::round ((value - range.start) / range.interval) * range.interval;
    return juce::jlimit (range.start, range.end, value);
}

// Snaps to multiples of the interval counted from zero and then clamps, so the result can lie off
// the start-anchored grid.
float snapToMultiple (const juce::NormalisableRange<float>& range, float value)
{
    if (range.interval > 0.0f)
        value = std::round (value / range.interval) * range.interval;
    return juce::jlimit (range.start, range.end, value);
}

/** Echo tails decay from an amplitude over the next `length` steps, wrapping round the pattern. */
void writeTail (StepPattern& v, std::array<bool, 16>& set, int position, float amplitude, float decay, int length)
{
    // For example, amplitude 1, decay 0.5 and length 2 at position 15 write 0.5 to step 0 and 0.25
    // to step 1. The position itself is left to the caller.
    float a = amplitude;
    for (int t = 1; t <= length; ++t)
    {
        a *= decay;
        const auto p = (size_t) ((position + t) % 16);
        v[p] = a;
        set[p] = true;
    }
}
} // namespace

// With weights {0, 70, 30}, r is 0..99. r < 70 returns 1 and anything else returns 2. A zero
// weight is never returned because running never exceeds r there. If all weights are 0, r is 0 and
// nothing exceeds it, so the last index is returned.
int weightedChoice (const int* weights, int count, juce::Random& random)
{
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += weights[i];
    const int r = random.nextInt (juce::jmax (1, sum));
    int running = 0;
    for (int i = 0; i < count; ++i)
    {
        running += weights[i];
        if (running > r)
            return i;
    }
    return count - 1;
}

// Out-of-range profiles are clamped to the nearest row instead of being rejected.
int pickCategory (int profile, juce::Random& random)
{
    return weightedChoice (kProfileWeights[juce::jlimit (0, kNumProfiles - 1, profile)], kNumCategories, random);
}

int pickPatternKind (int category, juce::Random& random)
{
    return weightedChoice (kKindWeights[juce::jlimit (0, kNumCategories - 1, category)], kNumPatternKinds, random);
}

StepPattern patternOfKind (int kind, juce::Random& r)
{
    StepPattern v {};
    switch (kind)
    {
        case 0: // walk
        {
            // Starts in -0.8..0.8, then each step moves by up to ±0.3 and is clamped to -1..1.
            float t = 1.6f * u (r) - 0.8f;
            for (auto& value : v)
            {
                value = t;
                t = juce::jlimit (-1.0f, 1.0f, t + 0.6f * u (r) - 0.3f);
            }
            break;
        }
        case 1: // motif, repeated with variations
        {
            // A motif of 4 or 8 values fills the 16 steps in 4 or 2 copies.
            const int length = n (r, 2) == 1 ? 8 : 4;
            std::array<float, 8> motif {};
            for (int i = 0; i < length; ++i)
                motif[(size_t) i] = 2.0f * u (r) - 1.0f;
            for (int j = 0; j < 16 / length; ++j)
            {
                // The first copy is the motif as drawn. Later copies draw variant 0..4: 0 keeps
                // it, 1 and 2 shift it by +0.3..0.5 or -0.3..0.5, 3 reverses it and 4 negates it.
                const int variant = j == 0 ? 0 : n (r, 5);
                const float sign = variant == 1 ? 1.0f : -1.0f;
                const float offset = (0.2f * u (r) + 0.3f) * sign;
                for (int i = 0; i < length; ++i)
                {
                    float value = motif[(size_t) i];
                    if (variant == 1 || variant == 2)
                        value += offset;
                    else if (variant == 3)
                        value = motif[(size_t) (length - 1 - i)];
                    else if (variant == 4)
                        value = -value;
                    v[(size_t) (j * length + i)] = value;
                }
            }
            break;
        }
        case 2: // accents on the four beats
        {
            const float sign = n (r, 2) == 1 ? 1.0f : -1.0f;
            const int roll = n (r, 100);
            // A roll of 0..14 gives offset 1, 15..29 gives 2, 30..44 gives 3 and 45..99 gives 0,
            // so the beats sit on the downbeat 55 % of the time.
            const int offset = roll <= 14 ? 1 : roll < 30 ? 2 : roll < 45 ? 3 : 0;
            const float u0 = u (r);
            const int tail = n (r, 3) + 2;
            const float decay = 0.35f * u (r) + 0.4f;
            std::array<float, 4> amplitude {};
            for (int b = 0; b < 4; ++b)
                amplitude[(size_t) b] = (0.3f * u (r) + 0.7f) * (b % 2 == 1 ? sign : 1.0f);

            std::array<bool, 16> set {};
            // With a 60 % chance each beat trails a tail of 2..4 steps, decaying by a factor of
            // 0.4..0.75 per step. Tails are written first, so an accent overwrites any tail on its
            // step.
            if (u0 < 0.6f)
                for (int b = 0; b < 4; ++b)
                    writeTail (v, set, offset + 4 * b, amplitude[(size_t) b], decay, tail);
            for (int b = 0; b < 4; ++b)
            {
                const auto p = (size_t) ((offset + 4 * b) % 16);
                v[p] = amplitude[(size_t) b];
                set[p] = true;
            }
            // Steps that are neither accent nor tail get low noise in -0.2..0.2.
            for (size_t i = 0; i < 16; ++i)
                if (! set[i])
                    v[i] = 0.4f * u (r) - 0.2f;
            break;
        }
        case 3: // evenly spread hits
        {
            // Places 4 to 7 hits at steps h * 16 / count; for example, count 6 puts them at 0, 2,
            // 5, 8, 10 and 13.
            const int count = n (r, 4) + 4;
            std::array<float, 8> amplitude {};
            for (int h = 0; h < count; ++h)
            {
                const float a = 0.2f * u (r) + 0.8f;
                amplitude[(size_t) h] = n (r, 2) == 1 ? -a : a;
            }
            const float p = u (r);
            const int tail = n (r, 3) + 2;
            const float q = u (r);
            std::array<bool, 16> set {};
            if (p < 0.6f)
                for (int h = 0; h < count; ++h)
                    writeTail (v, set, h * 16 / count, amplitude[(size_t) h], 0.35f * q + 0.4f, tail);
            for (int h = 0; h < count; ++h)
                v[(size_t) (h * 16 / count)] = amplitude[(size_t) h];
            // Steps still exactly 0, untouched by hits or tails, get noise in -0.05..0.05.
            for (auto& value : v)
                if (value == 0.0f)
                    value = 0.1f * u (r) - 0.05f;
            break;
        }
        default: // curve
        {
            const int shape = n (r, 5);
            const float phase = u (r);
            for (int i = 0; i < 16; ++i)
            {
                // x runs from 0 to 1 over the 16 steps. Shapes 0 and 1 are rising and falling
                // ramps, 2 and 3 an arch and a dip reaching +1 or -1 at x = 0.5, and 4 a two-cycle
                // sine starting at the drawn phase.
                const float x = (float) i / 15.0f;
                float value = 0.0f;
                switch (shape)
                {
                    case 0: value = 2.0f * x - 1.0f; break;
                    case 1: value = 1.0f - 2.0f * x; break;
                    case 2: value = 8.0f * x * (1.0f - x) - 1.0f; break;
                    case 3: value = 1.0f - 8.0f * x * (1.0f - x); break;
                    default: value = std::sin (juce::MathConstants<float>::twoPi * (2.0f * x + phase)); break;
                }
                v[(size_t) i] = value + 0.16f * u (r) - 0.08f;
            }
            break;
        }
    }
    // Every kind's values pass through tidyStepValue last.
    for (auto& value : v)
        value = tidyStepValue (value);
    return v;
}

LengthAndSmoothing lengthAndSmoothing (int category, float spice, juce::Random& r)
{
    spice = juce::jlimit (0.0f, 1.0f, spice);
    // keep - low is the chance that smoothing stays at 100. Spice 0 gives 1, which always holds
    // because nextFloat is below 1. Spice 0.5 gives 0.75, and spice 1 gives 0.75 - 0.75 = 0, so it
    // never holds.
    const float low = spice <= 0.5f ? 0.5f * spice : 1.5f * (spice - 0.5f);
    const float keep = spice <= 0.5f ? 1.0f : 0.75f;

    LengthAndSmoothing result;
    if (category <= 0)
    {
        int i = 0;
        // A geometric draw: each further bars index has half the chance of the one before,
        // stopping at index 8.
        while (i < 8 && u (r) >= 0.5f)
            ++i;
        const float gu = u (r);
        // Divider index 0, 1 or 2 with chances of 50 %, 25 % and 25 %. ratio is the bars divided
        // by the divider g + 1.
        int g = gu < 0.5f ? 0 : gu < 0.75f ? 1 : 2;
        const auto ratio = [&] { return (float) kBarsValues[i] / (float) (g + 1); };
        // A divider longer than the length, such as 1 bar over 2, is kept only half the time. A
        // divider that splits the bars evenly, such as 4 over 2, is dropped.
        if (ratio() < 1.0f)
        {
            if (u (r) < 0.5f)
                g = 0;
        }
        else if (g != 0 && kBarsValues[i] % (g + 1) == 0)
        {
            g = 0;
        }
        // Ratios above 4 always fall back to 1 bar undivided, and ratios above 2 do so half the
        // time. For example, 5 bars over 2 gives 2.5, so half such draws become 1 bar.
        if (ratio() > 4.0f || (ratio() > 2.0f && u (r) < 0.5f))
            i = g = 0;
        result.barsIndex = i;
        result.divIndex = g;
        result.smoothing = u (r) < keep - low ? 100.0f : 100.0f * u (r);
        return result;
    }

    // Category 1 uses the first table; 2 and above use the second.
    const bool first = category == 1;
    const auto* table = first ? kLengthsCategory1 : kLengthsCategory2;
    const int count = first ? (int) std::size (kLengthsCategory1) : (int) std::size (kLengthsCategory2);
    std::vector<int> weights;
    for (int k = 0; k < count; ++k)
        weights.push_back (table[k].weight);
    const auto& choice = table[weightedChoice (weights.data(), count, r)];

    // Every bars value in both tables appears in kBarsValues, so a match is always found.
    for (int k = 0; k < 9; ++k)
        if (kBarsValues[k] == choice.bars)
            result.barsIndex = k;
    result.divIndex = choice.div >= 1 && choice.div <= 8 ? choice.div - 1 : 0;
    // When smoothing is not kept at 100, lengths with bars under 4 times the divider smooth
    // anywhere in 0..100, and longer ones only in 60..100.
    if (u (r) < keep - low)
        result.smoothing = 100.0f;
    else
        result.smoothing = choice.bars < 4 * choice.div ? 100.0f * u (r) : 40.0f * u (r) + 60.0f;
    return result;
}

// The chance rises linearly from 0 at spice 0 to low at spice 0.5, then to high at spice 1. For
// example, k = 1 at spice 0.75 gives 0.2 + 0.5 * 0.3 = 0.35.
float modulatorChance (int k, float spice) noexcept
{
    float high = 1.0f, low = 0.5f; // the five dials
    // clang-format off
    switch (k)
    {
        case 0: case 2: high = 0.4f; low = 0.1f; break;
        case 1: high = 0.5f; low = 0.2f; break;
        case 8: high = 0.3f; low = 0.1f; break;
        case 9: case 11: high = 0.1f; low = 0.0f; break;
        case 10: high = 0.15f; low = 0.0f; break;
        default: break;
    }
    // clang-format on
    spice = juce::jlimit (0.0f, 1.0f, spice);
    return spice <= 0.5f ? 2.0f * spice * low : low + (2.0f * spice - 1.0f) * (high - low);
}

ModulatorPick pickModulators (const std::array<bool, 12>& available, float spice, juce::Random& r)
{
    ModulatorPick pick;
    // Each available modulator is rolled once, independently; unavailable ones stay off.
    for (int k = 0; k < 12; ++k)
        if (available[(size_t) k])
            pick.chosen[(size_t) k] = u (r) < modulatorChance (k, spice);
    // The profile is uniform over all profiles and does not depend on spice.
    pick.profile = n (r, kNumProfiles);

    const auto isDial = [] (int k) { return k >= 3 && k <= 7; };
    // With chance min(2 spice, 1), which is certain from spice 0.5 upward, the pick is forced to
    // be non-empty: first one available dial (k 3..7) is switched on if none came up.
    if (u (r) < juce::jmin (2.0f * juce::jlimit (0.0f, 1.0f, spice), 1.0f))
    {
        std::vector<int> dials;
        bool dialChosen = false;
        for (int k = 3; k <= 7; ++k)
        {
            dialChosen = dialChosen || pick.chosen[(size_t) k];
            if (available[(size_t) k])
                dials.push_back (k);
        }
        if (! dialChosen && ! dials.empty())
            pick.chosen[(size_t) dials[(size_t) n (r, (int) dials.size())]] = true;

        bool anyChosen = false;
        for (bool c : pick.chosen)
            anyChosen = anyChosen || c;
        // Reached only when nothing is on, which means no dial is available. One available
        // modulator among 0..8 is then drawn by weight.
        if (! anyChosen)
        {
            std::vector<int> candidates, weights;
            for (int k = 0; k < 9; ++k)
                if (available[(size_t) k])
                {
                    candidates.push_back (k);
                    weights.push_back (isDial (k) ? 50 : k == 1 ? 20 : 10);
                }
            if (! candidates.empty())
                pick.chosen[(size_t) candidates[(size_t) weightedChoice (weights.data(), (int) weights.size(), r)]] =
                    true;
        }
    }
    return pick;
}

float modulatorDepth (int k) noexcept
{
    switch (k)
    {
        case 0: return 60.0f;
        case 2: return 40.0f;
        case 9:
        case 10: return 50.0f;
        case 11: return 25.0f;
        // Modulators not listed get full depth.
        default: return 100.0f;
    }
}

float dialValue (const juce::String& id, const juce::NormalisableRange<float>& range, float hot, juce::Random& r)
{
    const float h = juce::jlimit (0.0f, 1.0f, hot);
    // For heavyDrive and crush, u^(2 - h) leans toward low values at h = 0, where it is squared,
    // and is plain uniform at h = 1. With h, heavyDrive's top rises from 50 to 100, feedback's
    // from 85 to 100 and helixFeedback's from 70 to 100.
    switch (dialSlotOf (id).law)
    {
        case DialLaw::heavyDrive:
            return juce::jlimit (0.0f, 100.0f, std::round (std::pow (u (r), 2.0f - h) * (50.0f * h + 50.0f)));
        case DialLaw::crush: return std::round (std::pow (u (r), 2.0f - h) * 100.0f);
        case DialLaw::feedback: return std::round (u (r) * (15.0f * h + 85.0f));
        case DialLaw::helixFeedback: return std::round (u (r) * (30.0f * h + 70.0f));
        // Uniform in normalised position, so the range's own skew shapes the spread, then snapped
        // to multiples of the interval.
        case DialLaw::skewed: return snapToMultiple (range, range.convertFrom0to1 (u (r)));
        case DialLaw::uniform: break;
    }
    // The uniform law ends here: uniform over the range and snapped to the grid that starts at
    // range.start.
    return snapFromStart (range, range.start + u (r) * (range.end - range.start));
}

std::pair<float, float> loopholeBand (const juce::NormalisableRange<float>& low,
                                      const juce::NormalisableRange<float>& high, float hot, juce::Random& r)
{
    // With chance hot, Low goes in the bottom 45 % of its travel and High in the top 45 %;
    // otherwise the other way round. This always leaves a 10 % gap between the two positions.
    const bool lowDown = u (r) < juce::jlimit (0.0f, 1.0f, hot);
    const float lowPos = lowDown ? 0.45f * u (r) : 0.55f + 0.45f * u (r);
    const float highPos = lowDown ? 0.55f + 0.45f * u (r) : 0.45f * u (r);
    // Positions go through each range's own mapping, so any skew applies, and are then rounded to
    // whole units.
    return { std::round (low.convertFrom0to1 (lowPos)), std::round (high.convertFrom0to1 (highPos)) };
}

std::vector<ChainValue> chainValues (float hot, juce::Random& r)
{
    std::vector<ChainValue> values;
    // A hot of 0 or below returns an empty list without drawing from the generator.
    if (hot <= 0.0f)
        return values;
    // Each value has its own roll: heat, dynamics and release with chance hot, and the two cuts
    // with chance 0.6 hot.
    if (u (r) < hot)
    {
        const float x = u (r);
        // Squaring biases heat toward the low end of 0..100.
        values.push_back ({ id::heat, std::round (100.0f * x * x) });
    }
    if (u (r) < hot)
        values.push_back ({ id::dynamics, std::round (200.0f * u (r) - 100.0f) });
    if (u (r) < hot)
        values.push_back ({ id::dynRelease, std::round (20.0f * std::pow (50.0f, u (r))) });
    if (u (r) < 0.6f * hot)
        values.push_back ({ id::fxLowCut, 20.0f * std::pow (12.5f, u (r)) });
    if (u (r) < 0.6f * hot)
        values.push_back ({ id::fxHiCut, 2500.0f * std::pow (8.0f, u (r)) });
    return values;
}

float keepInMiddle (const juce::NormalisableRange<float>& range, float value)
{
    // For example, a value at the range's end normalises to 1 and comes back as the value at
    // position 0.85.
    const float position = juce::jlimit (0.15f, 0.85f,
                                         range.convertTo0to1 (juce::jlimit (range.start, range.end, value)));
    return range.snapToLegalValue (range.convertFrom0to1 (position));
}

} // namespace tinplate::randomiser
