#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Seven arithmetic combinations of the signal with a delayed copy. */
class MathMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processChannel (int channel, const float* input, float* output, int numSamples,
                         const EngineSettings& settings) override;
};

} // namespace tinplate
