/*
 * Ties the A/B compare slots, the edit history and the preset edit mark to one processor. Switch
 * and copy each run inside an EditHistory::Scope named by switchText or copyText, so each becomes
 * one history step. Every history change re-captures the sound into the mark, and the processor's
 * preset hooks reset the mark's baseline. captureEditState and restoreEditState are the EditTarget
 * pair that this session hands to its history when it is constructed.
 */
#include "plugin/EditSession.h"
#include "plugin/PluginProcessor.h"

namespace tinplate
{

EditSession::EditSession (FerruleAudioProcessor& p) : processor (p), edits (*this, p)
{
    // The mark is given a fresh snapshot after every history change, so whether the preset counts
    // as edited follows undo and redo as well as direct edits.
    edits.onChange = [this] { mark.update (SoundSnapshot::capture (processor)); };
}

EditSession::~EditSession()
{
    // The lambda captures this, so it is detached before the members are torn down.
    edits.onChange = nullptr;
}

juce::String EditSession::switchText() const
{
    return "Compare: " + CompareSlots::nameOf (CompareSlots::otherThan (slots.active()));
}

juce::String EditSession::copyText() const
{
    const auto active = slots.active();
    return "Copied " + CompareSlots::nameOf (active) + " to " + CompareSlots::nameOf (CompareSlots::otherThan (active));
}

CompareSlots::Slot EditSession::switchCompare()
{
    // The scope is opened before the slot swap, so the swap and its whole-sound bracket land
    // inside a single history step.
    const EditHistory::Scope step (edits, switchText());
    processor.beginWholeSoundChange();
    const auto slot = slots.switchSlots (processor);
    processor.endWholeSoundChange();
    return slot;
}

void EditSession::copyCompare()
{
    const EditHistory::Scope step (edits, copyText());
    slots.copyToOther (processor);
}

//==============================================================================
void EditSession::markAgainstCurrentSound()
{
    // With no current preset there is nothing to be edited against, so the mark loses its
    // baseline.
    if (processor.getCurrentPresetId().isEmpty())
        mark.setBaseline (std::nullopt);
    else
        mark.setBaseline (SoundSnapshot::capture (processor));
}

void EditSession::presetChosen()
{
    markAgainstCurrentSound();
}

void EditSession::presetApplied()
{
    markAgainstCurrentSound();
}

void EditSession::stateRestored()
{
    edits.clearBeforeNextUse();
}

//==============================================================================
EditState EditSession::captureEditState() const
{
    EditState state;
    state.sound = SoundSnapshot::capture (processor);
    state.spice = processor.getSpice();
    state.compare = slots.state();
    state.preset = { processor.getCurrentPresetId(), processor.getCurrentPresetName(), mark.baseline() };
    return state;
}

void EditSession::restoreEditState (const EditState& state)
{
    slots.setState (state.compare);
    state.sound.applyTo (processor);
    processor.setSpice (state.spice);
    // Only a differing preset is set, because setCurrentPreset also runs presetChosen, which would
    // rebaseline the mark against the sound just applied.
    if (state.preset.id != processor.getCurrentPresetId() || state.preset.name != processor.getCurrentPresetName())
        processor.setCurrentPreset (state.preset.id, state.preset.name);
    // The baseline stored with the state wins, including an empty one.
    mark.setBaseline (state.preset.sound);
}

} // namespace tinplate
