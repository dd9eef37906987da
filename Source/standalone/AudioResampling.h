#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace tinplate
{

/** The buffer converted from one sample rate to another with a windowed-sinc interpolator, so a file
    plays at its own pitch and speed on a device of another rate. Equal rates return a plain copy. */
juce::AudioBuffer<float> resampleBuffer (const juce::AudioBuffer<float>& buffer, double fromRate, double toRate);

} // namespace tinplate
