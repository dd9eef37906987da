#include <gtest/gtest.h>

#include "core/SettingsSnapshot.h"
#include "engine/BlendEngine.h"
#include "engine/ModeCrossfade.h"
#include "support/ProcessorRig.h"

#include <cstdio>

namespace
{
using namespace tinplate;
using namespace tinplate::test;

constexpr int kBlock = 512;
constexpr int kSwitchAt = 48 * kBlock; // about half a second in, at a block's start
const int kFade = (int) std::lround (ModeCrossfade::kSeconds * kRigRate);

float largestStep (const juce::AudioBuffer<float>& b, int from, int to)
{
    float step = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = std::max (1, from); i < std::min (to, b.getNumSamples()); ++i)
            step = std::max (step, std::abs (b.getSample (ch, i) - b.getSample (ch, i - 1)));
    return step;
}

float peak (const juce::AudioBuffer<float>& b, int from, int to)
{
    float level = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        level = std::max (level, b.getMagnitude (ch, from, std::min (to, b.getNumSamples()) - from));
    return level;
}

juce::AudioBuffer<float> tail (const juce::AudioBuffer<float>& b, int from)
{
    juce::AudioBuffer<float> rest (2, b.getNumSamples() - from);
    for (int ch = 0; ch < 2; ++ch)
        rest.copyFrom (ch, 0, b, ch, from, rest.getNumSamples());
    return rest;
}

/** The first sample from `from` on where a and b differ, or -1 where they are alike to the bit. */
int firstDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
{
    for (int i = from; i < std::min (a.getNumSamples(), b.getNumSamples()); ++i)
        for (int ch = 0; ch < 2; ++ch)
            if (a.getSample (ch, i) != b.getSample (ch, i))
                return i;
    return -1;
}

struct SwitchFigures
{
    float stepOld = 0.0f, stepNew = 0.0f; // steady
    float stepNewStart = 0.0f;            // the new sound's first samples, started fresh
    float stepAtSwitch = 0.0f, allowed = 0.0f;
    int firstDifferent = 0; // after the fade, against the new sound started fresh at the switch
};

/** A steady 220 Hz sine through `start`'s sound, then `change` at a block's start; against the new sound
    started fresh at that point in a processor of its own (`fresh` puts it there before it is prepared).

    The steady steps are the largest over the last quarter second before the switch and over the new
    sound's second second. Over the fade the output is g new + (1 - g) old, g rising by 1 / kFade a
    sample, so a step there is at most the larger of the two sounds' own steps plus 1 / kFade times their
    difference, which is at most twice the louder one's peak: that margin is the step allowed beyond the
    steady ones. (A new sound that starts with a jump of its own, as a fresh drive does, lets it in at the
    ramp's first gains, a few hundredths.) */
SwitchFigures measureSwitch (const std::function<void (FerruleAudioProcessor&)>& start,
                             const std::function<void (FerruleAudioProcessor&)>& change,
                             const std::function<void (FerruleAudioProcessor&)>& fresh)
{
    const auto input = sine (kSwitchAt + (int) (2.0 * kRigRate), 220.0, 0.5f);

    FerruleAudioProcessor switched;
    start (switched);
    switched.prepareToPlay (kRigRate, kBlock);
    const auto out = render (switched, input, kBlock, [&] (int at) {
        if (at == kSwitchAt)
            change (switched);
    });

    FerruleAudioProcessor reference;
    fresh (reference);
    reference.prepareToPlay (kRigRate, kBlock);
    const auto alone = render (reference, tail (input, kSwitchAt), kBlock);

    SwitchFigures f;
    const int quarter = (int) (0.25 * kRigRate), second = (int) kRigRate;
    f.stepOld = largestStep (out, kSwitchAt - quarter, kSwitchAt);
    // The new sound as it plays once settled, and as it starts, which the fade lets in.
    f.stepNew = largestStep (alone, second, 2 * second);
    f.stepNewStart = largestStep (alone, 1, kFade + 1);
    f.stepAtSwitch = largestStep (out, kSwitchAt, kSwitchAt + kFade + 1);
    const float louder = std::max (peak (out, kSwitchAt - quarter, kSwitchAt), peak (alone, 0, 2 * second));
    f.allowed = std::max (f.stepOld, f.stepNew) + 2.0f * louder / (float) kFade;
    f.firstDifferent = firstDifference (tail (out, kSwitchAt), alone, kFade);
    return f;
}

std::function<void (FerruleAudioProcessor&)> onDefaults (const char* mode)
{
    return [mode] (FerruleAudioProcessor& p) {
        setDefaults (p);
        setMode (p, mode);
    };
}
} // namespace

// Every family to every other (drive, time, spectral, math, granular), the three a host test first heard
// click (Soft to Vocoder, Delay to Soft, Lowpass to Max), and two within one family that share an engine
// object (two drive shapes, two math operations).
TEST (ModeSwitch, CrossfadesWithoutAStepAndThenPlaysTheNewModeAsIfStartedThere)
{
    const std::pair<const char*, const char*> pairs[] = {
        { "Soft", "Delay" },
        { "Soft", "Vocoder" },
        { "Fuzz", "Max" },
        { "Lead", "Cloud" },
        { "Delay", "Soft" },
        { "Resonator", "Vowel" },
        { "Scrub", "Subtract" },
        { "Helix", "Hail" },
        { "Vocoder", "Growl" },
        { "Bandpass", "Scrub" },
        { "Lowpass", "Max" },
        { "Spectral Gate", "Rain" },
        { "XOR", "Crush" },
        { "Divide", "Resonator" },
        { "Squared", "Phase Swap" },
        { "Absolute Difference", "Cloud" },
        { "Cloud", "Roar" },
        { "Rain", "Helix" },
        { "Hail", "Distorted Vocoder" },
        { "Cloud", "Sign Multiply" },
        { "Soft", "Growl" },
        { "Max", "Subtract" },
    };
    std::printf ("  %-20s %-20s %9s %9s %9s %9s %7s %7s\n", "from", "to", "old step", "new step", "new start",
                 "at switch", "ratio", "allowed");
    for (const auto& [from, to] : pairs)
    {
        const auto f = measureSwitch (
            onDefaults (from), [to = to] (FerruleAudioProcessor& p) { setMode (p, to); }, onDefaults (to));
        const float steady = std::max (f.stepOld, f.stepNew);
        std::printf ("  %-20s %-20s %9.4f %9.4f %9.4f %9.4f %7.2f %7.2f\n", from, to, f.stepOld, f.stepNew,
                     f.stepNewStart, f.stepAtSwitch, f.stepAtSwitch / steady, f.allowed / steady);
        EXPECT_LE (f.stepAtSwitch, f.allowed) << from << " to " << to;
        EXPECT_EQ (f.firstDifferent, -1) << from << " to " << to << ": after the fade, sample " << f.firstDifferent
                                         << " differs from " << to << " started fresh at the switch";
    }
}

TEST (ModeSwitch, APresetLoadedWhilePlayingFadesToItEvenInTheSameMode)
{
    // The first factory preset, then one in another mode and one in the same mode. Their modulators are
    // switched off once loaded: a fresh start would not share the phases they had run to.
    FerruleAudioProcessor probe;
    const auto modeOf = [&] (int i) {
        probe.presetStore().load (i);
        return currentEngineMode (probe.getParameterTable().raw (param::mode));
    };
    int other = -1, same = -1;
    for (int i = 1; i < probe.presetStore().factoryCount(); ++i) // the factory bank comes first
    {
        if (other < 0 && modeOf (i) != modeOf (0))
            other = i;
        if (same < 0 && modeOf (i) == modeOf (0))
            same = i;
    }
    ASSERT_GE (other, 0);
    ASSERT_GE (same, 0);

    const auto load = [] (int index) {
        return [index] (FerruleAudioProcessor& p) {
            p.presetStore().load (index);
            setParameter (p, id::modsEnabled, 0.0f);
        };
    };
    for (const int next : { other, same })
    {
        const auto f = measureSwitch (load (0), load (next), load (next));
        std::printf ("  preset 0 to %d: old step %.4f, new %.4f (starting %.4f), at switch %.4f, allowed %.4f\n", next,
                     f.stepOld, f.stepNew, f.stepNewStart, f.stepAtSwitch, f.allowed);
        EXPECT_LE (f.stepAtSwitch, f.allowed) << "preset 0 to " << next;
        EXPECT_EQ (f.firstDifferent, -1) << "preset 0 to " << next;
    }
}

TEST (ModeSwitch, AnABSwitchWhilePlayingFadesAsAPresetLoadDoes)
{
    // A holds the first factory preset, B one in the same mode (so only the switch itself can fade);
    // switching back to A while playing fades to A as if it had started there.
    FerruleAudioProcessor probe;
    probe.presetStore().load (0);
    const auto firstMode = currentEngineMode (probe.getParameterTable().raw (param::mode));
    int same = -1;
    for (int i = 1; i < probe.presetStore().factoryCount() && same < 0; ++i)
    {
        probe.presetStore().load (i);
        if (currentEngineMode (probe.getParameterTable().raw (param::mode)) == firstMode)
            same = i;
    }
    ASSERT_GE (same, 0);

    const auto loadA = [] (FerruleAudioProcessor& p) {
        p.presetStore().load (0);
        setParameter (p, id::modsEnabled, 0.0f);
    };
    const auto aThenB = [&] (FerruleAudioProcessor& p) {
        loadA (p);
        p.editSession().switchCompare();
        p.presetStore().load (same);
        setParameter (p, id::modsEnabled, 0.0f);
    };
    const auto f = measureSwitch (
        aThenB, [] (FerruleAudioProcessor& p) { p.editSession().switchCompare(); }, loadA);
    std::printf ("  B to A: old step %.4f, new %.4f (starting %.4f), at switch %.4f, allowed %.4f\n", f.stepOld,
                 f.stepNew, f.stepNewStart, f.stepAtSwitch, f.allowed);
    EXPECT_LE (f.stepAtSwitch, f.allowed);
    EXPECT_EQ (f.firstDifferent, -1) << "sample " << f.firstDifferent << " differs from A started fresh";
}

TEST (ModeSwitch, WhereNothingFadesTheOutputIsALoneEnginesToTheBit)
{
    // A mode set before audio starts, a steady run, and a host state restored mid-run (which cuts, as it
    // always has): the processor against one BlendEngine run over the same parameters as it always ran.
    FerruleAudioProcessor p;
    setDefaults (p);
    setMode (p, "Delay");
    juce::MemoryBlock vocoderState;
    {
        FerruleAudioProcessor other;
        setDefaults (other);
        setMode (other, "Vocoder");
        other.getStateInformation (vocoderState);
    }
    setMode (p, "Lowpass"); // before audio: no fade
    p.prepareToPlay (kRigRate, kBlock);

    const auto& table = p.getParameterTable();
    BlendEngine lone;
    ModulationScheduler scheduler (table);
    lone.prepare (2, kBlock, kRigRate, buildEngineSettings (table, {}));

    const auto input = sine (80 * kBlock, 220.0, 0.5f);
    juce::AudioBuffer<float> expected (2, input.getNumSamples()), in (2, kBlock);
    const auto out = render (p, input, kBlock, [&] (int at) {
        if (at == 40 * kBlock)
            p.setStateInformation (vocoderState.getData(), (int) vocoderState.getSize());
        for (int ch = 0; ch < 2; ++ch)
            in.copyFrom (ch, 0, input, ch, at, kBlock);
        juce::AudioBuffer<float> block (expected.getArrayOfWritePointers(), 2, at, kBlock);
        scheduler.clock (kBlock, TempoSource::fromPlayHead (nullptr), kRigRate);
        scheduler.run (lone, currentEngineMode (table.raw (param::mode)), in, block, 0, kRigRate);
    });
    ASSERT_EQ (currentEngineMode (table.raw (param::mode)), (int) EngineMode::vocoder);
    EXPECT_EQ (firstDifference (out, expected, 0), -1);
}
