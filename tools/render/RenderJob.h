#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>
#include <vector>

namespace tinplate::render
{

struct RenderOptions
{
    juce::String inputPath, outputPath;
    juce::String presetName;                             // empty: stay on the preset a new instance starts on
    juce::String modeName;                               // empty: keep the current mode
    std::vector<std::pair<juce::String, float>> settings; // --set ID=VALUE, in order
    int blockSize = 512;
    double bpm = 120.0;
    bool listModes = false, listParams = false, listPresets = false;
    bool presetReport = false;
    juce::String outDir;              // batch and --preset-report: where the renders go (none when empty)
    juce::StringArray reportInputs;   // --preset-report: the loops to render
    juce::StringArray batchInputs;    // --out-dir without --preset-report: one output per input
    int jobs = 0;                     // batch worker threads; 0: one per core
    bool floatOutput = false;         // --float: 32-bit float WAV instead of the input's bit depth
};

struct RenderResult
{
    float peakDb = -200.0f, rmsDb = -200.0f;
    double realTimeFactor = 0.0; // seconds of audio per CPU second of the rendering thread
    double audioSeconds = 0.0;
    int latencySamples = 0;
};

/** Parses the command line; returns an error line on failure. */
std::optional<juce::String> parseOptions (const juce::StringArray& args, RenderOptions& options);

/** Applies the preset, then the mode and --set values to a processor; returns an error line on failure. */
std::optional<juce::String> applySettings (juce::AudioProcessor& processor, const RenderOptions& options);

/** Renders input through the processor, block by block under a playing host clock, latency-compensated:
    the output has the input's length with the first reported-latency samples dropped and the tail flushed. */
juce::AudioBuffer<float> renderBuffer (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                       double sampleRate, int blockSize, double bpm, RenderResult& result);

/** The whole job: read, render, write. Returns an error line on failure. */
std::optional<juce::String> runRender (const RenderOptions& options, RenderResult& result);

/** One file through a fresh processor set up by the options: read, render, write. Returns an error line
    naming the input or output on failure. */
std::optional<juce::String> renderFile (const RenderOptions& options, const juce::String& inputPath,
                                        const juce::String& outputPath, RenderResult& result);

/** The line printed for a finished render. */
juce::String resultLine (const juce::String& outputPath, const RenderResult& result);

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
