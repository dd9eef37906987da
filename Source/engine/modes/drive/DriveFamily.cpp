/*
 * Drives the signal through one of the five Shape waveshapers at twice the host rate, then
 * finishes at the host rate. Each call derives a CallParameters from the drive settings, copies
 * the input into work, high-passes it ahead of a sagging fuzz, upsamples, shapes, downsamples back
 * into work, and runs postStage into the output: an optional DC blocker, an optional
 * sample-and-hold quantizer shared by all channels and an optional tone low-pass. prepare must run
 * first to size work, the states and the oversampler. A change of shape clears all state; amounts
 * near zero copy the input.
 */
#include "engine/modes/drive/DriveFamily.h"
#include "engine/dsp/RoundHalfAway.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

namespace
{
constexpr double twoPi = 6.283185307179586;

// Maps a 0..100 percentage dial to 0..1, clamping values outside.
float clampUnit (float percent) noexcept
{
    return juce::jlimit (0.0f, 1.0f, percent / 100.0f);
}

/** sign(u) (1 - (1 - min(1, |u|))^exponent): the fuzz curve, zero at zero. */
inline float fuzzCurve (float u, float exponent) noexcept
{
    // With exponent 3, u = 0.5 gives 1 - 0.5^3 = 0.875; |u| at or past 1 gives exactly ±1, and a
    // larger exponent bends the curve harder toward the rails.
    const float mag = 1.0f - std::pow (1.0f - std::min (1.0f, std::abs (u)), exponent);
    return u < 0.0f ? -mag : mag;
}

/** The sagging fuzz exponent: louder passages lower it, by at most the sag depth at full scale. Past
    full scale it would turn negative and the curve infinite. */
inline float sagExponent (float k, float sagDepth, float envelope) noexcept
{
    // With k 32, sag depth 0.85 and a full envelope the exponent falls from 33 to 0.15 × 32 + 1 =
    // 5.8; an envelope of zero leaves k + 1.
    return (1.0f - sagDepth * std::min (envelope, 1.0f)) * k + 1.0f;
}

/** The fold triangle: 4 |m - floor(m + 0.5)| - 1 with m = (v + s + 1) / 4. */
inline float foldTriangle (float v, float offset) noexcept
{
    // The triangle has period 4 in v + offset and runs -1..1: v + offset = 0 gives m 0.25 and
    // output 0, v + offset = 1 gives m 0.5 and output 1.
    const float m = (v + offset + 1.0f) * 0.25f;
    return 4.0f * std::abs (m - std::floor (m + 0.5f)) - 1.0f;
}
} // namespace

void DriveFamily::prepare (const FamilyPrepare& setup, const EngineSettings&)
{
    // Zero counts are raised to one so the buffers and oversampler always have a size;
    // processBlock refuses calls larger than these.
    preparedChannels = std::max (1, setup.numChannels);
    preparedBlock = std::max (1, setup.maxBlockSize);
    preparedRate = setup.sampleRate;

    work.setSize (preparedChannels, preparedBlock);
    work.clear();
    channelStates.assign ((size_t) preparedChannels, ChannelState {});

    // F is the oversampled rate: the peak hold, envelope and band split run on 2x samples, the
    // pre-filter high-pass at the host rate.
    const double fs = setup.sampleRate, F = 2.0 * fs;
    // peakDecay is a per-sample multiplier with a 30 ms time constant; envAttack and envRelease
    // are smoothing fractions for 4 ms and 250 ms.
    peakDecay = (float) std::exp (-1.0 / (0.03 * F));
    envAttack = (float) (1.0 - std::exp (-1.0 / (0.004 * F)));
    envRelease = (float) (1.0 - std::exp (-1.0 / (0.25 * F)));
    preHighPassPole = (float) std::exp (-twoPi * 250.0 / fs);
    bandSplit = (float) (1.0 - std::exp (-twoPi * 150.0 / F));

    crushClock = 1.0;
    envelope = 0.0f;
    primed = false;
    // With no shape recorded, the first processBlock always sees a shape change and clears once
    // more.
    lastShape = -1;

    using OS = juce::dsp::Oversampling<float>;
    // One stage of half-band polyphase IIR filtering doubles the rate; initProcessing sizes it for
    // the largest block.
    oversampler = std::make_unique<OS> ((size_t) preparedChannels, 1, OS::filterHalfBandPolyphaseIIR, false, false);
    oversampler->initProcessing ((size_t) preparedBlock);
    oversampler->reset();
    markClean();
}

void DriveFamily::clear()
{
    // Only filter and clock memory is reset; toneLp and held carry over, and the DC blocker is
    // reseeded through primed on its next use.
    primed = false;
    crushClock = 1.0;
    envelope = 0.0f;
    for (auto& st : channelStates)
    {
        st.peakHold = 0.0f;
        st.preX = st.preY = 0.0f;
        st.growlLow = 0.0f;
    }
    if (oversampler != nullptr)
        oversampler->reset();
}

DriveFamily::CallParameters DriveFamily::deriveParameters (const EngineSettings::Drive& d, double fs) noexcept
{
    CallParameters p;
    p.shape = d.driveType;
    const double a = juce::jlimit (0.0, 1.0, (double) d.drvAmount / 100.0);
    const double a8 = std::pow (a, 8.0);
    // k grows as 8a²: amount 50% gives k 2 and full amount 8, raised to 16 for soft and 32 for
    // fuzz since a⁸ only matters near the top.
    double k = 8.0 * a * a;
    if (p.shape == soft)
        k *= std::pow (2.0, a8);
    else if (p.shape == fuzz)
        k *= std::pow (4.0, a8);
    // L rises toward 1 with drive: k 2 gives 0.667, k 8 gives 0.889; it scales the mix-ins below.
    const double L = k / (k + 1.0);
    p.k = (float) k;
    p.level = (float) L;

    // Bias and symmetry shape only their own curves, but either one left above zero keeps the DC blocker
    // running in every shape.
    p.bias = clampUnit (d.drvBias);
    p.offset = (float) L * clampUnit (d.drvSymmetry);
    p.blend = (float) L * clampUnit (d.drvBuzz);
    // Bite maps 0..100 onto a growl high-band gain factor of 0.45..4.55.
    p.highGain = 4.1f * clampUnit (d.drvBite) + 0.45f;
    // Growl's output scale falls as drive rises, e.g. L 0.889 gives 0.529.
    p.growlLevel = (float) (1.0 / (L + 1.0));

    p.sag = p.shape == fuzz && L > 0.0001;
    p.sagDepth = (float) (0.85 * L);
    p.biasDepth = (float) (0.3 * L);

    p.dcOn = p.sag || p.shape == roar || p.bias > 0.0001f || p.offset > 0.0001f;
    // At 48 kHz the pole is about 1 - 0.00196, a DC blocker cornered near 15 Hz.
    p.dcPole = (float) (1.0 - twoPi * 15.0 / fs);

    const double q = juce::jlimit (0.0, 1.0, (double) d.drvCrush / 100.0) * a;
    p.crushOn = q > 0.001;
    // Half crush (q 0.5) gives 2^(15 - 13 × 0.732) ≈ 45 levels.
    if (p.crushOn)
    {
        // Full crush holds each value for fs / 1837.5 samples at 2^2 levels.
        p.levels = std::pow (2.0, 15.0 - 13.0 * std::pow (q, 0.45));
        // At 48 kHz full crush gives a step of 1/26.1 ≈ 0.038; q near zero gives a step near 1, a
        // new value every sample.
        p.clockStep = 1.0 / (std::pow (q, 1.4) * (std::max (fs / 1837.5, 1.0) - 1.0) + 1.0);
    }

    if (d.drvTone != toneCache.tone || fs != toneCache.sampleRate)
    {
        const double t = juce::jlimit (0.0, 1.0, (double) d.drvTone / 100.0);
        // Tone from 99% up turns the low-pass off, leaving coef at 1.
        toneCache = { d.drvTone, fs, t < 0.99, 1.0f };
        if (toneCache.on)
            toneCache.coef = (float) (1.0 - std::exp (-twoPi * 800.0 * std::pow (25.0, t) / fs)); // 800 Hz to 20 kHz
    }
    p.toneOn = toneCache.on;
    p.toneCoef = toneCache.coef;
    return p;
}

void DriveFamily::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const auto& input = call.input;
    auto& output = call.output;
    const int n = call.numSamples;
    const int channels = output.getNumChannels();
    const int inputs = input.getNumChannels();

    // Nothing is written before prepare, or for calls with no channels or samples, more channels
    // than prepared, or more samples than the prepared block or either buffer.
    if (channels < 1 || inputs < 1 || n < 1 || oversampler == nullptr || channels > preparedChannels
        || n > preparedBlock || n > output.getNumSamples() || n > input.getNumSamples())
        return;

    const auto& d = settings.drive;
    // Switching shape clears every filter and the oversampler so no state from the old curve
    // carries into the new one.
    if (d.driveType != lastShape)
    {
        clear();
        markClean();
        lastShape = d.driveType;
    }

    const float a = juce::jlimit (0.0f, 1.0f, d.drvAmount / 100.0f);
    // Amounts at or below 0.1% skip the chain: state is cleared only if the last call dirtied it,
    // then the input is copied.
    if (a <= 0.001f)
    {
        clearIfDirty();
        copyInputToOutput (input, output, n);
        return;
    }

    markDirty();
    const auto p = deriveParameters (d, call.sampleRate);
    // Dropping primed while the blocker is off makes it reseed when it next turns on.
    if (! p.dcOn)
        primed = false;

    fillWork (input, channels, n);
    if (p.sag)
        preFilterFuzz (p, channels, n);

    // hostBlock views the first channels and n samples of work; downsampling writes the shaped
    // signal back into it, which postStage then reads.
    juce::dsp::AudioBlock<float> hostBlock (work.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
    auto upBlock = oversampler->processSamplesUp (hostBlock);
    shape (p, upBlock, channels);
    oversampler->processSamplesDown (hostBlock);

    // Seeding dcX with the first sample makes the blocker's first output zero rather than a step
    // from stale input.
    if (p.dcOn && ! primed)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            channelStates[(size_t) ch].dcX = work.getSample (ch, 0);
            channelStates[(size_t) ch].dcY = 0.0f;
        }
        primed = true;
    }

    postStage (p, output, channels, n);
}

void DriveFamily::fillWork (const juce::AudioBuffer<float>& input, int channels, int n)
{
    spreadInputChannels (input, work, channels, n);
}

void DriveFamily::preFilterFuzz (const CallParameters& p, int channels, int n) noexcept
{
    // Takes the lows out ahead of the fuzz, more so at high drive.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto& st = channelStates[(size_t) ch];
        float* x = work.getWritePointer (ch);
        float hp = st.preY, prev = st.preX;
        for (int i = 0; i < n; ++i)
        {
            const float in = x[i];
            // A one-pole high-pass with its corner near 250 Hz.
            hp = preHighPassPole * (hp + in - prev);
            prev = in;
            // Crossfades toward the high-passed signal by L: at L 0.889 the output is about 89%
            // high-passed, so more drive removes more lows.
            x[i] = in + p.level * (hp - in);
        }
        st.preY = hp;
        st.preX = prev;
    }
}

void DriveFamily::shape (const CallParameters& p, juce::dsp::AudioBlock<float>& block, int channels) noexcept
{
    if (p.sag)
    {
        shapeFuzzWithSag (p, block, channels);
        return;
    }

    const size_t m = block.getNumSamples();
    const float k = p.k;

    for (int ch = 0; ch < channels; ++ch)
    {
        float* x = block.getChannelPointer ((size_t) ch);
        switch (p.shape)
        {
            case soft:
            {
                // Bias steepens the positive half and flattens the negative: bias 0.5 with k 8
                // gives 12 above zero and 4 below.
                const float kPos = k * (1.0f + p.bias), kNeg = k * (1.0f - p.bias);
                for (size_t i = 0; i < m; ++i)
                {
                    const float v = x[i];
                    const float kk = v >= 0.0f ? kPos : kNeg;
                    // Unity at |v| = 1 for any k; with k 8, v 0.5 gives 4.5 / 5 = 0.9.
                    x[i] = (kk + 1.0f) * v / (kk * std::abs (v) + 1.0f);
                }
                break;
            }
            case fold:
            {
                // Subtracting the triangle's value at zero keeps silence at zero whatever the
                // offset.
                const float gain = k + 1.0f, zero = foldTriangle (0.0f, p.offset);
                for (size_t i = 0; i < m; ++i)
                    x[i] = foldTriangle (gain * x[i], p.offset) - zero;
                break;
            }
            case fuzz:
            {
                // No drive gives exponent 1, a straight line up to the clip at ±1.
                const float exponent = k + 1.0f;
                for (size_t i = 0; i < m; ++i)
                    x[i] = fuzzCurve (x[i], exponent);
                break;
            }
            case roar:
            {
                const float h = 0.5f * k * k, r = p.blend;
                for (size_t i = 0; i < m; ++i)
                {
                    const float v = x[i];
                    const float u = std::min (1.0f, std::abs (v));
                    const float s = (1.0f + h) * u / (h * u + 1.0f);
                    // s maps |v| onto 0..1 and 2s - 1 recentres it, blended with the dry v by r;
                    // adding r keeps zero input at zero output.
                    x[i] = r * (2.0f * s - 1.0f) + (1.0f - r) * v + r;
                }
                break;
            }
            case growl:
            {
                // Growl splits each sample at a 150 Hz one-pole, clips the low and high parts
                // separately with their own gains, then scales the sum by g.
                const float lowGain = 0.45f * k + 1.0f, highGain = p.highGain * k + 1.0f, g = p.growlLevel;
                float low = channelStates[(size_t) ch].growlLow;
                for (size_t i = 0; i < m; ++i)
                {
                    const float v = x[i];
                    low += bandSplit * (v - low);
                    x[i] = (juce::jlimit (-1.0f, 1.0f, lowGain * low)
                            + juce::jlimit (-1.0f, 1.0f, highGain * (v - low)))
                           * g;
                }
                channelStates[(size_t) ch].growlLow = low;
                break;
            }
            default: break; // unknown shape: pass the oversampled signal through
        }
    }
}

void DriveFamily::shapeFuzzWithSag (const CallParameters& p, juce::dsp::AudioBlock<float>& block, int channels) noexcept
{
    // Louder passages lower the exponent (less gain); the peak hold adds an asymmetric bias.
    const size_t m = block.getNumSamples();
    // Mono and stereo take a path with the channels unrolled; more channels use the general loop
    // below.
    float* ptr[2] = { block.getChannelPointer (0), channels > 1 ? block.getChannelPointer (1) : nullptr };

    if (channels <= 2)
    {
        auto& st0 = channelStates[0];
        float h0 = st0.peakHold, h1 = channels > 1 ? channelStates[1].peakHold : 0.0f;
        float e = envelope;
        for (size_t i = 0; i < m; ++i)
        {
            const float a0 = std::abs (ptr[0][i]);
            const float a1 = channels > 1 ? std::abs (ptr[1][i]) : 0.0f;
            // The envelope follows the louder channel, so all channels share one exponent and sag
            // together.
            const float peak = std::max (a0, a1);
            e += (peak > e ? envAttack : envRelease) * (peak - e);
            const float exponent = sagExponent (p.k, p.sagDepth, e);

            // Each channel's peak hold decays by peakDecay per sample and jumps up to any larger
            // magnitude.
            h0 = std::max (h0 * peakDecay, a0);
            // The held peak only shifts the input upward, so the positive side reaches the clip
            // sooner as the signal gets louder.
            const float u0 = ptr[0][i] + p.biasDepth * h0;
            ptr[0][i] = fuzzCurve (u0, exponent);
            if (channels > 1)
            {
                h1 = std::max (h1 * peakDecay, a1);
                const float u1 = ptr[1][i] + p.biasDepth * h1;
                ptr[1][i] = fuzzCurve (u1, exponent);
            }
        }
        envelope = e;
        st0.peakHold = h0;
        if (channels > 1)
            channelStates[1].peakHold = h1;
        return;
    }

    for (size_t i = 0; i < m; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            peak = std::max (peak, std::abs (block.getSample (ch, (int) i)));
        envelope += (peak > envelope ? envAttack : envRelease) * (peak - envelope);
        const float exponent = sagExponent (p.k, p.sagDepth, envelope);
        for (int ch = 0; ch < channels; ++ch)
        {
            float* x = block.getChannelPointer ((size_t) ch);
            auto& h = channelStates[(size_t) ch].peakHold;
            h = std::max (h * peakDecay, std::abs (x[i]));
            x[i] = fuzzCurve (x[i] + p.biasDepth * h, exponent);
        }
    }
}

void DriveFamily::postStage (const CallParameters& p, juce::AudioBuffer<float>& output, int channels, int n) noexcept
{
    const float R = p.dcPole;
    const double Q = p.levels;

    if (! p.crushOn)
    {
        // Without the crush clock the channels are independent.
        for (int ch = 0; ch < channels; ++ch)
        {
            auto& st = channelStates[(size_t) ch];
            const float* x = work.getReadPointer (ch);
            float* out = output.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
            {
                float v = x[i];
                if (p.dcOn)
                {
                    // First-order DC blocker: y = R (x - x₁ + y₁).
                    const float y = R * (v + st.dcY - st.dcX);
                    st.dcX = v;
                    st.dcY = y;
                    v = y;
                }
                if (p.toneOn)
                {
                    st.toneLp += p.toneCoef * (v - st.toneLp);
                    v = st.toneLp;
                }
                out[i] = v;
            }
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // The clock is advanced before the test and starts at 1 after prepare or clear, so the
        // first sample always takes a new value.
        crushClock += p.clockStep;
        // All channels share one clock, so they are held and released together.
        const bool take = crushClock >= 1.0;
        if (take)
            crushClock -= 1.0;

        for (int ch = 0; ch < channels; ++ch)
        {
            auto& st = channelStates[(size_t) ch];
            float v = work.getSample (ch, i);
            if (p.dcOn)
            {
                const float y = R * (v + st.dcY - st.dcX);
                st.dcX = v;
                st.dcY = y;
                v = y;
            }
            if (take)
                st.held = (float) (roundHalfAway (Q * (double) v) / Q); // halves away from zero
            // Between ticks each channel repeats its held value; with Q 4, a value of 0.3 is held
            // as 0.25.
            v = st.held;
            if (p.toneOn)
            {
                st.toneLp += p.toneCoef * (v - st.toneLp);
                v = st.toneLp;
            }
            output.setSample (ch, i, v);
        }
    }
}

} // namespace tinplate
