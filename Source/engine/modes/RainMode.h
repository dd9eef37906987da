#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Scattered decaying grains from the recent input. */
class RainMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;
};

} // namespace tinplate
