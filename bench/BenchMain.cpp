// Real-time factor of every selectable mode: seconds of 48 kHz stereo audio processed per CPU second,
// through the real processor with default parameters, at block 512 and block 64.
#include "RepaintBench.h"
#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace
{
constexpr double kSampleRate = 48000.0;
constexpr double kSecondsPerRun = 3.0;

double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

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
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // An optional argument keeps only the rows whose label contains it (for profiling one mode).
    const juce::String filter = argc > 1 ? juce::String (argv[1]) : juce::String();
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
        if (filter.isNotEmpty() && ! juce::String (c.label).contains (filter))
            continue;
        tinplate::FerruleAudioProcessor processor;
        const double at512 = measure (processor, c, 512, signal);
        const double at64 = measure (processor, c, 64, signal);
        std::printf ("%-36s %11.1fx %11.1fx %9.0f%%\n", c.label, at512, at64, 100.0 * at64 / at512);
        std::fflush (stdout);
    }
    if (filter.isEmpty() || filter == "repaint")
        tinplate::bench::printRepaintTimes();
    return 0;
}
