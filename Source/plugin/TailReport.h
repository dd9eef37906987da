#pragma once

#include "core/ParameterTable.h"

namespace tinplate
{

class ModulationScheduler;

/** The tail the host is told for the current mode and settings at this rate (engine/ModeTail): with the
    dials the modulators move taken at whichever end of their range rings longest. Reads the parameters
    and the modulators' switches alone, so any thread may ask; allocates nothing. */
double reportedTailSeconds (const ParameterTable& parameters, const ModulationScheduler& modulation,
                            double sampleRate) noexcept;

} // namespace tinplate
