/*
 * Pins down the step-pattern and randomiser helpers that fill a modulator. It covers the eight
 * named shape tables, the shift and flip edits, weighted picks by running sums, and the pattern
 * kinds a category may ask for. It also covers length and smoothing picks, the per-modulator
 * chance curve over spice, bounded dial values, and the status texts for length, step and rate.
 * Tests that draw numbers seed their own juce::Random with a fixed value, so a failing run repeats
 * exactly. Random helpers are checked as properties over many draws. Text helpers are checked
 * against exact strings.
 */
#include <gtest/gtest.h>

#include "core/ParameterIds.h"
#include "core/Randomisers.h"
#include "core/StepPatterns.h"
#include "editor/panel/ValueTexts.h"

#include <cmath>
#include <set>

using namespace tinplate;
using namespace tinplate::randomiser;

// The table is indexed in the order of the shape buttons, and index 8 yields the first shape again
// instead of reading past the eight entries.
TEST (StepPatterns, ShapeTableInButtonOrder)
{
    const char* const names[] = { "Ramp Up", "Sine", "Triangle", "Square", "Zigzag", "Pulse", "Stairs", "Decay" };
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ (stepShape (i).name, names[i]);
    EXPECT_STREQ (stepShape (8).name, "Ramp Up");

    const auto at = [] (int shape, int step) { return stepShape (shape).steps[(size_t) step]; };
    // Each case is shape, step and expected level. For example, Square holds +1 through step 7 and
    // drops to -1 at step 8, halfway through the 16 steps.
    const std::tuple<int, int, float> cases[] = {
        { 0, 0, -1.0f }, { 0, 15, 0.88f }, { 1, 4, 1.0f },  { 1, 2, 0.71f }, { 1, 12, -1.0f }, { 2, 0, -1.0f },
        { 2, 8, 1.0f },  { 3, 7, 1.0f },   { 3, 8, -1.0f }, { 4, 1, -1.0f }, { 5, 4, 1.0f },   { 5, 5, 0.0f },
        { 6, 0, -1.0f }, { 6, 4, -0.33f }, { 6, 15, 1.0f }, { 7, 5, 0.45f }, { 7, 15, 0.05f },
    };
    for (const auto& [shape, step, value] : cases)
        EXPECT_FLOAT_EQ (at (shape, step), value) << stepShape (shape).name << " step " << step;
}

TEST (StepPatterns, ShiftAndFlip)
{
    StepPattern p {};
    // Step i holds i/10, so the values 0.0 to 1.5 show where each step came from after a shift.
    for (size_t i = 0; i < 16; ++i)
        p[i] = (float) i / 10.0f;
    EXPECT_FLOAT_EQ (shiftedLeft (p)[0], 0.1f);
    EXPECT_FLOAT_EQ (shiftedLeft (p)[15], 0.0f); // the first step wraps to the end
    // Shifting right moves the last step, 1.5, to the front.
    EXPECT_FLOAT_EQ (shiftedRight (p)[0], 1.5f);
    // A left shift followed by a right shift must restore every step exactly, so both must be
    // plain rotations.
    EXPECT_EQ (shiftedRight (shiftedLeft (p)), p);
    // Flipping negates each step: step 3 holds 0.3 and becomes -0.3.
    EXPECT_FLOAT_EQ (flipped (p)[3], -0.3f);
    // Step 0 holds 0.0, and a bare negation would give -0.0, which compares equal to zero but has
    // its sign bit set.
    EXPECT_FALSE (std::signbit (flipped (p)[0])); // no negative zero reaches the pattern
}

TEST (Randomiser, WeightedChoiceFollowsRunningSums)
{
    // A generator stub is not needed: a weight table with one live entry always yields it.
    juce::Random r (7);
    // Only index 2 carries weight, so every draw must land in its running-sum range of 0 to 5.
    const int onlyThird[] = { 0, 0, 5, 0 };
    // An all-zero table has no live entry, so the expected result is the last index.
    const int none[] = { 0, 0, 0 };
    for (int i = 0; i < 50; ++i)
    {
        EXPECT_EQ (weightedChoice (onlyThird, 4, r), 2);
        EXPECT_EQ (weightedChoice (none, 3, r), 2); // nothing exceeds r = 0: the last entry
    }
    // Category 2 never asks for accents or hits.
    for (int i = 0; i < 200; ++i)
    {
        // Kinds 2 and 3 build the accent and hit patterns, as the test below shows; category 2 may
        // only yield kinds 0, 1 or 4.
        const int kind = pickPatternKind (2, r);
        EXPECT_TRUE (kind == 0 || kind == 1 || kind == 4) << kind;
        // With argument 0, pickCategory must return 0 on every draw.
        EXPECT_EQ (pickCategory (0, r), 0);
    }
}

TEST (Randomiser, EveryPatternKindStaysTidy)
{
    juce::Random r (1234);
    // Every kind is drawn 200 times. Each step must lie in -1..1 and sit on the 0.01 grid: 0.37
    // passes, but 0.375 fails because rounding 37.5 gives 38, which is 0.38.
    for (int kind = 0; kind < kNumPatternKinds; ++kind)
        for (int run = 0; run < 200; ++run)
        {
            const auto p = patternOfKind (kind, r);
            for (float v : p)
            {
                ASSERT_GE (v, -1.0f);
                ASSERT_LE (v, 1.0f);
                ASSERT_FLOAT_EQ (v, std::round (v * 100.0f) / 100.0f) << "kind " << kind;
            }
        }
}

TEST (Randomiser, HitsAndAccentsPlaceTheirBeats)
{
    juce::Random r (99);
    for (int run = 0; run < 100; ++run)
    {
        // Hits: at least four steps carry a hit of magnitude 0.8 or more, and no step is exactly 0.
        const auto hits = patternOfKind (3, r);
        // Counts the steps whose magnitude reaches 0.8; every one of the 100 draws needs at least
        // four.
        int strong = 0;
        for (float v : hits)
            strong += std::abs (v) >= 0.8f ? 1 : 0;
        EXPECT_GE (strong, 4);

        // Accents: four beats of magnitude 0.7 or more, one beat apart.
        const auto accents = patternOfKind (2, r);
        int beatOffsets = 0;
        // Tries each offset o from 0 to 3 and asks whether steps o, o+4, o+8 and o+12 all reach
        // 0.7 in magnitude, which is one strong step per four-step beat. At least one offset must
        // qualify.
        for (int o = 0; o < 4; ++o)
        {
            bool all = true;
            for (int b = 0; b < 4; ++b)
                all = all && std::abs (accents[(size_t) (o + 4 * b)]) >= 0.7f;
            beatOffsets += all ? 1 : 0;
        }
        EXPECT_GE (beatOffsets, 1);
    }
}

TEST (Randomiser, LengthsStayMusical)
{
    juce::Random r (5);
    // Maps barsIndex to a bar count; the list skips 7, 9 to 11 and 13 to 15.
    const int bars[] = { 1, 2, 3, 4, 5, 6, 8, 12, 16 };
    for (float spice : { 0.0f, 0.5f, 1.0f })
        for (int run = 0; run < 300; ++run)
        {
            const auto l0 = lengthAndSmoothing (0, spice, r);
            // The ratio is bars over divider (divIndex + 1). For example, 3 bars with divIndex 1
            // gives 1.5, which is allowed. 4 bars with divIndex 1 divides evenly and fails the
            // check below.
            const float ratio = (float) bars[l0.barsIndex] / (float) (l0.divIndex + 1);
            EXPECT_LE (ratio, 4.0f);
            // Category 0 may only use dividers 1 to 3.
            EXPECT_LE (l0.divIndex, 2);
            if (l0.divIndex > 0)
            {
                EXPECT_NE (bars[l0.barsIndex] % (l0.divIndex + 1), 0) << "a whole ratio keeps divider 1";
            }

            for (int category : { 1, 2 })
            {
                const auto l = lengthAndSmoothing (category, spice, r);
                EXPECT_GE (l.smoothing, 0.0f);
                EXPECT_LE (l.smoothing, 100.0f);
                // The exact comparison works because spice takes the literal 0.0f from the list.
                if (spice == 0.0f)
                {
                    EXPECT_FLOAT_EQ (l.smoothing, 100.0f); // no spice: always fully smoothed
                }
            }
        }
}

TEST (Randomiser, ModulatorChancesFollowSpice)
{
    // Each case is modulator index, spice and expected chance. The curves differ per index: index
    // 0 gives 0.05, 0.1 and 0.4 at spice 0.25, 0.5 and 1.0, index 5 equals spice, and index 9
    // stays 0 at spice 0.5.
    const std::tuple<int, float, float> cases[] = {
        { 0, 0.0f, 0.0f }, { 0, 0.25f, 0.05f }, { 0, 0.5f, 0.1f }, { 0, 1.0f, 0.4f },   { 1, 0.75f, 0.35f },
        { 5, 0.5f, 0.5f }, { 5, 1.0f, 1.0f },   { 9, 0.5f, 0.0f }, { 10, 1.0f, 0.15f }, { 8, 0.75f, 0.2f },
    };
    for (const auto& [k, spice, chance] : cases)
        EXPECT_NEAR (modulatorChance (k, spice), chance, 1e-6f) << k << " at " << spice;

    std::array<bool, 12> all {};
    all.fill (true);
    juce::Random r (3);
    for (int run = 0; run < 100; ++run)
    {
        // At spice 0, no modulator may be chosen on any draw.
        const auto none = pickModulators (all, 0.0f, r);
        for (bool chosen : none.chosen)
            EXPECT_FALSE (chosen);
        // Full spice always moves a dial.
        const auto hot = pickModulators (all, 1.0f, r);
        // All five of indexes 3 to 7 must be chosen together on every draw, not just one of them.
        EXPECT_TRUE (hot.chosen[3] && hot.chosen[4] && hot.chosen[5] && hot.chosen[6] && hot.chosen[7]);
    }

    // Only Mix, Tube and Dynamics available, and the fallback must pick one of them.
    std::array<bool, 12> few {};
    // Only indexes 0 to 2 are available, and every other index must stay unchosen.
    few[0] = few[1] = few[2] = true;
    for (int run = 0; run < 100; ++run)
    {
        const auto pick = pickModulators (few, 0.6f, r);
        for (int k = 3; k < 12; ++k)
            EXPECT_FALSE (pick.chosen[(size_t) k]);
        // At least one of the three must be chosen, even on a draw where each separate chance
        // misses.
        EXPECT_TRUE (pick.chosen[0] || pick.chosen[1] || pick.chosen[2]);
    }
}

TEST (Randomiser, TamedDialsStayInTheirBounds)
{
    juce::Random r (11);
    // These ranges use interval 1; the cutoff range is skewed so that 1200 sits at the middle of
    // its travel.
    const juce::NormalisableRange<float> percent (0.0f, 100.0f, 1.0f);
    const juce::NormalisableRange<float> feedback (0.0f, 110.0f, 1.0f);
    juce::NormalisableRange<float> cutoff (100.0f, 12000.0f, 1.0f);
    cutoff.setSkewForCentre (1200.0f);
    for (int run = 0; run < 300; ++run)
    {
        // At spice 0 the tamed dials stay below their range ends: dlyFeedback at 85 of 110,
        // hlxFeedback at 70 of 100 and mathDrive at 50 of 100.
        EXPECT_LE (dialValue (id::dlyFeedback, feedback, 0.0f, r), 85.0f);
        EXPECT_LE (dialValue (id::hlxFeedback, percent, 0.0f, r), 70.0f);
        EXPECT_LE (dialValue (id::mathDrive, percent, 0.0f, r), 50.0f);
        const float c = dialValue (id::acdCutoff, cutoff, 0.5f, r);
        EXPECT_GE (c, 100.0f);
        EXPECT_LE (c, 12000.0f);
        // Interval 1 allows only whole values, both for the skewed cutoff and for a plain
        // percentage dial.
        EXPECT_FLOAT_EQ (c, std::round (c));
        const float plain = dialValue (id::drvTone, percent, 0.0f, r);
        EXPECT_FLOAT_EQ (plain, std::round (plain));

        // Loophole: the two edges sit in opposite halves of their travel.
        juce::NormalisableRange<float> edge (30.0f, 16000.0f, 1.0f);
        edge.setSkewForCentre (700.0f);
        // Both edges share one range skewed about 700. The low edge must sit at or below 0.451 of
        // the travel, and the high edge at or above 0.549.
        const auto band = loopholeBand (edge, edge, 1.0f, r);
        EXPECT_LE (edge.convertTo0to1 (band.first), 0.451f);
        EXPECT_GE (edge.convertTo0to1 (band.second), 0.549f);
    }
    // At spice 0, chainValues yields no values at all.
    EXPECT_TRUE (chainValues (0.0f, r).empty());
    // keepInMiddle pulls a value into 15..85 of this 0..100 range: 100 becomes 85, 3 becomes 15,
    // and 40 passes unchanged.
    EXPECT_FLOAT_EQ (keepInMiddle (percent, 100.0f), 85.0f);
    EXPECT_FLOAT_EQ (keepInMiddle (percent, 3.0f), 15.0f);
    EXPECT_FLOAT_EQ (keepInMiddle (percent, 40.0f), 40.0f);
}

TEST (ModulatorTexts, LengthStepAndRate)
{
    // The arguments are a bars index and a divider index: index 2 is 3 bars and divider index 1 is
    // /2, giving 3/2.
    EXPECT_EQ (lengthMessage (2, 1), "Length: 3/2 bars");
    // Whole ratios are reduced: 2/2 shows as 1 bar, and index 8 (16 bars) over divider 4 shows as
    // 4 bars.
    EXPECT_EQ (lengthMessage (1, 1), "Length: 1 bar");
    EXPECT_EQ (lengthMessage (3, 0), "Length: 4 bars");
    EXPECT_EQ (lengthMessage (0, 0), "Length: 1 bar");
    EXPECT_EQ (lengthMessage (8, 3), "Length: 4 bars");

    // The step index is zero-based but shown one-based, and the value always carries a sign and
    // two decimals.
    EXPECT_EQ (stepMessage (2, 0.5f, false), "Step 3: +0.50");
    EXPECT_EQ (stepMessage (0, 0.0f, false), "Step 1: +0.00");
    EXPECT_EQ (stepMessage (15, -0.25f, false), "Step 16: -0.25");
    const std::pair<float, const char*> mix[] = {
        { 1.0f, "Full distortion, no dry signal." },
        { 0.5f, "Pulls the mix toward the distortion." },
        { 0.05f, "Keeps your Mix setting." },
        { -0.05f, "Keeps your Mix setting." },
        { -0.5f, "Pulls the mix toward the dry signal." },
        { -1.0f, "Dry signal only, distortion silent." },
    };
    // A Mix step appends the meaning of its value; values near zero, such as plus or minus 0.05,
    // keep the Mix setting.
    for (const auto& [v, meaning] : mix)
        EXPECT_TRUE (stepMessage (4, v, true).endsWith (juce::String (". ") + meaning)) << v;

    // Both rates show three significant digits: 0.15 gets three decimals and 2.5 gets two.
    EXPECT_EQ (rateText (0.15), "0.150");
    EXPECT_EQ (rateText (2.5), "2.50");
    // Each case is start value, direction and expected result. The grid is 0.001 below 0.2, 0.01
    // from 0.2 up to 5, and 0.1 from 5 up. A step down from a boundary uses the finer grid below
    // it, so 0.2 down gives 0.199 and 5.0 down gives 4.99.
    const std::tuple<double, int, double> steps[] = {
        { 0.2, -1, 0.199 },
        { 0.2, 1, 0.21 },
        { 5.0, -1, 4.99 },
        { 5.0, 1, 5.1 },
        { 0.5, 1, 0.51 },
        { 0.001, 1, 0.002 },
        // Values read back from the float parameter sit a hair off the grid and still step by one.
        { (double) 0.73f, -1, 0.72 },
        { (double) 0.73f, 1, 0.74 },
        { (double) 12.3f, -1, 12.2 },
        { (double) 0.147f, -1, 0.146 },
        // Values between grid points go to the next one in the direction.
        { 0.735, -1, 0.73 },
        { 0.735, 1, 0.74 },
    };
    for (const auto& [x, direction, expected] : steps)
        EXPECT_NEAR (rateStep (x, direction), expected, 1e-9) << x << " " << direction;
}
