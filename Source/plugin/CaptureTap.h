#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace tinplate
{

/** Audio recorded beside a captured clip. The recording automation owns it and installs it in the
    processor; the audio thread appends every new transport block until the buffer is full. */
struct CaptureBuffer
{
    CaptureBuffer (int numChannels, int capacitySamples, int64_t transportStamp)
        : audio (std::max (1, numChannels), std::max (0, capacitySamples)), startStamp (transportStamp)
    {
        audio.clear();
    }

    int capacity() const noexcept { return audio.getNumSamples(); }
    int written() const noexcept { return writePosition.load(); }

    juce::AudioBuffer<float> audio;
    const int64_t startStamp;           // transport sample counter when recording began
    std::atomic<int> writePosition { 0 };
    int64_t lastStamp = -1;             // counter of the last block taken (audio thread)
};

/** Appends a block to the capture buffer. counter is the transport sample counter after the block; a
    block whose counter was seen already is skipped, and the part of a block from before the start stamp
    is left out, so the recording lines up with the transport from its stamp on. */
void captureBlock (CaptureBuffer& capture, const juce::AudioBuffer<float>& output, int64_t counter) noexcept;

} // namespace tinplate
