/*
 * Declares a spectral family mode whose only state is the current transform resolution: prepare
 * seeds it from the spectralGate resolution setting clamped to 3..12, setupBlock overwrites it for
 * each block, and currentResolution reports it.
 */
#pragma once

#include "engine/ModeFamily.h"

namespace tinplate
{

/** STFT gate keeping the bins near the frame peak. */
class SpectralGateMode final : public SpectralFamily
{
public:
    static constexpr int minResolution = 3;
    static constexpr int maxResolution = 12;

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings) override;
    void processChannel (int channel, const float* input, float* output, int numSamples,
                         const EngineSettings& settings) override;

    int currentResolution() const noexcept override { return resolutionNow; }
    int requestedResolution (const EngineSettings& settings) const noexcept override
    {
        return settings.spectralGate.resolution;
    }

private:
    // Holds 7 until prepare or setupBlock first sets it.
    int resolutionNow = 7;
};

} // namespace tinplate
