/*
 * Modulated delay per channel. prepare sizes the rings and the LFO normaliser; process writes each
 * sample into its ring, then reads it back at a delay of 6 ms plus an LFO-swept amount with linear
 * interpolation. All channels share one read position.
 */
#include "engine/modes/lead/LeadVibrato.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

namespace
{
constexpr double twoPi = 6.283185307179586;
// Fixed cos 1 and sin 1 for the angle-addition step in process.
const double cosOne = std::cos (1.0), sinOne = std::sin (1.0);
} // namespace

// Samples the LFO shape at 512 points and returns its largest magnitude, never below 0.001.
double LeadVibrato::lfoNormaliser() noexcept
{
    double largest = 0.0;
    for (int i = 0; i < 512; ++i)
    {
        const double a = twoPi * i / 512.0;
        largest = std::max (largest, std::abs (std::sin (2.0 * a + 1.0) + 0.5 * std::sin (a)));
    }
    return largest > 0.001 ? largest : 0.001;
}

void LeadVibrato::prepare (int numChannels, int maxBlockSize, double rate)
{
    sampleRate = rate;
    // Room for 24 ms of delay plus one block, with 8 spare samples.
    ringLength = (int) std::ceil (0.024 * rate) + std::max (1, maxBlockSize) + 8;
    rings.assign ((size_t) std::max (1, numChannels), std::vector<float> ((size_t) ringLength, 0.0f));
    phaseStep = 25.980974 / rate;
    normaliser = lfoNormaliser();
    reset();
}

void LeadVibrato::reset() noexcept
{
    for (auto& ring : rings)
        std::fill (ring.begin(), ring.end(), 0.0f);
    writeIndex = 0;
    phase = 0.0;
}

void LeadVibrato::process (float* const* channels, int numChannels, int n, float depth) noexcept
{
    if (ringLength <= 0)
        return;

    // Depth 0..1 maps to exp2(depth / 6) - 1, up to about 0.1225, which is then divided by the
    // shape's peak.
    const double sweep = 0.019244852 * (std::exp2 ((double) std::clamp (depth, 0.0f, 1.0f) * 200.0 / 1200.0) - 1.0)
                         / normaliser;
    const int count = std::min (numChannels, (int) rings.size());

    for (int i = 0; i < n; ++i)
    {
        // cos(2 phase + 1) from the phase's own sine and cosine: one library call per sample.
        const double c = std::cos (phase), s = std::sin (phase);
        // cos(2φ + 1) = cos 2φ cos 1 - sin 2φ sin 1, with cos 2φ and sin 2φ built from c and s.
        const double doubled = (2.0 * c * c - 1.0) * cosOne - 2.0 * s * c * sinOne;
        const double delay = sampleRate * (0.006 + sweep * (doubled + c));
        double pos = (double) writeIndex - delay;
        while (pos < 0.0)
            pos += ringLength;
        // The min guards against a position that rounds up to ringLength.
        const int lower = std::min ((int) pos, ringLength - 1);
        const float frac = (float) (pos - lower);
        const int upper = lower + 1 == ringLength ? 0 : lower + 1;

        for (int ch = 0; ch < count; ++ch)
        {
            float* ring = rings[(size_t) ch].data();
            ring[writeIndex] = channels[ch][i];
            channels[ch][i] = ring[lower] + frac * (ring[upper] - ring[lower]);
        }

        if (++writeIndex == ringLength)
            writeIndex = 0;
        phase += phaseStep;
        if (phase >= twoPi)
            phase -= twoPi;
    }
}

} // namespace tinplate
