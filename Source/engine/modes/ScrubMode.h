#pragma once

#include "engine/ModeFamily.h"
#include "engine/dsp/FractionalDelayLine.h"

#include <vector>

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

private:
    struct ChannelState
    {
        FractionalDelayLine history;
        int writeIndex = 0;
        float envelope = 0.0f;
        double levelOffset = 0.0; // samples of extra delay driven by the level
        double drift = 0.0;       // samples the head has run ahead of (or fallen behind) real time
    };

    std::vector<ChannelState> channels;
    double sampleRate = 44100.0;
    int baseDelay = 0; // the mode's latency
};

} // namespace tinplate
