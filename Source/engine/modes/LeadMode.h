#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Lead guitar chain: dynamics, vibrato, preamp, cabinet, reverb and tempo-synced echo. */
class LeadMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;
};

} // namespace tinplate
