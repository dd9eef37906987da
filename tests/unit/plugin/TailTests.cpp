#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "engine/ModeTail.h"
#include "support/ProcessorRig.h"

#include <cstdio>
#include <random>

namespace
{
using namespace tinplate;
using namespace tinplate::test;

constexpr int kBlock = 512;

struct Setting
{
    const char* parameterId;
    float value;
};

struct TailCase
{
    const char* mode;
    std::vector<Setting> settings;
};

/** What the tail is measured with: a full-scale impulse, which rings out the filters and loops, and 100 ms
    of a full-scale 220 Hz sine and of full-scale noise, which the granular modes and the pitch shifter
    pick up where a single sample slips between their read heads. */
std::vector<juce::AudioBuffer<float>> excitations()
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    const int burst = (int) (0.1 * kRigRate);
    return { impulse (1), sine (burst, 220.0, 1.0f), signal (burst, [&] (int) { return uniform (random); }) };
}

struct TailFigures
{
    double reported = 0.0;
    double measured = 0.0; // seconds after the input stopped until the output last stood above the floor
};

FerruleAudioProcessor& prepared (FerruleAudioProcessor& p, const TailCase& c)
{
    setDefaults (p);
    setMode (p, c.mode);
    for (const auto& s : c.settings)
        setParameter (p, s.parameterId, s.value);
    p.prepareToPlay (kRigRate, kBlock);
    return p;
}

/** Each excitation through a fresh processor, then silence for twice the reported tail and a second more,
    so that a tail reported too short shows. */
TailFigures measureTail (const TailCase& c)
{
    TailFigures figures;
    for (const auto& excitation : excitations())
    {
        FerruleAudioProcessor p;
        prepared (p, c);
        figures.reported = p.getTailLengthSeconds();
        if (! std::isfinite (figures.reported))
            return figures;

        const int stopped = excitation.getNumSamples();
        juce::AudioBuffer<float> input (2, stopped + (int) ((2.0 * figures.reported + 1.0) * kRigRate));
        input.clear();
        for (int ch = 0; ch < 2; ++ch)
            input.copyFrom (ch, 0, excitation, ch, 0, stopped);
        const auto output = render (p, input, kBlock);
        const int last = lastAbove (output, (float) kTailFloor, stopped);
        figures.measured = std::max (figures.measured, std::max (0, last + 1 - stopped) / kRigRate);
    }
    return figures;
}

void expectTailHolds (const std::vector<TailCase>& cases)
{
    for (const auto& c : cases)
    {
        const auto f = measureTail (c);
        std::printf ("  %-20s %2zu setting(s)  reported %8.3f s  measured %7.3f s\n", c.mode, c.settings.size(),
                     f.reported, f.measured);
        ASSERT_TRUE (std::isfinite (f.reported)) << c.mode;
        EXPECT_LE (f.measured, f.reported) << c.mode << ": the output rings on past the reported tail";
    }
}
} // namespace

TEST (ReportedTail, EveryModeOnItsDefaultsFallsBelowTheFloorWithinIt)
{
    std::vector<TailCase> cases;
    for (const auto& row : kBlendModeRegistry)
        cases.push_back ({ row.name, {} });
    expectTailHolds (cases);
}

// Each mode's dials where its tail is longest, short of a loop that sustains itself, with the chain lifting
// what is left as far as it can.
TEST (ReportedTail, HoldsWithTheDialsThatRingLongest)
{
    expectTailHolds ({
        { "Fuzz", { { id::drvAmount, 100.0f }, { id::heat, 100.0f }, { id::outputVolDb, 6.0f } } },
        { "Roar", { { id::drvAmount, 100.0f }, { id::drvBias, 100.0f }, { id::fxLowCut, 2000.0f } } },
        { "Lead", { { id::leadSpace, 100.0f }, { id::leadDrive, 100.0f }, { id::outputVolDb, 6.0f } } },
        { "Delay",
          { { id::dlyTime, 700.0f },
            { id::dlyFeedback, 60.0f },
            { id::dlyDrive, 100.0f },
            { id::dlyTone, 0.0f },
            { id::dlySpace, 100.0f } } },
        { "Helix",
          { { id::hlxTime, 100.0f },
            { id::hlxFeedback, 60.0f },
            { id::hlxPitch, 0.0f },
            { id::hlxDrive, 100.0f },
            { id::hlxSpace, 100.0f } } },
        { "Resonator",
          { { id::rsnDecay, 100.0f }, { id::rsnPitch, 24.0f }, { id::rsnDrive, 100.0f }, { id::rsnDamp, 0.0f } } },
        { "Scrub", { { id::scrubBias, -50.0f }, { id::scrubScale, 200.0f }, { id::scrubSmoothing, 100.0f } } },
        { "Lowpass",
          { { id::acdReso, 100.0f }, { id::acdCutoff, 100.0f }, { id::acdDrive, 100.0f }, { id::acdDecay, 1000.0f } } },
        { "Bandpass", { { id::bpfDrive, 100.0f }, { id::bpfRate1, 0.0f } } },
        { "Vowel",
          { { id::vowPeak, 100.0f }, { id::vowThroat, -100.0f }, { id::vowAEIOU, 50.0f }, { id::vowDrive, 100.0f } } },
        { "Vocoder", { { id::resolution, 12.0f }, { id::vocRelease, 500.0f } } },
        { "Distorted Vocoder", { { id::resolution, 9.0f }, { id::vocRelease, 500.0f }, { id::vocDrive, 100.0f } } },
        { "Spectral Gate", { { id::resolution, 12.0f }, { id::sgDistortion, 100.0f } } },
        { "Phase Swap", { { id::resolution, 12.0f }, { id::psDelay, 500.0f } } },
        { "Squared", { { id::mathDelay, 50.0f }, { id::mathDrive, 100.0f } } },
        { "Rain", { { id::starsSpread, 100.0f }, { id::starsFilter, 100.0f }, { id::starsDecay, 2000.0f } } },
        { "Hail", { { id::relayTime, 100.0f }, { id::relayFreeze, 100.0f }, { id::relayPulse, 116.0f } } },
        { "Cloud", { { id::granSpread, 100.0f }, { id::granPitch, 12.0f }, { id::granSize, 500.0f } } },
    });
}

TEST (ReportedTail, FollowsTheModeAndTheDialsThatSetIt)
{
    FerruleAudioProcessor p;
    TailCase delay { "Delay", { { id::dlyFeedback, 40.0f }, { id::dlyTime, 300.0f }, { id::dlySpace, 0.0f } } };
    prepared (p, delay);
    const double start = p.getTailLengthSeconds();

    setParameter (p, id::dlyTime, 600.0f);
    const double longerTime = p.getTailLengthSeconds();
    EXPECT_NEAR (longerTime - 0.25, 2.0 * (start - 0.25), 0.3) << "twice the time between repeats, twice the tail";
    setParameter (p, id::dlyFeedback, 80.0f);
    EXPECT_GT (p.getTailLengthSeconds(), 2.0 * longerTime);
    setParameter (p, id::dlySpace, 100.0f);
    const double withReverb = p.getTailLengthSeconds();
    setParameter (p, id::outputVolDb, -60.0f);
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0) << "a silenced output has no tail";
    setParameter (p, id::outputVolDb, 0.0f);

    setMode (p, "Soft");
    EXPECT_LT (p.getTailLengthSeconds(), 0.5);
    setMode (p, "Delay");
    EXPECT_EQ (p.getTailLengthSeconds(), withReverb) << "the figure is the settings', not a history's";
    setMode (p, "Vocoder");
    setParameter (p, id::resolution, 12.0f);
    EXPECT_GT (p.getTailLengthSeconds(), 2.0 * 4096.0 / kRigRate) << "the latency and one more frame";
}

TEST (ReportedTail, IsInfiniteWhereTheRepeatsSustainThemselvesAndTheyDo)
{
    // Feedback past 100 %: the soft clip holds the loop at its level for as long as the plug-in runs.
    FerruleAudioProcessor p;
    prepared (p, { "Delay", { { id::dlyFeedback, 110.0f }, { id::dlyTime, 100.0f } } });
    EXPECT_EQ (p.getTailLengthSeconds(), std::numeric_limits<double>::infinity());
    const int burst = (int) (0.1 * kRigRate);
    juce::AudioBuffer<float> input (2, burst + (int) (10.0 * kRigRate));
    input.clear();
    const auto tone = sine (burst, 220.0, 1.0f);
    for (int ch = 0; ch < 2; ++ch)
        input.copyFrom (ch, 0, tone, ch, 0, burst);
    const auto output = render (p, input, kBlock);
    EXPECT_GT (output.getMagnitude (0, output.getNumSamples() - 4800, 4800), 0.01f) << "still ringing after 10 s";

    setParameter (p, id::dlyFeedback, 99.0f);
    EXPECT_TRUE (std::isfinite (p.getTailLengthSeconds()));
    EXPECT_GT (p.getTailLengthSeconds(), 60.0);
}

TEST (ReportedTail, TakesAModulatedDialAtTheEndOfItsRangeThatRingsLongest)
{
    FerruleAudioProcessor p;
    prepared (p, { "Delay", { { id::dlyFeedback, 40.0f } } });
    const double still = p.getTailLengthSeconds();

    // Modulator 4 moves the mode's second dial, Delay's feedback, whose range reaches 110 %.
    setParameter (p, id::modsEnabled, 1.0f);
    setParameter (p, modControlId (4, ModControl::on), 1.0f);
    EXPECT_EQ (p.getTailLengthSeconds(), std::numeric_limits<double>::infinity());

    setParameter (p, modControlId (4, ModControl::on), 0.0f);
    setParameter (p, modControlId (3, ModControl::on), 1.0f); // the first dial, the time, up to 1200 ms
    EXPECT_GT (p.getTailLengthSeconds(), 2.0 * still);
}
