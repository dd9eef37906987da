/*
 * Checks how PluginState writes and reads the processor's state block: parameters, the step table,
 * UI preferences and the mode name. Support helpers save a TestProcessor to bytes, restore bytes
 * into another instance and read raw parameter values. stateFromXml turns hand-written XML into a
 * block, so a test can feed states that a save would never produce. The tests cover exact round
 * trips, a stored fixture file and legacy ids. They also cover missing, duplicated, non-finite,
 * oversized and non-UTF-8 input, and the standalone wrapper, which saves nothing and ignores
 * restores.
 */
#include <gtest/gtest.h>

#include "support/ModulatorTestSupport.h"
#include "support/StateBlocks.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginState.h"

#include <limits>

using namespace tinplate;
using namespace tinplate::testing;

namespace
{
/** A state block as an older version (or another host) might have written it. */
juce::MemoryBlock stateFromXml (const juce::String& xmlText)
{
    // Parses the text and packs the resulting element with blockOf into the form restore reads.
    return blockOf (*juce::parseXML (xmlText));
}
} // namespace

TEST (PluginState, RoundTripRestoresEverythingAndResavesTheSameBytes)
{
    TestProcessor source;
    // A fixed seed keeps the random state the same on every run.
    juce::Random random (7);
    for (int i = 0; i < param::count; ++i)
    {
        auto& parameter = source.getParameterTable().parameter (i);
        // setValueNotifyingHost takes a normalised 0..1 value, so nextFloat reaches anywhere in
        // each parameter's range.
        parameter.setValueNotifyingHost (random.nextFloat());
    }
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            source.setStep (d, s, random.nextFloat() * 2.0f - 1.0f);
    source.setTheme (1);
    source.setSpice (12.5f);
    source.setTempo (97.3);
    source.setInputChannelMode (2);
    const auto saved = saveState (source);

    TestProcessor restored;
    bool callbackRan = false;
    restored.presetAppliedCallback = [&] { callbackRan = true; };
    restore (restored, saved);

    EXPECT_TRUE (restored.stateRestored);
    EXPECT_TRUE (callbackRan);
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (rawParam (restored, i), rawParam (source, i)) << parameterIdAt (i);
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            EXPECT_EQ (restored.getStep (d, s), source.getStep (d, s));
    EXPECT_EQ (restored.getTheme(), 1);
    EXPECT_EQ (restored.getSpice(), 12.5f);
    EXPECT_EQ (restored.getTempo(), 97.3);
    EXPECT_EQ (restored.getInputChannelMode(), 2);

    // Resaving gives identical bytes from both instances: restore loses nothing and save is
    // deterministic.
    EXPECT_EQ (saveState (restored), saved);
    EXPECT_EQ (saveState (source), saved);
}

TEST (PluginState, AStateSavedByVersion102LoadsAndSavesBackByteForByte)
{
    // Every parameter, step and preference away from its default, saved by 1.0.2 before its restructuring.
    juce::MemoryBlock saved;
    ASSERT_TRUE (
        juce::File (TINPLATE_FIXTURES).getChildFile ("state-1.0.2-every-parameter.bin").loadFileAsData (saved));
    TestProcessor restored;
    restore (restored, saved);
    EXPECT_EQ (restored.getTheme(), 2);
    EXPECT_EQ (restored.getTempo(), 133.5);
    // Equal bytes after a resave mean the current writer lays the state out exactly as the fixture
    // was laid out.
    EXPECT_EQ (saveState (restored), saved);
}

TEST (PluginState, LayoutIsParametersThenStepsPreferencesAndModeName)
{
    TestProcessor processor;
    setParam (processor, param::mode, 15.0f);
    processor.setStep (0, 3, 0.5f);
    processor.setStep (11, 15, -0.25f);
    const auto xml = xmlOf (saveState (processor));
    ASSERT_NE (xml, nullptr);

    EXPECT_EQ (xml->getTagName(), "Tinplate");
    const int children = xml->getNumChildElements();
    // The layout is param::count PARAM children followed by exactly three more, in the order
    // checked below.
    ASSERT_EQ (children, param::count + 3);
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), "PARAM");

    const auto* steps = xml->getChildElement (children - 3);
    EXPECT_EQ (steps->getTagName(), "StepSequencer");
    // 192 = 12 modulators × 16 steps: every step is written, even when it is still zero, as m1s0
    // shows.
    EXPECT_EQ (steps->getNumAttributes(), 192);
    // Modulator 0's steps carry no prefix ("s3"), while the others are named
    // "m<modulator>s<step>".
    EXPECT_EQ (steps->getDoubleAttribute ("s3"), 0.5);
    EXPECT_EQ (steps->getDoubleAttribute ("m11s15"), -0.25);
    EXPECT_TRUE (steps->hasAttribute ("m1s0"));

    const auto* prefs = xml->getChildElement (children - 2);
    EXPECT_EQ (prefs->getTagName(), "UIPrefs");
    // Preferences left untouched are saved at their defaults: theme 3, spice 50, bpm 120, input
    // channels 1.
    EXPECT_EQ (prefs->getIntAttribute ("theme"), 3);
    EXPECT_EQ (prefs->getDoubleAttribute ("spice"), 50.0);
    EXPECT_EQ (prefs->getDoubleAttribute ("bpm"), 120.0);
    EXPECT_EQ (prefs->getIntAttribute ("inputChannels"), 1);

    const auto* mode = xml->getChildElement (children - 1);
    EXPECT_EQ (mode->getTagName(), "ModeName");
    // Mode 15 is stored with its name alongside the number.
    EXPECT_EQ (mode->getStringAttribute ("name"), "Distorted Vocoder");
}

TEST (PluginState, OldTubeIdRestoresHeat)
{
    TestProcessor processor;
    // The legacy id "warmth" is read into heat.
    restore (processor, stateFromXml (R"(<Tinplate><PARAM id="warmth" value="40"/></Tinplate>)"));
    EXPECT_EQ (rawParam (processor, param::heat), 40.0f);
}

TEST (PluginState, StatesWithoutSyncControlsRestoreSyncOnAndDefaultRate)
{
    TestProcessor processor;
    for (int d = 0; d < kNumModulators; ++d)
    {
        setParam (processor, modControlIndex (d, ModControl::sync), 0.0f);
        setParam (processor, modControlIndex (d, ModControl::rate), 7.0f);
    }
    // A state with no modSync or modRate entries resets every modulator to sync on and rate 0.5,
    // overriding the values set just above.
    restore (processor, stateFromXml (R"(<Tinplate><PARAM id="heat" value="10"/></Tinplate>)"));
    for (int d = 0; d < kNumModulators; ++d)
    {
        EXPECT_EQ (rawParam (processor, modControlIndex (d, ModControl::sync)), 1.0f) << d;
        EXPECT_FLOAT_EQ (rawParam (processor, modControlIndex (d, ModControl::rate)), 0.5f) << d;
    }

    // A state that has them keeps its own values.
    restore (processor,
             stateFromXml (R"(<Tinplate><PARAM id="modSync3" value="0"/><PARAM id="modRate3" value="2"/></Tinplate>)"));
    EXPECT_EQ (rawParam (processor, modControlIndex (2, ModControl::sync)), 0.0f);
    EXPECT_FLOAT_EQ (rawParam (processor, modControlIndex (2, ModControl::rate)), 2.0f);
}

TEST (PluginState, ModeFollowsItsSavedName)
{
    struct Case
    {
        const char* name;
        float expectedMode;
    };
    // The name must match exactly, including case: "Vowel" selects mode 13, while an unknown,
    // lower-case or empty name leaves the saved mode at 3.
    const Case cases[] = { { "Vowel", 13.0f }, { "Unused 40", 3.0f }, { "vowel", 3.0f }, { "", 3.0f } };
    for (const auto& c : cases)
    {
        TestProcessor processor;
        restore (processor, stateFromXml (juce::String (R"(<Tinplate><PARAM id="mode" value="3"/><ModeName name=")")
                                          + c.name + "\"/></Tinplate>"));
        EXPECT_EQ (rawParam (processor, param::mode), c.expectedMode) << c.name;
    }
}

TEST (PluginState, PreferencesAreClampedExceptTheTheme)
{
    TestProcessor processor;
    restore (processor,
             stateFromXml (R"(<Tinplate><UIPrefs theme="7" spice="-5" bpm="500" inputChannels="9"/></Tinplate>)"));
    // The theme is stored as given, but the others are held to their ranges: spice to 0..100, bpm
    // to 20..300 and input channels to at most 2.
    EXPECT_EQ (processor.getTheme(), 7);
    EXPECT_EQ (processor.getSpice(), 0.0f);
    EXPECT_EQ (processor.getTempo(), 300.0);
    EXPECT_EQ (processor.getInputChannelMode(), 2);

    restore (processor, stateFromXml (R"(<Tinplate><UIPrefs bpm="3"/></Tinplate>)"));
    EXPECT_EQ (processor.getTempo(), 20.0);
    // Once UIPrefs is present, an attribute missing from it falls back to its default and does not
    // keep the current value.
    EXPECT_EQ (processor.getTheme(), 3); // missing: default
    EXPECT_EQ (processor.getSpice(), 50.0f);

    // Without the child the preferences stay as they are.
    processor.setSpice (80.0f);
    restore (processor, stateFromXml (R"(<Tinplate/>)"));
    EXPECT_EQ (processor.getSpice(), 80.0f);
}

TEST (PluginState, StepsAreRestoredUnclampedAndMissingOnesReadZero)
{
    TestProcessor processor;
    processor.setStep (4, 4, 0.7f);
    processor.setStep (0, 1, 0.7f);
    // Once StepSequencer is present, every step it omits reads 0, including ones set before, and
    // out-of-range values are kept as given.
    restore (processor, stateFromXml (R"(<Tinplate><StepSequencer s0="2.5" m4s5="-3"/></Tinplate>)"));
    EXPECT_EQ (processor.getStep (0, 0), 2.5f);
    EXPECT_EQ (processor.getStep (4, 5), -3.0f);
    EXPECT_EQ (processor.getStep (4, 4), 0.0f);
    EXPECT_EQ (processor.getStep (0, 1), 0.0f);

    // Without the child the steps stay as they are.
    processor.setStep (2, 2, 0.4f);
    restore (processor, stateFromXml (R"(<Tinplate/>)"));
    EXPECT_EQ (processor.getStep (2, 2), 0.4f);
}

TEST (PluginState, UnreadableDataChangesNothing)
{
    TestProcessor processor;
    setParam (processor, param::heat, 33.0f);
    processor.setStep (1, 1, 0.5f);
    bool callbackRan = false;
    processor.presetAppliedCallback = [&] { callbackRan = true; };
    const auto before = saveState (processor);

    const char garbage[] = "not a state block at all";
    // Three unreadable inputs: text that is not a block, null with size zero, and the first half
    // of a valid block.
    processor.setStateInformation (garbage, (int) sizeof (garbage));
    processor.setStateInformation (nullptr, 0);
    auto truncated = before;
    truncated.setSize (before.getSize() / 2);
    restore (processor, truncated);

    EXPECT_FALSE (processor.stateRestored);
    EXPECT_FALSE (callbackRan);
    // None of them marked the state restored, fired the callback or altered a single saved byte.
    EXPECT_EQ (saveState (processor), before);
}

TEST (PluginState, ParametersMissingFromAStateKeepTheirValuesThroughTheNextSave)
{
    TestProcessor processor;
    setParam (processor, param::drvAmount, 77.0f);
    restore (processor, stateFromXml (R"(<Tinplate><PARAM id="heat" value="10"/></Tinplate>)"));
    // A parameter the state omits keeps its current value, and the next save carries that value to
    // another instance.
    EXPECT_EQ (rawParam (processor, param::drvAmount), 77.0f);

    TestProcessor other;
    restore (other, saveState (processor));
    EXPECT_EQ (rawParam (other, param::drvAmount), 77.0f);
    EXPECT_EQ (rawParam (other, param::heat), 10.0f);
}

TEST (PluginState, StandaloneKeepsNoHostState)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    TestProcessor standalone;
    // The wrapper type is reset at once so that later instances are not built as standalone.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (standalone.wrapperType, juce::AudioProcessor::wrapperType_Standalone);

    // A standalone instance saves an empty block.
    EXPECT_EQ (saveState (standalone).getSize(), 0u);

    TestProcessor plugin;
    setParam (plugin, param::heat, 61.0f);
    setParam (standalone, param::heat, 5.0f);
    restore (standalone, saveState (plugin));
    EXPECT_EQ (rawParam (standalone, param::heat), 5.0f);
    EXPECT_FALSE (standalone.stateRestored);
}

TEST (PluginState, NonFiniteNumbersInAStateKeepTheCurrentValues)
{
    TestProcessor processor;
    setParam (processor, param::morph, 40.0f);
    setParam (processor, param::heat, 20.0f);
    processor.setStep (2, 1, 0.5f);
    processor.setSpice (30.0f);
    processor.setTempo (99.0);

    // The XML reader takes "nan" and "inf" as numbers; none of them may reach a control, a step or a preference.
    restore (processor, stateFromXml (R"(<Tinplate><PARAM id="morph" value="nan"/><PARAM id="heat" value="-inf"/>
                                         <PARAM id="dynamics" value="inf"/>
                                         <StepSequencer s0="nan" s1="inf" m2s1="-inf" m2s2="0.25"/>
                                         <UIPrefs spice="nan" bpm="inf"/></Tinplate>)"));
    // The restore still counts as done even though individual values were rejected.
    EXPECT_TRUE (processor.stateRestored);
    EXPECT_EQ (rawParam (processor, param::morph), 40.0f);
    EXPECT_EQ (rawParam (processor, param::heat), 20.0f);
    // For dynamics only a finite value is required, not a particular one.
    EXPECT_TRUE (std::isfinite (rawParam (processor, param::dynamics)));
    EXPECT_EQ (processor.getStep (0, 0), 0.0f);
    EXPECT_EQ (processor.getStep (0, 1), 0.0f);
    // Step (2,1) drops from 0.5 to 0: a rejected step is treated as missing from a present
    // StepSequencer.
    EXPECT_EQ (processor.getStep (2, 1), 0.0f);
    EXPECT_EQ (processor.getStep (2, 2), 0.25f);
    // Non-finite preferences fall back to their defaults, 50 and 120, not to the current 30 and
    // 99.
    EXPECT_EQ (processor.getSpice(), 50.0f);
    EXPECT_EQ (processor.getTempo(), 120.0);
}

TEST (PluginState, NumbersBeyondAnIntOrAFloatHoldAtTheEdgeInsteadOfWrapping)
{
    TestProcessor processor;
    restore (processor, stateFromXml (R"(<Tinplate><PARAM id="heat" value="1e300"/>
                                         <StepSequencer s0="1e300" s1="-1e300"/>
                                         <UIPrefs theme="99999999999" inputChannels="4294967297" spice="1e300"/></Tinplate>)"));
    // 1e300 is far outside heat's range, so heat sits at the top of its normalisable range.
    EXPECT_EQ (rawParam (processor, param::heat),
               processor.getParameterTable().parameter (param::heat).getNormalisableRange().end);
    EXPECT_EQ (processor.getStep (0, 0), std::numeric_limits<float>::max());
    EXPECT_EQ (processor.getStep (0, 1), -std::numeric_limits<float>::max());
    // A theme beyond an int's range is held at the largest int.
    EXPECT_EQ (processor.getTheme(), std::numeric_limits<int>::max()); // kept as stored, as far as an int goes
    // 4294967297 is 2^32 + 1, which would wrap to 1 in a 32-bit int; instead it is held to the
    // upper limit of 2.
    EXPECT_EQ (processor.getInputChannelMode(), 2);
    EXPECT_EQ (processor.getSpice(), 100.0f);
}

TEST (PluginState, TextThatIsNotUtf8IsRefusedBeforeItIsRead)
{
    // Bytes that are not UTF-8 inside a quoted value: JUCE's XML reader ran past the end of its text on
    // this block (found by fuzzing), and read whatever lay there as part of the state.
    TestProcessor processor;
    setParam (processor, param::heat, 33.0f);
    const auto before = saveState (processor);
    juce::MemoryOutputStream text;
    text << R"(<Tinplate><PARAM id="mode" value="17"/><StepSequencer s0="3.)";
    for (int i = 0; i < 60; ++i)
        text.writeByte ((char) 0xff);
    text << R"(5" s1="-2"/><ModeName name="Scrub"/></Tinplate>)";
    juce::MemoryOutputStream block;
    block.writeInt (0x21324356); // the marker copyXmlToBinary writes
    // Size field of the text, followed by the text and a terminating zero byte.
    block.writeInt ((int) text.getDataSize());
    block.write (text.getData(), text.getDataSize());
    block.writeByte (0);

    processor.setStateInformation (block.getData(), (int) block.getDataSize());
    // The whole block is refused, so not even the mode 17 it carries is applied.
    EXPECT_FALSE (processor.stateRestored);
    EXPECT_EQ (saveState (processor), before);

    // The same text with a real two-byte character in place of the bad bytes restores.
    const auto valid = stateFromXml (
        juce::String::fromUTF8 (R"(<Tinplate><PARAM id="heat" value="10"/><ModeName name="caf)"
                                "\xc3\xa9"
                                R"("/></Tinplate>)"));
    // A valid two-byte sequence in the mode name is accepted, and the heat value in the same text
    // is applied.
    restore (processor, valid);
    EXPECT_TRUE (processor.stateRestored);
    EXPECT_EQ (rawParam (processor, param::heat), 10.0f);
}

TEST (PluginState, AttributesAndChildrenGivenTwiceCountOnceAndTheStateSettles)
{
    TestProcessor processor;
    // With attributes given twice, the first of each counts: mode takes 7, and the legacy warmth
    // takes 39 for heat.
    restore (processor, stateFromXml (R"(<Tinplate><PARAM id="mode" id="dlyTime" value="7" value="375"/>
                                         <PARAM id="warmth" value="39" value="12"/></Tinplate>)"));
    EXPECT_EQ (rawParam (processor, param::mode), 7.0f);
    EXPECT_EQ (rawParam (processor, param::heat), 39.0f);
    auto first = saveState (processor);
    restore (processor, first);
    // Save, restore and save again gives the same bytes, so one pass settles the state.
    EXPECT_EQ (saveState (processor), first);

    // So does a child given twice: the first counts, and the second is not carried into the next save.
    restore (processor, stateFromXml (R"(<Tinplate><StepSequencer s0="0.5"/><UIPrefs spice="20"/><ModeName name="Fuzz"/>
                                         <StepSequencer s0="-0.5"/><UIPrefs spice="80"/><ModeName name="Soft"/></Tinplate>)"));
    // Only the first StepSequencer and UIPrefs are read: step 0 is 0.5 and spice is 20.
    EXPECT_EQ (processor.getStep (0, 0), 0.5f);
    EXPECT_EQ (processor.getSpice(), 20.0f);
    EXPECT_EQ (rawParam (processor, param::mode), 3.0f);
    first = saveState (processor);
    restore (processor, first);
    EXPECT_EQ (saveState (processor), first);
}
