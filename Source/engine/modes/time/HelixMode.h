#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/time/RepeatsLoopChannel.h"
#include "engine/modes/time/RepeatsReverb.h"

#include <vector>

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

private:
    std::vector<RepeatsLoopChannel> channels;
    RepeatsReverb reverb;
    int window = 16; // shifter window, samples
    int writeIndex = 0;
    double currentDelay = -1.0; // samples; negative until the first call sets it
    double phase = 0.0;         // double: a float phase drifts off the set interval over a long run
    double sampleRate = 44100.0;
    double glideCoefficient = 0.0;
    float lowPassCoefficient = 0.0f, highPassCoefficient = 0.0f;
};

} // namespace tinplate
