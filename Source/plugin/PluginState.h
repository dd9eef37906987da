#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tinplate
{

class FerruleAudioProcessor;

/** The host state block: every parameter, the modulator steps, the preferences and the mode by name,
    as XML inside JUCE's binary wrapper. */
namespace PluginState
{
/** Property name of a step in the "StepSequencer" child: s0..s15, then m1s0..m11s15. */
juce::String stepPropertyName (int modulator, int step);

void save (FerruleAudioProcessor& processor, juce::MemoryBlock& destination);

/** Restores a saved block, migrating older states; false (and nothing changed) when the data is unreadable. */
bool restore (FerruleAudioProcessor& processor, const void* data, int sizeInBytes);
} // namespace PluginState

} // namespace tinplate
