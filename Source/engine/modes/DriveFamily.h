#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Soft, Fold, Fuzz, Roar and Growl: 2x oversampled waveshapers with a shared post stage. */
class DriveFamily final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;
};

} // namespace tinplate
