#pragma once

#include "core/EngineSettings.h"
#include "core/ParameterIds.h"

#include <array>

namespace tinplate
{

class ParameterTable;

/** A modulated destination value standing in for a parameter's raw value (index -1: empty). */
struct ModOverride
{
    int parameterIndex = -1;
    float value = 0.0f;

    bool isEmpty() const noexcept { return parameterIndex < 0; }
};

using ModOverrides = std::array<ModOverride, kNumModulators>;

/** A complete settings record from the parameters, with the overrides standing in. The Mix modulator
    block and hostBpm are left at their defaults for the block code to fill. */
EngineSettings buildEngineSettings (const ParameterTable& params, const ModOverrides& overrides) noexcept;

/** Writes a value, with its field's conversion, into every overridable field that carries the parameter,
    leaving the rest of the record as it is. Returns false (and writes nothing) when no overridable field
    carries it: morph, the clip ceiling and the modulator controls. */
bool writeSettingsField (EngineSettings& settings, int parameterIndex, float value) noexcept;

} // namespace tinplate
