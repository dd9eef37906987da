/*
 * Works out the tail to report. It takes the mode's latency and settings from the parameters, then
 * works out the tail for every mix of range ends of the parameters that the active modulators
 * move, and keeps the longest.
 */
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

    // The parameters the running modulators move, each once.
    std::array<int, kNumModulators> moved {};
    int numMoved = 0;
    // Modulator 0 is passed over. A target that several modulators share is listed once, so no
    // corner is counted twice; a negative index means no target.
    for (int d = 1; d < kNumModulators; ++d)
    {
        if (! ModulatorControls::read (parameters, d).active)
            continue;
        const int target = modulation.entry (d, 0.0).parameterIndex;
        if (target >= 0 && std::find (moved.begin(), moved.begin() + numMoved, target) == moved.begin() + numMoved)
            moved[(size_t) numMoved++] = target;
    }

    // Every corner of the moved ranges (a handful of parameters at most, each at its bottom or top).
    double longest = 0.0;
    // Bit k of corner picks the end for moved[k]. For example, two moved parameters give corners 0
    // to 3: bottom/bottom, top/bottom, bottom/top and top/top.
    for (int corner = 0; corner < (1 << numMoved); ++corner)
    {
        auto s = settings;
        for (int k = 0; k < numMoved; ++k)
        {
            const auto& range = parameters.parameter (moved[(size_t) k]).getNormalisableRange();
            writeSettingsField (s, moved[(size_t) k], (corner >> k) & 1 ? range.end : range.start);
        }
        longest = std::max (longest, tailSeconds (row, s, sampleRate, latency));
    }
    return longest;
}

} // namespace tinplate
