/*
 * Picks and lists presets for the renderer, and builds a loudness report over the factory presets.
 * runPresetReport reads every input through loadLoop, which turns it into a stereo buffer scaled
 * to a fixed peak. For each factory preset it then renders each loop through renderBuffer on a
 * fresh processor and compares the output energy with the dry energy in dB. Rows are laid out in
 * fixed-width columns by padded. A preset passes when its combined level change stays within
 * kToleranceDb and its peak stays below 0 dBFS.
 */
#include "PresetReport.h"

#include "plugin/PluginProcessor.h"

#include <cmath>

namespace tinplate::render
{
namespace
{
// Every input is scaled so its loudest sample sits at this level, so all presets are compared on
// inputs with the same peak.
constexpr float kInputPeakDb = -12.0f;
constexpr float kToleranceDb = 4.0f;

struct Loop
{
    juce::String name;
    juce::AudioBuffer<float> audio; // two channels at the report's input level
    double sampleRate = 44100.0;
    unsigned int bits = 16;
    // Sum of squares of the scaled dry loop over both channels; each render's energy is compared
    // against it.
    double drySquares = 0.0;
    int64_t count = 0;
};

double sumOfSquares (const juce::AudioBuffer<float>& buffer)
{
    double sum = 0.0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
    return sum;
}

float ratioDb (double squares, double drySquares)
{
    // This is an energy ratio, hence 10 rather than 20 times the log: output energy twice the dry
    // energy gives +3.0 dB. Silence on either side gives -200 rather than an infinite or undefined
    // value.
    return drySquares > 0.0 && squares > 0.0 ? (float) (10.0 * std::log10 (squares / drySquares)) : -200.0f;
}

/** Left-aligned in a column, cut short so at least one space separates it from the next. */
juce::String padded (const juce::String& text, int width)
{
    // Keeps at most width - 1 characters: with width 4, Preset becomes Pre plus one space, and #
    // becomes # plus three spaces.
    const auto cut = text.substring (0, width - 1);
    return cut + juce::String::repeatedString (" ", width - cut.length());
}

juce::String signedDb (float db)
{
    return (db >= 0.0f ? "+" : "") + juce::String (db, 1);
}

/** The input as the renderer feeds it (two channels, the last one repeated), scaled to the report level. */
std::optional<juce::String> loadLoop (const juce::File& file, Loop& loop)
{
    juce::AudioBuffer<float> raw;
    if (auto error = readWav (file, raw, loop.sampleRate, loop.bits))
        return "cannot read input \"" + file.getFullPathName() + "\": " + *error;

    loop.name = file.getFileNameWithoutExtension();
    loop.audio.setSize (2, raw.getNumSamples());
    for (int ch = 0; ch < 2; ++ch)
        loop.audio.copyFrom (ch, 0, raw, std::min (ch, raw.getNumChannels() - 1), 0, raw.getNumSamples());

    const float peak = loop.audio.getMagnitude (0, loop.audio.getNumSamples());
    // A silent input is refused before scaling, because the gain below divides by the peak.
    if (peak <= 0.0f)
        return "input \"" + file.getFullPathName() + "\" is silent";
    // For example, a peak of 0.5 is multiplied by about 0.251 / 0.5, which brings it to -12 dBFS.
    loop.audio.applyGain (juce::Decibels::decibelsToGain (kInputPeakDb) / peak);
    loop.drySquares = sumOfSquares (loop.audio);
    loop.count = (int64_t) loop.audio.getNumSamples() * 2;
    return std::nullopt;
}
} // namespace

std::optional<juce::String> applyPresetByName (FerruleAudioProcessor& processor, const juce::String& name)
{
    const auto& records = processor.presetStore().combined();
    for (int i = 0; i < (int) records.size(); ++i)
        if (records[(size_t) i].name == name)
        {
            processor.presetStore().load (i);
            return std::nullopt;
        }
    return "unknown preset \"" + name + "\" (see --list-presets)";
}

juce::String listPresets()
{
    FerruleAudioProcessor processor;
    juce::String text;
    const auto& records = processor.presetStore().combined();
    for (size_t i = 0; i < records.size(); ++i)
        text << (int) i << "\t" << records[i].name << "\t" << (records[i].factory ? "factory" : "user") << "\t"
             << records[i].preset["mode"].toString() << "\n";
    return text;
}

std::optional<juce::String> runPresetReport (const RenderOptions& options, juce::String& table)
{
    std::vector<Loop> loops ((size_t) options.reportInputs.size());
    for (int i = 0; i < options.reportInputs.size(); ++i)
        if (auto error = loadLoop (juce::File::getCurrentWorkingDirectory().getChildFile (options.reportInputs[i]),
                                   loops[(size_t) i]))
            return error;

    juce::File outDir;
    if (options.outDir.isNotEmpty())
    {
        outDir = juce::File::getCurrentWorkingDirectory().getChildFile (options.outDir);
        if (! outDir.createDirectory())
            return "cannot create \"" + options.outDir + "\"";
    }

    table << padded ("#", 4) << padded ("Preset", 18) << padded ("Mode", 21);
    for (const auto& loop : loops)
        table << padded (loop.name, 15);
    table << padded ("Both", 10) << padded ("Peak", 12) << "\n";

    // Only factory presets are reported; p runs over factoryCount indices of the combined list.
    const int presetCount = FerruleAudioProcessor (juce::File()).presetStore().factoryCount();
    int inside = 0;
    for (int p = 0; p < presetCount; ++p)
    {
        double squares = 0.0, drySquares = 0.0;
        float peakDb = -200.0f;
        juce::String row, presetName, modeName;

        for (const auto& loop : loops)
        {
            // A fresh processor for every preset and loop, so no state left by an earlier render
            // carries into the next.
            FerruleAudioProcessor processor { juce::File() };
            processor.presetStore().load (p);
            const auto& record = processor.presetStore().combined()[(size_t) p];
            presetName = record.name;
            modeName = record.preset["mode"].toString();

            RenderResult result;
            const auto output = renderBuffer (processor, loop.audio, loop.sampleRate, options.blockSize, options.bpm,
                                              result);
            const double loopSquares = sumOfSquares (output);
            squares += loopSquares;
            // Dry energy is summed per loop as well, so Both is the energy ratio over all loops
            // together, and longer loops weigh more than short ones.
            drySquares += loop.drySquares;
            peakDb = std::max (peakDb, result.peakDb);
            row << padded (signedDb (ratioDb (loopSquares, loop.drySquares)) + " dB", 15);

            if (outDir != juce::File())
                if (auto error = writeWav (outDir.getChildFile (loop.name + " - " + presetName + ".wav"), output,
                                           loop.sampleRate, loop.bits))
                    return "cannot write a render into \"" + options.outDir + "\": " + *error;
        }

        const float both = ratioDb (squares, drySquares);
        // Both conditions must hold: +3.5 dB with a -0.4 dBFS peak is ok, while +1.0 dB with a 0.2
        // dBFS peak is OUTSIDE.
        const bool ok = std::abs (both) <= kToleranceDb && peakDb < 0.0f;
        inside += ok ? 1 : 0;
        table << padded (juce::String (p), 4) << padded (presetName, 18) << padded (modeName, 21) << row
              << padded (signedDb (both) + " dB", 10) << padded (juce::String (peakDb, 1) + " dBFS", 12)
              << (ok ? "ok" : "OUTSIDE") << "\n";
    }
    table << inside << " of " << presetCount << " factory presets within +/-" << juce::String (kToleranceDb, 0)
          << " dB of the dry RMS with peaks below 0 dBFS (input at " << juce::String (kInputPeakDb, 0)
          << " dBFS peak)\n";
    return std::nullopt;
}

} // namespace tinplate::render
