#pragma once

namespace tinplate
{

/** The fade of a switch from the outgoing output to the incoming one: a straight ramp of a few
    milliseconds whose two gains add up to one at every sample (equal gain, not equal power). The two
    outputs share the dry part whenever Mix is below 100 %, and often much of the wet too (two drive
    shapes, two math operations, the same mode after a preset): equal gain keeps what they share at its
    level, where equal power would lift it by up to 3 dB halfway. And a sum whose weights add up to one
    never leaves the range of the louder output, so a step between two samples of the fade is at most the
    larger of the outputs' own steps plus the ramp's slope times their difference; what they do not share
    dips by 3 dB for a moment instead. */
class ModeCrossfade
{
public:
    static constexpr double kSeconds = 0.005;

    /** The fade's length at this rate: 5 ms, at least one sample. Stops any fade. */
    void prepare (double sampleRate) noexcept;

    void start() noexcept { done = 0; }
    void stop() noexcept { done = fadeLength; }

    bool isRunning() const noexcept { return done < fadeLength; }
    int remaining() const noexcept { return fadeLength - done; }
    int length() const noexcept { return fadeLength; }

    /** The incoming output's gain at sample k of the fade (k = 0 is its first sample); the outgoing one
        has 1 minus it. */
    float incomingGain (int k) const noexcept { return (float) (k + 1) / (float) fadeLength; }

    /** incoming = g incoming + (1 - g) outgoing over the next min(n, remaining()) samples of each channel,
        the same gains for every channel; returns how many samples that was. */
    int mix (float* const* incoming, const float* const* outgoing, int numChannels, int n) noexcept;

private:
    int fadeLength = 1, done = 1;
};

} // namespace tinplate
