#pragma once

#include <vector>
#include "engine/ModeFamily.h"
#include "engine/dsp/TrapezoidalSvf.h"
#include "engine/modes/filter/TransientTracker.h"

namespace tinplate
{

/** Envelope-tracking resonant low-pass: two state-variable stages (the first with a saturated integrator)
    whose cutoff jumps up to five octaves on transients, with drive, bias and envelope-shaped noise. */
class LowpassMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    struct ChannelState
    {
        TrapezoidalSvf first, second;
    };

    std::vector<ChannelState> channels;
    TransientTracker tracker;
    juce::Random noise { 795558355 };
};

} // namespace tinplate
