/*
 * Implements the panel knob's binding to a parameter and its status-line reports. attach may be
 * called again to rebind the knob to another parameter. The attachment is released before the
 * slider is torn down.
 */
#include "editor/panel/AttachedKnob.h"

#include "editor/panel/HelpTable.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{

AttachedKnob::AttachedKnob() : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
{
    setMouseDragSensitivity (120);
}

AttachedKnob::~AttachedKnob()
{
    // Drops the parameter binding explicitly, before the slider base is destroyed.
    attachment.reset();
}

void AttachedKnob::describe (const juce::String& title, const juce::String& helpKey)
{
    setTitle (title);
    setDescription (lookupHelp (helpKey));
}

juce::RangedAudioParameter* AttachedKnob::attach (juce::AudioProcessorValueTreeState& state,
                                                  const juce::String& parameterId)
{
    // The old binding goes first, so an unknown ID leaves the knob unbound rather than still on
    // its previous parameter.
    attachment.reset();
    auto* parameter = state.getParameter (parameterId);
    if (parameter == nullptr)
        return nullptr;
    attachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, *this, state.undoManager);
    setTextValueSuffix (unitSuffixFor (parameterId));
    return parameter;
}

void AttachedKnob::detach()
{
    attachment.reset();
}

void AttachedKnob::sendInitialUpdate()
{
    if (attachment != nullptr)
        attachment->sendInitialUpdate();
}

void AttachedKnob::reportChanges (PanelHost& host, std::function<juce::String (double value)> valueText,
                                  const juce::String& helpKey)
{
    // The host is held by reference, so it must outlive this callback. Value changes while the
    // pointer is neither over nor dragging the knob post nothing.
    onValueChange = [this, &host, valueText = std::move (valueText), helpKey] {
        if (isMouseOverOrDragging (true))
            host.showStatus (composeHelpLine (valueText (getValue()), helpKey), kMessageTicks);
    };
}

} // namespace tinplate
