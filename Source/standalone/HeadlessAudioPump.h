#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace tinplate
{

/** Keeps a standalone processor's transport running in real time when no audio device calls it (a
    machine without a sound card, a virtual display in CI), so the audition player, demo tours and
    screenshot sessions move on. It stays idle while a device processes blocks. */
class HeadlessAudioPump : private juce::Thread
{
public:
    /** blockCounter is bumped by every processed block, whoever calls it. */
    HeadlessAudioPump (juce::AudioProcessor& processor, const std::atomic<int64_t>& blockCounter);
    ~HeadlessAudioPump() override;

    bool isPumping() const noexcept { return pumping.load(); }

private:
    void run() override;

    juce::AudioProcessor& processor;
    const std::atomic<int64_t>& blocks;
    std::atomic<bool> pumping { false };
};

} // namespace tinplate
