/*
 * Builds and edits 16-step patterns. tidyStepValue puts any value into the stored form, stepShape
 * generates one of eight fixed shapes and passes every step through it, and the shift and flip
 * helpers return new arrays without touching their input.
 */
#include "core/StepPatterns.h"

#include <cmath>

namespace tinplate
{

float tidyStepValue (float value) noexcept
{
    // NaN and infinities become 0 here, because clamp and round would otherwise pass them through.
    if (! std::isfinite (value))
        return 0.0f;
    // The value is clamped first and then rounded to hundredths: 0.456 becomes 0.46 and 1.7
    // becomes 1.0.
    return std::round (juce::jlimit (-1.0f, 1.0f, value) * 100.0f) / 100.0f;
}

StepShape stepShape (int index)
{
    static const char* const names[kNumStepShapes] = { "Ramp Up", "Sine",  "Triangle", "Square",
                                                       "Zigzag",  "Pulse", "Stairs",   "Decay" };
    // The double modulo keeps negative indices in range. For -1 it gives ((-1 % 8) + 8) % 8 = 7,
    // so stepping backwards from shape 0 wraps to the last shape.
    const int shape = ((index % kNumStepShapes) + kNumStepShapes) % kNumStepShapes;
    static const float decay[4] = { 1.0f, 0.45f, 0.2f, 0.05f };

    StepShape result { names[shape], {} };
    for (int i = 0; i < 16; ++i)
    {
        // t runs from 0 to 15/16 and never reaches 1. The ramp therefore tops out at 0.875, and
        // the sine stops one step short of its return to zero.
        const double t = i / 16.0;
        double v = 0.0;
        switch (shape)
        {
            case 0: v = 2.0 * t - 1.0; break;
            case 1: v = std::sin (juce::MathConstants<double>::twoPi * t); break;
            case 2: v = 1.0 - 4.0 * std::abs (t - 0.5); break;
            case 3: v = i < 8 ? 1.0 : -1.0; break;
            case 4: v = i % 2 == 0 ? 1.0 : -1.0; break;
            case 5: v = i % 4 == 0 ? 1.0 : 0.0; break;
            // There are four levels of four steps each: i / 4 takes the values 0..3, which map to
            // -1, -1/3, 1/3 and 1.
            case 6: v = (i / 4) * 2.0 / 3.0 - 1.0; break;
            default: v = decay[i % 4]; break;
        }
        result.steps[(size_t) i] = tidyStepValue ((float) v);
    }
    return result;
}

StepPattern shiftedLeft (const StepPattern& old)
{
    StepPattern result {};
    for (size_t i = 0; i < 16; ++i)
        result[i] = old[(i + 1) % 16];
    return result;
}

StepPattern shiftedRight (const StepPattern& old)
{
    StepPattern result {};
    for (size_t i = 0; i < 16; ++i)
        result[i] = old[(i + 15) % 16];
    return result;
}

StepPattern flipped (const StepPattern& old)
{
    StepPattern result {};
    for (size_t i = 0; i < 16; ++i)
        result[i] = old[i] == 0.0f ? 0.0f : -old[i];
    return result;
}

} // namespace tinplate
