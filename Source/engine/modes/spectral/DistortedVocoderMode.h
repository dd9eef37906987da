/*
 * Declares the filter-bank vocoder. Its resolution, 0..10, selects 2^resolution bands from a
 * shared BandPassTable. The coefficient and emphasis arrays are shared by all channels, while each
 * channel keeps its own filter states, envelopes and last two input samples. Every array the
 * kernel reads is an AlignedFloats, so the vector code can use aligned loads.
 */
#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/spectral/BandBankKernel.h"
#include "engine/modes/spectral/BandPassTable.h"

#include <vector>

namespace tinplate
{

/** Band-pass filter bank vocoder: every band weighted by its own envelope, summed and driven into saturation. */
class DistortedVocoderMode final : public SpectralFamily
{
public:
    static constexpr int minResolution = 0;
    static constexpr int maxResolution = 10;
    // 1024 bands; every band array is allocated at this size.
    static constexpr int maxBands = 1 << maxResolution;

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings) override;
    void processChannel (int channel, const float* input, float* output, int numSamples,
                         const EngineSettings& settings) override;

    int currentResolution() const noexcept override { return resolutionNow; }
    int requestedResolution (const EngineSettings& settings) const noexcept override
    {
        return settings.vocoder.resolution;
    }

    /** Bands running now (2^resolution). */
    int bandCount() const noexcept { return bands; }

private:
    /** A float array whose data starts on a 32-byte boundary, for the vector kernels. */
    class AlignedFloats
    {
    public:
        void allocate (int size);
        float* data() noexcept { return start; }
        const float* data() const noexcept { return start; }
        void clear() noexcept;

    private:
        // Over-allocated so that start can be moved to a 32-byte boundary; start is null until
        // allocate runs.
        std::vector<float> storage;
        float* start = nullptr;
        int length = 0;
    };

    struct ChannelBank
    {
        AlignedFloats y1, y2, envelope;
        // The last two input samples, used for the x[t] - x[t-2] excitation.
        float x1 = 0.0f, x2 = 0.0f;
    };

    void setUp (int resolution, int numChannels, double sampleRate, const EngineSettings& settings) noexcept;
    void configure (int level, int numChannels, double sampleRate) noexcept;
    void loadLevel() noexcept;
    void clearHistories() noexcept;

    BandPassTable table;
    std::vector<ChannelBank> channels;
    // Shared across channels: the current level's coefficients and emphasis, plus per-call scratch
    // buffers.
    AlignedFloats b0, a1, a2, emphasisGain, excitation, sums, lanes;
    std::vector<float> previousEnvelope;

    int preparedChannels = 0, activeChannels = 0, maxBlock = 1;
    double rate = 0.0;
    bool configured = false, wideKernel = false;
    int level = 0, bands = 1, paddedBands = BandBankRun::padding;
    float attack = 1.0f, release = 1.0f, emphasisDb = 0.0f, normalisation = 1.0f, driveGain = 1.0f;
    // The value reported before prepare; configure overwrites it with the clamped level.
    int resolutionNow = 7;
};

} // namespace tinplate
