/*
 * Declares an STFT mode family that processes each channel through an StftFrame, with a per-frame
 * step that works on the frame's spectrum. Its resolution bounds, 3 and 12, match StftFrame's own
 * minOrder and maxOrder.
 */
#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/spectral/stft/StftFrame.h"

#include <vector>

namespace tinplate
{

/** STFT gate keeping the bins near the frame peak, with a tilted threshold and an output drive. */
class SpectralGateMode final : public SpectralFamily
{
public:
    // Same range as StftFrame::minOrder and StftFrame::maxOrder.
    static constexpr int minResolution = 3;
    static constexpr int maxResolution = 12;

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings) override;
    void processChannel (int channel, const float* input, float* output, int numSamples,
                         const EngineSettings& settings) override;

    int currentResolution() const noexcept override { return resolutionNow; }
    int requestedResolution (const EngineSettings& settings) const noexcept override
    {
        // The request comes straight from the settings; currentResolution reports resolutionNow
        // instead.
        return settings.spectralGate.resolution;
    }

private:
    void setUp (int resolution, int numChannels, double sampleRate, const EngineSettings& settings) noexcept;
    void processFrame (float* spectrum) noexcept;

    StftFrame frame;
    std::vector<float> magnitudes;
    int preparedChannels = 0;
    float threshold = 0.0f, tilt = 0.0f, driveGain = 1.0f;
    bool driveOn = false;
    // This value is what currentResolution reports before any setup has stored a real one.
    int resolutionNow = 7;
};

} // namespace tinplate
