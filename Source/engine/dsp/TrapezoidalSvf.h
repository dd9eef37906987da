#pragma once

#include "engine/dsp/FastTanh.h"

namespace tinplate
{

/** Trapezoidal (zero-delay-feedback) state-variable filter: two integrator states, tuned by g = tan(pi f / fs)
    and damping k. The tuning is a separate value so a sweep computes it once for every channel. */
struct TrapezoidalSvf
{
    struct Tuning
    {
        float g = 0.0f, k = 1.0f, gPlusK = 1.0f, norm = 1.0f;

        Tuning() = default;
        Tuning (float tuningG, float damping) noexcept
            : g (tuningG), k (damping), gPlusK (tuningG + damping),
              norm (1.0f / (1.0f + tuningG * damping + tuningG * tuningG))
        {
        }
    };

    struct Outputs
    {
        float band, low;
    };

    float s1 = 0.0f, s2 = 0.0f;

    /** One step with plain integrators. */
    Outputs process (float x, const Tuning& t) noexcept
    {
        const auto o = solve (x, t);
        s1 = 2.0f * o.band - s1;
        s2 = 2.0f * o.low - s2;
        return o;
    }

    /** One step whose first integrator saturates: its state is held by a tanh of the given curvature,
        which keeps high resonance from running away on loud input. */
    Outputs processSaturated (float x, const Tuning& t, float curvature) noexcept
    {
        const auto o = solve (x, t);
        s1 = fastTanh (curvature * (2.0f * o.band - s1)) / curvature;
        s2 = 2.0f * o.low - s2;
        return o;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }

private:
    Outputs solve (float x, const Tuning& t) const noexcept
    {
        const float hp = (x - t.gPlusK * s1 - s2) * t.norm;
        const float band = t.g * hp + s1;
        return { band, t.g * band + s2 };
    }
};

} // namespace tinplate
