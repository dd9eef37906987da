#pragma once

#include "core/EngineSettings.h"

namespace tinplate
{

/** Drive shape index the engine writes into `driveType` for engine modes 18..23, or -1. */
int driveTypeForEngineMode (int engineMode) noexcept;

/** Per-mode output trim applied before the shared chain (a constant per call). */
float modeTrimGain (int engineMode, const EngineSettings& settings) noexcept;

} // namespace tinplate
