#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

/** Status-line value text of a tone, dynamics, mix or level control ("Low Cut: 120 Hz"); empty for other IDs. */
juce::String chainValueText (const juce::String& parameterId, double value);

/** Text suffix of the unit a knob's own value text carries. */
juce::String unitSuffixFor (const juce::String& parameterId);

/** Status-line value text of a mode dial ("Pitch: A2", "Delay: Off", "Rate 2: parked"); label is the dial's
    label as shown. */
juce::String modeDialValueText (const juce::String& parameterId, const juce::String& label, double value);

/** "Step 3: +0.50", with the Mix modulator's meaning of the value appended. */
juce::String stepMessage (int stepIndex, float value, bool mixModulator);

/** "Length: 3/2 bars" for a bars and a divider choice index. */
juce::String lengthMessage (int barsIndex, int divIndex);

/** A free rate in Hz: three decimals below 0.2 Hz, two from there. */
juce::String rateText (double hertz);

/** Next free rate from the stepper's arrows: finer steps at slow rates. */
double rateStep (double hertz, int direction);

} // namespace tinplate
