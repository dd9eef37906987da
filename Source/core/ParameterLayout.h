#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "core/ParameterIds.h"

namespace tinplate
{

/** The ID of the parameter at a registration index (0..207), or nullptr. */
const char* parameterIdAt (int index) noexcept;

/** Registration index of an ID, or -1. Linear scan: not for the audio thread. */
int parameterIndexOf (juce::StringRef parameterId) noexcept;

/** ID of modulator control `control` of destination d, e.g. ("modSync", 2) -> "modSync3". */
const char* modControlId (int destination, ModControl control) noexcept;
const char* modDepthId (int destination) noexcept;

/** Display name of destination d ("Mix", "Tube", ... "Volume"). */
const char* destinationName (int destination) noexcept;

/** Number the bars choice stands for (1, 2, 3, 4, 5, 6, 8, 12, 16); index above 8 counts as 1. */
int barsValueForChoice (int choiceIndex) noexcept;

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

} // namespace tinplate
