/*
 * Appends transport blocks to a CaptureBuffer, leaving out samples from before its start stamp,
 * blocks already seen and anything past its capacity.
 */
#include "standalone/CaptureTap.h"

namespace tinplate
{

void captureBlock (CaptureBuffer& capture, const juce::AudioBuffer<float>& output, int64_t counter) noexcept
{
    const int n = output.getNumSamples();
    const int position = capture.writePosition.load();
    const int capacity = capture.capacity();
    if (n <= 0 || position >= capacity || counter == capture.lastStamp)
        return;

    capture.lastStamp = counter;
    // Counts the samples of this block that come before the start stamp: with startStamp 1000,
    // nothing written yet, 512 samples and counter 1200, skip is 312, so only the last 200 are
    // kept.
    const int64_t skip = capture.startStamp + position + n - counter;
    if (skip >= n)
        return;

    const int offset = (int) std::max<int64_t> (skip, 0);
    const int count = std::min (capacity - position, n - offset);
    const int lastOutputChannel = output.getNumChannels() - 1;
    for (int ch = 0; ch < capture.audio.getNumChannels(); ++ch)
    {
        // With no output channels or a cleared output, silence is recorded in place of the block.
        if (lastOutputChannel < 0 || output.hasBeenCleared())
            capture.audio.clear (ch, position, count);
        else
            capture.audio.copyFrom (ch, position, output, std::min (ch, lastOutputChannel), offset, count);
    }
    capture.writePosition.store (position + count);
}

} // namespace tinplate
