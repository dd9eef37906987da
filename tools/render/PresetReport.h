#pragma once

#include "RenderJob.h"

namespace tinplate
{
class FerruleAudioProcessor;
}

namespace tinplate::render
{

/** Applies the first preset of the combined list (factory, then user) with exactly this name. */
std::optional<juce::String> applyPresetByName (FerruleAudioProcessor& processor, const juce::String& name);

/** Every preset of the combined list: index, name, factory or user, mode. */
juce::String listPresets();

/** Renders every factory preset over the inputs, each normalised to -12 dBFS peak, and prints the output RMS
    against the dry RMS and the output peak per preset. With options.outDir set, the renders are written there. */
std::optional<juce::String> runPresetReport (const RenderOptions& options, juce::String& table);

} // namespace tinplate::render
