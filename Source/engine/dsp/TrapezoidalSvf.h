#pragma once

#include <cmath>

namespace tinplate
{

/** Trapezoidal (zero-delay-feedback) state-variable filter: two integrator states, tuning g = tan(pi f / fs)
    and damping k supplied per sample so the caller can sweep them freely. */
struct TrapezoidalSvf
{
    struct Outputs
    {
        float band, low;
    };

    float s1 = 0.0f, s2 = 0.0f;

    /** One step with plain integrators. */
    Outputs process (float x, float g, float k) noexcept
    {
        const auto o = solve (x, g, k);
        s1 = 2.0f * o.band - s1;
        s2 = 2.0f * o.low - s2;
        return o;
    }

    /** One step whose first integrator saturates: its state is held by a tanh of the given curvature,
        which keeps high resonance from running away on loud input. */
    Outputs processSaturated (float x, float g, float k, float curvature) noexcept
    {
        const auto o = solve (x, g, k);
        s1 = std::tanh (curvature * (2.0f * o.band - s1)) / curvature;
        s2 = 2.0f * o.low - s2;
        return o;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

private:
    Outputs solve (float x, float g, float k) const noexcept
    {
        const float hp = (x - (k + g) * s1 - s2) / (1.0f + g * k + g * g);
        const float band = g * hp + s1;
        return { band, g * band + s2 };
    }
};

} // namespace tinplate
