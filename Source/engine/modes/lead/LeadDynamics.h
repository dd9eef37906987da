#pragma once

namespace tinplate
{

/** The lead channel's input compressor: a peak envelope drives a noise gate with hysteresis,
    a fixed make-up gain and a fast 0.7 limiter; all channels share one gain. */
class LeadDynamics
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** Works in place on `channels` buffers of n samples. comp and drive are 0..1. */
    void process (float* const* channels, int numChannels, int n, float comp, float drive) noexcept;

    float getEnvelope() const noexcept { return envelope; }
    float getGateGain() const noexcept { return gateGain; }
    float getLimiterGain() const noexcept { return limiterGain; }
    bool isGateOpen() const noexcept { return gateOpen; }

private:
    float envelope = 0.0f, gateGain = 1.0f, limiterGain = 1.0f;
    bool gateOpen = true;
    float attack = 1.0f, release = 1.0f, opening = 1.0f, closing = 1.0f, falling = 1.0f, rising = 1.0f;
};

} // namespace tinplate
