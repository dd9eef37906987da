#pragma once

namespace tinplate
{

enum class SmoothShape : int { linear = 0, curved = 1, rhythmic = 2 };

/** Value of a 16-step pattern at a phase (cycles; only the fraction counts).
    smoothing 0..1 glides between steps, swing 0..1 lengthens even steps. Shared by the modulators,
    the engine's per-sample Mix modulator and the step view. */
float stepCurveValue (double phase, const float* steps, float smoothing, int shape, float swing) noexcept;

/** Modulated value of a control at `base` in [low, high]: swings by x (-1..1) scaled by the larger
    distance to a range end times depth, never leaving the range. */
float applyModDepth (float base, float x, float depth, float low, float high) noexcept;

} // namespace tinplate
