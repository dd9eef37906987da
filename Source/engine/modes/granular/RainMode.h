#pragma once

#include "engine/ModeFamily.h"
#include "engine/dsp/Biquad.h"
#include "engine/modes/granular/GrainSlotMask.h"
#include "engine/modes/granular/GranularHistory.h"

#include <array>

namespace tinplate
{

/** Scattered decaying grains from up to 450 ms of recent input, clean or fuzzed, optionally each
    through its own random band-pass. */
class RainMode final : public ModeFamily
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int maxGrains = 64;
    static constexpr juce::int64 seed = 1462214949;

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    /** The dial values turned into sample counts and factors, once per call. */
    struct CallParameters
    {
        float cleanThreshold = 0.5f;
        int attack = 1, decay = 1, release = 1;
        double decayFactor = 1.0;
        double meanInterval = 1.0;
        float outputScale = 1.0f;
        int spreadLimit = 0;
        bool filterOn = false;
        float filterAmount = 0.0f, makeUp = 1.0f;
        double q = 1.5, topFrequency = 8000.0, sampleRate = 44100.0;
    };

    struct Grain
    {
        bool fuzzed = false, filtered = false;
        int lag = 0, attack = 1, length = 1, release = 1, age = 0;
        double amplitude = 1.0, decayFactor = 1.0; // double: long decays would drift in float
        BiquadCoefficients band;
        float filterAmount = 0.0f, makeUp = 1.0f;
        std::array<BiquadState, maxChannels> filterStates;
    };

    CallParameters computeParameters (const EngineSettings::Rain& dials, double sampleRate) const noexcept;
    void startGrain (const CallParameters& p) noexcept;
    void addGrain (Grain& grain, int numChannels, float* sums) noexcept;

    GranularHistory history;
    std::array<Grain, maxGrains> grains {};
    GrainSlotMask activeGrains { maxGrains };
    double grainTimer = 1.0e9, nextInterval = 0.0;
    double preparedSampleRate = 44100.0;
    juce::Random random { seed };
};

} // namespace tinplate
