/*
 * Runs a feedback delay with a two-head pitch shifter inside the loop. On every sample, two read
 * heads half a window apart drift through a 60 ms window at a speed set by the pitch ratio. Their
 * pickups are crossfaded with sine gains and then passed through RepeatsLoopChannel's fixed tone
 * one-poles and soft clip before being written back with the dry input. Since shifted repeats come
 * round again, each pass is shifted again. The repeats feed a reverb that is mixed in after the
 * block. All channels share the write index, the delay and the shifter phase.
 */
#include "engine/modes/time/HelixMode.h"

#include "engine/modes/time/RunnableLineChannels.h"

#include <cmath>

namespace tinplate
{

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
} // namespace

void HelixMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    sampleRate = spec.sampleRate;
    const int numChannels = std::max (0, spec.numChannels);
    const int maxBlock = std::max (1, spec.maxBlockSize);
    // The window is 60 ms and at least 16 samples, which is 2880 samples at 48000 Hz.
    window = std::max (16, (int) std::ceil (0.06 * sampleRate));
    // The line holds a full window on top of the longest delay and one block.
    const int lineLength = window + maxBlock + (int) std::ceil (1.2 * sampleRate) + 8;

    channels.resize ((size_t) numChannels);
    for (auto& c : channels)
        c.line.setSize (lineLength);

    reverb.prepare (numChannels, maxBlock, sampleRate, 0.8f, 0.35f);
    glideCoefficient = 1.0 - std::exp (-1.0 / (0.03 * sampleRate));
    // The loop's tone is fixed: a 6500 Hz low-pass and a 70 Hz high-pass.
    lowPassCoefficient = (float) (1.0 - std::exp (-2.0 * pi * 6500.0 / sampleRate));
    highPassCoefficient = (float) (1.0 - std::exp (-2.0 * pi * 70.0 / sampleRate));

    // The phase is reset only here; clear leaves it running.
    phase = 0.0;
    clear();
    markClean();
}

void HelixMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const int numChannels = runnableLineChannels (call, channels);
    if (numChannels == 0)
        return;

    beginRun();

    const int numSamples = call.numSamples;
    const auto& s = settings.helix;
    const float drive = juce::jlimit (0.0f, 1.0f, s.hlxDrive / 100.0f);
    const float loopDrive = 1.0f + 11.0f * drive;
    const float outputGain = 1.0f + 1.6f * drive;
    const float space = juce::jlimit (0.0f, 1.0f, s.hlxSpace / 100.0f);
    // Feedback is capped at 0.95, below unity.
    const float feedback = juce::jlimit (0.0f, 0.95f, s.hlxFeedback / 100.0f);
    // Twelve semitones up gives ratio 2 and step -1: the delay shrinks by one sample per sample,
    // so a head reads two samples per sample, an octave up. At 0 semitones the step is 0 and there
    // is no shift.
    const double ratio = std::pow (2.0, juce::jlimit (-24.0f, 24.0f, s.hlxPitch) / 12.0);
    const RepeatsLoopShape shape { lowPassCoefficient, highPassCoefficient, loopDrive, feedback };

    const int lineLength = channels.front().line.size();
    const double w = (double) window;
    double target = juce::jlimit (20.0f, 1200.0f, s.hlxTime) * 0.001 * sampleRate;
    // Both shifter heads read up to a window beyond the delay.
    target = target < 4.0 ? 4.0 : std::min ((double) std::max (lineLength - window - numSamples - 4, 4), target);
    if (currentDelay < 0.0)
        currentDelay = target;

    const bool reverbOn = reverb.beginCall (space, numSamples);
    const float* const* in = call.input.getArrayOfReadPointers();
    float* const* out = call.output.getArrayOfWritePointers();
    const double step = 1.0 - ratio;
    const double halfWindow = 0.5 * w;

    for (int i = 0; i < numSamples; ++i)
    {
        // Two heads half a window apart sweep through the window with sine crossfades; the phase moves
        // before this sample's reads.
        phase += step;
        // These two checks keep the phase within [0, w) for steps of either sign.
        if (phase < 0.0)
            phase += w;
        if (phase >= w)
            phase -= w;

        // The glide uses a 30 ms time constant and, unlike DelayMode, has no per-sample cap.
        currentDelay += (target - currentDelay) * glideCoefficient;
        // The second head sits half a window from the first.
        const double second = phase < halfWindow ? phase + halfWindow : phase - halfWindow;
        // The gains satisfy gainA² + gainB² = 1, and each gain is zero at the wrap where its head
        // jumps across the window.
        const float gainA = (float) std::sin (pi * phase / w);
        const float gainB = (float) std::sin (pi * second / w);
        const double delayA = currentDelay + phase;
        const double delayB = currentDelay + second;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& c = channels[(size_t) ch];
            const float x = in[ch][i];
            const float m = gainA * c.line.readBehind (writeIndex, delayA)
                            + gainB * c.line.readBehind (writeIndex, delayB);
            const float repeats = outputGain * c.closeLoop (writeIndex, m, x, shape);
            out[ch][i] = x + repeats;
            if (reverbOn)
                reverb.feed (ch, i, repeats);
        }

        // The shared write index advances once, after every channel has written this sample.
        if (++writeIndex == lineLength)
            writeIndex = 0;
    }

    // The wet reverb output is added after the whole block has been processed.
    reverb.addTo (call.output, numChannels, numSamples, space);
}

void HelixMode::clear()
{
    // The shifter phase runs on: it only sets where the heads sit in their window.
    for (auto& c : channels)
        c.clear();
    reverb.clear();
    writeIndex = 0;
    // A negative value makes the next block start at its target with no glide.
    currentDelay = -1.0;
}

} // namespace tinplate
