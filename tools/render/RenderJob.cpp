/*
 * Turns one WAV file into a processed WAV file and supplies helpers that the batch and report code
 * share. renderFile builds a fresh processor, applies the command-line settings, reads the input
 * and passes it to renderBuffer, then writes the output. renderBuffer feeds fixed-size blocks
 * under a simulated playing host clock, drops the reported latency and lets the sound ring out
 * into a tail. It fills a RenderResult with levels, latency, tail length and speed, which
 * resultLine and warningLines turn into text.
 */
#include "RenderJob.h"

#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginProcessor.h"
#include "PresetReport.h"

#include <cmath>
#include <ctime>

namespace tinplate::render
{
namespace
{
/** A host clock that is always playing and advances with every block. */
class SimulatedPlayHead final : public juce::AudioPlayHead
{
public:
    SimulatedPlayHead (double bpmToUse, double rate) : bpm (bpmToUse), sampleRate (rate) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (samplePosition);
        info.setTimeInSeconds ((double) samplePosition / sampleRate);
        // The position in quarter notes is seconds times beats per second: 44100 samples at 44100
        // Hz and 120 bpm give 2.0.
        info.setPpqPosition ((double) samplePosition / sampleRate * bpm / 60.0);
        info.setIsPlaying (true);
        return info;
    }

    // Called once after each processed block, so the next getPosition reports where the following
    // block starts.
    void advance (int samples) noexcept { samplePosition += samples; }

private:
    double bpm, sampleRate;
    int64_t samplePosition = 0;
};

float toDb (double gain)
{
    // This is an amplitude ratio, so it uses 20 times the log: 0.5 gives about -6.0 dB, and zero
    // or a negative value gives -200.
    return gain > 0.0 ? (float) (20.0 * std::log10 (gain)) : -200.0f;
}

/** CPU time of the calling thread: a render's speed stays meaningful while other renders share the cores. */
double threadCpuSeconds() noexcept
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

juce::String rangeText (const juce::RangedAudioParameter& p)
{
    const auto& r = p.getNormalisableRange();
    return juce::String (r.start) + " .. " + juce::String (r.end);
}
} // namespace

std::optional<juce::String> applySettings (juce::AudioProcessor& processor, const RenderOptions& options)
{
    auto* tinplateProcessor = dynamic_cast<FerruleAudioProcessor*> (&processor);
    jassert (tinplateProcessor != nullptr);
    auto& state = tinplateProcessor->getParameterState();

    // init takes precedence over a preset name: when both are given, the preset is never applied.
    if (options.init)
    {
        // Every modulator's own switch defaults to off, so the defaults leave the modulators off.
        for (auto* p : tinplateProcessor->getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());
    }
    else if (options.presetName.isNotEmpty())
    {
        if (auto error = applyPresetByName (*tinplateProcessor, options.presetName))
            return error;
    }

    // The mode and individual settings are applied after the preset or the defaults, so they
    // override what those set.
    if (options.modeName.isNotEmpty())
    {
        const int index = registryIndexForName (options.modeName);
        if (index < 0)
            return "unknown mode \"" + options.modeName + "\" (see --list-modes)";
        auto* mode = state.getParameter (id::mode);
        // The mode parameter holds the registry index, which is converted to its normalised value
        // here.
        mode->setValueNotifyingHost (mode->convertTo0to1 ((float) index));
    }

    for (const auto& [paramId, value] : options.settings)
    {
        auto* p = state.getParameter (paramId);
        if (p == nullptr)
            return "unknown parameter ID \"" + paramId + "\" (see --list-params)";
        const auto& range = p->getNormalisableRange();
        // Values are checked in the parameter's own units. An out-of-range value fails the whole
        // call rather than being clamped, and settings applied before it stay applied.
        if (value < range.start || value > range.end)
            return "value " + juce::String (value) + " for " + paramId + " is outside " + rangeText (*p);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }
    return std::nullopt;
}

juce::AudioBuffer<float> renderBuffer (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                       double sampleRate, int blockSize, double bpm, RenderResult& result,
                                       const TailOptions& tail)
{
    const int length = input.getNumSamples();
    const int channels = 2;
    SimulatedPlayHead playHead (bpm, sampleRate);
    processor.setPlayHead (&playHead);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    // An automatic tail ends once the output has been quiet for a while (counting the input's own end),
    // never before the input does, and at the cap at the latest.
    const double tailLimit = tail.automatic ? TailOptions::kCapSeconds : tail.seconds;
    // The buffer holds the input plus the longest tail allowed: 2 s of input at 48 kHz with a 5 s
    // limit gives 336000 samples.
    const int capacity = length + (int) std::round (tailLimit * sampleRate);
    const float quietLevel = juce::Decibels::decibelsToGain (TailOptions::kQuietDb);
    // At least one sample, so even a zero quiet time needs one quiet sample to end the render.
    const int quietNeeded = std::max (1, (int) std::round (TailOptions::kQuietSeconds * sampleRate));
    int quietRun = 0;
    int end = capacity;

    juce::AudioBuffer<float> output (channels, capacity);
    output.clear();
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer midi;

    int consumed = 0, latency = -1, written = 0;
    const double cpuStart = threadCpuSeconds();
    // The latency is unknown until a block has run, so at least one block is always processed;
    // after that, blocks continue until output is written up to end.
    while (latency < 0 || written < end)
    {
        const int n = blockSize;
        for (int ch = 0; ch < channels; ++ch)
        {
            const int source = std::min (ch, input.getNumChannels() - 1);
            block.clear (ch, 0, n);
            // Past the input's end the block stays silent, which feeds the processor zeros while
            // the latency and the tail are flushed out.
            const int available = juce::jlimit (0, n, length - consumed);
            if (available > 0 && source >= 0)
                block.copyFrom (ch, 0, input, source, consumed, available);
        }
        consumed += n;

        processor.processBlock (block, midi);
        playHead.advance (n);

        if (latency < 0)
            latency = processor.getLatencySamples();

        // Drop the first `latency` samples of the processed stream.
        const int streamStart = consumed - n;
        for (int i = 0; i < n; ++i)
        {
            // The output position is the stream position minus the latency: with a latency of 64
            // and blocks of 512, the first block fills outputs 0 to 447 and its first 64 samples
            // are dropped.
            const int target = streamStart + i - latency;
            if (target < 0 || target >= end)
                continue;
            float level = 0.0f;
            for (int ch = 0; ch < channels; ++ch)
            {
                const float x = block.getSample (ch, i);
                output.setSample (ch, target, x);
                level = std::max (level, std::abs (x));
            }
            // Counts consecutive samples whose louder channel is below the quiet level; one louder
            // sample resets the count to zero.
            quietRun = level < quietLevel ? quietRun + 1 : 0;
            // The quiet run may have begun before the input ended. end is set at most once,
            // because every later sample lies beyond it and is skipped.
            if (tail.automatic && quietRun >= quietNeeded && target + 1 >= length)
                end = target + 1;
        }
        written = std::max (written, consumed - latency);
    }
    // Copying blocks in and out is a small part of the loop; the factor is the whole loop's.
    const double cpuSeconds = threadCpuSeconds() - cpuStart;

    processor.releaseResources();
    // The play head is a local object, so it is detached here before the function returns.
    processor.setPlayHead (nullptr);
    // Shrinks the buffer to end while keeping its contents, which drops the unused tail capacity.
    output.setSize (channels, end, true);

    const auto [peakDb, rmsDb] = levelsDb (output);
    result.peakDb = peakDb;
    result.rmsDb = rmsDb;
    result.latencySamples = latency;
    result.audioSeconds = (double) end / sampleRate;
    result.tailSeconds = (double) (end - length) / sampleRate;
    // Capped means the automatic tail reached the cap while the output had not yet stayed quiet
    // long enough.
    result.tailCapped = tail.automatic && end == capacity && quietRun < quietNeeded;
    // Measured against all samples fed in, including the silent padding after the input: 10 s fed
    // in 0.5 CPU seconds gives 20.0x.
    result.realTimeFactor = cpuSeconds > 0.0 ? ((double) consumed / sampleRate) / cpuSeconds : 0.0;
    return output;
}

int64_t countClipped (const juce::AudioBuffer<float>& buffer)
{
    int64_t count = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const float* samples = buffer.getReadPointer (ch);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            count += std::abs (samples[i]) > 1.0f ? 1 : 0;
    }
    return count;
}

std::pair<float, float> levelsDb (const juce::AudioBuffer<float>& buffer)
{
    double peak = 0.0, sum = 0.0;
    const int n = buffer.getNumSamples(), channels = buffer.getNumChannels();
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const double x = buffer.getSample (ch, i);
            peak = std::max (peak, std::abs (x));
            sum += x * x;
        }
    // max(1, ...) keeps an empty buffer from dividing by zero; its RMS then reports -200.
    const double count = (double) std::max (1, n * channels);
    return { toDb (peak), toDb (std::sqrt (sum / count)) };
}

std::optional<juce::String> runRender (const RenderOptions& options, RenderResult& result)
{
    return renderFile (options, options.inputPath, options.outputPath, result);
}

std::optional<juce::String> renderFile (const RenderOptions& options, const juce::String& inputPath,
                                        const juce::String& outputPath, RenderResult& result)
{
    const juce::File inputFile = juce::File::getCurrentWorkingDirectory().getChildFile (inputPath);
    const juce::File outputFile = juce::File::getCurrentWorkingDirectory().getChildFile (outputPath);

    FerruleAudioProcessor processor;
    // Settings are applied before the files are checked, so a bad option is reported even when the
    // input is also missing.
    if (auto error = applySettings (processor, options))
        return error;

    if (! inputFile.existsAsFile())
        return "cannot read input \"" + inputPath + "\": no such file";
    // This also catches two different paths that reach the same file through a link, when the
    // output already exists.
    if (inputFile == outputFile
        || (outputFile.existsAsFile() && inputFile.getLinkedTarget() == outputFile.getLinkedTarget()))
        return "refusing to overwrite the input file \"" + inputPath + "\" with the output";

    juce::AudioBuffer<float> input;
    double sampleRate = 0.0;
    unsigned int bits = 16;
    if (auto error = readWav (inputFile, input, sampleRate, bits))
        return "cannot read input \"" + inputPath + "\": " + *error;

    auto output = renderBuffer (processor, input, sampleRate, options.blockSize, options.bpm, result, options.tail);
    // Float output is written as 32-bit; otherwise the output keeps the input's bit depth, which
    // readWav has already limited to 16..24.
    result.outputBits = options.floatOutput ? 32u : bits;
    // A float file keeps values beyond full scale, so nothing is counted as clipped.
    result.clippedSamples = options.floatOutput ? 0 : countClipped (output);
    if (auto error = writeWav (outputFile, output, sampleRate, result.outputBits))
        return "cannot write output \"" + outputPath + "\"";
    return std::nullopt;
}

juce::String resultLine (const juce::String& outputPath, const RenderResult& result)
{
    return outputPath + ": peak " + juce::String (result.peakDb, 1) + " dBFS, RMS " + juce::String (result.rmsDb, 1)
           + " dBFS, latency " + juce::String (result.latencySamples) + " samples, "
           + juce::String (result.realTimeFactor, 1) + "x real time"
           + (result.tailSeconds > 0.0 ? ", tail " + juce::String (result.tailSeconds, 2) + " s" : juce::String());
}

juce::String warningLines (const juce::String& outputPath, const RenderResult& result)
{
    juce::String text;
    if (result.clippedSamples > 0)
        text << "warning: " << juce::String (result.clippedSamples) << " samples of " << outputPath
             << " clipped at full scale in the " << juce::String ((int) result.outputBits)
             << "-bit file; --float keeps them (or lower the output with --set outputVolDb=...)\n";
    if (result.tailCapped)
        text << "warning: the tail of " << outputPath << " stopped at " << juce::String (TailOptions::kCapSeconds, 0)
             << " s before the output fell below " << juce::String (TailOptions::kQuietDb, 0)
             << " dBFS (a feedback that does not die away?)\n";
    return text;
}

std::optional<juce::String> readWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate,
                                     unsigned int& bitsPerSample)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return juce::String ("not a WAV file");
    // The limit of 2^30 samples keeps the length within the int that the buffer takes.
    if (reader->lengthInSamples <= 0 || reader->numChannels < 1 || reader->lengthInSamples > (1 << 30))
        return juce::String ("empty or unsupported WAV");

    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    // 8-bit inputs come back as 16-bit and 32-bit ones as 24-bit, because the output keeps this
    // depth.
    bitsPerSample = (unsigned int) juce::jlimit (16, 24, (int) reader->bitsPerSample);
    return std::nullopt;
}

std::optional<juce::String> writeWav (const juce::File& file, const juce::AudioBuffer<float>& buffer, double sampleRate,
                                      unsigned int bitsPerSample)
{
    juce::WavAudioFormat wav;
    // Deleting first makes the new file start empty, because JUCE's file output stream appends to
    // an existing file.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr || stream->failedToOpen())
        return juce::String ("cannot open");
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (
        stream.get(), sampleRate, (unsigned int) buffer.getNumChannels(), (int) bitsPerSample, {}, 0));
    // When no writer is made, stream still owns the stream and frees it on return.
    if (writer == nullptr)
        return juce::String ("cannot create a WAV writer");
    stream.release(); // the writer owns the stream now
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples()))
        return juce::String ("write failed");
    return std::nullopt;
}

juce::String listModes()
{
    juce::String text;
    for (const auto& row : kBlendModeRegistry)
        text << row.name << " (" << row.category << ")\n";
    return text;
}

juce::String listParameters()
{
    FerruleAudioProcessor processor;
    juce::String text;
    for (int i = 0; i < param::count; ++i)
    {
        const auto& p = processor.getParameterTable().parameter (i);
        const auto& range = p.getNormalisableRange();
        text << p.getParameterID() << "\t" << p.getName (64) << "\t" << rangeText (p) << "\tdefault "
             << juce::String (range.convertFrom0to1 (p.getDefaultValue())) << "\t"
             << (p.isAutomatable() ? "automatable" : "not automatable") << "\n";
    }
    return text;
}

} // namespace tinplate::render
