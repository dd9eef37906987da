/*
 * Declares the phase-swap spectral mode, with resolution 3..12. It is built on an StftFrame, one
 * input history ring per channel, and a shared scratch spectrum for the delayed frame.
 */
#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/spectral/stft/StftFrame.h"

#include <vector>

namespace tinplate
{

/** STFT phases pulled toward those of a delayed copy while the magnitudes stay live. */
class PhaseSwapMode final : public SpectralFamily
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
        return settings.phaseSwap.resolution;
    }

private:
    struct History
    {
        std::vector<float> samples;
        // Next write position in samples, within 0..historyLength-1.
        int pos = 0;
    };

    void setUp (int resolution, int numChannels, double sampleRate, const EngineSettings& settings) noexcept;
    void configure (int resolution, int numChannels, double sampleRate) noexcept;
    void write (History& history, const float* input, int count) noexcept;
    void processFrame (float* live, const History& history) noexcept;

    StftFrame frame;
    std::vector<History> histories; // per channel
    std::vector<float> delayedSpectrum;
    int preparedChannels = 0;
    // Keeps this value until prepare sets half a second plus the ring size.
    int historyLength = StftFrame::ringSize;
    // Delay in samples, clamped to historyLength minus the frame size.
    int delaySamples = 0;
    // amount is clamped to 0..1; tilt is the setting divided by 100, and the per-bin pull built
    // from both is clamped to 0..1.
    float amount = 1.0f, tilt = 0.0f;
    int resolutionNow = 7;
};

} // namespace tinplate
