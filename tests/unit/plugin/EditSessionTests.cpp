/*
 * Tests the edit session's A/B compare slots, how they are saved and restored, the undo history
 * and the preset-edited mark, each on its own TestProcessor. The helpers edit and drag act as the
 * editor does, wrapping changes in a host gesture. A bare setParam stands in for automation, which
 * carries no gesture, and the tests treat that difference as what decides whether a change is
 * recorded or marks the preset. HostEar counts what the host is told during a switch. makeSoundA
 * and makeSoundB build two sounds that differ in mode, volume, heat and steps. Several tests call
 * history.clear() first so that setup edits do not count.
 */
#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "plugin/PluginState.h"
#include "support/ModulatorTestSupport.h"
#include "support/StateBlocks.h"

#include <set>
#include <thread>

using namespace tinplate;
using namespace tinplate::testing;

namespace
{
/** A parameter set by the editor: one complete host gesture. */
void edit (FerruleAudioProcessor& processor, int index, float value)
{
    // setValueNotifyingHost takes a normalised value, so the plain value is converted through the
    // parameter's own range first.
    auto& parameter = processor.getParameterTable().parameter (index);
    // The begin/end bracket is what makes the history take the change as one step and lets it mark
    // the preset as edited; a bare setParam has neither effect in these tests.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
    parameter.endChangeGesture();
}

/** A drag through several values: one gesture from the first to the last. */
void drag (FerruleAudioProcessor& processor, int index, std::initializer_list<float> values)
{
    auto& parameter = processor.getParameterTable().parameter (index);
    parameter.beginChangeGesture();
    // Every value in between is sent inside one gesture, so one undo goes back to the value before
    // the first of them.
    for (const float v : values)
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (v));
    parameter.endChangeGesture();
}

SoundSnapshot soundOf (const FerruleAudioProcessor& processor)
{
    return SoundSnapshot::capture (processor);
}

/** Counts the gestures and value changes the host hears from the processor. */
struct HostEar : juce::AudioProcessorListener
{
    // The ear registers in its constructor and unregisters in its destructor, so it must not
    // outlive the processor. It hears nothing sent before it was built.
    explicit HostEar (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostEar() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        ++begins;
        // Each gesture's parameter index goes into a set, so the set shows which parameters were
        // touched while begins counts how many gestures there were.
        changedInGesture.insert (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }

    juce::AudioProcessor& processor;
    int changes = 0, begins = 0, ends = 0;
    std::set<int> changedInGesture;
};

/** Two different sounds: A with its mode, a dial, the volume and steps; B elsewhere in each. */
void makeSoundA (FerruleAudioProcessor& p)
{
    setParam (p, param::mode, 3.0f);
    setParam (p, param::outputVolDb, -6.0f);
    setParam (p, param::heat, 20.0f);
    // Step (4, 7) is set in both sounds to different values.
    p.setStep (4, 7, 0.25f);
}

void makeSoundB (FerruleAudioProcessor& p)
{
    setParam (p, param::mode, 40.0f);
    setParam (p, param::outputVolDb, 2.5f);
    setParam (p, param::heat, 75.0f);
    p.setStep (4, 7, -0.5f);
    // Only B sets step (11, 0). Going back to A must therefore return it to its default of 0,
    // which catches a switch that only writes the values A set.
    p.setStep (11, 0, 1.0f);
}
} // namespace

//==============================================================================
TEST (CompareSlots, FirstSwitchStartsBFromAThenEachSwitchBringsBackTheOtherSoundExactly)
{
    TestProcessor processor;
    auto& session = processor.editSession();
    makeSoundA (processor);
    const auto soundA = soundOf (processor);
    // A fresh processor starts on slot A with the slots unused.
    EXPECT_EQ (session.compare().active(), CompareSlots::Slot::a);
    EXPECT_FALSE (session.compare().used());

    // The first switch returns the slot now active and fills B with a copy of A, so the sound
    // heard does not change yet.
    EXPECT_EQ (session.switchCompare(), CompareSlots::Slot::b);
    EXPECT_EQ (soundOf (processor), soundA) << "B starts as a copy of A";
    EXPECT_TRUE (session.compare().used());

    makeSoundB (processor);
    const auto soundB = soundOf (processor);
    // Guards the later matches checks: if the two sounds were equal, a broken switch would still
    // pass them.
    ASSERT_NE (soundA, soundB);

    EXPECT_EQ (session.switchCompare(), CompareSlots::Slot::a);
    EXPECT_TRUE (soundOf (processor).matches (soundA));
    EXPECT_EQ (processor.getStep (11, 0), 0.0f);
    EXPECT_EQ (session.switchCompare(), CompareSlots::Slot::b);
    EXPECT_TRUE (soundOf (processor).matches (soundB));
    EXPECT_EQ (processor.getStep (11, 0), 1.0f);
}

TEST (CompareSlots, CopyOverwritesTheInactiveSoundOnly)
{
    TestProcessor processor;
    auto& session = processor.editSession();
    makeSoundA (processor);
    // From here A holds soundA and B is active, so the copy below goes from B to A.
    session.switchCompare(); // B = A
    makeSoundB (processor);
    const auto soundB = soundOf (processor);

    // The label names the active slot as the source and the inactive one as the target.
    EXPECT_EQ (session.copyText(), "Copied B to A");
    session.copyCompare();
    EXPECT_EQ (soundOf (processor), soundB) << "copying leaves the sound alone";
    EXPECT_EQ (session.compare().active(), CompareSlots::Slot::b);
    // A, now overwritten by the copy, comes back with B's sound.
    session.switchCompare();
    EXPECT_TRUE (soundOf (processor).matches (soundB)) << "A now holds B's sound";
}

TEST (CompareSlots, SwitchTellsTheHostOfEachChangeAsAGestureAndLeavesTheRoutingAlone)
{
    TestProcessor processor;
    auto& session = processor.editSession();
    // Direction is set before the first switch, so both slots agree on it; the later value of 2 is
    // made only while B is active.
    setParam (processor, param::direction, 1.0f);
    session.switchCompare();
    setParam (processor, param::outputVolDb, -12.0f);
    setParam (processor, param::heat, 60.0f);
    setParam (processor, param::direction, 2.0f); // the user's routing, not part of a sound

    // The ear is built after setup, so only what the switch itself sends is counted.
    HostEar ear (processor);
    session.switchCompare();
    EXPECT_EQ (ear.begins, 2);
    EXPECT_EQ (ear.ends, 2);
    // Heat and volume are the only values that differ between the slots; each goes to the host as
    // its own gesture. Direction also differs, but it stays out of the switch.
    EXPECT_EQ (ear.changes, 2) << "only the values that differ are sent";
    EXPECT_EQ (ear.changedInGesture, (std::set<int> { param::heat, param::outputVolDb }));
    EXPECT_EQ (rawParam (processor, param::direction), 2.0f);
}

//==============================================================================
TEST (CompareState, WrittenOnlyOnceUsedAndBringsBackBothSoundsAndTheActiveSlot)
{
    TestProcessor source;
    // Kept as the state of an instance that never compared; it is restored into a used instance at
    // the end.
    auto untouched = xmlOf (saveState (source));
    EXPECT_EQ (untouched->getChildByName ("Compare"), nullptr) << "an instance that never compared saves as before";

    makeSoundA (source);
    const auto soundA = soundOf (source);
    source.editSession().switchCompare();
    makeSoundB (source);
    const auto soundB = soundOf (source);
    const auto saved = saveState (source);
    const auto xml = xmlOf (saved);
    ASSERT_NE (xml->getChildByName ("Compare"), nullptr);
    EXPECT_EQ (xml->getChildByName ("Compare")->getStringAttribute ("active"), "B");
    // Compare must be the last child element of the saved state.
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "Compare") << "the last child";

    TestProcessor restored;
    restore (restored, saved);
    EXPECT_TRUE (soundOf (restored).matches (soundB)) << "the active sound is the instance's";
    EXPECT_EQ (restored.editSession().compare().active(), CompareSlots::Slot::b);
    // Saving again gives the same bytes, so nothing of either slot or the active flag is lost in
    // the round trip.
    EXPECT_EQ (saveState (restored), saved) << "and it saves back byte for byte";
    restored.editSession().switchCompare();
    EXPECT_TRUE (soundOf (restored).matches (soundA));
    EXPECT_EQ (restored.editSession().compare().active(), CompareSlots::Slot::a);

    // A state from before A/B (or one that never compared) leaves the slots unused.
    restore (restored, blockOf (*untouched));
    // Restoring a state without Compare resets the slots to unused on A, even though this instance
    // had used them.
    EXPECT_FALSE (restored.editSession().compare().used());
    EXPECT_EQ (restored.editSession().compare().active(), CompareSlots::Slot::a);
    EXPECT_EQ (saveState (restored), blockOf (*untouched));
}

TEST (CompareState, DamagedHeldSoundFallsBackToTheRestoredOne)
{
    TestProcessor source;
    // One switch is enough to make the state carry a Compare element holding the inactive sound.
    source.editSession().switchCompare();
    auto xml = xmlOf (saveState (source));
    auto* compare = xml->getChildByName ("Compare");
    ASSERT_NE (compare, nullptr);
    // An unknown slot name falls back to A.
    compare->setAttribute ("active", "C"); // no such slot: A
    auto* parameters = compare->getChildByName ("Parameters");
    ASSERT_NE (parameters, nullptr);
    // Each damaged held value below (a NaN, a missing attribute, an infinite step) must be
    // replaced by the matching live value after the restore.
    parameters->setAttribute (id::outputVolDb, "nan");
    parameters->setAttribute (id::heat, "7"); // beyond the normalised range: held at its top
    parameters->removeAttribute (id::morph);
    compare->getChildByName ("Steps")->setAttribute ("m2s3", "inf");

    TestProcessor restored;
    // These are set before the restore so that they differ from the saved sound; the checks then
    // compare the held values with the sound the restore produced.
    setParam (restored, param::outputVolDb, -20.0f);
    setParam (restored, param::morph, 40.0f);
    restored.setStep (2, 3, 0.75f);
    restore (restored, blockOf (*xml));
    const auto live = soundOf (restored);
    auto& slots = restored.editSession().compare();
    EXPECT_EQ (slots.active(), CompareSlots::Slot::a);
    // other is the inactive slot's snapshot, the sound that switching would bring back.
    const auto held = *slots.state().other;
    EXPECT_EQ (held.values[param::outputVolDb], live.values[param::outputVolDb]);
    EXPECT_EQ (held.values[param::morph], live.values[param::morph]);
    // Held values are normalised, so the out-of-range 7 ends up as 1.0.
    EXPECT_EQ (held.values[param::heat], 1.0f);
    EXPECT_EQ (held.steps[(size_t) SoundSnapshot::stepIndex (2, 3)],
               live.steps[(size_t) SoundSnapshot::stepIndex (2, 3)]);
    // Step (2, 4) was not damaged, so it is checked as a control beside (2, 3).
    EXPECT_EQ (held.steps[(size_t) SoundSnapshot::stepIndex (2, 4)],
               live.steps[(size_t) SoundSnapshot::stepIndex (2, 4)]);
}

//==============================================================================
TEST (EditHistory, OneGestureIsOneStepAndUndoRedoWalkIt)
{
    TestProcessor processor;
    auto& history = processor.editSession().history();
    // The label callback is asked when a step is recorded, not when it is shown, as the check
    // after it is cleared at the end confirms.
    history.parameterLabel = [] (int index) { return index == param::outputVolDb ? "Output Volume" : "other"; };
    setParam (processor, param::outputVolDb, 0.0f);
    const float heatBefore = rawParam (processor, param::heat);
    history.clear();

    // Three values in one drag make one step, then heat makes a second one.
    drag (processor, param::outputVolDb, { -1.0f, -2.0f, -3.5f });
    edit (processor, param::heat, 40.0f);
    EXPECT_EQ (history.undoCount(), 2);
    EXPECT_EQ (history.undoLabel(), "other");

    // undo returns the label of the step it took back, and an empty string when there is none.
    EXPECT_EQ (history.undo(), "other");
    EXPECT_EQ (rawParam (processor, param::heat), heatBefore);
    EXPECT_EQ (history.undoLabel(), "Output Volume");
    EXPECT_EQ (history.undo(), "Output Volume");
    EXPECT_EQ (rawParam (processor, param::outputVolDb), 0.0f) << "the whole drag goes at once";
    EXPECT_FALSE (history.canUndo());
    EXPECT_EQ (history.undo(), "");

    EXPECT_EQ (history.redo(), "Output Volume");
    EXPECT_FLOAT_EQ (rawParam (processor, param::outputVolDb), -3.5f);
    EXPECT_EQ (history.redoLabel(), "other");

    // A new edit after an undo drops what could have been redone.
    edit (processor, param::morph, 30.0f);
    // The morph edit after an undo drops the heat step that could have been redone, so the count
    // is the drag plus morph.
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.undoCount(), 2);
    history.parameterLabel = nullptr;
    EXPECT_EQ (history.undoLabel(), "other"); // named when it was made
}

TEST (EditHistory, AGroupWithGesturesAndStepsInsideIsOneStepNamedByTheGroup)
{
    TestProcessor processor;
    auto& history = processor.editSession().history();
    history.clear();
    const auto before = soundOf (processor);
    {
        // A Scope collects everything until it is destroyed. The nested scope folds into it and
        // its own name is not used, so one undo takes back both steps, the modulator switch and
        // heat.
        const EditHistory::Scope stroke (history, "Steps cleared");
        processor.setStep (0, 0, 0.5f);
        processor.setStep (0, 1, -0.5f);
        edit (processor, modControlIndex (0, ModControl::on), 1.0f);
        {
            const EditHistory::Scope inner (history, "inner");
            edit (processor, param::heat, 10.0f);
        }
        // Nothing is recorded while the group is still open.
        EXPECT_EQ (history.undoCount(), 0) << "nothing is recorded while the group is open";
    }
    EXPECT_EQ (history.undoCount(), 1);
    EXPECT_EQ (history.undo(), "Steps cleared");
    EXPECT_EQ (soundOf (processor), before);

    // A group that changes nothing leaves no step.
    {
        // A group that changes nothing leaves no step when it closes.
        const EditHistory::Scope nothing (history, "Nothing");
    }
    EXPECT_EQ (history.undoCount(), 0);
}

TEST (EditHistory, HostAutomationAndOtherThreadsAreNotRecorded)
{
    TestProcessor processor;
    auto& history = processor.editSession().history();
    history.clear();
    setParam (processor, param::outputVolDb, -9.0f); // automation: a value without a gesture
    // A gesture made on a thread other than the test's is not recorded either.
    std::thread other ([&] { edit (processor, param::heat, 50.0f); });
    other.join();
    EXPECT_EQ (history.undoCount(), 0);

    // Automation while the user drags joins nothing it did not change; undo puts back what the drag moved.
    edit (processor, param::morph, 20.0f);
    // Morph was 100 before its edit. The volume set afterwards without a gesture is left alone by
    // the undo.
    setParam (processor, param::outputVolDb, -3.0f);
    history.undo();
    EXPECT_EQ (rawParam (processor, param::morph), 100.0f);
    EXPECT_FLOAT_EQ (rawParam (processor, param::outputVolDb), -3.0f);
}

TEST (EditHistory, KeepsTheLatestTwoHundredSteps)
{
    TestProcessor processor;
    auto& history = processor.editSession().history();
    history.clear();
    // Values run from 50 to 86, and consecutive ones always differ (i = 36 gives 86, i = 37 gives
    // 50), so each of the 250 edits records a step.
    const auto value = [] (int i) { return (float) (i % 37 + 50); }; // each edit a change
    for (int i = 1; i <= 250; ++i)
        edit (processor, param::heat, value (i));
    // Only the newest maxSteps remain; the first 50 edits have been dropped.
    EXPECT_EQ (history.undoCount(), EditHistory::maxSteps);
    while (history.canUndo())
        history.undo();
    // value(50) is 50 % 37 + 50 = 63. That is where undoing all kept steps lands, because the
    // oldest kept step is edit 51.
    EXPECT_EQ (rawParam (processor, param::heat), value (50)) << "back to the value after the fiftieth edit";
    // Each undo moved its step onto the redo side.
    EXPECT_EQ (history.redoCount(), EditHistory::maxSteps);
}

TEST (EditHistory, AHostRestoreEmptiesItEvenInTheMiddleOfADrag)
{
    TestProcessor processor;
    auto& history = processor.editSession().history();
    history.clear();
    edit (processor, param::heat, 30.0f);
    edit (processor, param::heat, 40.0f);
    // One undo leaves a redo step behind, so the restore is shown to empty both sides.
    history.undo();
    const auto state = saveState (processor);
    restore (processor, state);
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());

    // A restore from the host's own thread while a knob is held: the drag records nothing of it.
    auto& heat = processor.getParameterTable().parameter (param::heat);
    // The gesture stays open across a restore run on another thread; when it ends, nothing is
    // recorded.
    heat.beginChangeGesture();
    heat.setValueNotifyingHost (0.9f);
    std::thread hostThread ([&] { restore (processor, state); });
    hostThread.join();
    heat.endChangeGesture();
    EXPECT_EQ (history.undoCount(), 0);
}

TEST (EditHistory, UndoOfASwitchBringsBackTheSlotAndTheSound)
{
    TestProcessor processor;
    auto& session = processor.editSession();
    auto& history = session.history();
    makeSoundA (processor);
    const auto soundA = soundOf (processor);
    history.clear();

    session.switchCompare();
    edit (processor, param::heat, 90.0f);
    const auto soundB = soundOf (processor);
    session.switchCompare();
    // The two switches and the heat edit in B make three steps, and a switch is labelled by the
    // slot it goes to.
    EXPECT_EQ (history.undoCount(), 3);
    EXPECT_EQ (history.undoLabel(), "Compare: A");

    // The first undo takes back the last switch and returns to B with B's edited sound.
    history.undo();
    EXPECT_EQ (session.compare().active(), CompareSlots::Slot::b);
    EXPECT_TRUE (soundOf (processor).matches (soundB));
    // These undo the heat edit, then the first switch, which leaves the slots unused again on A.
    history.undo();
    history.undo();
    EXPECT_EQ (session.compare().active(), CompareSlots::Slot::a);
    EXPECT_FALSE (session.compare().used());
    EXPECT_TRUE (soundOf (processor).matches (soundA));
    // Redo replays the first switch, so B is active again.
    history.redo();
    EXPECT_EQ (session.compare().active(), CompareSlots::Slot::b);
}

//==============================================================================
TEST (PresetEditMark, FollowsEditsUndoAndTheNextLoadOrSave)
{
    TestProcessor processor;
    auto& session = processor.editSession();
    auto& history = session.history();
    ASSERT_EQ (processor.getCurrentPresetName(), "Delay Tinplate");
    EXPECT_FALSE (session.isPresetEdited());

    const float presetHeat = rawParam (processor, param::heat);
    // A change without a gesture does not mark the preset; the preset's heat is then put back so
    // the sound is the preset's again.
    setParam (processor, param::heat, 33.0f); // automation is no edit
    EXPECT_FALSE (session.isPresetEdited());
    setParam (processor, param::heat, presetHeat);

    edit (processor, param::outputVolDb, -4.0f);
    EXPECT_TRUE (session.isPresetEdited());
    // The host's program keeps the preset's name even while the mark is set.
    EXPECT_EQ (processor.getProgramName (0), "Delay Tinplate") << "the host's program keeps the preset's name";
    edit (processor, param::heat, presetHeat + 5.0f);
    history.undo();
    EXPECT_TRUE (session.isPresetEdited());
    // With the volume edit also undone, the sound is the preset's exactly and the mark clears.
    history.undo();
    EXPECT_FALSE (session.isPresetEdited()) << "undone back to the preset exactly";
    history.redo();
    EXPECT_TRUE (session.isPresetEdited());

    // A/B: B starts as the preset's sound; an edit in B marks, back in A the preset's sound is on again.
    history.undo();
    // The undo before this left the preset's exact sound, which the switch copies into B, so B
    // starts unmarked.
    session.switchCompare();
    EXPECT_FALSE (session.isPresetEdited());
    edit (processor, param::heat, 60.0f);
    EXPECT_TRUE (session.isPresetEdited());
    session.switchCompare();
    EXPECT_FALSE (session.isPresetEdited());

    // A load or a save clears it.
    edit (processor, param::heat, 70.0f);
    // Loading a preset clears the mark, and later edits mark the new preset.
    processor.presetStore().load (1);
    EXPECT_FALSE (session.isPresetEdited());
    edit (processor, param::heat, 71.0f);
    EXPECT_TRUE (session.isPresetEdited());
    processor.setCurrentPreset ("saved", "Saved as"); // what a save or an overwrite does after writing
    EXPECT_FALSE (session.isPresetEdited());

    // A sound that comes from no preset is never marked.
    restore (processor, saveState (processor));
    // After a host restore there is no preset to differ from, so edits never mark.
    edit (processor, param::heat, 72.0f);
    EXPECT_FALSE (session.isPresetEdited());
}

TEST (PresetEditMark, UndoOfALoadBringsBackThePresetBeforeIt)
{
    TestProcessor processor;
    auto& history = processor.editSession().history();
    history.clear();
    const auto firstSound = soundOf (processor);
    {
        // The load goes into a Scope so that it becomes one undo step, which brings back the
        // previous preset's name and sound and leaves the mark clear.
        const EditHistory::Scope load (history, "Load");
        processor.presetStore().load (2);
    }
    const auto secondName = processor.getCurrentPresetName();
    ASSERT_NE (secondName, "Delay Tinplate");
    history.undo();
    EXPECT_EQ (processor.getCurrentPresetName(), "Delay Tinplate");
    EXPECT_TRUE (soundOf (processor).matches (firstSound));
    EXPECT_FALSE (processor.editSession().isPresetEdited());
    history.redo();
    EXPECT_EQ (processor.getCurrentPresetName(), secondName);
    EXPECT_FALSE (processor.editSession().isPresetEdited());
}
