/*
 * Computes the lead compressor's per-sample gain: prepare turns fixed times into one-pole
 * coefficients and resets, and process follows a peak envelope, opens or closes the gate, limits,
 * and scales all channels by the same gain.
 */
#include "engine/modes/lead/LeadDynamics.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

namespace
{
float timeCoefficient (double seconds, double sampleRate) noexcept
{
    // One-pole smoothing coefficient; 0.05 s at 48 kHz gives 1 - exp(-1/2400), about 0.00042.
    return (float) (1.0 - std::exp (-1.0 / (seconds * sampleRate)));
}
} // namespace

void LeadDynamics::prepare (double sampleRate) noexcept
{
    attack = timeCoefficient (0.0003, sampleRate);
    release = timeCoefficient (0.05, sampleRate);
    opening = timeCoefficient (0.0005, sampleRate);
    closing = timeCoefficient (0.15, sampleRate);
    falling = timeCoefficient (0.0004, sampleRate);
    rising = timeCoefficient (0.12, sampleRate);
    reset();
}

void LeadDynamics::reset() noexcept
{
    envelope = 0.0f;
    gateOpen = true;
    gateGain = 1.0f;
    limiterGain = 1.0f;
}

void LeadDynamics::process (float* const* channels, int numChannels, int n, float comp, float drive) noexcept
{
    // Below 0.001 the gate and limiter are held at unity and the samples are left unscaled, but
    // the envelope keeps tracking.
    const bool active = comp > 0.001f;
    if (! active)
    {
        gateOpen = true;
        gateGain = 1.0f;
        limiterGain = 1.0f;
    }

    const float openThreshold = std::pow (10.0f, (12.0f * comp - 64.0f + 4.0f * drive) / 20.0f);
    // The gate closes 6 dB below where it opens, so a level near the threshold does not chatter;
    // comp 0.5 with drive 0 opens at -58 dBFS.
    const float closeThreshold = openThreshold * std::pow (10.0f, -0.3f);
    const float makeUp = std::pow (10.0f, 45.0f * comp / 20.0f);

    for (int i = 0; i < n; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < numChannels; ++ch)
            peak = std::max (peak, std::abs (channels[ch][i]));
        envelope += (peak - envelope) * (peak > envelope ? attack : release);

        if (! active)
            continue;

        if (gateOpen && envelope < closeThreshold)
            gateOpen = false;
        else if (! gateOpen && envelope > openThreshold)
            gateOpen = true;

        const float target = gateOpen ? 1.0f : 0.0f;
        gateGain += (target - gateGain) * (target > gateGain ? opening : closing);

        const float level = gateGain * peak * makeUp;
        // The target keeps the gated, made-up peak at 0.7; the gain moves toward it quickly when
        // falling and slowly when rising.
        const float limit = level > 0.7f ? 0.7f / level : 1.0f;
        limiterGain += (limit - limiterGain) * (limit < limiterGain ? falling : rising);

        const float gain = makeUp * gateGain * limiterGain;
        for (int ch = 0; ch < numChannels; ++ch)
            channels[ch][i] *= gain;
    }
}

} // namespace tinplate
