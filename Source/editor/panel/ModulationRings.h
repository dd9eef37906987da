#pragma once

#include "core/ModeRegistry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tinplate
{

class FerruleAudioProcessor;

/** Decorates the knob each running modulator moves: its live position, and while the user looks at it
    (the knob hovered, or the modulator's step view or Depth) the band the pattern can reach. */
class ModulationRings
{
public:
    struct View
    {
        std::function<juce::Slider*(const juce::String& parameterId)> knobFor;
        int selectedModulator = 0;
        bool editorHovered = false; // the step view or the Depth knob is under the mouse
    };

    /** Brings every ring up to date; writes a property, and repaints its knob, only when the value changes.
        Returns the number of knobs repainted. */
    int update (FerruleAudioProcessor&, const BlendModeRow& mode, const View&);

    juce::Slider* decoratedKnob (int k) const noexcept { return decorated[(size_t) k]; }

private:
    std::array<juce::Slider*, 12> decorated {};
};

} // namespace tinplate
