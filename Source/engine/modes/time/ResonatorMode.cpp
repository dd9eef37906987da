/*
 * Runs a tuned feedback comb per channel. Each sample is read from the channel's delay line at a
 * gliding fractional delay, low-passed, DC-blocked and soft-clipped by tanh, then written back
 * scaled by the feedback with the input added. prepare sizes the lines and computes the glide and
 * high-pass coefficients. processBlock retunes every channel once per call before running its
 * samples, and all channels share one write index. ringSeconds repeats processBlock's tuning
 * offline to estimate the ring time.
 */
#include "engine/modes/time/ResonatorMode.h"

#include "engine/modes/time/RunnableLineChannels.h"

#include <cmath>

namespace tinplate
{

namespace
{
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

/** Gain of the loop's one-pole low-pass (coefficient a) and DC-blocking high-pass (coefficient b) at w. */
double loopFilterGain (double w, double a, double b) noexcept
{
    const double u = 1.0 - a;
    // Magnitude of the one-pole low-pass y += a(x - y), which is a / |1 - u e^-jw|; the 1e-12
    // floor keeps the root positive when u is 1 and w is 0.
    const double lowPass = a / std::sqrt (std::max (1.0 - 2.0 * u * std::cos (w) + u * u, 1.0e-12));
    const double p = 1.0 - b;
    // The high-pass is the input minus a one-pole low-pass with coefficient b, which gives p|1 -
    // e^-jw| / |1 - p e^-jw|; |1 - e^-jw| is 2 sin(w/2), so the gain is zero at DC.
    const double highPass = 2.0 * p * std::sin (0.5 * w)
                            / std::sqrt (std::max (1.0 - 2.0 * p * std::cos (w) + p * p, 1.0e-12));
    return highPass * lowPass;
}
} // namespace

void ResonatorMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    sampleRate = spec.sampleRate;
    const int numChannels = std::max (0, spec.numChannels);
    const int maxBlock = std::max (1, spec.maxBlockSize);
    // Room for the longest loop: one period of the lowest note (24).
    const int lineLength = maxBlock + (int) std::ceil (sampleRate / (440.0 * std::pow (2.0, -3.75))) + 8;

    channels.resize ((size_t) numChannels);
    for (auto& c : channels)
        c.line.setSize (lineLength);

    // This is a one-pole glide with a 6 ms time constant; at 48 kHz it is 1 - e^(-1/288), about
    // 0.0035 per sample.
    glideCoefficient = 1.0 - std::exp (-1.0 / (0.006 * sampleRate));
    // The DC blocker's corner is at 12 Hz; ringSeconds computes the same value from its own rate
    // argument.
    highPassCoefficient = 1.0 - std::exp (-twoPi * 12.0 / sampleRate);

    // The lines start silent, with currentDelay negative so that the first block starts on its
    // target instead of gliding.
    clear();
    markClean();
}

void ResonatorMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    // When no channel can run, the call returns without writing the output.
    const int numChannels = runnableLineChannels (call, channels);
    if (numChannels == 0)
        return;

    beginRun();

    const int numSamples = call.numSamples;
    const auto& s = settings.resonator;
    // The damping dial maps h from 1 down to 0.0375 on a log scale, which moves the low-pass
    // corner (16000·h Hz) from 16 kHz down to 600 Hz.
    const double h = std::pow (0.0375, (double) juce::jlimit (0.0f, 1.0f, s.rsnDamp / 100.0f));
    const double a = 1.0 - std::exp (-twoPi * 16000.0 * h / sampleRate);
    const double u = 1.0 - a;
    const double b = highPassCoefficient;

    // The pitch is a note number clamped to 24..96, with note 69 at 440 Hz.
    const double baseFrequency = 440.0 * std::pow (2.0, (juce::jlimit (24.0f, 96.0f, s.rsnPitch) - 69.0) / 12.0);
    // The decay dial sets T60 from 0.04 s up to 8 s (0.04 × 200) on a log scale.
    const double decayTime = 0.04 * std::pow (200.0, (double) juce::jlimit (0.0f, 1.0f, s.rsnDecay / 100.0f));
    const float drive = juce::jlimit (0.0f, 1.0f, s.rsnDrive / 100.0f);
    // The signal is scaled up into tanh and back down by the same factor, so drive changes only
    // how hard the loop clips; outputGain raises the output by up to 2.6 times.
    const float loopDrive = 1.0f + 11.0f * drive;
    const float outputGain = 1.0f + 1.6f * drive;
    const double spread = juce::jlimit (0.0f, 1.0f, s.rsnSpread / 100.0f);

    const int lineLength = channels.front().line.size();
    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& c = channels[(size_t) ch];
        // With two or more channels, even channels go flat and odd ones go sharp by up to 10 cents
        // each; a mono call stays on pitch.
        const double cents = numChannels < 2 ? 0.0 : (ch % 2 == 0 ? -10.0 : 10.0) * spread;
        const double f = baseFrequency * std::pow (2.0, cents / 1200.0);

        // The low-pass delays the loop by about u / a samples; take it off so the loop stays in tune.
        double period = sampleRate / f - u / std::max (a, 0.000001);
        period = period < 4.0 ? 4.0 : std::min (period, (double) (lineLength - numSamples - 4));
        c.targetDelay = period;

        // Decay to -60 dB in T60, with the filters' loss at the fundamental made up.
        const double g = std::pow (10.0, -3.0 * period / (decayTime * sampleRate));
        const double filters = std::max (loopFilterGain (twoPi * f / sampleRate, a, b), 0.001);
        // The cap keeps the loop gain below 1 even where the filters lose almost nothing.
        c.feedback = (float) juce::jlimit (0.0, 0.9995, g / filters);

        if (c.currentDelay < 0.0)
            c.currentDelay = period;
    }

    const float aLow = (float) a;
    const float aHigh = (float) b;
    const float* const* in = call.input.getArrayOfReadPointers();
    float* const* out = call.output.getArrayOfWritePointers();

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& c = channels[(size_t) ch];
        const float* x = in[ch];
        float* y = out[ch];
        int w = writeIndex;

        for (int i = 0; i < numSamples; ++i)
        {
            // Each sample moves the delay toward its target, so a retune slides over a few
            // milliseconds.
            c.currentDelay += (c.targetDelay - c.currentDelay) * glideCoefficient;
            const float r = c.line.readBehind (w, c.currentDelay);
            c.damping += aLow * (r - c.damping);
            c.highPass += aHigh * (c.damping - c.highPass);
            // Dividing by loopDrive after tanh keeps small signals at unity gain, so only loud
            // ones are squashed.
            const float v = std::tanh ((c.damping - c.highPass) * loopDrive) / loopDrive;
            // The input is written after the feedback scaling, so it is first heard one period
            // later.
            c.line.write (w, v * c.feedback + x[i]);
            y[i] = outputGain * v; // resonance only: the dry input is not added

            if (++w == lineLength)
                w = 0;
        }
    }

    // Each channel advanced its own copy of w, so the shared index moves once here; the 64-bit sum
    // is taken before the modulo.
    writeIndex = (int) ((writeIndex + (long long) numSamples) % lineLength);
}

double ResonatorMode::ringSeconds (const EngineSettings::Resonator& s, double sampleRate, double start,
                                   double floor) noexcept
{
    // When the start level is already at the floor, or the rate is not positive, there is nothing
    // left to ring.
    if (start <= floor || sampleRate <= 0.0)
        return 0.0;

    // The loop's tuning as processBlock works it out.
    const double h = std::pow (0.0375, (double) juce::jlimit (0.0f, 1.0f, s.rsnDamp / 100.0f));
    const double a = 1.0 - std::exp (-twoPi * 16000.0 * h / sampleRate);
    const double u = 1.0 - a;
    // This is the same 12 Hz coefficient that prepare stores, computed from the given rate because
    // the function is static.
    const double b = 1.0 - std::exp (-twoPi * 12.0 / sampleRate);
    const double baseFrequency = 440.0 * std::pow (2.0, (juce::jlimit (24.0f, 96.0f, s.rsnPitch) - 69.0) / 12.0);
    const double decayTime = 0.04 * std::pow (200.0, (double) juce::jlimit (0.0f, 1.0f, s.rsnDecay / 100.0f));
    const double spread = juce::jlimit (0.0f, 1.0f, s.rsnSpread / 100.0f);

    double longest = 0.0;
    // Both the flat and the sharp loop are tried, since their periods and feedback differ; with
    // spread 0 they are the same.
    for (const double cents : { -10.0 * spread, 10.0 * spread })
    {
        const double f = baseFrequency * std::pow (2.0, cents / 1200.0);
        const double period = std::max (4.0, sampleRate / f - u / std::max (a, 0.000001));
        const double g = std::pow (10.0, -3.0 * period / (decayTime * sampleRate));
        const double filters = std::max (loopFilterGain (twoPi * f / sampleRate, a, b), 0.001);
        const double feedback = juce::jlimit (0.0, 0.9995, g / filters);

        double slowest = 0.0;
        // Each harmonic k·f below Nyquist keeps feedback × filter gain of itself per round, and
        // the largest of these decays slowest.
        for (int k = 1; k * f < 0.5 * sampleRate; ++k)
            slowest = std::max (slowest, feedback * loopFilterGain (twoPi * k * f / sampleRate, a, b));
        if (slowest <= 0.0)
            continue;
        // For example, with slowest at 0.9 and start/floor at 1000, ln 1000 / ln(1/0.9) is about
        // 65.6, which rounds up to 66 rounds; a harmonic that never decays is given 1e9 rounds.
        const double rounds = slowest < 1.0 ? std::ceil (std::log (start / floor) / std::log (1.0 / slowest)) : 1.0e9;
        // Rounds plus one are converted to seconds at one period each, and the longer of the two
        // loops is kept.
        longest = std::max (longest, (rounds + 1.0) * period / sampleRate);
    }
    return longest;
}

void ResonatorMode::clear()
{
    for (auto& c : channels)
    {
        c.line.clear();
        c.damping = c.highPass = 0.0f;
        // A negative value marks the delay as unset, so the next processBlock starts on its
        // target.
        c.currentDelay = -1.0;
    }
    writeIndex = 0;
}

} // namespace tinplate
