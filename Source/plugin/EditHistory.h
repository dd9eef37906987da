#pragma once

#include "plugin/CompareSlots.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

namespace tinplate
{

/** Everything an edit in the editor can change and an undo puts back: the sound, Random's spice, the A/B slots
    and the preset the sound is marked against (its id, name and stored sound). */
struct EditState
{
    struct Preset
    {
        juce::String id, name;
        std::optional<SoundSnapshot> sound;

        bool operator== (const Preset& p) const noexcept { return id == p.id && name == p.name && sound == p.sound; }
        bool operator!= (const Preset& p) const noexcept { return ! operator== (p); }
    };

    SoundSnapshot sound;
    float spice = 0.0f;
    CompareSlots::State compare;
    Preset preset;
};

/** Where the history reads and writes what it records (the instance). */
class EditTarget
{
public:
    virtual ~EditTarget() = default;
    virtual EditState captureEditState() const = 0;
    /** Puts a recorded state back: what differs is set, each parameter through the host as a gesture. */
    virtual void restoreEditState (const EditState&) = 0;
};

/** Undo and redo of the editor's edits. A step is whatever changes between the start of an edit and its end:
    a parameter gesture of the editor (a knob from mouse down to mouse up, a click, a choice), or a group the
    editor opens around an action (a stroke across the steps, Clear, a preset load, Random, an A/B switch),
    with the parameter gestures inside it. Host automation and restores set parameters without gestures, so
    they are never recorded; a host restore empties the history.

    Steps keep only what changed (a knob turn holds one value), at most maxSteps of them. All of it runs on the
    message thread: gestures from any other thread are not recorded, and the audio thread only ever passes
    through the parameter listener, which does nothing with a value change. */
class EditHistory : private juce::AudioProcessorParameter::Listener
{
public:
    static constexpr int maxSteps = 200;

    /** Listens to the gestures of the processor's parameters. */
    EditHistory (EditTarget&, juce::AudioProcessor&);
    ~EditHistory() override;

    /** Opens a group (nested groups join the outer one). An empty label names the step after the first
        parameter gesture inside it. */
    void begin (const juce::String& label = {});
    /** Closes the group opened last; the outermost close records the step, if anything changed. */
    void end();

    /** A group for the scope's lifetime. */
    class Scope
    {
    public:
        Scope (EditHistory& h, const juce::String& label) : history (h) { history.begin (label); }
        ~Scope() { history.end(); }

    private:
        EditHistory& history;
        JUCE_DECLARE_NON_COPYABLE (Scope)
    };

    bool canUndo();
    bool canRedo();
    /** The names of the steps an undo or a redo would take back or do again; empty when there is none. */
    juce::String undoLabel();
    juce::String redoLabel();
    /** Takes back the last step, or does the last one taken back again; returns its name (empty: nothing). */
    juce::String undo();
    juce::String redo();

    int undoCount();
    int redoCount();
    bool isRecording() const noexcept { return depth > 0; }
    /** Closes whatever is still open (a drag the editor closed in the middle of), recording it. */
    void closeOpenGroups();
    void clear();

    /** Empties the history before its next use: a host restore, which may come from any thread. */
    void clearBeforeNextUse() noexcept { clearRequested = true; }

    /** The name of a step made by one parameter's gesture (the editor's words for it); the parameter's own
        name while none is set. */
    std::function<juce::String (int parameterIndex)> parameterLabel;
    /** After every step recorded, undone, redone or cleared. */
    std::function<void()> onChange;

private:
    struct Change
    {
        int index;
        float before, after;
    };

    struct Step
    {
        juce::String label;
        std::vector<Change> values, steps;
        float spiceBefore = 0.0f, spiceAfter = 0.0f;
        std::optional<std::pair<CompareSlots::State, CompareSlots::State>> compare;
        std::optional<std::pair<EditState::Preset, EditState::Preset>> preset;
    };

    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int parameterIndex, bool starting) override;

    bool onMessageThread() const;
    void takePendingClear();
    static std::optional<Step> difference (const EditState& before, const EditState& after);
    static EditState applied (EditState state, const Step&, bool forward);
    juce::String take (std::vector<Step>& from, std::vector<Step>& to, bool forward);
    void changed();

    EditTarget& target;
    juce::AudioProcessor& processor;
    std::vector<Step> undoSteps, redoSteps;

    int depth = 0;
    juce::String openLabel;
    std::optional<EditState> openBefore;
    bool applying = false;
    std::atomic<bool> clearRequested { false };

    JUCE_DECLARE_NON_COPYABLE (EditHistory)
};

} // namespace tinplate
