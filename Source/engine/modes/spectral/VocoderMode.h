#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/spectral/stft/StftFrame.h"

#include <vector>

namespace tinplate
{

/** STFT vocoder: each bin keeps its phase and takes an attack/release-smoothed magnitude, tilted upward
    by the HF emphasis. */
class VocoderMode final : public SpectralFamily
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
        return settings.vocoder.resolution;
    }

private:
    void setUp (int resolution, int numChannels, double sampleRate, const EngineSettings& settings) noexcept;
    void configure (int resolution, int numChannels, double sampleRate) noexcept;
    void processFrame (float* spectrum, float* envelope) const noexcept;

    StftFrame frame;
    std::vector<std::vector<float>> envelopes; // per channel, one per bin
    std::vector<float> previousEnvelope;       // scratch for the order-change carry-over
    int preparedChannels = 0;
    float attack = 1.0f, release = 1.0f, emphasis = 1.0f;
    int resolutionNow = 7;
};

} // namespace tinplate
