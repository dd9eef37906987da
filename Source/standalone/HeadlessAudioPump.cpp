/*
 * Drives the processor from a background thread with silent 512-sample blocks at 44.1 kHz, paced
 * to real time, once the shared block counter has stood still for half a second; any outside block
 * stops it again.
 */
#include "standalone/HeadlessAudioPump.h"

namespace tinplate
{
namespace
{
constexpr double kSampleRate = 44100.0;
constexpr int kBlockSize = 512;
constexpr int kIdleMsBeforePumping = 500;
} // namespace

HeadlessAudioPump::HeadlessAudioPump (juce::AudioProcessor& p, const std::atomic<int64_t>& blockCounter)
    : juce::Thread ("Tinplate headless audio"), processor (p), blocks (blockCounter)
{
    startThread();
}

HeadlessAudioPump::~HeadlessAudioPump()
{
    stopThread (2000);
}

void HeadlessAudioPump::run()
{
    juce::AudioBuffer<float> buffer (std::max (2, processor.getTotalNumOutputChannels()), kBlockSize);
    juce::MidiBuffer midi;
    bool prepared = false;
    auto lastSeen = blocks.load();
    auto lastChange = juce::Time::getMillisecondCounterHiRes();
    double nextBlockDue = 0.0;

    while (! threadShouldExit())
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();
        const auto seen = blocks.load();
        if (seen != lastSeen)
        {
            // Someone else (an audio device) processed blocks: stay out of its way.
            lastSeen = seen;
            lastChange = now;
            pumping = false;
        }
        if (now - lastChange < kIdleMsBeforePumping)
        {
            wait (50);
            continue;
        }

        // The first block after going idle starts the schedule from now rather than from an old
        // due time.
        if (! pumping.exchange (true))
            nextBlockDue = now;
        if (now < nextBlockDue)
        {
            wait (std::max (1, (int) (nextBlockDue - now)));
            continue;
        }
        {
            // The callback lock keeps this block from overlapping a device callback.
            const juce::ScopedLock lock (processor.getCallbackLock());
            if (! prepared)
            {
                processor.setRateAndBufferSizeDetails (kSampleRate, kBlockSize);
                processor.prepareToPlay (kSampleRate, kBlockSize);
                prepared = true;
            }
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        // processBlock bumps the counter too, so it is read again to keep this block from looking
        // like a device's; backdating lastChange keeps the idle test passing.
        lastSeen = blocks.load(); // our own block
        lastChange = now - kIdleMsBeforePumping;
        // One block lasts 1000 × 512 / 44100 ≈ 11.6 ms.
        nextBlockDue += 1000.0 * kBlockSize / kSampleRate;
    }
}

} // namespace tinplate
