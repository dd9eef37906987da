// Speed of the real processor, in seconds of audio processed per CPU second (real-time factor):
// 1. every selectable mode with default parameters, 48 kHz stereo, block 512 and 64;
// 2. every factory preset over the demo loops, block 512 and 64, and its cost relative to its mode alone
//    (the same preset with the modulators off and the chain neutral);
// 3. on request, one preset's cost split stage by stage, and the floors of the chain's arithmetic;
// 4. the time of one full repaint of the editor, flat and skinned, at 100 % and 200 %.
#include "BenchTiming.h"
#include "FloorBench.h"
#include "RepaintBench.h"
#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using tinplate::bench::median;
using tinplate::bench::threadCpuSeconds;

constexpr double kSampleRate = 48000.0;
constexpr double kSecondsPerRun = 3.0;

/** A busy, music-like test signal: a few partials with a pulsing envelope plus a little noise. */
juce::AudioBuffer<float> makeSignal (int length)
{
    juce::AudioBuffer<float> signal (2, length);
    juce::Random random (1234);
    for (int i = 0; i < length; ++i)
    {
        const double t = i / kSampleRate;
        const double pulse = 0.5 + 0.5 * std::sin (2.0 * M_PI * 2.0 * t);
        const double tone = std::sin (2.0 * M_PI * 110.0 * t) + 0.5 * std::sin (2.0 * M_PI * 331.0 * t)
                            + 0.25 * std::sin (2.0 * M_PI * 1210.0 * t);
        for (int ch = 0; ch < 2; ++ch)
            signal.setSample (ch, i, (float) (0.3 * pulse * tone + 0.02 * (random.nextFloat() * 2.0f - 1.0f)));
    }
    return signal;
}

struct Case
{
    const char* label;
    int modeIndex;
    int resolution; // -1: default
};

double measure (tinplate::FerruleAudioProcessor& processor, const Case& c, int blockSize,
                const juce::AudioBuffer<float>& signal)
{
    auto& state = processor.getParameterState();
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
            ranged->setValueNotifyingHost (ranged->getDefaultValue());
    auto* mode = state.getParameter (tinplate::id::mode);
    mode->setValueNotifyingHost (mode->convertTo0to1 ((float) c.modeIndex));
    if (c.resolution >= 0)
    {
        auto* res = state.getParameter (tinplate::id::resolution);
        res->setValueNotifyingHost (res->convertTo0to1 ((float) c.resolution));
    }

    processor.setRateAndBufferSizeDetails (kSampleRate, blockSize);
    processor.prepareToPlay (kSampleRate, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    const int length = signal.getNumSamples();

    double best = 0.0;
    for (int run = 0; run < 3; ++run)
    {
        const double start = threadCpuSeconds();
        for (int offset = 0; offset + blockSize <= length; offset += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, signal, ch, offset, blockSize);
            processor.processBlock (block, midi);
        }
        const double cpu = std::max (1e-9, threadCpuSeconds() - start);
        best = std::max (best, (length / kSampleRate) / cpu);
    }
    return best;
}

/** A host clock that is always playing, so synced modulators move as they do in a session. */
class PlayingHead final : public juce::AudioPlayHead
{
public:
    explicit PlayingHead (double rate) : sampleRate (rate) {}

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSamples (position);
        info.setPpqPosition ((double) position / sampleRate * 2.0);
        info.setIsPlaying (true);
        return info;
    }

    void advance (int samples) noexcept { position += samples; }

private:
    double sampleRate;
    int64_t position = 0;
};

struct Loop
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
};

std::vector<Loop> readLoops (const juce::File& folder)
{
    std::vector<Loop> loops;
    juce::WavAudioFormat wav;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(),
                                                                              true));
        if (reader == nullptr || reader->lengthInSamples <= 0)
            continue;
        Loop loop;
        loop.sampleRate = reader->sampleRate;
        loop.audio.setSize (2, (int) reader->lengthInSamples);
        reader->read (&loop.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        loops.push_back (std::move (loop));
    }
    return loops;
}

using Overrides = std::vector<std::pair<const char*, float>>;

/** The settings that make a preset its mode alone: modulators off, chain neutral. */
const Overrides& modeAloneOverrides()
{
    static const Overrides neutral { { tinplate::id::modsEnabled, 0.0f },
                                     { tinplate::id::heat, 0.0f },
                                     { tinplate::id::dynamics, 0.0f },
                                     { tinplate::id::fxLowCut, 20.0f },
                                     { tinplate::id::fxHiCut, 20000.0f } };
    return neutral;
}

/** Applies factory preset p, then the given parameter values over it. */
void setUpPreset (tinplate::FerruleAudioProcessor& processor, int p, const Overrides& overrides)
{
    processor.presetStore().load (p);
    auto& state = processor.getParameterState();
    for (const auto& [id, value] : overrides)
    {
        auto* parameter = state.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
}

/** One run over every loop from a freshly prepared processor state: the real-time factor. */
double runPreset (int p, const Overrides& overrides, int blockSize, const std::vector<Loop>& loops)
{
    double cpu = 0.0, seconds = 0.0;
    for (const auto& loop : loops)
    {
        tinplate::FerruleAudioProcessor processor { juce::File() };
        setUpPreset (processor, p, overrides);
        PlayingHead head (loop.sampleRate);
        processor.setPlayHead (&head);
        processor.setRateAndBufferSizeDetails (loop.sampleRate, blockSize);
        processor.prepareToPlay (loop.sampleRate, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        const int length = loop.audio.getNumSamples();

        const double start = threadCpuSeconds();
        for (int offset = 0; offset + blockSize <= length; offset += blockSize)
        {
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, loop.audio, ch, offset, blockSize);
            processor.processBlock (block, midi);
            head.advance (blockSize);
        }
        cpu += threadCpuSeconds() - start;
        seconds += (length / blockSize) * blockSize / loop.sampleRate;
        processor.setPlayHead (nullptr);
    }
    return seconds / std::max (1e-9, cpu);
}

constexpr int kPresetRuns = 7;

/** A preset's real-time factors, as it is and as its mode alone, at block 512 and 64 (the best of seven runs
    each), and its cost over the mode alone: the median of the seven runs' ratios, each taken between a run
    of the preset and the run of its mode alone right after it. This machine's speed changes within
    seconds; two runs side by side mostly share one speed, while the best of each side may not. */
struct PresetSpeeds
{
    double at512 = 0.0, at64 = 0.0, alone512 = 0.0, alone64 = 0.0, cost512 = 0.0, cost64 = 0.0;
};

PresetSpeeds measurePreset (int p, const std::vector<Loop>& loops)
{
    PresetSpeeds best;
    std::vector<double> costs512, costs64;
    for (int run = 0; run < kPresetRuns; ++run)
    {
        const double at512 = runPreset (p, {}, 512, loops), alone512 = runPreset (p, modeAloneOverrides(), 512, loops);
        const double at64 = runPreset (p, {}, 64, loops), alone64 = runPreset (p, modeAloneOverrides(), 64, loops);
        best.at512 = std::max (best.at512, at512);
        best.alone512 = std::max (best.alone512, alone512);
        best.at64 = std::max (best.at64, at64);
        best.alone64 = std::max (best.alone64, alone64);
        costs512.push_back (alone512 / at512);
        costs64.push_back (alone64 / at64);
    }
    best.cost512 = median (costs512);
    best.cost64 = median (costs64);
    return best;
}

void presetTable (const juce::String& filter)
{
    const auto loops = readLoops (juce::File::getCurrentWorkingDirectory().getChildFile ("samples"));
    if (loops.empty())
    {
        std::printf ("\nNo demo loops in samples/: run from the source folder for the preset table.\n");
        return;
    }

    tinplate::FerruleAudioProcessor names { juce::File() };
    const auto& records = names.presetStore().combined();
    const int count = names.presetStore().factoryCount();

    std::printf ("\nReal-time factor of every factory preset over the %d demo loops (higher is faster); cost is the\n"
                 "preset's CPU time over its mode alone (modulators off, chain neutral), at block 512 and 64\n",
                 (int) loops.size());
    std::printf ("%-18s %-20s %10s %10s %10s %10s %8s %8s\n", "preset", "mode", "512", "64", "alone 512", "alone 64",
                 "cost 512", "cost 64");
    double worst = 0.0;
    juce::String worstName;
    for (int p = 0; p < count; ++p)
    {
        const auto& record = records[(size_t) p];
        if (filter.isNotEmpty() && ! record.name.contains (filter))
            continue;
        const auto [at512, at64, alone512, alone64, cost512, cost64] = measurePreset (p, loops);
        std::printf ("%-18s %-20s %9.1fx %9.1fx %9.1fx %9.1fx %7.2fx %7.2fx\n", record.name.toRawUTF8(),
                     record.preset["mode"].toString().toRawUTF8(), at512, at64, alone512, alone64, cost512, cost64);
        std::fflush (stdout);
        if (cost512 > worst)
        {
            worst = cost512;
            worstName = record.name;
        }
    }
    if (worstName.isNotEmpty())
        std::printf ("Highest cost at block 512: %s, %.2fx its mode alone\n", worstName.toRawUTF8(), worst);
}

/** Where one preset's cost over its mode alone goes: the preset with its modulators off, then each chain
    stage taken out in turn from that, and with the modulators on over a neutral chain. Seven runs, every
    variant measured in turn within each run, each right before a run of the mode alone. */
void splitTable (const juce::String& filter)
{
    const auto loops = readLoops (juce::File::getCurrentWorkingDirectory().getChildFile ("samples"));
    if (loops.empty() || filter.isEmpty())
    {
        std::printf (
            "The split table needs a preset name and the demo loops in samples/ (run from the source folder).\n");
        return;
    }
    using namespace tinplate;
    const Overrides still { { id::modsEnabled, 0.0f } };
    auto without = [&] (const char* parameter, float neutral) {
        auto overrides = still;
        overrides.push_back ({ parameter, neutral });
        return overrides;
    };
    auto modsOverNeutralChain = modeAloneOverrides();
    modsOverNeutralChain.erase (modsOverNeutralChain.begin());
    const std::pair<const char*, Overrides> common[] = {
        { "as set", {} },
        { "modulators off", still },
        { "modulators off, heat 0", without (id::heat, 0.0f) },
        { "modulators off, dynamics 0", without (id::dynamics, 0.0f) },
        { "modulators off, low cut open", without (id::fxLowCut, 20.0f) },
        { "modulators off, high cut open", without (id::fxHiCut, 20000.0f) },
        { "modulators on, chain neutral", modsOverNeutralChain },
        { "mode alone", modeAloneOverrides() },
    };

    FerruleAudioProcessor names { juce::File() };
    const auto& records = names.presetStore().combined();
    for (int p = 0; p < names.presetStore().factoryCount(); ++p)
    {
        if (! records[(size_t) p].name.contains (filter))
            continue;
        std::vector<std::pair<juce::String, Overrides>> variants (std::begin (common), std::end (common));
        // And each modulator the preset uses, taken out alone.
        names.presetStore().load (p);
        for (int d = 0; d < kNumModulators; ++d)
        {
            const auto* on = modControlId (d, ModControl::on);
            if (names.getParameterState().getRawParameterValue (on)->load() > 0.5f)
                variants.insert (variants.end() - 1,
                                 { juce::String ("without the ") + destinationName (d) + " modulator",
                                   Overrides { { on, 0.0f } } });
        }
        // Every variant's run is followed by one of the mode alone; its cost is the median of those ratios.
        const int numVariants = (int) variants.size();
        std::vector<double> at512 ((size_t) numVariants), at64 ((size_t) numVariants);
        std::vector<std::vector<double>> costs512 ((size_t) numVariants), costs64 ((size_t) numVariants);
        const auto& alone = variants.back().second;
        for (int run = 0; run < kPresetRuns; ++run)
            for (int v = 0; v < numVariants; ++v)
            {
                const auto& overrides = variants[(size_t) v].second;
                for (const int block : { 512, 64 })
                {
                    const double factor = runPreset (p, overrides, block, loops);
                    const double aloneFactor = v == numVariants - 1 ? factor : runPreset (p, alone, block, loops);
                    auto& best = block == 512 ? at512[(size_t) v] : at64[(size_t) v];
                    best = std::max (best, factor);
                    (block == 512 ? costs512 : costs64)[(size_t) v].push_back (aloneFactor / factor);
                }
            }
        std::printf ("\n%s: real-time factor (best of %d) and cost over the mode alone (median of the runs' ratios),\n"
                     "block 512 and 64\n",
                     records[(size_t) p].name.toRawUTF8(), kPresetRuns);
        for (int v = 0; v < numVariants; ++v)
            std::printf ("  %-40s %9.1fx %9.1fx %7.2fx %7.2fx\n", variants[(size_t) v].first.toRawUTF8(),
                         at512[(size_t) v], at64[(size_t) v], median (costs512[(size_t) v]),
                         median (costs64[(size_t) v]));
    }
}

} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // An optional argument keeps only the rows whose label contains it (for profiling one mode or preset);
    // a second one picks a table: "modes", "presets" or "repaint", or "split" (one preset's cost, stage by stage)
    // or "floors" (what the chain's arithmetic costs at the least).
    const juce::String filter = argc > 1 ? juce::String (argv[1]) : juce::String();
    const juce::String table = argc > 2 ? juce::String (argv[2]) : juce::String();
    const auto signal = makeSignal ((int) (kSampleRate * kSecondsPerRun));

    std::vector<Case> cases;
    for (int i = 0; i < tinplate::kNumRegistryModes; ++i)
        cases.push_back ({ tinplate::kBlendModeRegistry[i].name, i, -1 });
    cases.push_back ({ "Vocoder (resolution 3)", tinplate::registryIndexForName ("Vocoder"), 3 });
    cases.push_back ({ "Distorted Vocoder (resolution 10)", tinplate::registryIndexForName ("Distorted Vocoder"), 10 });

    std::printf ("Real-time factor, 48 kHz stereo, default parameters (higher is faster)\n");
    std::printf ("%-36s %12s %12s %10s\n", "mode", "block 512", "block 64", "64 / 512");
    for (const auto& c : cases)
    {
        if (table.isNotEmpty() && table != "modes")
            break;
        if (filter.isNotEmpty() && ! juce::String (c.label).contains (filter))
            continue;
        tinplate::FerruleAudioProcessor processor;
        const double at512 = measure (processor, c, 512, signal);
        const double at64 = measure (processor, c, 64, signal);
        std::printf ("%-36s %11.1fx %11.1fx %9.0f%%\n", c.label, at512, at64, 100.0 * at64 / at512);
        std::fflush (stdout);
    }
    if (table.isEmpty() || table == "presets")
        presetTable (filter);
    if (table == "split")
        splitTable (filter);
    if (table == "floors")
        tinplate::bench::printFloorTimes();
    if (table.isEmpty() || table == "repaint")
        tinplate::bench::printRepaintTimes();
    return 0;
}
