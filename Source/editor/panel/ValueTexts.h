#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

/** Status-line value text of a tone, dynamics, mix or level control ("Low Cut: 120 Hz"); empty for other IDs. */
juce::String chainValueText (const juce::String& parameterId, double value);

/** Text suffix of the unit a knob's own value text carries. */
juce::String unitSuffixFor (const juce::String& parameterId);

} // namespace tinplate
