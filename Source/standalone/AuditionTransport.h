#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace tinplate
{

/** The standalone application's audition player: a source file played through the effect or dry, and a
    second clip played dry. Loaders run on the message thread and hold the lock only while swapping a
    buffer in; the audio thread only ever tries the lock, so a buffer being replaced gives silence. */
class AuditionTransport
{
public:
    enum Mode : int
    {
        stopped = 0,
        processed = 1,
        sourceDry = 2,
        secondDry = 3
    };

    /** What one audio block did. */
    struct BlockResult
    {
        bool runEngine = false;        // the work buffer holds the source for the engine
        float inputLevel = 0.0f;       // peak of the source played (processed or dry)
        float secondInputLevel = 0.0f; // peak of the second clip played dry
        int64_t blockStartCounter = 0; // transport sample counter of the block's first sample
    };

    /** Sizes the work buffer ahead of the audio thread, so steady blocks never allocate. */
    void prepare (int numChannels, int maxBlockSize);

    // Message thread.
    void loadSource (const juce::AudioBuffer<float>& buffer);
    void loadSecond (const juce::AudioBuffer<float>& buffer);
    void setMode (int newMode) noexcept;
    int getMode() const noexcept { return mode.load(); }
    int sourceLength() const noexcept;
    int secondLength() const noexcept;
    bool isLooping() const noexcept { return looping.load(); }
    void setLooping (bool shouldLoop) noexcept { looping.store (shouldLoop); }
    int getPosition() const noexcept { return position.load(); }
    int64_t getSampleCounter() const noexcept { return sampleCounter.load(); }

    /** Audio thread: renders one block into output (dry modes) or fills the work buffer (processed mode). */
    BlockResult render (juce::AudioBuffer<float>& output) noexcept;

    /** The source for the engine after a processed block: output's channels, block length. */
    const juce::AudioBuffer<float>& workBuffer() const noexcept { return work; }

    /** Held by tests to stand for a loader in the middle of a swap. */
    juce::SpinLock& bufferLock() noexcept { return lock; }

private:
    void stop() noexcept;
    BlockResult renderDry (juce::AudioBuffer<float>& output, const juce::AudioBuffer<float>& source,
                           int currentMode) noexcept;
    BlockResult renderProcessed (juce::AudioBuffer<float>& output) noexcept;

    juce::SpinLock lock;
    juce::AudioBuffer<float> source, second, work;
    std::atomic<int> sourceSamples { 0 }, secondSamples { 0 };
    std::atomic<int> mode { stopped };
    std::atomic<int> position { 0 };
    std::atomic<bool> looping { true };
    std::atomic<int64_t> sampleCounter { 0 };
};

} // namespace tinplate
