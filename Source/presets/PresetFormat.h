#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

class PresetHost;

/** Preset key of modulator destination d ("Mix", "Tube", ... "Dial 1" ... "LowCut", "HiCut", "Volume"). */
const char* presetKeyForDestination (int destination) noexcept;

/** A step as a preset writes it: two decimals at most, trailing zeros dropped, "0" for anything that rounds
    below 0.005 in magnitude. */
juce::String formatStepValue (float value);

/** The current sound as a preset object, without "id" and "name". */
juce::var writePreset (const PresetHost& host);

/** Replaces the current sound with a preset: the mode first, then everything else from its defaults.
    Returns false, changing nothing, when the value is not an object. */
bool applyPreset (PresetHost& host, const juce::var& preset);

} // namespace tinplate
