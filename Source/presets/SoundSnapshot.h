#pragma once

#include "core/ParameterTable.h"

#include <array>

namespace tinplate
{

class PresetHost;

/** A whole sound as the instance holds it: every parameter a preset sets (all but the routing switch, which
    belongs to the user's setup), as the host's normalised values, and the 192 steps. Unlike a preset it keeps
    every value exactly, the dials of modes not on show and the steps of modulators that are off included. */
struct SoundSnapshot
{
    static constexpr int numSteps = kNumModulators * kNumSteps;

    std::array<float, param::count> values {};
    std::array<float, numSteps> steps {};

    /** Whether a parameter belongs to the sound (the routing switch does not; its entry stays 0). */
    static bool holds (int parameterIndex) noexcept { return parameterIndex != param::direction; }
    static int stepIndex (int modulator, int step) noexcept { return modulator * kNumSteps + step; }

    /** The host's sound now. Reads atomics only, so any thread may take one. */
    static SoundSnapshot capture (const PresetHost&) noexcept;

    /** Makes this the host's sound: every parameter that differs, the mode first as a preset load sets it, each
        as one complete host gesture, then the steps that differ. Message thread. Returns whether anything
        changed. */
    bool applyTo (PresetHost&) const;

    /** The same sound: every value within a millionth of the other's (a value sent through a parameter's range
        can come back a rounding away), every step equal. */
    bool matches (const SoundSnapshot& other) const noexcept;

    bool operator== (const SoundSnapshot& other) const noexcept
    {
        return values == other.values && steps == other.steps;
    }
    bool operator!= (const SoundSnapshot& other) const noexcept { return ! operator== (other); }
};

} // namespace tinplate
