/*
 * Records undo steps from parameter gestures and from groups the editor opens. The outermost begin
 * captures the target's whole edit state; the outermost end captures it again and keeps only what
 * differs. undo and redo move a step between the two stacks and restore the current state with the
 * step's before or after values applied. A host restore from any thread only sets an atomic flag,
 * and the next use on the message thread drops both stacks and any open step.
 */
#include "plugin/EditHistory.h"

namespace tinplate
{
EditHistory::EditHistory (EditTarget& t, juce::AudioProcessor& p) : target (t), processor (p)
{
    // The destructor walks the same parameters to remove the listener, so the processor must
    // outlive the history.
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

EditHistory::~EditHistory()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

bool EditHistory::onMessageThread() const
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void EditHistory::takePendingClear()
{
    // exchange reads and clears the flag in one step, so a request set from another thread is
    // taken exactly once.
    if (clearRequested.exchange (false))
    {
        undoSteps.clear();
        redoSteps.clear();
        // A step open across the restore would record the restore itself: it is dropped at its close.
        openBefore.reset();
        changed();
    }
}

void EditHistory::begin (const juce::String& label)
{
    // end checks the same two conditions, so a begin that was ignored has no close counted against
    // it.
    if (applying || ! onMessageThread())
        return;
    takePendingClear();
    // Only the outermost begin takes a snapshot; an inner one supplies the name only when the
    // group was opened without one.
    if (depth++ == 0)
    {
        openLabel = label;
        openBefore = target.captureEditState();
    }
    else if (openLabel.isEmpty())
    {
        openLabel = label;
    }
}

void EditHistory::end()
{
    if (applying || ! onMessageThread() || depth == 0)
        return;
    if (--depth > 0)
        return;

    takePendingClear(); // a restore while the step was open drops it
    // No snapshot is left when a clear dropped it while the step was open, and the step is
    // discarded.
    if (! openBefore.has_value())
        return;
    const auto before = std::move (*openBefore);
    openBefore.reset();

    // An edit that changed nothing records no step and leaves the redo stack intact.
    auto step = difference (before, target.captureEditState());
    if (! step.has_value())
        return;
    step->label = openLabel;
    undoSteps.push_back (std::move (*step));
    // Past maxSteps the oldest step goes: the 201st push erases the front.
    if ((int) undoSteps.size() > maxSteps)
        undoSteps.erase (undoSteps.begin());
    // A new step ends the redo branch.
    redoSteps.clear();
    changed();
}

void EditHistory::parameterGestureChanged (int parameterIndex, bool starting)
{
    if (applying || ! onMessageThread())
        return;
    if (starting)
    {
        juce::String label;
        // Inside a named group the label stays empty, so begin leaves the group's own name in
        // place.
        if (depth == 0 || openLabel.isEmpty())
        {
            // The editor's own word for the parameter comes first; otherwise the parameter's name
            // is used, up to 64 characters.
            if (parameterLabel)
                label = parameterLabel (parameterIndex);
            else if (auto* parameter = processor.getParameters()[parameterIndex])
                label = parameter->getName (64);
        }
        begin (label);
    }
    else
    {
        end();
    }
}

std::optional<EditHistory::Step> EditHistory::difference (const EditState& before, const EditState& after)
{
    Step step;
    // after is indexed with before's sizes, so both captures must hold arrays of the same length.
    for (int i = 0; i < (int) before.sound.values.size(); ++i)
        if (before.sound.values[(size_t) i] != after.sound.values[(size_t) i])
            step.values.push_back ({ i, before.sound.values[(size_t) i], after.sound.values[(size_t) i] });
    for (int i = 0; i < (int) before.sound.steps.size(); ++i)
        if (before.sound.steps[(size_t) i] != after.sound.steps[(size_t) i])
            step.steps.push_back ({ i, before.sound.steps[(size_t) i], after.sound.steps[(size_t) i] });
    // Spice is kept at both ends in every step, but it counts as a change only when the two
    // differ.
    step.spiceBefore = before.spice;
    step.spiceAfter = after.spice;
    if (before.compare != after.compare)
        step.compare = std::pair { before.compare, after.compare };
    if (before.preset != after.preset)
        step.preset = std::pair { before.preset, after.preset };

    const bool any = ! step.values.empty() || ! step.steps.empty() || step.spiceBefore != step.spiceAfter
                     || step.compare.has_value() || step.preset.has_value();
    if (! any)
        return std::nullopt;
    return step;
}

// The step is applied to a fresh capture, so anything the step did not touch keeps its current
// value.
EditState EditHistory::applied (EditState state, const Step& step, bool forward)
{
    for (const auto& c : step.values)
        state.sound.values[(size_t) c.index] = forward ? c.after : c.before;
    for (const auto& c : step.steps)
        state.sound.steps[(size_t) c.index] = forward ? c.after : c.before;
    state.spice = forward ? step.spiceAfter : step.spiceBefore;
    if (step.compare.has_value())
        state.compare = forward ? step.compare->second : step.compare->first;
    if (step.preset.has_value())
        state.preset = forward ? step.preset->second : step.preset->first;
    return state;
}

juce::String EditHistory::take (std::vector<Step>& from, std::vector<Step>& to, bool forward)
{
    // No undo or redo runs while a group is open, so a step is never applied in the middle of an
    // edit.
    if (! onMessageThread() || depth > 0)
        return {};
    takePendingClear();
    if (from.empty())
        return {};

    auto step = std::move (from.back());
    from.pop_back();
    {
        // applying is true only while the restore runs, so the gestures it sends through the host
        // are not recorded.
        const juce::ScopedValueSetter<bool> quiet (applying, true);
        target.restoreEditState (applied (target.captureEditState(), step, forward));
    }
    auto label = step.label;
    // The same step moves to the other stack, so undo followed by redo puts back exactly what was
    // taken.
    to.push_back (std::move (step));
    changed();
    return label;
}

juce::String EditHistory::undo()
{
    return take (undoSteps, redoSteps, false);
}

juce::String EditHistory::redo()
{
    return take (redoSteps, undoSteps, true);
}

bool EditHistory::canUndo()
{
    takePendingClear();
    return ! undoSteps.empty();
}

bool EditHistory::canRedo()
{
    takePendingClear();
    return ! redoSteps.empty();
}

juce::String EditHistory::undoLabel()
{
    // canUndo takes any pending clear first, so the label never comes from a history that a
    // restore has emptied.
    return canUndo() ? undoSteps.back().label : juce::String();
}

juce::String EditHistory::redoLabel()
{
    return canRedo() ? redoSteps.back().label : juce::String();
}

int EditHistory::undoCount()
{
    takePendingClear();
    return (int) undoSteps.size();
}

int EditHistory::redoCount()
{
    takePendingClear();
    return (int) redoSteps.size();
}

void EditHistory::closeOpenGroups()
{
    // Nested groups collapse to one, so the single end below closes and records them all.
    if (depth > 1)
        depth = 1;
    end();
}

void EditHistory::clear()
{
    undoSteps.clear();
    redoSteps.clear();
    // Any pending request is dropped too, because the stacks are already empty.
    clearRequested = false;
    changed();
}

void EditHistory::changed()
{
    if (onChange)
        onChange();
}

} // namespace tinplate
