#include <gtest/gtest.h>

#include "support/ProcessorRig.h"

#include <cstdio>

namespace
{
using namespace tinplate;
using namespace tinplate::test;

constexpr int kBlock = 512;
constexpr float kImpulse = 0.5f; // well inside the soft clip, which the dry part also passes

struct Rig
{
    explicit Rig (const char* mode, DryTiming timing, float mix = 100.0f)
    {
        setDefaults (p);
        setMode (p, mode);
        setParameter (p, id::morph, mix);
        // Scrub as a plain delay, so that its wet part is an impulse too.
        setParameter (p, id::scrubScale, 0.0f);
        p.setDryTiming (timing);
        p.prepareToPlay (kRigRate, kBlock);
    }

    /** An impulse a block in, so that the latency is reported before it arrives; positions count from it. */
    juce::AudioBuffer<float> impulseResponse (int length, bool bypassed = false)
    {
        const auto out = render (p, impulse (kBlock + length, kBlock, kImpulse), kBlock, {}, bypassed);
        juce::AudioBuffer<float> response (2, length);
        for (int ch = 0; ch < 2; ++ch)
            response.copyFrom (ch, 0, out, ch, kBlock, length);
        return response;
    }

    FerruleAudioProcessor p;
};

const char* const kLatencyModes[] = { "Scrub", "Vocoder", "Spectral Gate", "Phase Swap" };

float largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    float step = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = std::max (1, from); i < to; ++i)
            step = std::max (step, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
    return step;
}
} // namespace

TEST (DryTiming, TheDryPartArrivesWithTheReportedLatencyOnlyWhenAligned)
{
    for (const auto* mode : kLatencyModes)
    {
        Rig classic (mode, DryTiming::classic, 0.0f), aligned (mode, DryTiming::aligned, 0.0f);
        const int length = 3 * 4096;
        const auto early = classic.impulseResponse (length), late = aligned.impulseResponse (length);
        const int latency = aligned.p.getLatencySamples();
        ASSERT_GT (latency, 0) << mode;
        ASSERT_EQ (classic.p.getLatencySamples(), latency);

        // At Mix 0 only the dry part plays: the impulse itself, then nothing.
        EXPECT_EQ (peakIndex (early), 0) << mode;
        EXPECT_EQ (peakIndex (late), latency) << mode;
        EXPECT_FLOAT_EQ (late.getSample (0, latency), early.getSample (0, 0)) << mode;
        EXPECT_EQ (late.getMagnitude (0, latency), 0.0f) << mode << ": nothing before the latency";
        EXPECT_EQ (late.getMagnitude (latency + 1, length - latency - 1), 0.0f) << mode;
        std::printf ("  %-14s latency %5d  Mix 0: classic peak at %5d, aligned at %5d\n", mode, latency,
                     peakIndex (early), peakIndex (late));
    }
}

TEST (DryTiming, AtHalfMixAPlainDelayGivesOneHitWhenAlignedWhereClassicGivesTwo)
{
    // Scrub with no scale is a plain delay by its latency: the wet hit lands where the aligned dry one does.
    Rig classic ("Scrub", DryTiming::classic, 50.0f), aligned ("Scrub", DryTiming::aligned, 50.0f);
    const int length = 4 * 1200;
    const auto twoHits = classic.impulseResponse (length), oneHit = aligned.impulseResponse (length);
    const int latency = aligned.p.getLatencySamples();
    ASSERT_EQ (latency, 1200); // 25 ms at 48 kHz

    // The wet hit comes through the chain's high cut, which spreads it over a few samples.
    EXPECT_GT (std::abs (twoHits.getSample (0, 0)), 0.2f * kImpulse) << "the dry hit, early";
    EXPECT_GT (std::abs (twoHits.getSample (0, latency)), 0.05f * kImpulse) << "the wet hit";
    EXPECT_EQ (oneHit.getSample (0, 0), 0.0f);
    EXPECT_EQ (peakIndex (oneHit), latency);
    EXPECT_GT (std::abs (oneHit.getSample (0, latency)), std::abs (twoHits.getSample (0, latency)))
        << "dry and wet add up in one hit";
    std::printf ("  Scrub Mix 50: classic hits at 0 (%.3f) and %d (%.3f); aligned one hit at %d (%.3f)\n",
                 twoHits.getSample (0, 0), latency, twoHits.getSample (0, latency), peakIndex (oneHit),
                 oneHit.getSample (0, latency));

    for (const auto* mode : kLatencyModes)
    {
        // Where the wet part alone peaks is the mode's own doing (Phase Swap takes its phases from elsewhere
        // and spreads a hit over its frame); with the dry part in, the hit stands at the latency.
        for (const float mix : { 50.0f, 100.0f })
        {
            Rig r (mode, DryTiming::aligned, mix);
            const auto response = r.impulseResponse (3 * 4096);
            const int modeLatency = r.p.getLatencySamples();
            std::printf ("  %-14s aligned, Mix %3.0f: peak at %5d (latency %d)\n", mode, mix, peakIndex (response),
                         modeLatency);
            if (mix < 100.0f)
            {
                EXPECT_EQ (peakIndex (response), modeLatency) << mode << " at Mix " << mix;
            }
        }
    }
}

TEST (DryTiming, TheHostsBypassKeepsTheTimingItCompensatesFor)
{
    for (const auto* mode : { "Scrub", "Vocoder", "Soft" })
    {
        Rig classic (mode, DryTiming::classic), aligned (mode, DryTiming::aligned);
        const int length = 3000;
        const auto passed = classic.impulseResponse (length, true), held = aligned.impulseResponse (length, true);
        const int latency = aligned.p.getLatencySamples();
        EXPECT_EQ (peakIndex (passed), 0) << mode << ": classic bypass passes the input as it is";
        EXPECT_EQ (peakIndex (held), latency) << mode;
        EXPECT_EQ (held.getSample (1, latency), kImpulse) << mode << ": delayed, not changed";
        EXPECT_EQ (held.getMagnitude (0, latency) + held.getMagnitude (latency + 1, length - latency - 1), 0.0f)
            << mode;
        std::printf ("  %-8s bypass: classic peak at %d, aligned at %d (latency %d)\n", mode, peakIndex (passed),
                     peakIndex (held), latency);
    }

    // Bad host audio through the aligned bypass comes out as the signal guard has it.
    Rig r ("Vocoder", DryTiming::aligned);
    auto bad = signal (2048, [] (int i) {
        return i == 10 ? std::numeric_limits<float>::quiet_NaN() : (i == 11 ? 1.0e9f : 0.0f);
    });
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 2048);
    block.makeCopyOf (bad);
    r.p.processBlockBypassed (block, midi);
    EXPECT_EQ (block.getSample (0, 10 + 128), 0.0f);
    EXPECT_EQ (block.getSample (0, 11 + 128), 1000.0f);
}

TEST (DryTiming, ChangingTheTimingOrTheLatencyWhilePlayingNeverJumps)
{
    // Mix 0: only the dry part plays, so any jump of its delay would show as a step.
    Rig r ("Soft", DryTiming::classic, 0.0f);
    const auto tone = sine ((int) (1.5 * kRigRate), 220.0, 0.5f);
    const float steady = 0.5f * (float) (2.0 * M_PI * 220.0 / kRigRate);
    const auto out = render (r.p, tone, kBlock, [&] (int start) {
        if (start == 20 * kBlock)
            r.p.setDryTiming (DryTiming::aligned); // no latency yet: nothing moves
        if (start == 30 * kBlock)
            setMode (r.p, "Scrub"); // 0 -> 1200 samples
        if (start == 60 * kBlock)
            setMode (r.p, "Vocoder"); // 1200 -> 128
        if (start == 90 * kBlock)
            r.p.setDryTiming (DryTiming::classic); // 128 -> 0
        if (start == 110 * kBlock)
            r.p.setDryTiming (DryTiming::aligned); // 0 -> 128 again
    });
    // A crossfade of equal gains between two reads of one sine steps by at most the sine's own step plus
    // the ramp's slope times their difference (at most twice the amplitude) per sample.
    const float fadeSlope = 2.0f * 0.5f / (float) (0.005 * kRigRate);
    EXPECT_LE (largestStep (out, 1, out.getNumSamples()), 1.01f * (steady + fadeSlope));
    EXPECT_EQ (r.p.getLatencySamples(), 128);
}

TEST (DryTiming, IsStoredOnlyWhenAlignedAndComesBackWithTheState)
{
    const auto preferencesOf = [] (const juce::MemoryBlock& state) {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        EXPECT_NE (xml, nullptr);
        auto* prefs = xml != nullptr ? xml->getChildByName ("UIPrefs") : nullptr;
        EXPECT_NE (prefs, nullptr);
        return prefs != nullptr ? prefs->getStringAttribute ("dryTiming", "(none)") : juce::String();
    };

    FerruleAudioProcessor p;
    juce::MemoryBlock classicState, alignedState;
    p.getStateInformation (classicState);
    EXPECT_EQ (preferencesOf (classicState), "(none)") << "a classic state is written as before";

    p.setDryTiming (DryTiming::aligned);
    p.getStateInformation (alignedState);
    EXPECT_EQ (preferencesOf (alignedState), "aligned");

    FerruleAudioProcessor restored;
    restored.setStateInformation (alignedState.getData(), (int) alignedState.getSize());
    EXPECT_EQ (restored.getDryTiming(), DryTiming::aligned);
    restored.setStateInformation (classicState.getData(), (int) classicState.getSize());
    EXPECT_EQ (restored.getDryTiming(), DryTiming::classic) << "a state without it is classic";
}
