/*
 * Runs an STFT per channel and, in each frame, zeroes every bin whose magnitude falls below a
 * fraction of the frame's loudest bin. The fraction is set by threshold and tilted across
 * frequency. setUp, run each block, reconfigures the frame and rereads the settings, and the gated
 * output can then be driven through tanh.
 */
#include "engine/modes/spectral/SpectralGateMode.h"

#include <cmath>

namespace tinplate
{

void SpectralGateMode::prepare (const FamilyPrepare& spec, const EngineSettings& settings)
{
    preparedChannels = std::max (0, spec.numChannels);
    frame.prepare (preparedChannels, spec.ffts);
    // One magnitude per bin of the largest frame, reused for every frame.
    magnitudes.assign (StftFrame::maxSize / 2 + 1, 0.0f);
    setUp (requestedResolution (settings), preparedChannels, spec.sampleRate, settings);
}

void SpectralGateMode::setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings)
{
    setUp (resolution, juce::jlimit (0, preparedChannels, call.output.getNumChannels()), call.sampleRate, settings);
}

void SpectralGateMode::setUp (int resolution, int numChannels, double sampleRate,
                              const EngineSettings& settings) noexcept
{
    frame.configure (resolution, numChannels, sampleRate);
    resolutionNow = frame.order();

    const auto& s = settings.spectralGate;
    threshold = juce::jlimit (0.0f, 1.0f, s.sgThreshold / 100.0f);
    tilt = s.sgTilt / 100.0f;
    const float drive = juce::jlimit (0.0f, 1.0f, s.sgDistortion / 100.0f);
    driveOn = drive > 0.0f;
    // Drive 0..1 maps to a gain of 1..32; drive 0.5 gives 8.75.
    driveGain = 31.0f * drive * drive + 1.0f;
}

void SpectralGateMode::processFrame (float* spectrum) noexcept
{
    const int half = frame.size() / 2;
    // The peak never falls below 1e-10, so an all-zero frame still gets a positive limit and its
    // bins are zeroed whenever v is above 0.
    float peak = 1.0e-10f;
    for (int l = 0; l <= half; ++l)
    {
        const float re = spectrum[2 * l], im = spectrum[2 * l + 1];
        magnitudes[(size_t) l] = std::sqrt (re * re + im * im);
        peak = std::max (peak, magnitudes[(size_t) l]);
    }

    for (int l = 0; l <= half; ++l)
    {
        // Positive tilt lowers the threshold toward the top bins, negative toward the bottom ones.
        const float v = (1.0f - (2.0f * (float) l / (float) half - 1.0f) * tilt) * threshold;
        // Threshold 0.5 with tilt 0 zeroes every bin below half the peak.
        if (magnitudes[(size_t) l] < juce::jlimit (0.0f, 1.0f, v) * peak)
            spectrum[2 * l] = spectrum[2 * l + 1] = 0.0f;
    }
}

void SpectralGateMode::processChannel (int channel, const float* input, float* output, int numSamples,
                                       const EngineSettings&)
{
    if (numSamples <= 0)
        return;
    if (! frame.isReady (channel))
    {
        std::fill (output, output + numSamples, 0.0f);
        return;
    }

    // No history is needed here, so the input callback does nothing.
    frame.run (
        channel, input, output, numSamples, [] (const float*, int) {},
        [this] (float* spectrum) { processFrame (spectrum); });

    // Skipped at drive 0 so the output stays linear.
    if (driveOn)
        for (int i = 0; i < numSamples; ++i)
            output[i] = std::tanh (output[i] * driveGain);
}

} // namespace tinplate
