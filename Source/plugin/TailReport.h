#pragma once

#include "core/ParameterTable.h"

namespace tinplate
{

class ModulationScheduler;

/** The tail the host is told for the current mode and settings at this rate (engine/ModeTail): with each
    control a modulator moves taken at whichever end of its reach (its pattern's lowest and highest step at
    its depth) rings longest. Reads the parameters, the steps and the modulators' switches alone, so any
    thread may ask; allocates nothing. */
double reportedTailSeconds (const ParameterTable& parameters, const ModulationScheduler& modulation,
                            double sampleRate) noexcept;

} // namespace tinplate
