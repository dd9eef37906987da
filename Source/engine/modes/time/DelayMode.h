#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/time/RepeatsLoopChannel.h"
#include "engine/modes/time/RepeatsReverb.h"

#include <vector>

namespace tinplate
{

/** Saturated feedback delay with tone and reverb send. */
class DelayMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    std::vector<RepeatsLoopChannel> channels;
    RepeatsReverb reverb;
    int writeIndex = 0;
    double currentDelay = -1.0; // samples; negative until the first call sets it
    double sampleRate = 44100.0;
    double glideCoefficient = 0.0;
};

} // namespace tinplate
