/*
 * Runs a spectral vocoder on an StftFrame. On every analysis frame, each bin's magnitude drives a
 * per-channel, per-bin attack/release envelope. The bin is then rescaled to that envelope, so its
 * phase is kept, and a linear gain tilt rises to the emphasis value at the Nyquist bin. prepare
 * allocates the frame and the envelopes, and setupBlock (through setUp and configure) must run
 * before processChannel to fix the order, channel count and coefficients, all of which depend on
 * the hop. When only the order changes, the envelopes are resampled across the new bins rather
 * than cleared.
 */
#include "engine/modes/spectral/VocoderMode.h"

#include <cmath>

namespace tinplate
{

namespace
{
/** One-pole coefficient of a time constant in ms, for envelopes stepped at rate updates per second. */
float smoothingCoefficient (double updatesPerSecond, float milliseconds) noexcept
{
    // Uses 1 - exp(-1 / (rate * ms / 1000)). For example, at 48000 Hz with hop 128 (375 frames/s)
    // and 10 ms, 1 - exp(-1/3.75) ≈ 0.23.
    return (float) (1.0 - std::exp (-1.0 / (updatesPerSecond * (double) milliseconds * 0.001)));
}
} // namespace

void VocoderMode::prepare (const FamilyPrepare& spec, const EngineSettings& settings)
{
    preparedChannels = std::max (0, spec.numChannels);
    frame.prepare (preparedChannels, spec.ffts);
    // Every envelope is sized for the largest frame, so any later order fits without allocating.
    envelopes.assign ((size_t) preparedChannels, std::vector<float> (StftFrame::maxSize / 2 + 1, 0.0f));
    previousEnvelope.assign (StftFrame::maxSize / 2 + 1, 0.0f);

    setUp (requestedResolution (settings), preparedChannels, spec.sampleRate, settings);
}

void VocoderMode::configure (int resolution, int numChannels, double sampleRate) noexcept
{
    // The old size is read before configure replaces it, because the carry-over below needs it.
    const int oldHalf = frame.size() / 2;
    const auto change = frame.configure (resolution, numChannels, sampleRate);
    resolutionNow = frame.order();

    if (change == StftFrame::Change::orderOnly)
    {
        // Each new bin takes over the envelope of the old bin at the same relative frequency.
        const int newHalf = frame.size() / 2;
        for (auto& env : envelopes)
        {
            // The old bins are copied out first because the new ones are written into the same
            // vector.
            std::copy (env.begin(), env.begin() + oldHalf + 1, previousEnvelope.begin());
            for (int j = 0; j <= newHalf; ++j)
            {
                // New bin j reads old bin j * oldHalf / newHalf. For example, going from half 512
                // to half 1024, new bin 600 takes old bin 300.
                const auto old = (int64_t) j * std::max (oldHalf, 1) / std::max (newHalf, 1);
                env[(size_t) j] = previousEnvelope[(size_t) std::min ((int64_t) oldHalf, old)];
            }
        }
    }
    else if (change == StftFrame::Change::full)
    {
        // A full change has cleared the rings, so the envelopes restart from zero as well.
        for (auto& env : envelopes)
            std::fill (env.begin(), env.end(), 0.0f);
    }
}

void VocoderMode::setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings)
{
    // The channel count is capped at what prepare sized.
    setUp (resolution, juce::jlimit (0, preparedChannels, call.output.getNumChannels()), call.sampleRate, settings);
}

void VocoderMode::setUp (int resolution, int numChannels, double sampleRate, const EngineSettings& settings) noexcept
{
    configure (resolution, numChannels, sampleRate);

    const auto& s = settings.vocoder;
    // The envelopes step once per frame, so their time constants are converted at the frame rate,
    // which is the sample rate divided by the hop.
    const double frameRate = sampleRate / frame.hop();
    attack = smoothingCoefficient (frameRate, s.vocAttack);
    release = smoothingCoefficient (frameRate, s.vocRelease);
    // Converts the emphasis from decibels to a linear gain; 6 dB gives about 2.
    emphasis = std::pow (10.0f, s.hfEmphasis / 20.0f);
}

void VocoderMode::processFrame (float* spectrum, float* envelope) const noexcept
{
    const int half = frame.size() / 2;
    // The tilt goes linearly from 1 at DC to emphasis at bin half. For example, emphasis 2 with
    // half 64 adds 1/64 per bin.
    const float tiltStep = (emphasis - 1.0f) / (float) half;

    for (int l = 0; l <= half; ++l)
    {
        float& re = spectrum[2 * l];
        float& im = spectrum[2 * l + 1];
        const float m = std::sqrt (re * re + im * im);
        float e = envelope[l];
        // Uses the attack coefficient while the magnitude rises above the envelope and release
        // while it falls.
        e += (m - e) * (m > e ? attack : release);
        envelope[l] = e;

        // Near-silent bins are dropped so that silence stays exactly zero.
        const float gain = m > 1.0e-10f ? e * (1.0f + (float) l * tiltStep) / m : 0.0f;
        re *= gain;
        im *= gain;
    }
}

void VocoderMode::processChannel (int channel, const float* input, float* output, int numSamples, const EngineSettings&)
{
    if (numSamples <= 0)
        return;
    // A channel the frame was not set up for outputs silence.
    if (! frame.isReady (channel))
    {
        std::fill (output, output + numSamples, 0.0f);
        return;
    }

    float* envelope = envelopes[(size_t) channel].data();
    // No input hook is needed; each frame is vocoded in place with this channel's own envelopes.
    frame.run (
        channel, input, output, numSamples, [] (const float*, int) {},
        [this, envelope] (float* spectrum) { processFrame (spectrum, envelope); });
}

} // namespace tinplate
