#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "core/ParameterIds.h"

#include <array>
#include <atomic>

namespace tinplate
{

/** Every parameter resolved once, by registration index, so the audio thread reads raw values
    without string lookups. */
class ParameterTable
{
public:
    explicit ParameterTable (juce::AudioProcessorValueTreeState& state);

    float raw (int index) const noexcept { return rawValues[(size_t) index]->load (std::memory_order_relaxed); }
    juce::RangedAudioParameter& parameter (int index) const noexcept { return *parameters[(size_t) index]; }

private:
    std::array<std::atomic<float>*, param::count> rawValues {};
    std::array<juce::RangedAudioParameter*, param::count> parameters {};
};

/** Sets a parameter's normalised value as one complete host gesture (begin, value, end), so a host that
    writes automation records it as a user's edit. Message thread. */
inline void setNormalisedAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

} // namespace tinplate
