/*
 * Wires the step view and five pattern buttons to the processor's patterns for one modulator at a
 * time. A drawn step goes straight to processor.setStep for the modulator on show. The shift, flip
 * and clear actions read the view's copy of the steps, transform it, and write it back through
 * writeSteps, which updates both the processor and the view. The shape action steps through a
 * counter that is not reset when the modulator changes. Each action reports a status line through
 * the host.
 */
#include "editor/panel/StepEditor.h"

#include "core/ParameterLayout.h"
#include "editor/look/ArtKeys.h"
#include "editor/panel/HelpTable.h"
#include "editor/panel/ValueTexts.h"
#include "plugin/PluginProcessor.h"

namespace tinplate
{

StepEditor::StepEditor (FerruleAudioProcessor& p, PanelHost& h, juce::LookAndFeel& arrows) : processor (p), host (h)
{
    // Each button gets its art key, its accessible title, and a help sentence looked up by key.
    for (auto [button, art, title, helpKey] :
         { std::tuple { &shiftLeft, "shift_left_png", "Shift steps left", "action.shiftLeft" },
           std::tuple { &shiftRight, "shift_right_png", "Shift steps right", "action.shiftRight" },
           std::tuple { &flipButton, "flip_png", "Flip", "action.flipSteps" },
           std::tuple { &clearButton, "clear_png", "Clear", "action.clearSteps" },
           std::tuple { &shapeButton, "shape_png", "Shape", "action.shape" } })
    {
        button->getProperties().set (FR::key::buttonArt, art);
        button->setTitle (title);
        button->setDescription (lookupHelp (helpKey));
    }
    shiftLeft.onClick = [this] { shiftSteps (-1); };
    shiftRight.onClick = [this] { shiftSteps (1); };
    flipButton.onClick = [this] { flipSteps(); };
    clearButton.onClick = [this] { clearSteps(); };
    shapeButton.onClick = [this] { applyNextShape(); };
    // Only the arrow buttons take the passed look-and-feel. The destructor detaches it again, so
    // neither button keeps a pointer to it once this section is gone.
    shiftLeft.setLookAndFeel (&arrows);
    shiftRight.setLookAndFeel (&arrows);

    stepView.setStepDescription (
        "Drag up or down to set a step; drag sideways to draw several; double-click resets a step to zero.");
    // A stroke across the steps, from press to release, is one edit; so is a step a screen reader sets.
    stepView.onStrokeStart = [this] { host.beginEdit ("Steps drawn"); };
    stepView.onStrokeEnd = [this] { host.endEdit(); };
    // This fires once for each changed step. A mouse stroke over three steps makes three calls,
    // each with its own PanelEdit and its own status message. A screen-reader change arrives here
    // without any stroke around it.
    stepView.onStepChanged = [this] (int i, float v) {
        const PanelEdit edit (host, "Steps drawn");
        processor.setStep (modulator, i, v);
        host.showStatus (stepMessage (i, v, modulator == 0), kMessageTicks);
    };

    for (auto* c : std::initializer_list<juce::Component*> { &shiftLeft, &shiftRight, &flipButton, &clearButton,
                                                             &shapeButton, &stepView })
        addAndMakeVisible (c);
}

StepEditor::~StepEditor()
{
    shiftLeft.setLookAndFeel (nullptr);
    shiftRight.setLookAndFeel (nullptr);
}

juce::Rectangle<int> StepEditor::areaIn (const PanelLayout& p) const
{
    // The section's area is the smallest rectangle covering the step view and all five buttons.
    return p.stepView.getUnion (p.shiftLeft)
        .getUnion (p.shiftRight)
        .getUnion (p.flip)
        .getUnion (p.clear)
        .getUnion (p.shape);
}

void StepEditor::layOut (const PanelLayout& p)
{
    shiftLeft.setBounds (local (p.shiftLeft));
    shiftRight.setBounds (local (p.shiftRight));
    flipButton.setBounds (local (p.flip));
    clearButton.setBounds (local (p.clear));
    shapeButton.setBounds (local (p.shape));
    stepView.setBounds (local (p.stepView));
    // The steel layout's numbers are in panel coordinates, so the view's origin is subtracted. For
    // example, a view at x 40 gives a first thumb centre of 10.9 in view coordinates. The spacing
    // of 41.17 is used unchanged.
    if (steelArtLayout)
        stepView.setArtOffsets (50.9f - (float) p.stepView.getX(), 41.17f, 461.0f - (float) p.stepView.getY());
    else
        stepView.setArtOffsets (0.0f, 0.0f, 0.0f);
}

void StepEditor::setControlsVisible (bool shouldShow)
{
    // This touches every child, including the step view, not just the buttons.
    for (auto* c : getChildren())
        c->setVisible (shouldShow);
}

void StepEditor::setControlsAlpha (float alpha)
{
    for (auto* c : getChildren())
        c->setAlpha (alpha);
}

//==============================================================================
void StepEditor::showModulator (int k)
{
    modulator = k;
    refreshSteps();
}

void StepEditor::refreshSteps()
{
    for (int i = 0; i < kNumSteps; ++i)
        stepView.setStep (i, processor.getStep (modulator, i));
    // The explicit repaint covers the case where every setStep call found an equal value and so
    // repainted nothing.
    stepView.repaint();
}

void StepEditor::setPlayhead (double phase)
{
    stepView.setPlayheadPosition (phase);
}

// The processor is always written. The view is only written when m is the modulator on show, so
// writing to a hidden modulator leaves the display alone.
void StepEditor::writeSteps (int m, const StepPattern& pattern)
{
    for (int i = 0; i < kNumSteps; ++i)
    {
        processor.setStep (m, i, pattern[(size_t) i]);
        if (m == modulator)
            stepView.setStep (i, pattern[(size_t) i]);
    }
}

// The actions start from this view copy rather than from the processor, so they transform exactly
// what is drawn.
StepPattern StepEditor::shownSteps() const
{
    StepPattern steps {};
    for (int i = 0; i < kNumSteps; ++i)
        steps[(size_t) i] = stepView.getStep (i);
    return steps;
}

void StepEditor::writeShownSteps (const StepPattern& pattern, const juce::String& message, const juce::String& key)
{
    const PanelEdit edit (host, message);
    writeSteps (modulator, pattern);
    host.showStatus (composeHelpLine (message, key), kMessageTicks);
}

void StepEditor::clearSteps()
{
    // An empty-brace StepPattern is value-initialised before it is written.
    writeShownSteps ({}, "Steps cleared", "action.clearSteps");
}

void StepEditor::shiftSteps (int direction)
{
    // Only a negative direction shifts left. Zero shifts right, the same as any positive value.
    if (direction < 0)
        writeShownSteps (shiftedLeft (shownSteps()), "Steps shifted left", "action.shiftLeft");
    else
        writeShownSteps (shiftedRight (shownSteps()), "Steps shifted right", "action.shiftRight");
}

void StepEditor::flipSteps()
{
    writeShownSteps (flipped (shownSteps()), "Pattern flipped", "action.flipSteps");
}

void StepEditor::applyNextShape()
{
    // The shape is taken before the counter advances, and the counter wraps with modulo. With 4
    // shapes, a counter of 3 writes shape 3 and then goes back to 0.
    const auto shape = stepShape (shapeCounter);
    const PanelEdit edit (host, "Shape: " + juce::String (shape.name));
    shapeCounter = (shapeCounter + 1) % kNumStepShapes;
    writeSteps (modulator, shape.steps);
    // The callback runs after the pattern is written and before the status line is shown.
    if (onShapeWritten)
        onShapeWritten();
    host.showStatus (composeHelpLine ("Shape: " + juce::String (shape.name), "action.shape"), kMessageTicks);
}

} // namespace tinplate
