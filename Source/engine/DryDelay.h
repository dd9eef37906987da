#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tinplate
{

/** The dry signal held back by a whole number of samples, so that it lines up with a mode that reports
    latency. Every call writes the trusted input into a ring (the signal guard's rule: a NaN, infinite or
    subnormal sample is silence, one beyond the limit is held there) and reads it back that many samples
    late. A new delay is reached through a crossfade of equal gains between the old and the new read
    position, never by a jump; a change asked for while one runs waits for it to end. The ring is written
    whatever the delay, so any delay it moves to already holds the signal. Allocates only in prepare. */
class DryDelay
{
public:
    /** Room for delays up to maxDelaySamples; changes fade over fadeSamples (at least 1). */
    void prepare (int numChannels, int maxBlockSize, int maxDelaySamples, int fadeSamples);

    /** Silence in the ring and the delay at its target at once. */
    void reset() noexcept;

    /** The delay to reach, held to 0 .. the prepared maximum. Before the first call it is taken at once. */
    void setDelay (int samples) noexcept;

    /** The delay reached, or the one a running change comes from. */
    int delay() const noexcept { return current; }
    int maxDelay() const noexcept { return maxDelaySamples; }
    bool isChanging() const noexcept { return fadeDone < fadeLength; }

    /** True when what comes out is the input itself: no delay and no change under way. */
    bool passesInput() const noexcept { return current == 0 && target == 0 && ! isChanging(); }

    /** Writes samples [start, start + n) of the input's channels (up to the prepared count; a buffer
        flagged silent writes silence) and reads the delayed signal into the same samples of output(). */
    void process (const juce::AudioBuffer<float>& input, int start, int n) noexcept;

    /** While the line passes the input: keeps samples [start, start + n) of the first channelsGiven channels
        of a copy the caller has already made trusted (the engine's dry copy) as the line's past, as process
        would, without checking them again and without reading, so output() is not written. */
    void keepPast (const juce::AudioBuffer<float>& trusted, int channelsGiven, int start, int n) noexcept;

    /** The delayed signal of the last calls, at the positions they were given. */
    const juce::AudioBuffer<float>& output() const noexcept { return delayed; }

    int numChannels() const noexcept { return delayed.getNumChannels(); }

private:
    void write (int channel, const float* source, int n, bool checked) noexcept;
    int writeChannels (const juce::AudioBuffer<float>& input, int channelsGiven, int start, int n,
                       bool checked) noexcept;
    void startChangeIfAsked() noexcept;

    std::vector<float> ring; // channels one after the other, ringLength each
    int ringLength = 1, writeIndex = 0, channels = 0;
    juce::AudioBuffer<float> delayed;

    int maxDelaySamples = 0;
    int current = 0, target = 0, next = 0; // next: the delay the running change goes to
    int fadeLength = 1, fadeDone = 1;
    bool started = false;
};

} // namespace tinplate
