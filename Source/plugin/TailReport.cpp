#include "plugin/TailReport.h"

#include "core/ModeRegistry.h"
#include "core/SettingsSnapshot.h"
#include "engine/ModeTail.h"
#include "plugin/ModulationScheduler.h"

#include <algorithm>
#include <array>

namespace tinplate
{

double reportedTailSeconds (const ParameterTable& parameters, const ModulationScheduler& modulation,
                            double sampleRate) noexcept
{
    const auto& row = registryRowForChoice (modeChoiceFromRaw (parameters.raw (param::mode)));
    const int latency = latencySamplesOf (row.running, static_cast<int> (parameters.raw (param::resolution)),
                                          sampleRate);
    const auto settings = buildEngineSettings (parameters, {});

    // Where the running modulators can take the parameters they move: the first modulator of each
    // parameter writes it, between its pattern's lowest and highest step (the curves between steps never
    // overshoot them), at its depth.
    struct Reach
    {
        int parameter;
        float low, high;
    };
    std::array<Reach, kNumModulators> moved {};
    int numMoved = 0;
    for (int d = 1; d < kNumModulators; ++d)
    {
        const auto controls = ModulatorControls::read (parameters, d);
        const int target = controls.active ? modulation.entry (d, 0.0).parameterIndex : -1;
        if (target < 0 || std::any_of (moved.begin(), moved.begin() + numMoved, [&] (const Reach& r) {
                return r.parameter == target;
            }))
            continue;
        float lowest = 1.0f, highest = -1.0f;
        for (int step = 0; step < kNumSteps; ++step)
        {
            const float x = juce::jlimit (-1.0f, 1.0f, modulation.getStep (d, step));
            lowest = std::min (lowest, x);
            highest = std::max (highest, x);
        }
        const auto& range = parameters.parameter (target).getNormalisableRange();
        const float base = parameters.raw (target);
        moved[(size_t) numMoved++] = { target, modulatedDestinationValue (d, range, base, lowest, controls.depth),
                                       modulatedDestinationValue (d, range, base, highest, controls.depth) };
    }

    // Every corner of the reaches (a handful of parameters at most, each at its lowest or highest).
    double longest = 0.0;
    for (int corner = 0; corner < (1 << numMoved); ++corner)
    {
        auto s = settings;
        for (int k = 0; k < numMoved; ++k)
        {
            const auto& reach = moved[(size_t) k];
            writeSettingsField (s, reach.parameter, (corner >> k) & 1 ? reach.high : reach.low);
        }
        longest = std::max (longest, tailSeconds (row, s, sampleRate, latency));
    }
    return longest;
}

} // namespace tinplate
