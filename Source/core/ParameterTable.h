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

} // namespace tinplate
