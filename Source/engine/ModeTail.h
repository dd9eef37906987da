#pragma once

#include "core/EngineSettings.h"
#include "core/ModeRegistry.h"

namespace tinplate
{

/** The level a tail has ended at: what is left of a full-scale input lies below -90 dBFS. */
inline constexpr double kTailFloor = 3.1622776601683795e-5;

/** How long the output can go on after the input stops, in seconds, for a mode with these settings at this
    rate: its latency, then what the mode keeps (its tail rule, worked out from its dials where the rule
    says so), then the ring of the shared chain's filters, until what is left of a full-scale input lies
    below kTailFloor at the output (the mode's trim, the heat and the output volume counted). Infinite
    where a feedback loop of the mode can sustain itself, since nothing in the plug-in ends it. */
double tailSeconds (const BlendModeRow& row, const EngineSettings& settings, double sampleRate,
                    int latencySamples) noexcept;

} // namespace tinplate
