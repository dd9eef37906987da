#pragma once

#include <algorithm>
#include <cmath>

namespace tinplate
{

enum class SmoothShape : int
{
    linear = 0,
    curved = 1,
    rhythmic = 2
};

/** Value of a 16-step pattern at a phase (cycles; only the fraction counts).
    smoothing 0..1 glides between steps, swing 0..1 lengthens even steps. Shared by the modulators,
    the engine's per-sample Mix modulator and the step view. Inline: the modulators evaluate it for every
    sub-block, and the callers' constant swing and shape fold away. */
inline float stepCurveValue (double phase, const float* steps, float smoothing, int shape, float swing) noexcept
{
    const double f = (phase - std::floor (phase)) * 8.0;
    const int k = std::clamp (static_cast<int> (f), 0, 7);
    const double u = std::clamp (f - k, 0.0, 1.0);

    const double b = 0.5 + 0.25 * std::clamp (static_cast<double> (swing), 0.0, 1.0);
    // Without swing both steps of a pair are half the pair long. Dividing by one half is an exact doubling,
    // and u - 0.5 is exact for u >= 0.5, so both sides round the same exact value 2k + 2u: the common case
    // needs neither the divisions nor the unpredictable branch.
    const double q = b == 0.5 ? 2.0 * k + u * 2.0 : (u < b ? 2.0 * k + u / b : 2.0 * k + 1.0 + (u - b) / (1.0 - b));

    const int j = std::clamp (static_cast<int> (q), 0, 15);
    const float t = static_cast<float> (q - j);
    const float a = steps[j];
    const float c = steps[(j + 1) % 16];
    const float delta = c - a;
    const float s = smoothing;

    if (shape == static_cast<int> (SmoothShape::rhythmic))
    {
        const float sPrime = 0.9f * s;
        if (t < 0.9f)
            return a + delta * (t / 0.9f) * sPrime;
        return a + delta * ((t - 0.9f) / 0.100000024f * (1.0f - sPrime) + sPrime);
    }

    if (shape == static_cast<int> (SmoothShape::curved))
    {
        const float d0 = a - steps[(j + 15) % 16];
        const float d2 = steps[(j + 2) % 16] - c;
        const float m0 = (d0 * delta <= 0.0f) ? 0.0f : 2.0f * d0 * delta / (d0 + delta);
        const float m1 = (delta * d2 <= 0.0f) ? 0.0f : 2.0f * delta * d2 / (delta + d2);
        const float t2 = t * t, t3 = t2 * t;
        const float h = a * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + c * (3 * t2 - 2 * t3) + m1 * (t3 - t2);
        return a + (h - a) * s;
    }

    return a + delta * t * s;
}

/** Modulated value of a control at `base` in [low, high]: swings by x (-1..1) scaled by the larger
    distance to a range end times depth, never leaving the range. */
inline float applyModDepth (float base, float x, float depth, float low, float high) noexcept
{
    const float up = std::max (high - base, 0.0f);
    const float down = std::max (base - low, 0.0f);
    const float span = std::max (up, down) * depth;
    const float amount = x >= 0.0f ? std::min (span, up) : std::min (span, down);
    return base + amount * x;
}

} // namespace tinplate
