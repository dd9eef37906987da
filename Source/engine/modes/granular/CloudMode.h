/*
 * Declares the cloud granular mode: dial-derived per-call parameters, per-grain read position,
 * pitch ratio and window-oscillator state, and the history rings, slot mask, onset timer and
 * seeded random source shared across calls.
 */
#pragma once

#include "engine/ModeFamily.h"
#include "engine/modes/granular/GrainSlotMask.h"
#include "engine/modes/granular/GranularHistory.h"

#include <array>

namespace tinplate
{

/** A continuous stream of overlapping Hann-windowed grains of the recent input, clean or fuzzed,
    each at a random pitch. */
class CloudMode final : public ModeFamily
{
public:
    // Channels beyond this count are not processed, since CallChannels limits each call to it.
    static constexpr int maxChannels = 8;
    // Up to 24 grains can sound at once, which is within the 64 slots GrainSlotMask can track.
    static constexpr int maxGrains = 24;
    static constexpr juce::int64 seed = 1856074213;

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    struct CallParameters
    {
        int grainLength = 16;
        // Samples between onsets, kept fractional so the grain rate is not rounded.
        double interval = 1.0;
        float outputScale = 1.0f;
        float cleanThreshold = 0.5f;
        double spread = 0.0, pitchRange = 0.0;
        double windowCoefficient = 1.0;
    };

    struct Grain
    {
        bool fuzzed = false;
        int age = 0, length = 16;
        // lag is the fractional distance behind the newest sample, and ratio is the playback rate
        // that moves it by 1 - ratio each sample.
        double ratio = 1.0, lag = 2.0;
        double windowCoefficient = 1.0, y1 = 1.0, y0 = 1.0; // cosine oscillator driving the Hann window
    };

    CallParameters computeParameters (const EngineSettings::Cloud& dials, double sampleRate) const noexcept;
    void startGrain (const CallParameters& p) noexcept;
    void addGrain (Grain& grain, int numChannels, float* sums) const noexcept;

    GranularHistory history;
    std::array<Grain, maxGrains> grains {};
    GrainSlotMask activeGrains { maxGrains };
    // Starts past any interval, so the first sample starts a grain.
    double grainTimer = 1.0e9;
    // Every sample count uses this rate rather than the rate of each call, to match the ring size.
    double preparedSampleRate = 44100.0;
    juce::Random random { seed };
};

} // namespace tinplate
