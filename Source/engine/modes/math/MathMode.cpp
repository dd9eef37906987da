/*
 * Combines each input sample with a second copy of the signal through one of seven operations. On
 * each call, derive() turns the settings into MathCoefficients, so setting changes take effect at
 * block boundaries. processChannel takes the live sample as copy a. Copy b is the sample read from
 * a per-channel ring line at the delay, or the previous sample. Both copies are tilted, weighted
 * and optionally driven, then combined. The result passes through a scaled tanh ceiling and a
 * rectifier mix. prepare must run first, because it sizes the rings and zeroes every channel's
 * state.
 */
#include "engine/modes/math/MathMode.h"

#include <algorithm>
#include <cmath>
#include "engine/dsp/FastTanh.h"
#include <cstdint>

namespace tinplate
{

namespace
{
// Per-block values derived from the settings; processChannel only reads them.
struct MathCoefficients
{
    int op = MathMode::squared;
    float aWeight = 1.0f, bWeight = 1.0f; // balance
    float ceiling = 1.0f;                 // tame
    bool driven = false;
    float inputGain = 1.0f, outputScale = 1.0f; // output gain x slope / ceiling
    bool tilted = false;
    float tilt = 0.0f, pole = 0.0f;
    float body = 0.0f, rectify = 0.0f;
    int delay = 0;
};

// Only these operations read copy b at a settable delay. For the rest c.delay stays 0, so the line
// read returns the sample just written. signMultiply uses that read, while divide and exclusiveOr
// replace it with the previous sample.
bool usesDelay (int op) noexcept
{
    return op == MathMode::squared || op == MathMode::subtract || op == MathMode::max
           || op == MathMode::absoluteDifference;
}

// Any other mathOp makes processChannel copy the input to the output unchanged.
bool isKnown (int op) noexcept
{
    return usesDelay (op) || op == MathMode::divide || op == MathMode::exclusiveOr || op == MathMode::signMultiply;
}

MathCoefficients derive (const EngineSettings::Math& s, double sampleRate, int lineLength) noexcept
{
    MathCoefficients c;
    c.op = s.mathOp;

    const bool fixedBalance = c.op == MathMode::squared || c.op == MathMode::signMultiply;
    // Balance 75 gives weights of 0.5 on a and 1.5 on b; squared and signMultiply are pinned to 1
    // and 1.
    const float balance = fixedBalance ? 0.5f : s.mathBalance / 100.0f;
    c.bWeight = 2.0f * balance;
    c.aWeight = 2.0f * (1.0f - balance);

    const bool tames = c.op == MathMode::divide || c.op == MathMode::exclusiveOr || c.op == MathMode::signMultiply;
    // Tame narrows the ceiling only for divide, exclusiveOr and signMultiply: 100 leaves 0.15 and
    // 0 leaves 1.
    c.ceiling = tames ? 1.0f - 0.85f * std::clamp (s.mathTame / 100.0f, 0.0f, 1.0f) : 1.0f;

    const float f = std::clamp (s.mathDrive / 100.0f, 0.0f, 1.0f);
    c.driven = s.mathDrive > 0.0f;
    // Full drive puts +30 dB into the copies' tanh, followed by -20 dB for squared or -10 dB for
    // the others. At drive 50 that is about 5.62 in, and 0.32 or 0.56 out.
    c.inputGain = (float) std::pow (10.0, 30.0 * f / 20.0);
    const double outputGain = std::pow (10.0, (c.op == MathMode::squared ? -20.0 : -10.0) * f / 20.0);
    // Difference modes get a steeper slope into the ceiling.
    const double slope = (c.op == MathMode::subtract || c.op == MathMode::absoluteDifference) ? 3.27 : 1.0;
    // Dividing by the ceiling cancels it in the small-signal gain of ceiling × tanh(v ×
    // outputScale). Tame therefore lowers the limit without making quiet material quieter.
    c.outputScale = (float) (outputGain * slope / c.ceiling);

    c.tilt = std::clamp (s.mathTilt / 100.0f, -1.0f, 1.0f);
    c.tilted = std::abs (c.tilt) > 0.0001f;
    // One-pole low-pass coefficient: at 48 kHz, exp(-2π·700/48000) is about 0.912.
    c.pole = (float) std::exp (-2.0 * M_PI * 700.0 / std::max (sampleRate, 1.0));

    c.body = std::clamp (s.mathBody / 100.0f, 0.0f, 1.0f);
    c.rectify = s.mathRectify / 100.0f;

    if (usesDelay (c.op))
    {
        // Halves round away from zero.
        const double samples = std::round ((double) s.mathDelay * 0.001 * sampleRate);
        // The largest delay is lineLength - 1, the oldest sample still held in the line; 0 reads
        // the sample just written.
        c.delay = (int) std::clamp (samples, 0.0, (double) std::max (lineLength - 1, 0));
    }
    return c;
}

float combine (const MathCoefficients& c, float a, float b) noexcept
{
    switch (c.op)
    {
        // Body adds b itself into the product. With body 0, delay 0 and no tilt, the result is x
        // squared.
        case MathMode::squared: return (c.body + a) * b;
        case MathMode::subtract: return a - b;
        case MathMode::divide:
        {
            // Keep away from division by zero; -0 counts as +0.
            if (std::abs (b) < 0.001f)
                b = b < 0.0f ? -0.001f : 0.001f;
            return std::clamp (a / b, -1.0f, 1.0f);
        }
        case MathMode::max: return std::max (a, b);
        case MathMode::exclusiveOr:
        {
            // The copies are quantised to 16-bit integers, XORed and read back as int16; when a
            // equals b the result is 0.
            const auto A = (int32_t) std::clamp (32767.0f * a, -32768.0f, 32767.0f);
            const auto B = (int32_t) std::clamp (32767.0f * b, -32768.0f, 32767.0f);
            return (float) (int16_t) (A ^ B) / 32767.0f;
        }
        case MathMode::absoluteDifference: return std::abs (a - b);
        case MathMode::signMultiply: return b >= 0.0f ? a : -a;
        default: return a;
    }
}
} // namespace

void MathMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const int numChannels = std::max (spec.numChannels, 0);
    // At 48 kHz this is 2401 samples: 50 ms plus one, so a 2400-sample delay still reads a stored
    // older sample.
    lineLength = (int) std::ceil (0.05 * sampleRate) + 1;
    lines.assign ((size_t) numChannels * (size_t) lineLength, 0.0f);
    channels.assign ((size_t) numChannels, {});
}

void MathMode::processChannel (int channel, const float* input, float* output, int numSamples,
                               const EngineSettings& settings)
{
    // Rejected calls return without writing to output.
    if (channel < 0 || channel >= (int) channels.size() || numSamples < 1 || input == nullptr || output == nullptr)
        return;

    const auto c = derive (settings.math, sampleRate, lineLength);
    if (! isKnown (c.op))
    {
        std::copy (input, input + numSamples, output);
        return;
    }

    auto& st = channels[(size_t) channel];
    float* line = lines.data() + (size_t) channel * (size_t) lineLength;
    const bool previousAsSecond = c.op == divide || c.op == exclusiveOr;
    const bool softenSecond = c.op == subtract || c.op == absoluteDifference;
    // The read point is rebuilt from writeIndex on each call, so a new delay applies from the next
    // block.
    int readIndex = st.writeIndex - c.delay;
    if (readIndex < 0)
        readIndex += lineLength;

    for (int i = 0; i < numSamples; ++i)
    {
        const float x = input[i];
        // The sample is written before the read so that delay 0 returns x itself.
        line[st.writeIndex] = x;
        float b = line[readIndex];
        if (++st.writeIndex == lineLength)
            st.writeIndex = 0;
        if (++readIndex == lineLength)
            readIndex = 0;

        float a = x;
        if (previousAsSecond)
            b = st.previous;
        else if (softenSecond)
            b = fastTanh (3.0f * b) / 3.0f;
        // Stored after use, so divide and exclusiveOr see the sample before x; the value carries
        // across blocks.
        st.previous = x;

        // One copy brighter, the other darker, around a 700 Hz low-pass.
        st.tiltLowA = c.pole * st.tiltLowA + (1.0f - c.pole) * a;
        // Both low-passes run even with tilt off, so turning tilt on starts from current state.
        st.tiltLowB = c.pole * st.tiltLowB + (1.0f - c.pole) * b;
        if (c.tilted)
        {
            b = b - c.tilt * (b - 2.0f * st.tiltLowB);
            // Because a - 2·low equals high - low, tilt 1 turns a into twice its high band and b
            // into twice its low band.
            a = a + c.tilt * (a - 2.0f * st.tiltLowA);
        }

        b *= c.bWeight;
        a *= c.aWeight;

        if (c.driven)
        {
            a = fastTanh (c.inputGain * a);
            b = fastTanh (c.inputGain * b);
        }

        const float d = c.ceiling * fastTanh (combine (c, a, b) * c.outputScale);
        // Rectify 1 gives half-wave rectification; 0.5 keeps positive output and halves negative
        // output.
        output[i] = c.rectify > 0.0f ? c.rectify * std::max (d, 0.0f) + (1.0f - c.rectify) * d : d;
    }
}

} // namespace tinplate
