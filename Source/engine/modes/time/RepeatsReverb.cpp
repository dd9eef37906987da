/*
 * Wraps a JUCE Reverb as a wet-only send. Callers call beginCall once per block to learn whether
 * to feed it, feed each channel's repeats during the block, and then call addTo. addTo runs the
 * reverb in place over sendBuffer and adds the result to the output, scaled by space.
 */
#include "engine/modes/time/RepeatsReverb.h"

#include <cmath>

namespace tinplate
{

void RepeatsReverb::prepare (int numChannels, int maxBlockSize, double sampleRate, float roomSize, float damping)
{
    sendBuffer.setSize (std::max (0, numChannels), std::max (0, maxBlockSize));
    sendStates.assign ((size_t) std::max (0, numChannels), 0.0f);
    // This is a one-pole coefficient for a 180 Hz corner.
    sendCoefficient = (float) (1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 180.0 / sampleRate));

    juce::Reverb::Parameters p;
    p.roomSize = roomSize;
    p.damping = damping;
    p.wetLevel = 1.0f;
    // The send is wet only, because the repeats are already in the output.
    p.dryLevel = 0.0f;
    p.width = 1.0f;
    p.freezeMode = 0.0f;
    // Parameters first: setting the rate snaps the reverb's smoothed gains to them, with no ramp.
    reverb.setParameters (p);
    reverb.setSampleRate (sampleRate);
    clear();
}

void RepeatsReverb::clear() noexcept
{
    sendBuffer.clear();
    std::fill (sendStates.begin(), sendStates.end(), 0.0f);
    reverb.reset();
    on = false;
}

bool RepeatsReverb::beginCall (float space, int numSamples) noexcept
{
    // The send is off when space is near zero or the block is longer than the prepared buffer.
    const bool wanted = space > 0.001f && numSamples <= sendBuffer.getNumSamples();
    // Switching back on resets the reverb so that no old tail plays.
    if (wanted && ! on)
        reverb.reset();
    on = wanted;
    return on;
}

void RepeatsReverb::addTo (juce::AudioBuffer<float>& output, int numChannels, int numSamples, float space) noexcept
{
    if (! on || numChannels < 1 || numSamples < 1)
        return;

    // At most two channels get reverb; any further channels get none.
    const int wet = std::min ({ numChannels, 2, sendBuffer.getNumChannels(), output.getNumChannels() });
    if (wet < 1)
        return;
    if (wet == 2)
        reverb.processStereo (sendBuffer.getWritePointer (0), sendBuffer.getWritePointer (1), numSamples);
    else
        reverb.processMono (sendBuffer.getWritePointer (0), numSamples);

    for (int ch = 0; ch < wet; ++ch)
        output.addFrom (ch, 0, sendBuffer, ch, 0, numSamples, 0.55f * space);
}

} // namespace tinplate
