#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <thread>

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
    const int64_t startStamp; // transport sample counter when recording began
    std::atomic<int> writePosition { 0 };
    int64_t lastStamp = -1; // counter of the last block taken (audio thread)
};

/** Appends a block to the capture buffer. counter is the transport sample counter after the block; a
    block whose counter was seen already is skipped, and the part of a block from before the start stamp
    is left out, so the recording lines up with the transport from its stamp on. */
void captureBlock (CaptureBuffer& capture, const juce::AudioBuffer<float>& output, int64_t counter) noexcept;

/** Where the audio thread finds the capture buffer. Installing a buffer (or none) waits until the audio
    thread has let go of the previous one, so its owner may free it right after: at most one block's copy. */
class CaptureTapSlot
{
public:
    /** Message thread. */
    void install (CaptureBuffer* capture) noexcept
    {
        tap.store (capture);
        while (inUse.load())
            std::this_thread::yield();
    }

    /** Audio thread: appends a block to the installed buffer, if any. */
    void capture (const juce::AudioBuffer<float>& output, int64_t counter) noexcept
    {
        inUse.store (true);
        if (auto* buffer = tap.load())
            captureBlock (*buffer, output, counter);
        inUse.store (false);
    }

private:
    std::atomic<CaptureBuffer*> tap { nullptr };
    std::atomic<bool> inUse { false };
};

} // namespace tinplate
