/*
 * Runs the envelope-tracking low-pass one sample at a time. Each sample's peak across all channels
 * feeds one shared transient tracker, and its 0..1 output raises the cutoff by up to the tracking
 * octaves above the base cutoff. Both filter stages of every channel then run with the same
 * tuning, which is recomputed only when the cutoff moves. prepare sizes the per-channel state and
 * reseeds the noise; clear zeroes the filters and the tracker but leaves the noise generator where
 * it is.
 */
#include "engine/modes/filter/LowpassMode.h"

#include <algorithm>
#include <cmath>
#include "engine/dsp/FastTanh.h"

namespace tinplate
{

void LowpassMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    // A negative channel count gives no states, so every later processBlock returns before
    // touching anything.
    channels.assign ((size_t) std::max (spec.numChannels, 0), {});
    tracker.reset();
    noise.setSeed (795558355);
}

void LowpassMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const int numChannels = std::min (call.input.getNumChannels(), call.output.getNumChannels());
    const int n = std::min ({ call.numSamples, call.input.getNumSamples(), call.output.getNumSamples() });
    // This also refuses a call that has more channels than prepare sized state for.
    if (numChannels < 1 || n < 1 || (int) channels.size() < numChannels)
        return;

    beginRun();

    const auto& s = settings.lowpass;
    const double fs = call.sampleRate > 0.0 ? call.sampleRate : 44100.0;

    // Drive: input gain with a bias for asymmetry, output gain, each with its make-up.
    const float v = std::clamp (s.acdDrive / 100.0f, 0.0f, 1.0f);
    const float inGain = 1.0f + 14.0f * v;
    const float bias = 0.35f * v;
    // Subtracting tanh(bias) takes the bias back out, so a zero input comes out at about zero
    // rather than at a DC offset.
    const float biasOffset = std::tanh (bias);
    // Make-up example at full drive: inGain 15 gives 15^-0.65 ≈ 0.172.
    const float inMakeUp = 1.0f / std::pow (inGain, 0.65f);
    const float outGain = 1.0f + 9.0f * v;
    const float outMakeUp = 1.0f / std::pow (outGain, 0.42f);
    const float noiseAmount = 0.012f * v;

    // First stage Q from 0.7 to 40; the second stage is a fixed Butterworth-like 0.7.
    const float k1 = (float) (1.0 / (0.7 * std::pow (57.142857, (double) std::clamp (s.acdReso / 100.0f, 0.0f, 1.0f))));
    const float k2 = (float) (1.0 / 0.7);

    const float octaves = 5.0f * std::clamp (s.acdTrack / 100.0f, 0.0f, 1.0f);
    tracker.setTimes (fs, s.acdDecay);
    const float baseCutoff = std::clamp (s.acdCutoff, 100.0f, 12000.0f);
    const float maxCutoff = (float) std::max (0.45 * fs, 20.0);
    const float piOverFs = (float) (M_PI / fs);

    const float* const* in = call.input.getArrayOfReadPointers();
    float* const* out = call.output.getArrayOfWritePointers();
    // The cutoff is always at least 20 Hz, so -1 forces the tuning to be computed on the first
    // sample.
    float lastCutoff = -1.0f;
    TrapezoidalSvf::Tuning first, second;

    for (int i = 0; i < n; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, std::abs (in[ch][i]));

        // One tracker serves every channel, so all channels share one cutoff at each sample.
        const float t = tracker.next (peak);
        // Example: t = 1 at full tracking with a 1 kHz base gives 32 kHz, which is then held to
        // 0.45 fs (21.6 kHz at 48 kHz).
        const float cutoff = std::clamp (std::exp2 (octaves * t) * baseCutoff, 20.0f, maxCutoff);
        if (cutoff != lastCutoff)
        {
            lastCutoff = cutoff;
            const float g = std::tan (piOverFs * cutoff);
            first = { g, k1 };
            second = { g, k2 };
        }

        // The noise follows the fast envelope, so silence gets no noise. Every channel receives
        // the same noise value on a given sample.
        const float z = v > 0.0f ? (2.0f * noise.nextFloat() - 1.0f) * noiseAmount * tracker.fastEnvelope() : 0.0f;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& st = channels[(size_t) ch];
            const float x = in[ch][i];
            const float u = (fastTanh (inGain * x + bias) - biasOffset) * inMakeUp + z;
            const float low1 = st.first.processSaturated (u, first, 0.4f).low;
            const float low2 = st.second.process (low1, second).low;
            out[ch][i] = fastTanh (outGain * low2) * outMakeUp;
        }
    }
}

void LowpassMode::clear()
{
    // Only the filter and tracker state is reset; the noise sequence continues from where it was.
    for (auto& st : channels)
    {
        st.first.reset();
        st.second.reset();
    }
    tracker.reset();
}

} // namespace tinplate
