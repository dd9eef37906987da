/*
 * Reduces sample rate and bit depth: a jittered clock picks when to take a new sample, each
 * channel's tanh-driven value is quantized and held, then sent through an optional one-pole
 * low-pass and a one-pole high-pass. prepare sizes the channel states and reseeds the generator;
 * processBlock rebuilds the quantizer and filter coefficients only when their dials or the rate
 * change.
 */
#include "engine/modes/drive/CrushMode.h"
#include "engine/dsp/RoundHalfAway.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

void CrushMode::prepare (const FamilyPrepare& setup, const EngineSettings&)
{
    // At least one state is kept even for a zero-channel setup; processBlock returns early when
    // the output has more channels than states.
    channelStates.assign ((size_t) std::max (1, setup.numChannels), ChannelState {});
    // Starting the clock at 1 makes the first sample after prepare take a fresh hold at once.
    clock = 1.0;
    clockStep = 1.0;
    random.setSeed (randomSeed);
    markClean();
}

void CrushMode::clear()
{
    // The generator keeps running: only prepare reseeds it.
    std::fill (channelStates.begin(), channelStates.end(), ChannelState {});
    clock = 1.0;
    clockStep = 1.0;
}

void CrushMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const auto& input = call.input;
    auto& output = call.output;
    const int n = call.numSamples;
    const int channels = output.getNumChannels();
    const int inputs = input.getNumChannels();
    // Nothing is written when the call has no channels or samples, more output channels than
    // prepared, or more samples than either buffer holds.
    if (channels < 1 || inputs < 1 || n < 1 || channels > (int) channelStates.size() || n > output.getNumSamples()
        || n > input.getNumSamples())
        return;

    beginRun();

    const auto& c = settings.crush;
    const double fs = call.sampleRate;
    constexpr double twoPi = 6.283185307179586;

    // Drive runs 1..8 for crsDrive 0..100; outScale trims the loudness back, e.g. drive 8 gives
    // 1/sqrt(8) ≈ 0.354.
    const float drive = 1.0f + 7.0f * juce::jlimit (0.0f, 1.0f, c.crsDrive / 100.0f);
    const float outScale = 1.0f / std::sqrt (drive);

    // A moving dial asks for its own design every call; the others keep theirs.
    if (c.crsBits != design.bitsDial)
    {
        const double bits = std::nearbyint ((double) c.crsBits); // ties to even
        // levels counts steps per polarity: 8 bits gives 2^7 = 128, anything above 16 bits caps at
        // 32768 and below 1 bit at a single step.
        design.levels = bits > 16.0 ? 32768.0 : (bits < 1.0 ? 1.0 : std::exp2 (bits - 1.0));
        design.bitsDial = c.crsBits;
    }
    if (c.crsTone != design.toneDial || fs != design.sampleRate)
    {
        const double p = juce::jlimit (-100.0, 100.0, (double) c.crsTone) / 100.0;
        design.lowPassOn = p < 0.0;
        // The low-pass coefficient is only read while the tone leans low.
        if (design.lowPassOn)
        {
            // Tone -100 puts the corner at 18 kHz × 0.05 = 900 Hz and tone -50 near 4 kHz; the
            // corner rises toward 18 kHz as the tone nears zero.
            const double lpCorner = 18000.0 * std::pow (0.05, -p);
            design.lpCoef = (float) (1.0 - std::exp (-twoPi * lpCorner / fs));
        }
        // Tone +100 lifts the high-pass corner to 20 × 70 = 1400 Hz; at or below zero it sits at
        // 20 Hz.
        const double hpCorner = p > 0.0 ? 20.0 * std::pow (70.0, p) : 20.0;
        design.hpCoef = (float) (1.0 - std::exp (-twoPi * hpCorner / fs));
        design.toneDial = c.crsTone;
        design.sampleRate = fs;
    }
    const double levels = design.levels;
    const float lpCoef = design.lpCoef, hpCoef = design.hpCoef;
    const bool lowPassOn = design.lowPassOn;

    // ratio is the share of a new sample gained per host sample: crsRate 8000 at 48 kHz gives
    // 0.167, a new hold about every six samples.
    const double ratio = juce::jlimit (0.0001, 1.0, juce::jlimit (100.0, 20000.0, (double) c.crsRate) / fs);
    const double jitter = juce::jlimit (0.0, 1.0, (double) c.crsJitter / 100.0);

    for (int i = 0; i < n; ++i)
    {
        if (clock >= 1.0)
        {
            clock -= 1.0;
            const double r = (double) random.nextFloat();
            // Jitter spreads each step by up to ±60% around ratio: at full jitter a draw of 0
            // gives 0.4 × ratio and a draw near 1 about 1.6 × ratio, clamped to 0.0001..1.
            clockStep = juce::jlimit (0.0001, 1.0, ((2.0 * r - 1.0) * 0.6 * jitter + 1.0) * ratio);
            for (int ch = 0; ch < channels; ++ch)
            {
                // Output channels past the last input channel reuse the last one.
                const float x = input.getReadPointer (std::min (ch, inputs - 1))[i];
                const double v = (double) std::tanh (drive * x) * levels;
                // With levels 4, a driven value of 0.3 becomes 1.2, rounds to 1 and is held as
                // 0.25.
                channelStates[(size_t) ch].held = (float) (roundHalfAway (v) / levels); // halves away from zero
            }
        }
        clock += clockStep;

        for (int ch = 0; ch < channels; ++ch)
        {
            auto& st = channelStates[(size_t) ch];
            float v;
            if (lowPassOn)
            {
                st.lp += lpCoef * (st.held - st.lp);
                v = st.lp;
            }
            else
            {
                // lp follows held while the low-pass is off, so switching it on starts from the
                // current value.
                st.lp = st.held;
                v = st.held;
            }
            // Subtracting a one-pole low-pass of v leaves a high-pass at the hp corner.
            st.hp += hpCoef * (v - st.hp);
            output.setSample (ch, i, (v - st.hp) * outScale);
        }
    }
}

} // namespace tinplate
