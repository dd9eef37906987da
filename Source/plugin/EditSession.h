#pragma once

#include "plugin/CompareSlots.h"
#include "plugin/EditHistory.h"
#include "plugin/PresetEditMark.h"

namespace tinplate
{

class FerruleAudioProcessor;

/** The editing workflow of an instance: the A/B slots, the undo history of the editor's edits and the mark of
    an edited preset. It lives as long as the instance, so closing and reopening the editor keeps all three.
    The editor's actions run on the message thread; the hooks the processor calls may come from any thread a
    host calls it on. */
class EditSession : public EditTarget
{
public:
    explicit EditSession (FerruleAudioProcessor&);
    ~EditSession() override;

    CompareSlots& compare() noexcept { return slots; }
    const CompareSlots& compare() const noexcept { return slots; }
    EditHistory& history() noexcept { return edits; }
    /** The sound has been edited away from the preset it was loaded from or saved as. */
    bool isPresetEdited() const noexcept { return mark.isEdited(); }

    /** A/B switch as one step of the history; returns the slot now active. */
    CompareSlots::Slot switchCompare();
    /** "Copy A to B" (or B to A): the active sound overwrites the other, as one step. */
    void copyCompare();
    /** What the switch or the copy would say: "Compare: B", "Copied A to B". */
    juce::String switchText() const;
    juce::String copyText() const;

    //==============================================================================
    // From the processor.

    /** The current preset was set (a load is about to apply, or the sound was saved or overwritten). */
    void presetChosen();
    /** A preset's values are in place. */
    void presetApplied();
    /** The host restored a state: the history goes, the A/B slots came with the state. */
    void stateRestored();

    EditState captureEditState() const override;
    void restoreEditState (const EditState&) override;

private:
    void markAgainstCurrentSound();

    FerruleAudioProcessor& processor;
    CompareSlots slots;
    PresetEditMark mark;
    EditHistory edits;

    JUCE_DECLARE_NON_COPYABLE (EditSession)
};

} // namespace tinplate
