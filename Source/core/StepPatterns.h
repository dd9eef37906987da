#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace tinplate
{

using StepPattern = std::array<float, 16>;

inline constexpr int kNumStepShapes = 8;

/** One of the Shape button's fixed patterns, in the order the button cycles through them. */
struct StepShape
{
    const char* name;
    StepPattern steps;
};

/** Shape i (taken mod 8): "Ramp Up", "Sine", "Triangle", "Square", "Zigzag", "Pulse", "Stairs", "Decay";
    values rounded to hundredths. */
StepShape stepShape (int index);

StepPattern shiftedLeft (const StepPattern&);
StepPattern shiftedRight (const StepPattern&);
StepPattern flipped (const StepPattern&);

/** A step value as patterns store it: clamped to -1..1 and rounded to hundredths. */
float tidyStepValue (float value) noexcept;

} // namespace tinplate
