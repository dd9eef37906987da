#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace tinplate
{

/** Automatic level stage for scripted demo tours: a slow gain rider towards a steady level, then a fast
    peak limiter, so no step of a tour jumps in loudness. Switched from the message thread. */
class TourLeveller
{
public:
    void setOn (bool shouldBeOn) noexcept { on.store (shouldBeOn); }
    bool isOn() const noexcept { return on.load(); }

    /** Audio thread: levels the block in place while on; while off it only forgets its state. */
    void process (juce::AudioBuffer<float>& buffer, double sampleRate) noexcept;

    float envelope() const noexcept { return env; }
    float smoothedGain() const noexcept { return gain; }
    float limiterGain() const noexcept { return limiter; }

private:
    std::atomic<bool> on { false };
    bool started = false;
    float env = 0.0f, gain = 1.0f, limiter = 1.0f;
};

} // namespace tinplate
