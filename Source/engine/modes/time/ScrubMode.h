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

    /** The envelope's attack and release, computed again only when the smoothing dial or the rate moved:
        modulated calls are 64 samples long, and each channel's call would otherwise pay a pow and two exps. */
    struct SmoothingCache
    {
        float smoothing = -1.0f;
        double sampleRate = 0.0;
        float attack = 0.0f, release = 0.0f;
    };

    const SmoothingCache& smoothingFor (float scrubSmoothing) noexcept;

    std::vector<ChannelState> channels;
    SmoothingCache smoothingCache;
    double sampleRate = 44100.0;
    int baseDelay = 0; // the mode's latency
};

} // namespace tinplate
