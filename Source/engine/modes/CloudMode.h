/*
 * Declares a ModeFamily whose engine-facing calls are prepare, with a FamilyPrepare, and
 * processBlock, with a FamilyCall.
 */
#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Overlapping pitched Hann grains. */
class CloudMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    // Protected, so only ModeFamily's own code or subclasses can invoke clear.
    void clear() override;
};

} // namespace tinplate
