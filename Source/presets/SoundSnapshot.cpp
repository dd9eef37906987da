/*
 * Captures and restores a whole sound. capture copies every held parameter's normalised value and
 * every modulator step into flat arrays. applyTo writes back only the entries that differ from the
 * host's. matches compares two snapshots with a small tolerance on parameter values but exact
 * steps.
 */
#include "presets/SoundSnapshot.h"
#include "presets/PresetHost.h"

#include <cmath>

namespace tinplate
{
namespace
{
// Largest difference between two normalised values that matches still treats as the same.
constexpr float kSameValue = 1.0e-6f;
} // namespace

SoundSnapshot SoundSnapshot::capture (const PresetHost& host) noexcept
{
    SoundSnapshot sound;
    const auto& table = host.getParameterTable();
    for (int i = 0; i < param::count; ++i)
        if (holds (i))
            sound.values[(size_t) i] = table.parameter (i).getValue();
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            sound.steps[(size_t) stepIndex (d, s)] = host.getStep (d, s);
    return sound;
}

bool SoundSnapshot::applyTo (PresetHost& host) const
{
    const auto& table = host.getParameterTable();
    bool changed = false;
    const auto apply = [&] (int index) {
        auto& parameter = table.parameter (index);
        const float value = values[(size_t) index];
        // Compared with exact equality, so a value off by only a rounding is still sent; the
        // routing switch is never touched.
        if (! holds (index) || parameter.getValue() == value)
            return;
        setNormalisedAsGesture (parameter, value);
        changed = true;
    };

    // The mode first: its dials then land on the mode they belong to.
    apply (param::mode);
    for (int i = 0; i < param::count; ++i)
        if (i != param::mode)
            apply (i);

    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            if (const float step = steps[(size_t) stepIndex (d, s)]; host.getStep (d, s) != step)
            {
                host.setStep (d, s, step);
                changed = true;
            }
    return changed;
}

bool SoundSnapshot::matches (const SoundSnapshot& other) const noexcept
{
    // The routing switch entry stays 0 in every captured snapshot, so it always compares equal
    // here.
    for (size_t i = 0; i < values.size(); ++i)
        if (std::abs (values[i] - other.values[i]) > kSameValue)
            return false;
    return steps == other.steps;
}

} // namespace tinplate
