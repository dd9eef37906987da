#pragma once

#include <algorithm>
#include <cmath>

namespace tinplate
{

/** Lowpass mode's transient detector: a fast and a slow peak envelope; their difference, scaled by four and
    clamped to 0..1, says how much of a transient is sounding. */
class TransientTracker
{
public:
    /** Fast envelope: 1.5 ms attack, release = decay (10..1000 ms). Slow envelope: 140 ms attack, 400 ms release. */
    void setTimes (double sampleRate, float decayMs) noexcept
    {
        const double fs = std::max (sampleRate, 1.0);
        fastAttack = (float) std::exp (-1.0 / (0.0015 * fs));
        fastRelease = (float) std::exp (-1.0 / ((double) std::clamp (decayMs, 10.0f, 1000.0f) * 0.001 * fs));
        slowAttack = (float) std::exp (-1.0 / (0.14 * fs));
        slowRelease = (float) std::exp (-1.0 / (0.4 * fs));
    }

    /** Follows one sample's peak and returns the transient amount 0..1. */
    float next (float peak) noexcept
    {
        fast += (1.0f - (peak > fast ? fastAttack : fastRelease)) * (peak - fast);
        slow += (1.0f - (peak > slow ? slowAttack : slowRelease)) * (peak - slow);
        return std::clamp (4.0f * (fast - slow), 0.0f, 1.0f);
    }

    float fastEnvelope() const noexcept { return fast; }
    float slowEnvelope() const noexcept { return slow; }

    void reset() noexcept { fast = slow = 0.0f; }

private:
    float fastAttack = 0.0f, fastRelease = 0.0f, slowAttack = 0.0f, slowRelease = 0.0f;
    float fast = 0.0f, slow = 0.0f;
};

} // namespace tinplate
