#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "RenderOptions.h"

#include <optional>
#include <utility>
#include <vector>

namespace tinplate::render
{

struct RenderResult
{
    float peakDb = -200.0f, rmsDb = -200.0f;
    double realTimeFactor = 0.0; // seconds of audio per CPU second of the rendering thread
    double audioSeconds = 0.0;
    int latencySamples = 0;
    double tailSeconds = 0.0;   // rendered past the end of the input
    bool tailCapped = false;    // --tail auto stopped at its cap before the output fell quiet
    int64_t clippedSamples = 0; // samples beyond full scale in an integer output file
    unsigned int outputBits = 0;
};

/** Applies the starting point (the preset, or every default with --init), then the mode and --set values to a
    processor; returns an error line on failure. */
std::optional<juce::String> applySettings (juce::AudioProcessor& processor, const RenderOptions& options);

/** Renders input through the processor, block by block under a playing host clock, latency-compensated:
    the output has the input's length plus the tail asked for, with the first reported-latency samples
    dropped and silence fed in after the input. */
juce::AudioBuffer<float> renderBuffer (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                       double sampleRate, int blockSize, double bpm, RenderResult& result,
                                       const TailOptions& tail = {});

/** The whole job: read, render, write. Returns an error line on failure. */
std::optional<juce::String> runRender (const RenderOptions& options, RenderResult& result);

/** One file through a fresh processor set up by the options: read, render, write. Returns an error line
    naming the input or output on failure. */
std::optional<juce::String> renderFile (const RenderOptions& options, const juce::String& inputPath,
                                        const juce::String& outputPath, RenderResult& result);

/** The line printed for a finished render. */
juce::String resultLine (const juce::String& outputPath, const RenderResult& result);

/** Warnings about a finished render (clipped samples, a tail cut at its cap), one per line; empty when none. */
juce::String warningLines (const juce::String& outputPath, const RenderResult& result);

/** Samples of a buffer beyond full scale, which an integer file cannot hold. */
int64_t countClipped (const juce::AudioBuffer<float>& buffer);

juce::String listModes();
juce::String listParameters();

/** Reads a WAV file; returns an error line on failure. */
std::optional<juce::String> readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate,
                                     unsigned int& bitsPerSample);

/** Writes a WAV file; returns an error line on failure. */
std::optional<juce::String> writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                                      unsigned int bitsPerSample);

/** Peak and RMS of a buffer in dBFS (-200 for silence). */
std::pair<float, float> levelsDb (const juce::AudioBuffer<float>& buffer);

} // namespace tinplate::render
