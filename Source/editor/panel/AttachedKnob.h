#pragma once

#include "editor/panel/PanelHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace tinplate
{

/** A rotary knob of the panel: dragged vertically at the panel's sensitivity, named for screen readers, and,
    once attached, bound to one parameter (its value, range, default on double-click and unit suffix). While
    the pointer is on it or drags it, each change of value puts the value and its help line on the status line.
    Every knob of the panel is one: the mode dials, the chain and level knobs and the modulator knobs. */
class AttachedKnob : public juce::Slider
{
public:
    AttachedKnob();
    ~AttachedKnob() override;

    /** The title screen readers give, and the help line of a key as the description. */
    void describe (const juce::String& title, const juce::String& helpKey);

    /** Binds the knob to a parameter of the state, replacing any earlier binding; the knob's text carries the
        parameter's unit. An unknown ID leaves the knob unbound. Returns the parameter, or null. */
    juce::RangedAudioParameter* attach (juce::AudioProcessorValueTreeState&, const juce::String& parameterId);
    void detach();
    bool isAttached() const noexcept { return attachment != nullptr; }
    /** Sets the knob to its parameter's value again (after its range was changed). */
    void sendInitialUpdate();

    /** From now on, a value change while the pointer is on the knob or drags it shows valueText's text with
        the help line of helpKey on the host's status line. */
    void reportChanges (PanelHost&, std::function<juce::String (double value)> valueText, const juce::String& helpKey);

private:
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AttachedKnob)
};

/** A knob and the label printed under it. */
struct LabelledKnob
{
    AttachedKnob knob;
    juce::Label label;
};

} // namespace tinplate
