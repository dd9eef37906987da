/*
 * Runs each channel through three state-variable band-pass filters after a tanh drive, each band's
 * centre swept up and down between 100 Hz and at most 8 kHz at its own rate and panned by a slower
 * phase. processBlock works in chunks of chunkSize samples: it computes each band's tuning and pan
 * gains from the shared phases, filters every channel with them, then advances the phases by the
 * chunk's length. clear resets every filter and returns the phases to fixed starting points, and
 * prepare calls it after sizing the channels.
 */
#include "engine/modes/filter/BandpassMode.h"

#include <algorithm>
#include <cmath>
#include "engine/dsp/FastTanh.h"

namespace tinplate
{

namespace
{
// Where the bands sit after a clear: low, middle and high, each panned differently.
constexpr double kStartSweep[] = { 0.075, 0.25, 0.575 };
constexpr double kStartPan[] = { 0.6667, 0.0, 0.3333 };

// Keeps the fractional part, so 1.3 becomes 0.3 and -0.2 becomes 0.8.
double wrapUnit (double phase) noexcept
{
    return phase - std::floor (phase);
}
} // namespace

void BandpassMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    channels.assign ((size_t) std::max (spec.numChannels, 0), {});
    clear();
}

void BandpassMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const int outputs = call.output.getNumChannels();
    const int numChannels = std::min (call.input.getNumChannels(), outputs);
    const int n = std::min ({ call.numSamples, call.input.getNumSamples(), call.output.getNumSamples() });
    if (numChannels < 1 || n < 1 || (int) channels.size() < numChannels)
        return;

    beginRun();

    const auto& s = settings.bandpass;
    const double fs = call.sampleRate > 0.0 ? call.sampleRate : 44100.0;

    // Drive runs 1..16; the make-up 1/sqrt(drive) scales full drive by 0.25.
    const float drive = 1.0f + 15.0f * std::clamp (s.bpfDrive / 100.0f, 0.0f, 1.0f);
    const float driveMakeUp = 1.0f / std::sqrt (drive);
    const double stereo = std::clamp (s.bpfStereo / 100.0f, 0.0f, 1.0f);
    // The centre spans 100 Hz to min(0.45 fs, 8 kHz): at 48 kHz the base is 80 and the top 8 kHz.
    const double sweepBase = std::max (std::min (0.45 * fs, 8000.0) / 100.0, 1.0001);
    const std::array<double, numBands> rates { std::clamp ((double) s.bpfRate1, 0.0, 10.0),
                                               std::clamp ((double) s.bpfRate2, 0.0, 10.0),
                                               std::clamp ((double) s.bpfRate3, 0.0, 10.0) };

    // Damping 1/6 (Q 6); k x band is unity at the centre.
    constexpr float k = 1.0f / 6.0f;

    for (int start = 0; start < n; start += chunkSize)
    {
        const int length = std::min (chunkSize, n - start);

        std::array<TrapezoidalSvf::Tuning, numBands> tuning;
        std::array<float, numBands> leftGain {}, rightGain {};
        for (size_t b = 0; b < numBands; ++b)
        {
            const double phi = phases[b].sweep;
            // phi 0.25 gives tri 0.5 and, at 48 kHz, a centre of 100 × √80 ≈ 894 Hz.
            const double tri = phi < 0.5 ? 2.0 * phi : 2.0 - 2.0 * phi;
            const double centre = 100.0 * std::pow (sweepBase, tri);
            tuning[b] = { (float) std::clamp (std::tan (M_PI * centre / fs), 0.0005, 20.0), k };

            if (outputs < 2)
            {
                leftGain[b] = rightGain[b] = 1.0f;
            }
            else
            {
                // Equal-power pan: stereo 0 gives angle π/4 and a gain of 1 on both sides; full
                // stereo with a sine of 1 gives angle π/2, left 0 and right √2.
                const double angle = (std::sin (2.0 * M_PI * phases[b].pan) * stereo + 1.0) * M_PI / 4.0;
                leftGain[b] = (float) (std::sqrt (2.0) * std::cos (angle));
                rightGain[b] = (float) (std::sqrt (2.0) * std::sin (angle));
            }
        }

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Even channels take the left gains and odd ones the right.
            const auto& gains = (ch % 2 == 0) ? leftGain : rightGain;
            // Output = 2 x sum of gain x k x band; fold the constants into one weight per band.
            const float w0 = 2.0f * k * gains[0], w1 = 2.0f * k * gains[1], w2 = 2.0f * k * gains[2];
            auto& bands = channels[(size_t) ch];
            const float* in = call.input.getReadPointer (ch, start);
            float* out = call.output.getWritePointer (ch, start);

            for (int i = 0; i < length; ++i)
            {
                const float u = fastTanh (drive * in[i]) * driveMakeUp;
                out[i] = w0 * bands[0].process (u, tuning[0]).band + w1 * bands[1].process (u, tuning[1]).band
                         + w2 * bands[2].process (u, tuning[2]).band;
            }
        }

        for (size_t b = 0; b < numBands; ++b)
        {
            // Phases advance only after the chunk, in cycles: rate 2 Hz over a 64-sample chunk at
            // 48 kHz adds 0.00267, and the pan moves 0.618 times as far.
            const double advance = length * rates[b] / fs;
            phases[b].sweep = wrapUnit (phases[b].sweep + advance);
            phases[b].pan = wrapUnit (phases[b].pan + 0.618 * advance);
        }
    }
}

void BandpassMode::clear()
{
    for (auto& bands : channels)
        for (auto& band : bands)
            band.reset();

    for (size_t b = 0; b < numBands; ++b)
        phases[b] = { kStartSweep[b], kStartPan[b] };
}

} // namespace tinplate
