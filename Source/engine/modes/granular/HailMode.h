#pragma once

#include "engine/ModeFamily.h"

#include <array>
#include <vector>

namespace tinplate
{

/** Cuts the input into equal chunks and, following a rhythmic pattern (or coin tosses), replaces
    chunks by instant repeats, random recalls of older chunks and random pans, switching each with
    an equal-power crossfade. */
class HailMode final : public ModeFamily
{
public:
    static constexpr int maxChannels = 8;
    static constexpr int maxRecordedChunks = 50;
    static constexpr juce::int64 seed = 1579075565;

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    struct CallParameters
    {
        const char* pattern = "12";
        int patternLength = 2;
        bool randomRepeats = false;
        int chunkLength = 1, crossfade = 0;
        float recallChance = 0.0f;
        int recallDepth = 1;
        float stereo = 0.0f;
    };

    /** A value in force with the one it replaced, and the crossfade between them. */
    template <typename T>
    struct Switched
    {
        T current {}, previous {};
        int countdown = 0, length = 0;

        bool fading() const noexcept { return countdown > 0; }

        /** Takes a new value; a change starts a crossfade of the given length (none at 0). */
        void change (T next, int fadeLength) noexcept
        {
            previous = current;
            current = next;
            if (fadeLength > 0)
                countdown = length = fadeLength;
        }

        /** Progress 0..1 through the running crossfade. */
        float progress() const noexcept { return 1.0f - (float) countdown / (float) length; }

        void countDown() noexcept
        {
            if (countdown > 0)
                --countdown;
        }
    };

    struct Weights
    {
        float oldGain = 0.0f, newGain = 1.0f;
    };

    static Weights equalPower (float progress) noexcept;
    CallParameters computeParameters (const EngineSettings::Hail& dials) const noexcept;
    void chunkBoundary (const CallParameters& p, bool stereoPans) noexcept;
    float readBehind (int ring, int distance) const noexcept;

    std::vector<float> rings;
    int numRings = 0, ringLength = 0, writeIndex = 0;
    double sampleRate = 44100.0;

    bool started = false;
    int patternPosition = 0, samplesInChunk = 0, recordedChunks = 0;
    int chunkLength = 0, previousChunkLength = 0;
    Switched<int> repeat, recall;
    Switched<float> pan;

    juce::Random random { seed };
};

} // namespace tinplate
