#pragma once

#include "core/EngineSettings.h"
#include "core/ModeRegistry.h"

namespace tinplate
{

/** Per-mode output trim applied before the shared chain (a constant per call); 1 for a number no mode uses. */
float modeTrimGain (int engineMode, const EngineSettings& settings) noexcept;

/** What the trim was last worked out from: the row of the mode playing, found again only when the engine
    mode or math operation changes, and the value of the dial its trim follows. */
struct TrimInputs
{
    int engineMode = -1, mathOp = 0;
    const BlendModeRow* row = nullptr;
    float dial = 0.0f;

    /** Brings the inputs up to date; true when the trim may have changed. */
    bool follow (int engineMode, const EngineSettings& settings) noexcept;

    /** The trim of the row found last (1 when there is none). */
    float gain (const EngineSettings& settings) const noexcept;
};

} // namespace tinplate
