/*
 * Holds the dry input back by a whole number of samples through one ring per channel, and
 * crossfades linearly between two read positions when the delay changes. prepare sizes the ring
 * and the output buffer. Each process call first writes its samples at writeIndex, then reads them
 * back behind writeIndex into delayed, and only then advances writeIndex. keepPast writes and
 * advances without reading. setDelay only records a target: a change starts inside process, and
 * only when no fade is running.
 */
#include "engine/DryDelay.h"
#include "engine/dsp/SignalGuard.h"

#include <algorithm>

namespace tinplate
{

void DryDelay::prepare (int numChannels, int maxBlockSize, int maxDelay, int fadeSamples)
{
    // At least one channel, so the ring is never empty once prepared.
    channels = std::max (1, numChannels);
    const int block = std::max (1, maxBlockSize);
    maxDelaySamples = std::max (0, maxDelay);
    // A block is written before it is read, so the oldest sample a read needs must outlive one block's writes.
    ringLength = maxDelaySamples + block + 1;
    // Channel-major layout: channel ch starts at ch * ringLength.
    ring.assign ((size_t) channels * (size_t) ringLength, 0.0f);
    // Sized to one block; writeChannels trims every call to fit it.
    delayed.setSize (channels, block);
    fadeLength = std::max (1, fadeSamples);
    // Until the first samples go in, setDelay jumps straight to its target, since the ring is
    // still silent.
    started = false;
    reset();
}

void DryDelay::reset() noexcept
{
    std::fill (ring.begin(), ring.end(), 0.0f);
    delayed.clear();
    writeIndex = 0;
    // Any pending target is taken at once; started is left as it was.
    current = next = target;
    // fadeDone equal to fadeLength means no change is running.
    fadeDone = fadeLength;
}

void DryDelay::setDelay (int samples) noexcept
{
    // For example, with a maximum of 480, setDelay (600) gives 480; a maximum of 0 holds every
    // delay at 0.
    target = std::clamp (samples, 0, maxDelaySamples);
    if (! started)
        current = next = target;
}

void DryDelay::startChangeIfAsked() noexcept
{
    // A target set during a fade waits until that fade ends.
    if (! isChanging() && target != current)
    {
        next = target;
        fadeDone = 0;
    }
}

void DryDelay::write (int channel, const float* source, int n, bool checked) noexcept
{
    float* line = ring.data() + (size_t) channel * (size_t) ringLength;
    for (int done = 0; done < n;)
    {
        // For example, with ringLength 1000, writeIndex 990 and n 32, the first run is 10 samples
        // at 990 and the second is 22 samples at 0.
        const int at = (writeIndex + done) % ringLength;
        const int run = std::min (n - done, ringLength - at);
        float* destination = line + at;
        // A null source writes silence, for channels the input lacks or for a buffer flagged
        // cleared.
        if (source == nullptr)
            std::fill (destination, destination + run, 0.0f);
        else if (! checked)
            std::copy_n (source + done, run, destination);
        else if (copyAndCheck (source + done, destination, run))
            makeTrusted (destination, run);
        // write never moves writeIndex; its callers do.
        done += run;
    }
}

int DryDelay::writeChannels (const juce::AudioBuffer<float>& input, int channelsGiven, int start, int n,
                             bool checked) noexcept
{
    // For example, with a block of 512, start 500 and n 64, only 12 samples are taken.
    n = std::min (n, delayed.getNumSamples() - start);
    if (n <= 0 || start < 0 || ring.empty())
        return 0;
    started = true;

    // Channels past this count are written as silence, so every ring channel advances together.
    const int written = std::min ({ channelsGiven, input.getNumChannels(), channels });
    for (int ch = 0; ch < channels; ++ch)
        write (ch, ch < written && ! input.hasBeenCleared() ? input.getReadPointer (ch, start) : nullptr, n, checked);
    return n;
}

void DryDelay::keepPast (const juce::AudioBuffer<float>& trusted, int channelsGiven, int start, int n) noexcept
{
    jassert (passesInput());
    n = writeChannels (trusted, channelsGiven, start, n, false);
    // Advanced here because no read follows.
    writeIndex = (writeIndex + n) % ringLength;
}

void DryDelay::process (const juce::AudioBuffer<float>& input, int start, int n) noexcept
{
    n = writeChannels (input, input.getNumChannels(), start, n, true);
    if (n <= 0)
        return;

    // C++ % keeps the sign of a negative left side. For example, with ringLength 1000, writeIndex
    // 5 and a delay of 20, (5 - 20) % 1000 is -15, which maps to 985.
    const auto positionBehind = [this] (int i, int by) noexcept {
        const int p = (writeIndex + i - by) % ringLength;
        return p < 0 ? p + ringLength : p;
    };

    for (int i = 0; i < n;)
    {
        // Checked on each pass, so a change that waited behind a fade ending mid-block starts on
        // the very next sample.
        startChangeIfAsked();
        if (! isChanging())
        {
            // Steady: whole runs straight out of the ring, up to the end of the call or of the ring.
            const int from = positionBehind (i, current);
            // The run stops at the end of the ring, so each copy is contiguous; the next pass
            // wraps to 0.
            const int run = std::min (n - i, ringLength - from);
            for (int ch = 0; ch < channels; ++ch)
                std::copy_n (ring.data() + (size_t) ch * (size_t) ringLength + from, run,
                             delayed.getWritePointer (ch, start + i));
            i += run;
            continue;
        }

        const int run = std::min (n - i, fadeLength - fadeDone);
        for (int k = 0; k < run; ++k)
        {
            // Ramps from 1/fadeLength up to exactly 1. For example, with fadeLength 4 the gains
            // are 0.25, 0.5, 0.75 and 1, so the last sample reads only the new position.
            const float g = (float) (fadeDone + k + 1) / (float) fadeLength;
            const int a = positionBehind (i + k, current), b = positionBehind (i + k, next);
            for (int ch = 0; ch < channels; ++ch)
            {
                const float* line = ring.data() + (size_t) ch * (size_t) ringLength;
                delayed.setSample (ch, start + i + k, line[a] + g * (line[b] - line[a]));
            }
        }
        fadeDone += run;
        i += run;
        // Once the fade is complete, the new delay becomes the current one.
        if (! isChanging())
            current = next;
    }

    // Advanced after reading, so every read in this block is measured from the block's first
    // written sample.
    writeIndex = (writeIndex + n) % ringLength;
}

} // namespace tinplate
