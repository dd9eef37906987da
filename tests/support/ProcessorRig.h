#pragma once

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "support/Parameters.h"

#include <cmath>
#include <functional>

namespace tinplate::test
{

inline constexpr double kRigRate = 48000.0;

/** Every parameter at its default (which leaves every modulator off), as the render tool's --init does. */
inline void setDefaults (FerruleAudioProcessor& p)
{
    for (auto* parameter : p.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());
}

inline void setParameter (FerruleAudioProcessor& p, const char* parameterId, float value)
{
    setPlain (p.getParameterState(), parameterId, value);
}

inline void setMode (FerruleAudioProcessor& p, const char* modeName)
{
    const int index = registryIndexForName (modeName);
    ASSERT_GE (index, 0) << modeName;
    setParameter (p, id::mode, (float) index);
}

/** A stereo signal of n samples, both channels alike, sample i taken from f(i). */
inline juce::AudioBuffer<float> signal (int n, const std::function<float (int)>& f)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int i = 0; i < n; ++i)
        for (int ch = 0; ch < 2; ++ch)
            buffer.setSample (ch, i, f (i));
    return buffer;
}

inline juce::AudioBuffer<float> impulse (int n, int at = 0, float amplitude = 1.0f)
{
    return signal (n, [=] (int i) { return i == at ? amplitude : 0.0f; });
}

inline juce::AudioBuffer<float> sine (int n, double frequency, float amplitude = 0.5f, double rate = kRigRate)
{
    return signal (n, [=] (int i) { return amplitude * (float) std::sin (2.0 * M_PI * frequency * i / rate); });
}

/** Runs a signal through the processor block by block, as a host would; the output has the input's length.
    beforeBlock, when given, runs before each block with the index of its first sample. */
inline juce::AudioBuffer<float> render (FerruleAudioProcessor& p, const juce::AudioBuffer<float>& input, int blockSize,
                                        const std::function<void (int)>& beforeBlock = {}, bool bypassed = false)
{
    juce::AudioBuffer<float> output (2, input.getNumSamples());
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (int start = 0; start < input.getNumSamples(); start += blockSize)
    {
        const int n = std::min (blockSize, input.getNumSamples() - start);
        if (beforeBlock)
            beforeBlock (start);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
            view.copyFrom (ch, 0, input, ch, start, n);
        if (bypassed)
            p.processBlockBypassed (view, midi);
        else
            p.processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, start, view, ch, 0, n);
    }
    return output;
}

/** The index of the largest magnitude over both channels (the first of equals). */
inline int peakIndex (const juce::AudioBuffer<float>& b)
{
    int best = 0;
    float peak = -1.0f;
    for (int i = 0; i < b.getNumSamples(); ++i)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            if (std::abs (b.getSample (ch, i)) > peak)
            {
                peak = std::abs (b.getSample (ch, i));
                best = i;
            }
    return best;
}

/** The last sample, over both channels, whose magnitude is above level; -1 when none is. */
inline int lastAbove (const juce::AudioBuffer<float>& b, float level, int from = 0)
{
    for (int i = b.getNumSamples(); --i >= from;)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            if (! (std::abs (b.getSample (ch, i)) <= level))
                return i;
    return -1;
}

} // namespace tinplate::test
