#pragma once

#include "plugin/PluginProcessor.h"
#include "support/Parameters.h"

namespace tinplate::testing
{

/** A processor with no user preset file, so tests never read or write the user's own presets. */
struct TestProcessor : FerruleAudioProcessor
{
    TestProcessor() : FerruleAudioProcessor (juce::File()) {}
};

inline void setParam (FerruleAudioProcessor& processor, int index, float value)
{
    tinplate::test::setPlain (processor.getParameterTable().parameter (index), value);
}

inline float rawParam (const FerruleAudioProcessor& processor, int index)
{
    return processor.getParameterTable().raw (index);
}

/** Every parameter at its default and every step 0, whatever the instance started on. */
inline void resetSound (FerruleAudioProcessor& processor)
{
    for (int i = 0; i < param::count; ++i)
    {
        auto& parameter = processor.getParameterTable().parameter (i);
        parameter.setValueNotifyingHost (parameter.getDefaultValue());
    }
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            processor.setStep (d, s, 0.0f);
}

/** A host play head whose position the test sets. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::AudioPlayHead::PositionInfo info;
    bool hasPosition = true;

    juce::Optional<juce::AudioPlayHead::PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};
        return info;
    }

    void set (double ppq, double bpm, bool playing, int numerator = 4, int denominator = 4)
    {
        info.setPpqPosition (ppq);
        info.setBpm (bpm);
        info.setIsPlaying (playing);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, denominator });
    }
};

} // namespace tinplate::testing
