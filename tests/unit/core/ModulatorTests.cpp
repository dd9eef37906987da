#include <gtest/gtest.h>

#include "support/ModulatorTestSupport.h"
#include "core/Modulators.h"
#include "core/StepCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <limits>

using namespace tinplate;
using namespace tinplate::testing;

namespace
{
constexpr int kLinear = 0, kCurved = 1, kRhythmic = 2;
constexpr int kDial1 = 3, kDial4 = 6, kLowCut = 9, kHighCut = 10;

// Alternating pattern: every step's neighbour differs.
const float kZigZag[16] = { 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                            0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f };
const float kRamp[16] = { -1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f,  0.5f,  0.75f,
                          1.0f,  0.75f,  0.5f,  0.25f,  0.0f, -0.25f, -0.5f, -0.75f };

double phaseInStep (int step, double t)
{
    return (step + t) / 16.0;
}
} // namespace

TEST (StepCurve, ShapesBetweenTwoSteps)
{
    struct Case
    {
        int shape;
        float smoothing;
        double t;
        float expected;
    };
    // Step 0 (value 0) gliding to step 1 (value 1).
    // clang-format off
    const Case cases[] = {
        { kLinear, 0.0f, 0.75, 0.0f },     // staircase: holds for the whole step
        { kLinear, 1.0f, 0.5, 0.5f },      // straight line from step to step
        { kLinear, 0.5f, 0.5, 0.25f },
        { kRhythmic, 0.0f, 0.85, 0.0f },   // holds for 90 % of the step ...
        { kRhythmic, 0.0f, 0.95, 0.5f },   // ... then glides in the last 10 %
        { kRhythmic, 1.0f, 0.45, 0.45f },  // full smoothing: 90 % of the way by t = 0.9
        { kRhythmic, 1.0f, 0.95, 0.95f },
        { kCurved, 0.0f, 0.5, 0.0f },
        { kCurved, 1.0f, 0.5, 0.5f },      // neighbours on both sides turn back: flat tangents, symmetric
        { kCurved, 1.0f, 0.25, 0.15625f }, // smoothstep 3t^2 - 2t^3
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_NEAR (stepCurveValue (phaseInStep (0, c.t), kZigZag, c.smoothing, c.shape, 0.0f), c.expected, 1.0e-5f)
            << "shape " << c.shape << " smoothing " << c.smoothing << " t " << c.t;
}

TEST (StepCurve, OnlyTheFractionOfThePhaseCountsAndTheLastStepWrapsToTheFirst)
{
    EXPECT_FLOAT_EQ (stepCurveValue (3.0 + phaseInStep (5, 0.5), kRamp, 1.0f, kLinear, 0.0f),
                     stepCurveValue (phaseInStep (5, 0.5), kRamp, 1.0f, kLinear, 0.0f));
    EXPECT_NEAR (stepCurveValue (-1.0 + phaseInStep (5, 0.5), kRamp, 1.0f, kLinear, 0.0f), 0.375f, 1.0e-6f);
    // Step 15 (-0.75) glides towards step 0 (-1).
    EXPECT_NEAR (stepCurveValue (phaseInStep (15, 0.5), kRamp, 1.0f, kLinear, 0.0f), -0.875f, 1.0e-5f);
}

TEST (StepCurve, WithoutSwingThePositionInThePairIsTheDividedOneBitForBit)
{
    // Without swing the curve skips the division by the half-pair length: it must land on exactly the
    // position the division gives, on both halves of every pair, at pair edges, and for phases that are
    // negative, wrap, or are not numbers. The values then follow from the same steps.
    const auto dividedPosition = [] (double phase) {
        const double f = (phase - std::floor (phase)) * 8.0;
        const int k = std::clamp (static_cast<int> (f), 0, 7);
        const double u = std::clamp (f - k, 0.0, 1.0), b = 0.5;
        return u < b ? 2.0 * k + u / b : 2.0 * k + 1.0 + (u - b) / (1.0 - b);
    };
    // A pattern whose value tells the position: step j holds j, and the linear glide adds the fraction.
    float position[16];
    for (int j = 0; j < 16; ++j)
        position[j] = (float) j;
    const auto expectedAt = [&] (double phase) {
        const double q = dividedPosition (phase);
        const int j = std::clamp (static_cast<int> (q), 0, 15);
        const float t = static_cast<float> (q - j);
        return position[j] + (position[(j + 1) % 16] - position[j]) * t * 1.0f;
    };

    std::vector<double> phases { 0.0,
                                 -0.0,
                                 1.0 / 32.0,
                                 1.0 / 16.0,
                                 0.5,
                                 1.0 - 1.0e-17,
                                 -1.0e-20,
                                 7.999,
                                 -3.25,
                                 std::numeric_limits<double>::quiet_NaN(),
                                 std::numeric_limits<double>::infinity() };
    for (int k = 0; k < 64; ++k)
        phases.push_back (k / 64.0);
    juce::Random random (99);
    for (int i = 0; i < 100000; ++i)
        phases.push_back ((random.nextDouble() - 0.25) * 4.0);

    for (const double phase : phases)
    {
        const float got = stepCurveValue (phase, position, 1.0f, kLinear, 0.0f), want = expectedAt (phase);
        if (std::isnan (want))
        {
            EXPECT_TRUE (std::isnan (got)) << phase;
            continue;
        }
        uint32_t gotBits, wantBits;
        std::memcpy (&gotBits, &got, sizeof (got));
        std::memcpy (&wantBits, &want, sizeof (want));
        ASSERT_EQ (gotBits, wantBits) << "phase " << phase;
    }
}

TEST (StepCurve, CurvedFollowsAMonotoneRunWithoutOvershoot)
{
    float previous = -2.0f;
    for (double t = 0.0; t < 1.0; t += 0.05)
    {
        const float v = stepCurveValue (phaseInStep (4, t), kRamp, 1.0f, kCurved, 0.0f);
        EXPECT_GE (v, previous);
        EXPECT_GE (v, 0.0f);
        EXPECT_LE (v, 0.25f);
        previous = v;
    }
    // In a straight run the harmonic-mean tangents make the curve a straight line.
    EXPECT_NEAR (stepCurveValue (phaseInStep (4, 0.5), kRamp, 1.0f, kCurved, 0.0f), 0.125f, 1.0e-6f);
}

TEST (ModDepth, SwingsAroundTheControlAndStaysInItsRange)
{
    struct Case
    {
        float base, x, depth, low, high, expected;
    };
    const Case cases[] = {
        { 50, 1, 0.5f, 0, 100, 75 },    { 50, -1, 0.5f, 0, 100, 25 },    { 0, -1, 1, 0, 100, 0 },
        { 0, 1, 1, 0, 100, 100 },       { 80, 1, 1, 0, 100, 100 },       { 80, -1, 1, 0, 100, 0 },
        { 80, 0.5f, 0.1f, 0, 100, 84 }, { -20, 0.5f, 1, -100, 100, 40 }, { 30, 0, 1, 0, 100, 30 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (applyModDepth (c.base, c.x, c.depth, c.low, c.high), c.expected, 1.0e-4f)
            << "base " << c.base << " x " << c.x << " depth " << c.depth;
}

//==============================================================================
class ModulatorProcessorTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    ModulatorProcessorTest()
    {
        resetSound (processor);
        processor.setPlayHead (&playHead);
        processor.prepareToPlay (sampleRate, blockSize);
        buffer.setSize (2, blockSize);
    }

    void enable (int d, bool sync = true)
    {
        setParam (processor, modControlIndex (d, ModControl::on), 1.0f);
        setParam (processor, modControlIndex (d, ModControl::sync), sync ? 1.0f : 0.0f);
    }

    void setSteps (int d, const float* steps)
    {
        for (int s = 0; s < kNumSteps; ++s)
            processor.setStep (d, s, steps[s]);
    }

    void setAllSteps (int d, float value)
    {
        for (int s = 0; s < kNumSteps; ++s)
            processor.setStep (d, s, value);
    }

    void process()
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
    }

    TestProcessor processor;
    TestPlayHead playHead;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
};

TEST_F (ModulatorProcessorTest, SyncedCycleFollowsBarsDividerAndTimeSignature)
{
    struct Case
    {
        int numerator, denominator, barsChoice, dividerChoice;
        double ppq, expectedPhase, cycleQuarters;
    };
    // clang-format off
    const Case cases[] = {
        { 4, 4, 0, 0, 6.0, 0.5, 4.0 },   // 1 bar of 4/4: position 6 is half-way through the second cycle
        { 7, 8, 0, 0, 1.75, 0.5, 3.5 },  // 7/8 lasts 3.5 quarter notes
        { 7, 8, 0, 0, 5.25, 0.5, 3.5 },
        { 4, 4, 1, 1, 2.0, 0.5, 4.0 },   // 2 bars divided by 2
        { 4, 4, 6, 0, 24.0, 0.75, 32.0 }, // bars choice 6 is 8 bars
        { 3, 4, 3, 2, 1.5, 0.375, 4.0 }, // 4 bars of 3/4 divided by 3
    };
    // clang-format on
    for (const auto& c : cases)
    {
        setParam (processor, modControlIndex (kDial1, ModControl::bars), (float) c.barsChoice);
        setParam (processor, modControlIndex (kDial1, ModControl::divider), (float) c.dividerChoice);
        enable (kDial1);
        playHead.set (c.ppq, 120.0, true, c.numerator, c.denominator);
        process();

        EXPECT_NEAR (processor.modulation().phase (kDial1), c.expectedPhase, 1.0e-9)
            << c.numerator << "/" << c.denominator;
        const double increment = 120.0 / 60.0 / sampleRate / c.cycleQuarters;
        EXPECT_NEAR (processor.modulation().freePhase (kDial1), c.expectedPhase + blockSize * increment, 1.0e-9);
    }
}

TEST_F (ModulatorProcessorTest, HostStoppedFreezesSyncedPatternsButNotFreeRunningOnes)
{
    enable (kDial1, true);
    enable (kDial4, false); // rate 0.5 cycles per second by default
    playHead.set (6.0, 120.0, true);
    process();
    ASSERT_NEAR (processor.modulation().phase (kDial1), 0.5, 1.0e-9);
    EXPECT_NEAR (processor.modulation().phase (kDial4), 0.0, 1.0e-12);

    playHead.set (9.0, 120.0, false);
    for (int block = 1; block <= 3; ++block)
    {
        process();
        EXPECT_NEAR (processor.modulation().phase (kDial1), 0.5, 1.0e-12);
        // 0.5 cycles per second at 48 kHz: 1 / 96000 per sample, whatever the host does.
        EXPECT_NEAR (processor.modulation().phase (kDial4), block * blockSize / 96000.0, 1.0e-12);
    }

    playHead.set (1.0, 120.0, true);
    process();
    EXPECT_NEAR (processor.modulation().phase (kDial1), 0.25, 1.0e-9); // jumps to the host position
}

TEST_F (ModulatorProcessorTest, MissingPlayHeadInformationHoldsSyncedPatterns)
{
    enable (kDial1);
    playHead.set (6.0, 120.0, true);
    process();

    playHead.hasPosition = false;
    process();
    EXPECT_NEAR (processor.modulation().phase (kDial1), 0.5, 1.0e-12);

    processor.setPlayHead (nullptr);
    process();
    EXPECT_NEAR (processor.modulation().phase (kDial1), 0.5, 1.0e-12);
}

TEST_F (ModulatorProcessorTest, FreeRunningContinuesFromWhereTheSyncedPatternStood)
{
    enable (kDial1, true);
    playHead.set (6.0, 120.0, true);
    process();
    const double synced = 0.5 + blockSize * (2.0 / sampleRate / 4.0);

    setParam (processor, modControlIndex (kDial1, ModControl::sync), 0.0f);
    process();
    EXPECT_NEAR (processor.modulation().phase (kDial1), synced, 1.0e-9);
}

TEST_F (ModulatorProcessorTest, DialWithoutAParameterInTheModeMovesNothing)
{
    setParam (processor, param::mode, 3.0f); // Fuzz: three dials
    enable (kDial4);
    enable (kDial1);
    setAllSteps (kDial4, 1.0f);
    setAllSteps (kDial1, 1.0f);
    playHead.set (0.0, 120.0, true);
    process();

    EXPECT_TRUE (processor.modulation().entry (kDial4, 0.3).isEmpty());
    EXPECT_FALSE (processor.modulation().isActive (kDial4));
    EXPECT_TRUE (processor.modulation().isActive (kDial1));
    EXPECT_FLOAT_EQ (processor.modulation().value (kDial1), 100.0f); // drvAmount 50 pushed to the top
    EXPECT_TRUE (processor.modulation().entry (0, 0.3).isEmpty());   // Mix acts inside the engine
}

TEST_F (ModulatorProcessorTest, EntriesFollowTheCurrentModeAndNeverChangeTheParameter)
{
    enable (kDial1);
    setAllSteps (kDial1, -1.0f);
    setParam (processor, param::modsEnabled, 1.0f);
    setParam (processor, param::mode, 7.0f); // Delay: Dial 1 is dlyTime, 20..1200
    setParam (processor, modDepthIndex (kDial1), 50.0f);

    const auto entry = processor.modulation().entry (kDial1, 0.1);
    EXPECT_EQ (entry.parameterIndex, (int) param::dlyTime);
    const float base = rawParam (processor, param::dlyTime);
    const float span = std::max (1200.0f - base, base - 20.0f) * 0.5f;
    EXPECT_NEAR (entry.value, base - std::min (span, base - 20.0f), 1.0e-3f);
    EXPECT_FLOAT_EQ (rawParam (processor, param::dlyTime), base);

    setParam (processor, param::mode, 13.0f); // Vowel
    EXPECT_EQ (processor.modulation().entry (kDial1, 0.1).parameterIndex, (int) param::vowAEIOU);
}

TEST_F (ModulatorProcessorTest, CutoffsSwingInTheSkewedDomain)
{
    setParam (processor, param::fxHiCut, 8000.0f);
    setParam (processor, modDepthIndex (kHighCut), 20.0f);
    const auto& range = processor.getParameterTable().parameter (param::fxHiCut).getNormalisableRange();
    const float centre = range.convertTo0to1 (8000.0f);

    setAllSteps (kHighCut, 1.0f);
    const float up = processor.modulation().entry (kHighCut, 0.0).value;
    setAllSteps (kHighCut, -1.0f);
    const float down = processor.modulation().entry (kHighCut, 0.0).value;

    EXPECT_NEAR (range.convertTo0to1 (up) - centre, centre - range.convertTo0to1 (down), 1.0e-5f);
    EXPECT_NEAR (range.convertTo0to1 (up) - centre, 0.2f * centre, 1.0e-5f); // centre is above the middle
    EXPECT_GT (up - 8000.0f, (8000.0f - down) + 1000.0f);                    // far from symmetric in Hz

    // Full depth from the bottom of Low Cut reaches the top, and nothing goes below the range.
    setParam (processor, modDepthIndex (kLowCut), 100.0f);
    setAllSteps (kLowCut, 1.0f);
    EXPECT_NEAR (processor.modulation().entry (kLowCut, 0.0).value, 2000.0f, 0.01f);
    setAllSteps (kLowCut, -1.0f);
    EXPECT_NEAR (processor.modulation().entry (kLowCut, 0.0).value, 20.0f, 0.001f);
}

TEST_F (ModulatorProcessorTest, AllZeroStepsLeaveEveryDestinationAtItsValue)
{
    for (int d = 1; d < kNumModulators; ++d)
        enable (d);
    setParam (processor, param::mode, 7.0f);
    playHead.set (1.3, 120.0, true);
    process();
    for (int d = 1; d < kNumModulators; ++d)
    {
        ASSERT_TRUE (processor.modulation().isActive (d)) << d;
        EXPECT_FLOAT_EQ (processor.modulation().value (d),
                         rawParam (processor, processor.modulation().lastOverrides()[(size_t) d].parameterIndex))
            << d;
    }
}

TEST_F (ModulatorProcessorTest, StepsBeyondTheirRangeMoveControlsNoFurtherThanFullSteps)
{
    // What a damaged or hand-made state can hold: steps are restored as stored.
    const float huge = std::numeric_limits<float>::max();
    const float steps[kNumSteps] = { 1.0e30f, -huge, huge, -1.0e30f, 2.5f, -huge,   0.0f,     huge,
                                     -huge,   huge,  3.0f, -3.0f,    huge, 1.0e30f, -1.0e30f, 0.5f };
    setParam (processor, param::mode, 7.0f); // Delay
    for (int d = 0; d < kNumModulators; ++d)
    {
        enable (d);
        setParam (processor, modDepthIndex (d), 100.0f);
        setSteps (d, steps);
    }
    const auto& table = processor.getParameterTable();
    int destinations = 0;
    for (int shape = 0; shape < 3; ++shape)
    {
        setParam (processor, param::smoothShape, (float) shape);
        for (int d = 1; d < kNumModulators; ++d)
            for (double phase = 0.0; phase < 1.0; phase += 1.0 / 96.0)
            {
                const auto entry = processor.modulation().entry (d, phase);
                if (entry.isEmpty())
                    continue; // a dial Delay does not have
                destinations += phase == 0.0 ? 1 : 0;
                const auto& range = table.parameter (entry.parameterIndex).getNormalisableRange();
                EXPECT_TRUE (entry.value >= range.start && entry.value <= range.end)
                    << "modulator " << d << " shape " << shape << " phase " << phase << ": " << entry.value;
            }
    }
    EXPECT_GE (destinations, 3 * 9); // four dials, tone, dynamics, cuts and volume

    // The Mix modulator acts inside the engine: the sound stays finite and under the ceiling.
    playHead.set (0.0, 120.0, true);
    for (int b = 0; b < 40; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (b * blockSize + i)));
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)) && std::abs (buffer.getSample (ch, i)) <= 1.0f)
                    << "block " << b << ": " << buffer.getSample (ch, i);
    }
    EXPECT_EQ (processor.getStep (kDial1, 1), -huge); // the stored steps themselves are left as they are
}

TEST_F (ModulatorProcessorTest, MovingModulatorsRunInShortSubBlocks)
{
    // Volume ramps across the pattern; the published value is the one of the last 64-sample sub-block.
    enable (11, false);
    setParam (processor, modControlIndex (11, ModControl::rate), 20.0f);
    setSteps (11, kRamp);
    playHead.set (0.0, 120.0, false);
    process();
    const double start = processor.modulation().phase (11);
    const double increment = 20.0 / sampleRate;
    EXPECT_FLOAT_EQ (processor.modulation().value (11),
                     processor.modulation().entry (11, start + (blockSize - 64) * increment).value);
    EXPECT_NE (processor.modulation().value (11), processor.modulation().entry (11, start).value);

    // A synced modulator with the host stopped does not move: one call, evaluated at the block start.
    setParam (processor, modControlIndex (11, ModControl::sync), 1.0f);
    process();
    EXPECT_FLOAT_EQ (processor.modulation().value (11),
                     processor.modulation().entry (11, processor.modulation().phase (11)).value);
}

TEST_F (ModulatorProcessorTest, BlocksLongerThanPreparedKeepOneClockAcrossTheirPieces)
{
    enable (11, false);
    setParam (processor, modControlIndex (11, ModControl::rate), 20.0f);
    setSteps (11, kRamp);
    playHead.set (0.0, 120.0, false);

    juce::AudioBuffer<float> longBlock (2, 3 * blockSize);
    longBlock.clear();
    processor.processBlock (longBlock, midi);

    const double start = processor.modulation().phase (11);
    const double increment = 20.0 / sampleRate;
    EXPECT_FLOAT_EQ (processor.modulation().value (11),
                     processor.modulation().entry (11, start + (3 * blockSize - 64) * increment).value);
    EXPECT_NEAR (processor.modulation().freePhase (11), start + 3 * blockSize * increment, 1.0e-12);
}

TEST_F (ModulatorProcessorTest, SwitchedOffModulatorsAreClearedAndTheMasterSwitchStopsAll)
{
    enable (1);
    setAllSteps (1, 1.0f);
    playHead.set (0.0, 120.0, true);
    process();
    EXPECT_TRUE (processor.modulation().isActive (1));
    EXPECT_FLOAT_EQ (processor.modulation().value (1), 100.0f);

    setParam (processor, param::modsEnabled, 0.0f);
    process();
    EXPECT_FALSE (processor.modulation().isActive (1));
    EXPECT_TRUE (processor.modulation().lastOverrides()[(size_t) 1].isEmpty());
}

TEST_F (ModulatorProcessorTest, MixValueIsPublishedAtTheBlockStart)
{
    enable (0);
    setParam (processor, param::morph, 50.0f);
    setParam (processor, modDepthIndex (0), 50.0f);
    setAllSteps (0, 1.0f);
    playHead.set (0.0, 120.0, true);
    process();
    EXPECT_TRUE (processor.modulation().isActive (0));
    EXPECT_FLOAT_EQ (processor.modulation().value (0), 75.0f);
    EXPECT_TRUE (processor.modulation().lastOverrides()[(size_t) 0].isEmpty());
}

TEST (ModulatorClock, StandaloneTransportCountsFourBeatsPerBar)
{
    ModulatorControls controls; // synced, 1 bar, divider 1
    const auto tempo = TempoSource::fromTransport (72000, 120.0);
    const auto clock = clockModulator (controls, tempo, 48000.0, 0.9, 0.0);
    EXPECT_NEAR (clock.phase, 0.75, 1.0e-12); // one bar is 96000 samples at 120 bpm
    EXPECT_NEAR (clock.increment, 1.0 / 96000.0, 1.0e-15);
    EXPECT_DOUBLE_EQ (tempo.engineTempo(), 120.0);

    EXPECT_DOUBLE_EQ (clockModulator (controls, tempo, 0.0, 0.9, 0.0).phase, 0.9); // no sample rate: holds
}

TEST (ModulatedSubBlocks, OneLongBlockSoundsExactlyLikeBlocksOfSixtyFour)
{
    // Within a block only the modulated fields are rewritten between sub-blocks, and sub-blocks that hear
    // the same values run as one call, while a 64-sample block builds its settings afresh: both must hear
    // the same values at the same samples. Every modulator runs free, so each destination of the preset's
    // mode moves: gliding (every sub-block differs), or in held steps with the Mix modulator off (runs of
    // sub-blocks join). With only the Dial and Release modulators on, the chain's settings hold while the
    // mode's move, and one pass of the chain covers the whole block (the mode's trim moves with Drive's
    // amount, the dynamics envelope with the release).
    enum class Moving
    {
        all,
        held,
        dialsAndRelease
    };
    const auto render = [] (const juce::String& presetName, int hostBlock, Moving moving) {
        const bool held = moving == Moving::held;
        TestProcessor processor;
        const auto& records = processor.presetStore().combined();
        const auto found = std::find_if (records.begin(), records.end(),
                                         [&] (const auto& r) { return r.name == presetName; });
        EXPECT_NE (found, records.end()) << presetName;
        processor.presetStore().load ((int) std::distance (records.begin(), found));
        setParam (processor, param::modsEnabled, 1.0f);
        for (int d = 0; d < kNumModulators; ++d)
        {
            setParam (processor, modControlIndex (d, ModControl::on), 1.0f);
            setParam (processor, modControlIndex (d, ModControl::sync), 0.0f);
            setParam (processor, modControlIndex (d, ModControl::rate), 3.0f + (float) d);
            setParam (processor, modDepthIndex (d), 80.0f);
            if (held)
                setParam (processor, modControlIndex (d, ModControl::smoothing), 0.0f);
            for (int s = 0; s < kNumSteps; ++s)
                processor.setStep (d, s, kRamp[(s + d) % kNumSteps]);
        }
        if (held)
            setParam (processor, modControlIndex (0, ModControl::on), 0.0f);
        constexpr int firstDial = 3, lastDial = 7, release = 8;
        if (moving == Moving::dialsAndRelease)
            for (int d = 0; d < kNumModulators; ++d)
                setParam (processor, modControlIndex (d, ModControl::on),
                          (d >= firstDial && d <= lastDial) || d == release ? 1.0f : 0.0f);
        processor.prepareToPlay (48000.0, 512);

        constexpr int length = 4096;
        juce::AudioBuffer<float> output (2, length);
        juce::Random random (7);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                output.setSample (ch, i, 0.5f * (random.nextFloat() - 0.5f));
        juce::MidiBuffer midi;
        for (int offset = 0; offset < length; offset += hostBlock)
        {
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, offset, hostBlock);
            processor.processBlock (block, midi);
        }
        return output;
    };

    for (const auto moving : { Moving::all, Moving::held, Moving::dialsAndRelease })
        for (const auto* preset : { "Delay Tinplate", "Warm Up", "Android", "Hailstorm", "Flicker", "Ladder",
                                    "Tape Drag", "Dancefloor Crush" })
        {
            const auto whole = render (preset, 512, moving);
            const auto pieces = render (preset, 64, moving);
            int differing = 0;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < whole.getNumSamples(); ++i)
                    differing += whole.getSample (ch, i) != pieces.getSample (ch, i) ? 1 : 0;
            EXPECT_EQ (differing, 0) << preset
                                     << (moving == Moving::held  ? ", held steps"
                                         : moving == Moving::all ? ", gliding"
                                                                 : ", dials and release");
            EXPECT_GT (whole.getMagnitude (0, whole.getNumSamples()), 0.0f) << preset;
        }
}
