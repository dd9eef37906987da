#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace tinplate::test
{

/** Sets a parameter in its own units, as a host would (outside any gesture). */
inline void setPlain (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}

inline void setPlain (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, float value)
{
    auto* parameter = state.getParameter (parameterId);
    ASSERT_NE (parameter, nullptr) << parameterId;
    setPlain (*parameter, value);
}

} // namespace tinplate::test
