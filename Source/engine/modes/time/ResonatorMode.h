#pragma once

#include "engine/ModeFamily.h"
#include "engine/dsp/FractionalDelayLine.h"

#include <vector>

namespace tinplate
{

/** Tuned comb resonator with loop-gain compensation. */
class ResonatorMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    struct ChannelState
    {
        FractionalDelayLine line;
        float damping = 0.0f, highPass = 0.0f;
        double currentDelay = -1.0; // samples; negative until the first call sets it
        double targetDelay = 0.0;
        float feedback = 0.0f;
    };

    std::vector<ChannelState> channels;
    int writeIndex = 0;
    double sampleRate = 44100.0;
    double glideCoefficient = 0.0;
    double highPassCoefficient = 0.0;
};

} // namespace tinplate
