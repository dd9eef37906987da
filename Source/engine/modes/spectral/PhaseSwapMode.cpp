/*
 * Runs an STFT per channel through StftFrame and turns the phase of each live bin toward the phase
 * of the same bin in a frame taken further back in the channel's own input. Input is kept in a
 * per-channel ring long enough for half a second of delay plus the frame ring. frame.run feeds
 * that ring through write and calls processFrame on each spectrum. setUp, run each block,
 * reconfigures the frame and rereads delay, amount and tilt.
 */
#include "engine/modes/spectral/PhaseSwapMode.h"

#include <cmath>

namespace tinplate
{

void PhaseSwapMode::prepare (const FamilyPrepare& spec, const EngineSettings& settings)
{
    preparedChannels = std::max (0, spec.numChannels);
    frame.prepare (preparedChannels, spec.ffts);
    // At 48 kHz this is 24000 samples plus StftFrame::ringSize.
    historyLength = (int) std::ceil (0.5 * spec.sampleRate) + StftFrame::ringSize;
    histories.assign ((size_t) preparedChannels, {});
    for (auto& h : histories)
        h.samples.assign ((size_t) historyLength, 0.0f);
    // Interleaved re/im scratch for the delayed frame, sized for the largest frame.
    delayedSpectrum.assign (2 * StftFrame::maxSize, 0.0f);

    setUp (requestedResolution (settings), preparedChannels, spec.sampleRate, settings);
}

void PhaseSwapMode::configure (int resolution, int numChannels, double sampleRate) noexcept
{
    // Only a full frame change clears the histories; other changes keep them.
    if (frame.configure (resolution, numChannels, sampleRate) == StftFrame::Change::full)
        for (auto& h : histories)
        {
            std::fill (h.samples.begin(), h.samples.end(), 0.0f);
            h.pos = 0;
        }
    resolutionNow = frame.order();
}

void PhaseSwapMode::setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings)
{
    setUp (resolution, juce::jlimit (0, preparedChannels, call.output.getNumChannels()), call.sampleRate, settings);
}

void PhaseSwapMode::setUp (int resolution, int numChannels, double sampleRate, const EngineSettings& settings) noexcept
{
    configure (resolution, numChannels, sampleRate);

    const auto& s = settings.phaseSwap;
    const double delay = std::round ((double) s.psDelay * 0.001 * sampleRate);
    // Clamped so the delayed frame, which reaches delay plus one frame size back from the newest
    // sample, fits in the history. 100 ms at 48 kHz is 4800 samples.
    delaySamples = (int) juce::jlimit (0.0, (double) (historyLength - frame.size()), delay);
    amount = juce::jlimit (0.0f, 1.0f, s.psAmount / 100.0f);
    tilt = s.psTilt / 100.0f;
}

void PhaseSwapMode::write (History& history, const float* input, int count) noexcept
{
    while (count > 0)
    {
        // Splits at the ring's end so each copy is contiguous; pos always ends in
        // 0..historyLength-1.
        const int chunk = std::min (count, historyLength - history.pos);
        std::copy (input, input + chunk, history.samples.data() + history.pos);
        history.pos = (history.pos + chunk) % historyLength;
        input += chunk;
        count -= chunk;
    }
}

void PhaseSwapMode::processFrame (float* live, const History& history) noexcept
{
    // The delayed frame ends delaySamples before the newest sample (0 gives the live frame).
    const int size = frame.size();
    frame.analyse (history.samples.data(), historyLength, history.pos - delaySamples - size, delayedSpectrum.data());

    const int half = size / 2;
    const float* delayed = delayedSpectrum.data();
    constexpr float pi = juce::MathConstants<float>::pi;

    for (int l = 0; l <= half; ++l)
    {
        const float ar = live[2 * l], ai = live[2 * l + 1];
        float br = delayed[2 * l], bi = delayed[2 * l + 1];
        if (br == 0.0f && bi == 0.0f)
            br = 1.0f; // an all-zero bin has phase 0

        // The live bin turned by G times the wrapped phase difference: A e^(i G arg (B conj A)), which is
        // |A| (cos, sin) (phiA + G delta) without taking the phase of A itself.
        const float pull = juce::jlimit (0.0f, 1.0f, ((2.0f * (float) l / (float) half - 1.0f) * tilt + 1.0f) * amount);
        if (pull == 0.0f)
            continue;

        // Full pull uses the delayed bin rescaled to the live magnitude, which avoids the trig
        // calls.
        if (pull == 1.0f)
        {
            const float scale = std::sqrt ((ar * ar + ai * ai) / (br * br + bi * bi));
            live[2 * l] = br * scale;
            live[2 * l + 1] = bi * scale;
            continue;
        }

        // The phase of B × conj(A), the difference between the two bins' phases.
        float delta = std::atan2 (bi * ar - br * ai, br * ar + bi * ai);
        if (delta >= pi)
            delta = -pi; // the wrap runs over [-pi, pi)
        const float c = std::cos (pull * delta), s = std::sin (pull * delta);
        live[2 * l] = ar * c - ai * s;
        live[2 * l + 1] = ar * s + ai * c;
    }
}

void PhaseSwapMode::processChannel (int channel, const float* input, float* output, int numSamples,
                                    const EngineSettings&)
{
    if (numSamples <= 0)
        return;
    // Channels the frame is not ready for, or that have no history, output silence.
    if (! frame.isReady (channel) || channel >= (int) histories.size())
    {
        std::fill (output, output + numSamples, 0.0f);
        return;
    }

    auto& history = histories[(size_t) channel];
    frame.run (
        channel, input, output, numSamples, [this, &history] (const float* x, int count) { write (history, x, count); },
        [this, &history] (float* spectrum) { processFrame (spectrum, history); });
}

} // namespace tinplate
