/*
 * Plays the audition clips on the audio thread in one of four modes: stopped, the source through
 * the effect, the source dry, or the second clip dry. The message thread swaps clips in under a
 * spin lock, and render only tries that lock, so the audio thread never waits. Position, mode and
 * the counters are atomics shared by both threads. Dry modes copy straight to the output and
 * report a level. Processed mode fills the work buffer for the engine and asks it to run.
 */
#include "standalone/AuditionTransport.h"

namespace tinplate
{
namespace
{
// Takes the largest magnitude over all channels, so a peak in either channel of a stereo block
// counts.
float peakOf (const juce::AudioBuffer<float>& b, int start, int length) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        peak = std::max (peak, b.getMagnitude (ch, start, length));
    return peak;
}

/** Copies length frames of a source from sourceStart; output channel c reads source channel min(c, last). */
void copyFrames (juce::AudioBuffer<float>& destination, int destinationStart, const juce::AudioBuffer<float>& source,
                 int sourceStart, int length) noexcept
{
    const int lastSourceChannel = source.getNumChannels() - 1;
    for (int ch = 0; ch < destination.getNumChannels(); ++ch)
        destination.copyFrom (ch, destinationStart, source, std::min (ch, lastSourceChannel), sourceStart, length);
}
} // namespace

void AuditionTransport::prepare (int numChannels, int maxBlockSize)
{
    // Keeps at least one channel and one sample; the final true argument lets a later setSize of
    // equal or smaller size reuse the memory.
    work.setSize (std::max (1, numChannels), std::max (1, maxBlockSize), false, false, true);
}

void AuditionTransport::loadSource (const juce::AudioBuffer<float>& buffer)
{
    juce::AudioBuffer<float> copy (buffer); // copied outside the lock; the old one is freed outside it too
    {
        const juce::SpinLock::ScopedLockType held (lock);
        std::swap (source, copy);
        sourceSamples = source.getNumSamples();
        // A new source restarts playback from its first sample and restarts the sample counter.
        position = 0;
        sampleCounter = 0;
    }
}

void AuditionTransport::loadSecond (const juce::AudioBuffer<float>& buffer)
{
    juce::AudioBuffer<float> copy (buffer);
    {
        const juce::SpinLock::ScopedLockType held (lock);
        std::swap (second, copy);
        secondSamples = second.getNumSamples();
        // Only the position restarts here; the sample counter keeps running.
        position = 0;
    }
}

void AuditionTransport::setMode (int newMode) noexcept
{
    // Modes outside 0 to 3 are clamped, and only a real change of mode rewinds, so setting the
    // current mode again keeps the place.
    newMode = juce::jlimit (0, 3, newMode);
    if (newMode != mode.load())
    {
        position = 0;
        sampleCounter = 0;
    }
    mode = newMode;
}

int AuditionTransport::sourceLength() const noexcept
{
    return sourceSamples.load();
}

int AuditionTransport::secondLength() const noexcept
{
    return secondSamples.load();
}

void AuditionTransport::stop() noexcept
{
    mode = stopped;
    position = 0;
    sampleCounter = 0;
}

AuditionTransport::BlockResult AuditionTransport::render (juce::AudioBuffer<float>& output) noexcept
{
    const int currentMode = mode.load();
    if (currentMode == stopped)
    {
        // hasBeenCleared spares re-zeroing a block that is already silent.
        if (! output.hasBeenCleared())
            output.clear();
        return {};
    }

    const juce::SpinLock::ScopedTryLockType held (lock);
    if (! held.isLocked())
    {
        output.clear();
        return {};
    }

    const auto& buffer = currentMode == secondDry ? second : source;
    const int length = buffer.getNumSamples();
    if (length == 0 || buffer.getNumChannels() == 0)
    {
        output.clear();
        return {};
    }

    // A position at or past the end, as a processed run without looping leaves it, either rewinds
    // or stops the transport here before anything is copied.
    if (position.load() >= length)
    {
        if (looping.load())
            position = 0;
        else
        {
            output.clear();
            stop();
            return {};
        }
    }

    if (currentMode == processed)
        return renderProcessed (output);
    return renderDry (output, buffer, currentMode);
}

AuditionTransport::BlockResult AuditionTransport::renderDry (juce::AudioBuffer<float>& output,
                                                             const juce::AudioBuffer<float>& buffer,
                                                             int currentMode) noexcept
{
    const int n = output.getNumSamples();
    const int length = buffer.getNumSamples();
    int pos = position.load();
    int written = 0;
    bool finished = false;
    while (written < n)
    {
        // For example, with n = 512, length = 1000 and pos = 800, this copies 200, wraps to 0 when
        // looping, then copies 312, leaving pos at 312.
        const int run = std::min (n - written, length - pos);
        copyFrames (output, written, buffer, pos, run);
        written += run;
        pos += run;
        if (pos >= length)
        {
            if (looping.load())
                pos = 0;
            else
            {
                finished = true;
                break;
            }
        }
    }

    // Without looping, the rest of the block is silenced, the transport stops, and the empty
    // result reports no level.
    if (finished)
    {
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            output.clear (ch, written, n - written);
        stop();
        return {};
    }

    position = pos;
    BlockResult result;
    const float peak = peakOf (output, 0, n);
    (currentMode == sourceDry ? result.inputLevel : result.secondInputLevel) = peak;
    return result;
}

AuditionTransport::BlockResult AuditionTransport::renderProcessed (juce::AudioBuffer<float>& output) noexcept
{
    const int n = output.getNumSamples();
    const int channels = std::max (1, output.getNumChannels());
    // Grows only when a larger block or more channels arrive than were prepared.
    work.setSize (channels, n, false, false, true);

    const int length = source.getNumSamples();
    const bool loop = looping.load();
    int pos = position.load();
    int filled = 0;
    while (filled < n)
    {
        if (pos >= length)
        {
            if (! loop)
            {
                // Without looping, the block past the end is zero-filled, and the engine still
                // runs on it.
                for (int ch = 0; ch < work.getNumChannels(); ++ch)
                    work.clear (ch, filled, n - filled);
                break;
            }
            pos = 0;
        }
        const int run = std::min (n - filled, length - pos);
        copyFrames (work, filled, source, pos, run);
        filled += run;
        pos += run;
    }

    const int64_t next = (int64_t) position.load() + n;
    // Moves on from the block's start: looping 800 + 512 over 1000 gives 312, while without
    // looping it holds at 1000, so the next render stops.
    position = loop ? (int) (next % length) : (int) std::min<int64_t> (next, length);

    BlockResult result;
    result.runEngine = true;
    // fetch_add returns the count before this block, so the engine gets the block's first sample
    // number.
    result.blockStartCounter = sampleCounter.fetch_add (n);
    result.inputLevel = peakOf (work, 0, n);
    return result;
}

} // namespace tinplate
