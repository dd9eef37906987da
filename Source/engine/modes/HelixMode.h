#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Feedback delay with a pitch shifter inside the loop. */
class HelixMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;
};

} // namespace tinplate
