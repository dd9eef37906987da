/*
 * Delays each channel by a fixed 25 ms plus two moving offsets. One offset grows with the input's
 * level, and the other is a steady drift set by the bias dial, both inside 0.6 s of history. Each
 * channel keeps its own history line, write index, envelope, level offset and drift, and prepare
 * must size the lines before processChannel does anything. When the drift reaches the end of its
 * range, the head jumps to the other end. A second head reading at the landing point is crossfaded
 * in beforehand.
 */
#include "engine/modes/time/ScrubMode.h"
#include "engine/dsp/SignalGuard.h"

#include <cmath>

namespace tinplate
{

void ScrubMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    sampleRate = spec.sampleRate;
    // 25 ms is rounded up, giving 1200 samples at 48 kHz; this is where the head rests with no
    // level and no drift.
    baseDelay = (int) std::ceil (0.025 * sampleRate);
    // The line holds 0.6 s plus 4 samples, and maxDelay keeps the head inside it.
    const int historyLength = (int) std::ceil (0.6 * sampleRate) + 4;

    channels.resize ((size_t) std::max (0, spec.numChannels));
    for (auto& c : channels)
        c.history.setSize (historyLength);

    clear();
    markClean();
}

const ScrubMode::SmoothingCache& ScrubMode::smoothingFor (float scrubSmoothing) noexcept
{
    auto& cache = smoothingCache;
    // The cache starts with smoothing -1 and a rate of 0, so the first real call fills it.
    if (scrubSmoothing != cache.smoothing || sampleRate != cache.sampleRate)
    {
        const double fs = sampleRate;
        // The dial gives a release of 1 to 200 ms on a log scale; the attack is a quarter of that,
        // but at least 0.5 ms. Both are stored as one-pole coefficients.
        const double smoothingMs = std::pow (200.0, (double) juce::jlimit (0.0f, 1.0f, scrubSmoothing / 100.0f));
        cache = { scrubSmoothing, fs, (float) std::exp (-1.0 / (std::max (0.25 * smoothingMs, 0.5) * 0.001 * fs)),
                  (float) std::exp (-1.0 / (smoothingMs * 0.001 * fs)) };
    }
    return cache;
}

void ScrubMode::processChannel (int channel, const float* input, float* output, int numSamples,
                                const EngineSettings& settings)
{
    if (channel < 0 || channel >= (int) channels.size() || numSamples < 1 || input == nullptr || output == nullptr
        || channels[(size_t) channel].history.empty())
        return;

    beginRun();

    const auto& s = settings.scrub;
    const double fs = sampleRate;
    const auto& smoothing = smoothingFor (s.scrubSmoothing);
    const float attack = smoothing.attack, release = smoothing.release;

    auto& c = channels[(size_t) channel];
    const int length = c.history.size();
    const double base = (double) baseDelay;
    // The crossfade is 10 ms long, and at least one sample.
    const double fade = std::max (0.01 * fs, 1.0);
    // This is the whole span of the drift, from its forward limit (base - 64 - fade) to its
    // backward limit (-0.2·fs), so a head at one end lands exactly on the other.
    const double jump = base - 64.0 - fade + 0.2 * fs;
    const double maxDelay = (double) (length - 4);
    // The level offset's target is scrubScale percent of 0.12 s per unit of envelope; at scale
    // 100, an envelope of 1 pushes the head 0.12 s back.
    const double offsetScale = (double) s.scrubScale * 0.01 * 0.12 * fs;
    // A positive bias shortens the delay, so the head runs toward the newest sample; a negative
    // bias lengthens it.
    const double speed = 0.02 * (double) s.scrubBias; // drift per sample

    for (int i = 0; i < numSamples; ++i)
    {
        // The envelope, and through it the read position, follows this sample: a bad one is silence.
        const float x = trustedSample (input[i]);
        c.history.write (c.writeIndex, x);
        if (++c.writeIndex == length)
            c.writeIndex = 0;

        const float level = std::abs (x);
        // This is a one-pole follower that uses the attack coefficient while the level rises and
        // the release while it falls.
        c.envelope += (level - c.envelope) * (1.0f - (level > c.envelope ? attack : release));

        // The level pushes the head back, at most 4 samples per sample.
        c.levelOffset += juce::jlimit (-4.0, 4.0, offsetScale * (double) c.envelope - c.levelOffset);

        if (speed != 0.0)
            c.drift += speed;
        else if (std::abs (c.drift) <= 0.02)
            c.drift = 0.0;
        else
            c.drift -= c.drift > 0.0 ? 0.02 : -0.02;

        const double newest = (double) (c.writeIndex - 1);
        const double d = finiteIndexPosition (base + c.levelOffset - c.drift, 64.0, maxDelay, base);
        float y = c.history.readAt (newest - d);

        if (speed != 0.0)
        {
            // Near the end of the drift's range a second head already plays where the head will land
            // after the wrap, and the output crossfades to it.
            const double remaining = speed > 0.0 ? base - 64.0 - fade - c.drift : c.drift + 0.2 * fs;
            if (remaining < fade)
            {
                // q rises from 0 to 1 over the last fade of drift. At 48 kHz with bias 1, a
                // 480-sample fade takes 24000 samples, which is half a second.
                const double q = std::min (1.0 - remaining / fade, 1.0);
                if (q > 0.0)
                {
                    // The second head reads where the first will be after the wrap: the jump is
                    // added to the delay going forward and taken off going back.
                    const double d2 = finiteIndexPosition (speed > 0.0 ? d + jump : d - jump, 64.0, maxDelay, base);
                    const float second = c.history.readAt (newest - d2);
                    // This is an equal-power crossfade using the sine and cosine of q × 90°.
                    const double angle = q * 0.5 * juce::MathConstants<double>::pi;
                    y = (float) (std::sin (angle) * second + std::cos (angle) * y);
                }
            }

            if (remaining <= 0.0)
                c.drift += speed > 0.0 ? -jump : jump;
        }

        output[i] = y;
    }
}

void ScrubMode::clear()
{
    for (auto& c : channels)
    {
        // The smoothing cache is kept, since it depends only on the dial and the rate.
        c.history.clear();
        c.writeIndex = 0;
        c.envelope = 0.0f;
        c.levelOffset = 0.0;
        c.drift = 0.0;
    }
}

} // namespace tinplate
