#pragma once

// What the host test's checks share: reporting, loading a bundle, finding parameters, feeding audio.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>

namespace host
{
inline int failures = 0;

inline void check (bool condition, const juce::String& what)
{
    std::cout << (condition ? "  ok   " : "  FAIL ") << what << std::endl;
    if (! condition)
        ++failures;
}

inline void pump (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

inline std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormat& format, const juce::String& path,
                                                        double sampleRate = 48000.0, int blockSize = 512)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, path);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        std::cout << "  load error: " << error << std::endl;
    return instance;
}

inline juce::AudioProcessorParameter* findByName (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName (128) == name)
            return p;
    return nullptr;
}

inline void prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize)
{
    plugin.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
}

/** A stereo sine fed block after block, with the checks every processed block must pass. */
struct SineFeed
{
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer midi;
    int64_t sample = 0;
    float peak = 0.0f;
    bool finite = true;

    explicit SineFeed (int maxBlock) : buffer (2, std::max (1, maxBlock)) {}

    /** Processes n samples; returns the block's largest absolute output (NaN counts as infinite). */
    float process (juce::AudioProcessor& plugin, int n, float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, n);
        for (int i = 0; i < n; ++i, ++sample)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, i, amplitude * std::sin (0.031f * (float) sample + 0.7f * (float) ch));
        plugin.processBlock (block, midi);
        float blockPeak = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const float y = block.getSample (ch, i);
                if (! std::isfinite (y))
                {
                    finite = false;
                    blockPeak = INFINITY;
                }
                else
                    blockPeak = std::max (blockPeak, std::abs (y));
            }
        peak = std::max (peak, blockPeak);
        return blockPeak;
    }
};

/** The loudest output the chain allows: a 0 dB soft-clip ceiling times +6 dB of volume. */
inline float loudestOutput()
{
    return std::pow (10.0f, 6.0f / 20.0f) * 1.0001f;
}

// Conformance checks of the VST3 bundle and of the LV2 plug-in picked by its URI.
void testConformance (const juce::String& vst3Bundle);
/** A/B's two sounds through a VST3 host's save and restore; parameterIds in registration order. */
void testCompareState (const juce::String& vst3Bundle, const juce::StringArray& parameterIds);
void testLv2 (const juce::String& lv2Bundle, const juce::String& uri);
// The latency, the tail and the dry timing as a VST3 host sees them.
void testTiming (const juce::String& vst3Bundle);
} // namespace host
