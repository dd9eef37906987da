/*
 * Keeps one delay ring per channel whose tap follows host tempo. process sets the tap through
 * updateTarget, then per sample reads it (blended from the old tap while a crossfade runs),
 * band-limits it, feeds dry plus feedback back into the ring and mixes the echo into out.
 */
#include "engine/modes/lead/LeadEcho.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

namespace
{
constexpr double twoPi = 6.283185307179586;
}

void LeadEcho::prepare (int numChannels, int maxBlockSize, double rate)
{
    sampleRate = rate;
    // Room for 1.2 s of delay plus one block, with 8 spare samples.
    ringLength = std::max (1, maxBlockSize) + (int) std::ceil (maxSeconds * rate) + 8;
    channels.assign ((size_t) std::max (1, numChannels), ChannelState {});
    for (auto& ch : channels)
        ch.ring.assign ((size_t) ringLength, 0.0f);
    lowPassCoef = (float) (1.0 - std::exp (-twoPi * 2800.0 / rate));
    highPassCoef = (float) (1.0 - std::exp (-twoPi * 220.0 / rate));
    reset();
}

void LeadEcho::reset() noexcept
{
    for (auto& ch : channels)
    {
        std::fill (ch.ring.begin(), ch.ring.end(), 0.0f);
        ch.lp = ch.hp = 0.0f;
    }
    writeIndex = 0;
    countdown = 0;
    current = previous = -1.0;
}

double LeadEcho::delayForTempo (double bpm, double rate) noexcept
{
    const double tempo = bpm > 0.0 ? bpm : 120.0;
    // 45 / bpm seconds is three quarters of a beat; at 120 BPM that is 0.375 s, or 18000 samples
    // at 48 kHz.
    return std::min (45.0 / tempo, maxSeconds) * rate; // a dotted eighth
}

void LeadEcho::updateTarget (double bpm, int n) noexcept
{
    double target = delayForTempo (bpm, sampleRate);
    // The tap is at least 4 samples and leaves n + 4 samples of room in the ring, so a whole block
    // can be written without reaching it.
    target = target < 4.0 ? 4.0 : std::min (target, (double) (ringLength - n - 4));

    if (current < 0.0)
    {
        current = previous = target;
    }
    else if (countdown == 0 && std::abs (target - current) > 1.5)
    {
        previous = current;
        current = target;
        countdown = crossfadeLength;
    }
}

void LeadEcho::process (const float* const* dry, float* const* out, int numChannels, int n, double bpm,
                        float echoLevel) noexcept
{
    const int count = std::min (numChannels, (int) channels.size());
    // Blocks longer than the ring allows are skipped, leaving out untouched.
    if (count < 1 || n < 1 || n > ringLength - 8)
        return;

    updateTarget (bpm, n);
    const int tap = (int) std::floor (current), oldTap = (int) std::floor (previous);
    // Every channel starts its fade from the same count, so all channels fade in step.
    const int startCountdown = countdown;

    for (int ch = 0; ch < count; ++ch)
    {
        auto& st = channels[(size_t) ch];
        float* ring = st.ring.data();
        const float* x = dry[ch];
        float* y = out[ch];
        int w = writeIndex, fade = startCountdown;
        float lp = st.lp, hp = st.hp;

        for (int i = 0; i < n; ++i)
        {
            int r = w - tap;
            if (r < 0)
                r += ringLength;
            float tapped = ring[r];
            if (fade > 0)
            {
                const float weight = 1.0f - (float) fade / (float) crossfadeLength;
                --fade;
                int ro = w - oldTap;
                if (ro < 0)
                    ro += ringLength;
                tapped = ring[ro] + (tapped - ring[ro]) * weight;
            }
            lp += lowPassCoef * (tapped - lp);
            hp += highPassCoef * (lp - hp);
            // The 2.8 kHz low-pass minus its own 220 Hz low-pass leaves a band between the two for
            // the repeats.
            const float echo = lp - hp;
            const float in = x[i];
            ring[w] = in + feedback * echo;
            y[i] = in + echoLevel * echo;
            if (++w == ringLength)
                w = 0;
        }
        st.lp = lp;
        st.hp = hp;
    }

    writeIndex = (writeIndex + n) % ringLength;
    countdown = std::max (0, startCountdown - n);
}

} // namespace tinplate
