#pragma once

#include <vector>

namespace tinplate
{

/** Tempo-synced dotted-eighth echo with fixed feedback and a band-limited repeat path.
    A tempo change crossfades from the old to the new tap instead of jumping. */
class LeadEcho
{
public:
    static constexpr int crossfadeLength = 2048;
    static constexpr float feedback = 0.38f;
    static constexpr double maxSeconds = 1.2;

    void prepare (int numChannels, int maxBlockSize, double sampleRate);
    void reset() noexcept;

    /** Delay in samples for a host tempo (0 or less counts as 120 BPM), before the ring limit. */
    static double delayForTempo (double bpm, double sampleRate) noexcept;

    /** out = dry + echoLevel * echo, per channel; the ring is fed with dry + feedback * echo. */
    void process (const float* const* dry, float* const* out, int numChannels, int n, double bpm,
                  float echoLevel) noexcept;

    double getCurrentDelay() const noexcept { return current; }
    int getCrossfadeRemaining() const noexcept { return countdown; }

private:
    void updateTarget (double bpm, int n) noexcept;

    struct ChannelState
    {
        std::vector<float> ring;
        float lp = 0.0f, hp = 0.0f;
    };

    std::vector<ChannelState> channels;
    int ringLength = 0, writeIndex = 0, countdown = 0;
    double current = -1.0, previous = -1.0; // -1: unset
    double sampleRate = 44100.0;
    float lowPassCoef = 1.0f, highPassCoef = 1.0f;
};

} // namespace tinplate
