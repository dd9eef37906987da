/*
 * Runs a saturated feedback delay on each channel. On every sample, the line is read at a gliding
 * delay, and the pickup passes through RepeatsLoopChannel's tone one-poles and soft clip before
 * being written back with the dry input; the driven repeats are added to the dry signal. The
 * repeats are also sent to a reverb, whose wet output is mixed in after the block. All channels
 * share one write index and one delay value. prepare must run first so that the lines, reverb
 * buffers and glide coefficient exist, and clear makes the next block snap straight to its target.
 */
#include "engine/modes/time/DelayMode.h"

#include "engine/modes/time/RunnableLineChannels.h"

#include <cmath>

namespace tinplate
{

namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

float onePoleCoefficient (double corner, double sampleRate) noexcept
{
    // Gives the one-pole coefficient for a corner frequency. For example, 18000 Hz at 48000 Hz
    // gives 1 - exp(-2.356) ≈ 0.905.
    return (float) (1.0 - std::exp (-twoPi * corner / sampleRate));
}
} // namespace

void DelayMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    sampleRate = spec.sampleRate;
    const int numChannels = std::max (0, spec.numChannels);
    const int maxBlock = std::max (1, spec.maxBlockSize);
    // The line holds the longest 1.2 s delay plus one block plus a margin.
    const int lineLength = maxBlock + (int) std::ceil (1.2 * sampleRate) + 8;

    channels.resize ((size_t) numChannels);
    for (auto& c : channels)
        c.line.setSize (lineLength);

    reverb.prepare (numChannels, maxBlock, sampleRate, 0.62f, 0.45f);
    // Sets a 25 ms time constant for the delay glide.
    glideCoefficient = 1.0 - std::exp (-1.0 / (0.025 * sampleRate));

    clear();
    markClean();
}

void DelayMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const int numChannels = runnableLineChannels (call, channels);
    // With no runnable channel, the output buffer is left untouched.
    if (numChannels == 0)
        return;

    beginRun();

    const int numSamples = call.numSamples;
    const auto& s = settings.delay;
    const float drive = juce::jlimit (0.0f, 1.0f, s.dlyDrive / 100.0f);
    // Drive 0..1 maps to a loop drive of 1..12 and an output gain of 1..2.6.
    const float loopDrive = 1.0f + 11.0f * drive;
    const float outputGain = 1.0f + 1.6f * drive;
    // Feedback may go up to 1.1, above unity; closeLoop's tanh divided by drive keeps each repeat
    // within ±1/drive.
    const float feedback = juce::jlimit (0.0f, 1.1f, s.dlyFeedback / 100.0f);
    const float space = juce::jlimit (0.0f, 1.0f, s.dlySpace / 100.0f);

    // Tone tilts the repeats: negative closes the low-pass toward 800 Hz, positive opens the high-pass toward 1200 Hz.
    const double tone = juce::jlimit (-100.0f, 100.0f, s.dlyTone) / 100.0;
    // Tone -0.5 gives 18000 * sqrt(0.0444) ≈ 3795 Hz.
    const double lowCorner = tone < 0.0 ? 18000.0 * std::pow (0.044444446, -tone) : 18000.0;
    // Tone 0.5 gives 20 * sqrt(60) ≈ 155 Hz.
    const double highCorner = tone > 0.0 ? 20.0 * std::pow (60.0, tone) : 20.0;
    const RepeatsLoopShape shape { onePoleCoefficient (lowCorner, sampleRate),
                                   onePoleCoefficient (highCorner, sampleRate), loopDrive, feedback };

    const int lineLength = channels.front().line.size();
    double target = juce::jlimit (20.0f, 1200.0f, s.dlyTime) * 0.001 * sampleRate;
    // The delay is at least 4 samples and at most what the line holds beyond this block. For
    // example, 20 ms at 48000 Hz is 960 samples.
    target = target < 4.0 ? 4.0 : std::min (target, (double) (lineLength - numSamples - 4));
    // After prepare or clear there is no glide; the delay starts at its target.
    if (currentDelay < 0.0)
        currentDelay = target;

    const bool reverbOn = reverb.beginCall (space, numSamples);
    const float* const* in = call.input.getArrayOfReadPointers();
    float* const* out = call.output.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        // A Time move glides the read head at most half a sample per sample, bending the repeats' pitch.
        currentDelay += juce::jlimit (-0.5, 0.5, (target - currentDelay) * glideCoefficient);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto& c = channels[(size_t) ch];
            const float x = in[ch][i];
            const float r = c.line.readBehind (writeIndex, currentDelay);
            const float repeats = outputGain * c.closeLoop (writeIndex, r, x, shape);
            out[ch][i] = x + repeats;
            if (reverbOn)
                reverb.feed (ch, i, repeats);
        }

        // The shared write index advances once, after every channel has written this sample.
        if (++writeIndex == lineLength)
            writeIndex = 0;
    }

    // The reverb runs on the whole block only after the loop, so its wet output is added on top of
    // the dry plus repeats.
    reverb.addTo (call.output, numChannels, numSamples, space);
}

void DelayMode::clear()
{
    for (auto& c : channels)
        c.clear();
    reverb.clear();
    writeIndex = 0;
    // A negative value marks the delay as unset for the next block.
    currentDelay = -1.0;
}

} // namespace tinplate
