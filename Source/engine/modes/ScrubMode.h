#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** Level-driven scrubbing read head over a short delay line. */
class ScrubMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processChannel (int channel, const float* input, float* output, int numSamples,
                         const EngineSettings& settings) override;

protected:
    void clear() override;
};

} // namespace tinplate
