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
        fastAttack = std::exp (-1.0 / (0.0015 * fs));
        fastRelease = std::exp (-1.0 / ((double) std::clamp (decayMs, 10.0f, 1000.0f) * 0.001 * fs));
        slowAttack = std::exp (-1.0 / (0.14 * fs));
        slowRelease = std::exp (-1.0 / (0.4 * fs));
    }

    /** Follows one sample's peak and returns the transient amount 0..1. */
    float next (float peak) noexcept
    {
        const double p = peak;
        fast += (1.0 - (p > fast ? fastAttack : fastRelease)) * (p - fast);
        slow += (1.0 - (p > slow ? slowAttack : slowRelease)) * (p - slow);
        return (float) std::clamp (4.0 * (fast - slow), 0.0, 1.0);
    }

    float fastEnvelope() const noexcept { return (float) fast; }
    float slowEnvelope() const noexcept { return (float) slow; }

    void reset() noexcept { fast = slow = 0.0; }

private:
    double fastAttack = 0.0, fastRelease = 0.0, slowAttack = 0.0, slowRelease = 0.0;
    double fast = 0.0, slow = 0.0;
};

} // namespace tinplate
