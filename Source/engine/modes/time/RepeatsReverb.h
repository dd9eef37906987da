#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace tinplate
{

/** A reverb around the repeats of a feedback delay only: each channel's repeats are high-passed into a
    send buffer, the reverb runs over it (mono for one channel, stereo on the first two) and its output
    is added to the first one or two output channels. */
class RepeatsReverb
{
public:
    void prepare (int numChannels, int maxBlockSize, double sampleRate, float roomSize, float damping);

    /** Zeroes the send and its filter states, resets the reverb and turns it off. */
    void clear() noexcept;

    /** Decides whether the reverb runs for this call (space above 0.001 and the send has room); turning
        it on starts from a reset reverb. */
    bool beginCall (float space, int numSamples) noexcept;

    bool isOn() const noexcept { return on; }

    /** Feeds one sample of the repeats of a channel into the send at sample i. */
    void feed (int channel, int i, float repeats) noexcept
    {
        float& state = sendStates[(size_t) channel];
        state += sendCoefficient * (repeats - state);
        sendBuffer.setSample (channel, i, repeats - state);
    }

    /** Runs the reverb over this call's send and adds 0.55 x space of it to the output. */
    void addTo (juce::AudioBuffer<float>& output, int numChannels, int numSamples, float space) noexcept;

private:
    juce::Reverb reverb;
    juce::AudioBuffer<float> sendBuffer;
    std::vector<float> sendStates;
    float sendCoefficient = 0.0f;
    bool on = false;
};

} // namespace tinplate
