/*
 * Unit tests for the delay, resonator, helix and scrub time modes. Each mode is prepared, driven
 * block by block through ModeFamily::processBlock or ScrubMode::processChannel, and its output is
 * compared sample by sample with a double-precision reference that recomputes the same formulas
 * one sample at a time. The delay, resonator and helix references read their feedback line through
 * History, which stores every value written and reads it back with linear interpolation at a
 * fractional distance. runReference steps a reference over a whole signal and asks a callback for
 * the settings at each sample, so a mid-run parameter change lands where the block runner made it.
 * Other tests check bounds, glide speed, pitch measured from zero crossings, and that calls made
 * before prepare or with bad shapes leave the output untouched.
 */
#include <gtest/gtest.h>

#include "engine/BlendEngine.h"
#include "engine/modes/time/DelayMode.h"
#include "engine/modes/time/HelixMode.h"
#include "engine/modes/time/ResonatorMode.h"
#include "engine/modes/time/ScrubMode.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace tinplate;

namespace
{
// Sample rate for every test except the scrub latency test, which runs at 44.1 kHz.
constexpr double fs = 48000.0;
constexpr double twoPi = 2.0 * M_PI;

using Signal = std::vector<float>;
using Channels = std::vector<Signal>;

double clamp01 (double v)
{
    return std::min (1.0, std::max (0.0, v));
}
double clampTo (double v, double lo, double hi)
{
    return std::min (hi, std::max (lo, v));
}
// Coefficient a of the one-pole smoother y += a * (x - y) for a cutoff in Hz at fs; for example,
// 70 Hz gives 1 - exp(-2π·70/48000) ≈ 0.0091.
double onePole (double hz)
{
    return 1.0 - std::exp (-twoPi * hz / fs);
}

/** A 60 ms burst of a sine and noise, then silence. */
Signal burst (int length, int seed, float level = 0.6f)
{
    // A fixed seed gives the same noise on every run, so the mode and its reference see identical
    // input.
    juce::Random random (seed);
    Signal x ((size_t) length, 0.0f);
    // 2880 samples is 60 ms at 48 kHz; a shorter length cuts the burst short, and everything after
    // it stays zero.
    for (int k = 0; k < std::min (length, 2880); ++k)
        x[(size_t) k] = level
                        * (0.7f * (float) std::sin (twoPi * 440.0 * k / fs)
                           + 0.3f * (2.0f * random.nextFloat() - 1.0f));
    return x;
}

Signal sine (int length, double hz, float level = 0.5f)
{
    Signal x ((size_t) length);
    for (int k = 0; k < length; ++k)
        x[(size_t) k] = level * (float) std::sin (twoPi * hz * k / fs);
    return x;
}

// With no settings given, the family is prepared with default EngineSettings.
void prepareFamily (ModeFamily& family, int channels, int maxBlock, const EngineSettings& s = {})
{
    family.prepare (FamilyPrepare { channels, maxBlock, fs, nullptr }, s);
}

/** Runs a block routine over samples [start, end) of `in` into `out`, in calls of `block` samples. */
void runBlocks (ModeFamily& family, int mode, const EngineSettings& s, const Channels& in, Channels& out, int start,
                int end, int block)
{
    const int channels = (int) in.size();
    // The last call may be shorter: for start 1536, end 4096 and block 200 there are 12 calls of
    // 200 samples, then one of 160.
    for (int pos = start; pos < end; pos += block)
    {
        const int n = std::min (block, end - pos);
        // Fresh buffers are sized exactly n for each call, so the mode sees the call size vary
        // from call to call.
        juce::AudioBuffer<float> input (channels, n), output (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            input.copyFrom (ch, 0, in[(size_t) ch].data() + pos, n);
        family.processBlock (FamilyCall { mode, input, output, n, fs }, s);
        for (int ch = 0; ch < channels; ++ch)
            std::copy (output.getReadPointer (ch), output.getReadPointer (ch) + n, out[(size_t) ch].begin() + pos);
    }
}

Channels runBlocks (ModeFamily& family, int mode, const EngineSettings& s, const Channels& in, int block)
{
    // Every output channel is sized from channel 0, so all input channels are assumed to have the
    // same length.
    Channels out (in.size(), Signal (in[0].size(), 0.0f));
    runBlocks (family, mode, s, in, out, 0, (int) in[0].size(), block);
    return out;
}

// Feeds channel 0 only, in calls of `block` samples, with the last call holding the remainder.
Signal runScrub (ScrubMode& scrub, const EngineSettings& s, const Signal& in, int block)
{
    Signal out (in.size(), 0.0f);
    for (size_t pos = 0; pos < in.size(); pos += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, in.size() - pos);
        scrub.processChannel (0, in.data() + pos, out.data() + pos, n, s);
    }
    return out;
}

/** Everything written into a feedback line so far, oldest first, read at fractional distances behind
    the sample about to be written. */
struct History
{
    std::vector<double> written;

    // Indexes outside what has been written read as 0, so reads reaching back before the first
    // write give silence.
    double at (long long index) const
    {
        return index >= 0 && index < (long long) written.size() ? written[(size_t) index] : 0.0;
    }

    // Distance d counts back from w, the index about to be written, so distance 1 is the newest
    // sample. With 5 written and d = 2.25: 0.75·at(3) + 0.25·at(2).
    double behind (double d) const
    {
        const long long w = (long long) written.size();
        const double whole = std::floor (d);
        const double f = d - whole;
        return (1.0 - f) * at (w - (long long) whole) + f * at (w - (long long) whole - 1);
    }
};

/** Delay, one channel, space 0, computed in double from the mode's formulas. */
struct DelayReference
{
    History line;
    // A negative d marks a line that has not run yet; the first step snaps d to its target.
    double d = -1.0, lp = 0.0, hp = 0.0;

    double step (double x, const EngineSettings::Delay& s)
    {
        // Drive v scales the input to tanh by K and the output by O. Because tanh(x·K)/K keeps
        // slope 1 near zero, repeats are bounded at 1/K; at drive 35, K = 4.85 and O = 1.56.
        const double v = clamp01 (s.dlyDrive / 100.0), K = 1.0 + 11.0 * v, O = 1.0 + 1.6 * v;
        // Feedback may go up to 1.1, which lets the loop grow until the tanh holds it.
        const double g = clampTo (s.dlyFeedback / 100.0, 0.0, 1.1);
        const double p = clampTo (s.dlyTone / 100.0, -1.0, 1.0);
        const double aLp = onePole (p < 0.0 ? 18000.0 * std::pow (0.044444446, -p) : 18000.0);
        // A positive tone raises the highpass from 20 Hz, up to 1200 Hz at tone 100; a negative
        // tone lowers the lowpass below 18 kHz instead.
        const double aHp = onePole (p > 0.0 ? 20.0 * std::pow (60.0, p) : 20.0);
        // Time in samples: 20 ms is 960 and 1200 ms is 57600.
        const double T = clampTo (s.dlyTime, 20.0, 1200.0) * 0.001 * fs;
        if (d < 0.0)
            d = T;
        // The delay eases toward T with a 25 ms time constant, but each step is clamped to ±0.5
        // sample, so a large jump moves at most half a sample per sample.
        d += clampTo ((T - d) * (1.0 - std::exp (-1.0 / (0.025 * fs))), -0.5, 0.5);
        // The line is read before this sample is pushed, so the loop length is exactly d.
        lp += aLp * (line.behind (d) - lp);
        hp += aHp * (lp - hp);
        const double e = std::tanh ((lp - hp) * K) / K;
        // The line stores the saturated repeat times feedback plus the dry input.
        line.written.push_back (e * g + x);
        // Dry input plus the repeats scaled by O; with space 0 nothing is sent to a reverb.
        return x + O * e;
    }
};

/** Resonator, one channel of `channels`, computed in double from the mode's formulas. */
struct ResonatorReference
{
    int channel = 0, channels = 1;
    History line;
    double d = -1.0, lp = 0.0, hp = 0.0;

    double step (double x, const EngineSettings::Resonator& s)
    {
        // Damping moves the loop lowpass cutoff from 16 kHz at damp 0 down to 600 Hz at damp 100.
        const double a = 1.0 - std::exp (-twoPi * 16000.0 * std::pow (0.0375, clamp01 (s.rsnDamp / 100.0)) / fs);
        const double u = 1.0 - a, b = onePole (12.0);
        // Pitch is a MIDI-style note clamped to 24..96; note 69 gives 440 Hz.
        const double f0 = 440.0 * std::pow (2.0, (clampTo (s.rsnPitch, 24.0, 96.0) - 69.0) / 12.0);
        // Decay maps to a 60 dB ring time from 0.04 s up to 8 s.
        const double t60 = 0.04 * std::pow (200.0, clamp01 (s.rsnDecay / 100.0));
        const double K = 1.0 + 11.0 * clamp01 (s.rsnDrive / 100.0), O = 1.0 + 1.6 * clamp01 (s.rsnDrive / 100.0);
        // With two or more channels, even channels go flat and odd channels go sharp, by up to 10
        // cents at spread 100; a single channel is never detuned.
        const double cents = channels < 2 ? 0.0 : (channel % 2 == 0 ? -10.0 : 10.0) * clamp01 (s.rsnSpread / 100.0);
        const double f = f0 * std::pow (2.0, cents / 1200.0);
        // The period is shortened by u/a to allow for the lowpass's delay, and it never drops
        // below 4 samples.
        const double P = std::max (4.0, fs / f - u / a);
        const double w = twoPi * f / fs;
        // These are the magnitudes of the loop lowpass and highpass at f, so G can make up for
        // what the filters take away.
        const double lowGain = a / std::sqrt (1.0 - 2.0 * u * std::cos (w) + u * u);
        const double highGain = 2.0 * (1.0 - b) * std::sin (w / 2.0)
                                / std::sqrt (1.0 - 2.0 * (1.0 - b) * std::cos (w) + (1.0 - b) * (1.0 - b));
        // G is set so the ring falls 60 dB in t60: each period loses 10^(-3P/(t60·fs)), divided by
        // the filter gains. It is capped at 0.9995, so the made-up gain cannot reach 1.
        const double G = clampTo (std::pow (10.0, -3.0 * P / (t60 * fs)) / (lowGain * highGain), 0.0, 0.9995);

        if (d < 0.0)
            d = P;
        // The resonator's glide has a 6 ms time constant and, unlike the delay's, no per-sample
        // step limit.
        d += (P - d) * (1.0 - std::exp (-1.0 / (0.006 * fs)));
        lp += a * (line.behind (d) - lp);
        hp += b * (lp - hp);
        const double y = std::tanh ((lp - hp) * K) / K;
        line.written.push_back (y * G + x);
        // Only the ringing is returned, with no dry input added.
        return O * y;
    }
};

/** Helix, one channel, space 0, computed in double from the mode's formulas. */
struct HelixReference
{
    History line;
    double d = -1.0, phase = 0.0, lp = 0.0, hp = 0.0;

    double step (double x, const EngineSettings::Helix& s)
    {
        // The shifter window is 60 ms, which is 2880 samples.
        const double W = std::ceil (0.06 * fs);
        const double v = clamp01 (s.hlxDrive / 100.0), K = 1.0 + 11.0 * v, O = 1.0 + 1.6 * v;
        const double g = clampTo (s.hlxFeedback / 100.0, 0.0, 0.95);
        // Ratio of the pitch shift: +12 gives 2, and -24 gives 0.25.
        const double t = std::pow (2.0, clampTo (s.hlxPitch, -24.0, 24.0) / 12.0);
        const double T = clampTo (s.hlxTime, 20.0, 1200.0) * 0.001 * fs;
        if (d < 0.0)
            d = T;

        // Each sample, phase moves by 1 - t, wrapped into [0, W). At t = 1 it stays put; at t = 2
        // it drops by one per sample, so the read point gains on the writer and plays an octave
        // up.
        phase = std::fmod (phase + 1.0 - t + W, W);
        d += (T - d) * (1.0 - std::exp (-1.0 / (0.03 * fs)));
        // The second head is always half a window away from the first.
        const double psi = phase < W / 2.0 ? phase + W / 2.0 : phase - W / 2.0;
        // Each head is weighted by a half-sine that is zero at 0 and W. At pitch 0 the phase stays
        // 0, so only the second head sounds, reading d + 1440.
        const double m = std::sin (M_PI * phase / W) * line.behind (d + phase)
                         + std::sin (M_PI * psi / W) * line.behind (d + psi);
        lp += onePole (6500.0) * (m - lp);
        hp += onePole (70.0) * (lp - hp);
        const double y = std::tanh ((lp - hp) * K) / K;
        line.written.push_back (y * g + x);
        return x + O * y;
    }
};

/** Scrub, one channel, computed in double (envelope in float) from the mode's formulas. */
struct ScrubReference
{
    std::vector<double> input;
    float env = 0.0f;
    double off = 0.0, drift = 0.0;

    double readAt (double position) const
    {
        const double i = std::floor (position), f = position - i;
        auto at = [this] (double k) { return k >= 0.0 ? input[(size_t) k] : 0.0; };
        return (1.0 - f) * at (i) + f * at (i + 1.0);
    }

    double step (double x, const EngineSettings::Scrub& s)
    {
        // D0 is the 25 ms base delay (1200 samples), B is the span of the buffer, and X is the 10
        // ms crossfade (480 samples).
        const double D0 = std::ceil (0.025 * fs), B = std::ceil (0.6 * fs) + 4.0, X = 0.01 * fs;
        // J is the distance the head jumps when the drift runs out: 1200 - 64 - 480 + 9600 = 10256
        // samples.
        const double J = D0 - 64.0 - X + 0.2 * fs;
        // Smoothing maps to a release of 1 to 200 ms; the attack is a quarter of that, but never
        // under 0.5 ms.
        const double m = std::pow (200.0, clamp01 (s.scrubSmoothing / 100.0));
        const float attack = (float) std::exp (-1.0 / (std::max (0.25 * m, 0.5) * 0.001 * fs));
        const float release = (float) std::exp (-1.0 / (m * 0.001 * fs));

        input.push_back (x);
        const float level = std::abs ((float) x);
        // The envelope is kept in float so it rounds the same way as the mode's.
        env += (level - env) * (1.0f - (level > env ? attack : release));
        // The offset chases scale × envelope in samples, at most 4 samples per sample. With scale
        // 100 and envelope 0.5, the target is 0.12·48000·0.5 = 2880.
        off += clampTo (s.scrubScale * 0.01 * 0.12 * fs * env - off, -4.0, 4.0);
        const double E = 0.02 * s.scrubBias;
        // A nonzero bias moves the drift by E per sample. At bias 0 the drift returns to 0 by 0.02
        // per sample and snaps to 0 once it is within 0.02.
        if (E != 0.0)
            drift += E;
        else
            drift = std::abs (drift) <= 0.02 ? 0.0 : drift - std::copysign (0.02, drift);

        const double newest = (double) input.size() - 1.0;
        // Bias -50 gives E = -1, so d grows by one each sample and newest - d stays fixed: the
        // head freezes.
        const double d = clampTo (D0 + off - drift, 64.0, B - 4.0);
        double y = readAt (newest - d);
        if (E != 0.0)
        {
            // M is the room left before the head reaches its limit. For bias -50, M = drift +
            // 9600: the crossfade starts after 9120 samples (0.19 s), and the jump comes at 9600
            // (0.2 s).
            const double M = E > 0.0 ? D0 - 64.0 - X - drift : drift + 0.2 * fs;
            // q rises from 0 to 1 as M falls from X to 0, and the sin/cos pair keeps the blend at
            // equal power.
            const double q = std::min (1.0 - M / X, 1.0);
            if (M < X && q > 0.0)
            {
                const double second = readAt (newest - clampTo (E > 0.0 ? d + J : d - J, 64.0, B - 4.0));
                y = std::sin (q * M_PI / 2.0) * second + std::cos (q * M_PI / 2.0) * y;
            }
            if (M <= 0.0)
                drift += E > 0.0 ? -J : J;
        }
        return y;
    }
};

// The reference is taken by value, so each call starts from a fresh state.
template <typename Reference, typename Group>
Signal runReference (Reference reference, const Signal& in, const std::function<Group (int)>& settingsAt)
{
    Signal out (in.size());
    for (size_t k = 0; k < in.size(); ++k)
        out[k] = (float) reference.step (in[k], settingsAt ((int) k));
    return out;
}

// Reports the index and both values of the largest difference, not just whether it passed.
void expectClose (const Signal& actual, const Signal& expected, float tolerance, const char* what)
{
    ASSERT_EQ (actual.size(), expected.size());
    float worst = 0.0f;
    size_t where = 0;
    for (size_t k = 0; k < actual.size(); ++k)
        if (std::abs (actual[k] - expected[k]) > worst)
            worst = std::abs (actual[k] - expected[k]), where = k;
    EXPECT_LE (worst, tolerance) << what << ": worst at sample " << where << " (" << actual[where] << " vs "
                                 << expected[where] << ")";
}

float rms (const Signal& x, int start, int end)
{
    double sum = 0.0;
    for (int k = start; k < end; ++k)
        sum += (double) x[(size_t) k] * x[(size_t) k];
    // The max(1, ...) keeps an empty range from dividing by zero.
    return (float) std::sqrt (sum / std::max (1, end - start));
}

/** Frequency from the first and last upward zero crossing (interpolated) in [start, end). */
double frequencyIn (const Signal& x, int start, int end)
{
    // cycles starts at -1 so it counts the periods between the first and last crossings. Fewer
    // than two crossings return 0.
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (int k = start + 1; k < end; ++k)
    {
        const float a = x[(size_t) k - 1], b = x[(size_t) k];
        if (a < 0.0f && b >= 0.0f)
        {
            // The crossing time is interpolated linearly between the two samples around it.
            const double t = (k - 1) + a / (a - b);
            if (first < 0.0)
                first = t;
            last = t;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * fs / (last - first) : 0.0;
}
} // namespace

//==============================================================================
TEST (DelayMode, MatchesFormulasThroughATimeChange)
{
    // Space 0: no reverb, so the output is the input plus the filtered, saturated repeats.
    EngineSettings s;
    // The test sets space 0, as the reference assumes.
    s.delay = { 20.0f, 70.0f, 35.0f, -25.0f, 0.0f };
    auto moved = s.delay;
    // The 206.4-sample change eases at about 0.17 sample per step at first, under the ±0.5 clamp,
    // and needs fractional reads.
    moved.dlyTime = 24.3f;

    DelayMode delay;
    prepareFamily (delay, 1, 256);
    const Channels in { burst (4096, 11) };
    Channels out (1, Signal (4096));
    // The time changes at sample 1536, and the later calls use 200 samples so their edges fall
    // where the first run's did not.
    runBlocks (delay, 25, s, in, out, 0, 1536, 256);
    EngineSettings later = s;
    later.delay = moved;
    runBlocks (delay, 25, later, in, out, 1536, 4096, 200);

    // The reference switches settings at the same sample, 1536, as the block runner.
    const auto expected = runReference<DelayReference, EngineSettings::Delay> (DelayReference {}, in[0], [&] (int k) {
        return k < 1536 ? s.delay : moved;
    });
    expectClose (out[0], expected, 2.0e-5f, "delay");
    // 960 samples (20 ms) is where the first repeat starts.
    EXPECT_GT (rms (out[0], 960, 1900), 0.05f); // the repeats are there
}

TEST (DelayMode, FeedbackAbove100SelfOscillatesButStaysBounded)
{
    EngineSettings s;
    s.delay = { 50.0f, 110.0f, 35.0f, 0.0f, 0.0f };
    DelayMode delay;
    prepareFamily (delay, 1, 512);
    const int length = (int) (3.0 * fs);
    // A quiet burst at 0.05 means any lasting level comes from the feedback growing.
    const auto out = runBlocks (delay, 25, s, { burst (length, 3, 0.05f) }, 512)[0];

    // The repeats keep their level (the loop's tanh holds them) and never pass its ceiling O / K.
    const float ceiling = (1.0f + 1.6f * 0.35f) / (1.0f + 11.0f * 0.35f);
    const int quarter = (int) (0.25 * fs);
    EXPECT_GT (rms (out, length - quarter, length), 0.1f * ceiling);
    EXPECT_GT (rms (out, length - quarter, length), 0.7f * rms (out, length - 2 * quarter, length - quarter));
    // From 2880 on the burst is over, so the output is only repeats, held under O/K.
    for (int k = 2880; k < length; ++k)
        ASSERT_LE (std::abs (out[(size_t) k]), ceiling + 1.0e-5f) << k;
}

TEST (DelayMode, TimeMoveGlidesNoFasterThanHalfASamplePerSample)
{
    // One repeat of a steady sine: while the time shrinks at the glide limit the repeat plays at
    // 1.5 times its pitch, never higher.
    EngineSettings s;
    // 375 ms with zero feedback gives one repeat.
    s.delay = { 375.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    const int length = (int) (1.4 * fs), change = (int) (0.5 * fs);
    const Signal x = sine (length, 500.0);

    DelayMode delay;
    prepareFamily (delay, 1, 512);
    Channels out (1, Signal ((size_t) length));
    runBlocks (delay, 25, s, { x }, out, 0, change, 512);
    // The target drops by 355 ms (17040 samples). The clamp holds the step at 0.5 sample until the
    // gap shrinks below about 600 samples, where the smoother's own step falls under 0.5.
    s.delay.dlyTime = 20.0f;
    runBlocks (delay, 25, s, { x }, out, change, length, 512);

    Signal wet ((size_t) length);
    // Subtracting the dry sine leaves only the repeat.
    for (int k = 0; k < length; ++k)
        wet[(size_t) k] = out[0][(size_t) k] - x[(size_t) k];

    const int window = 2400;
    // The gap closes from 17040 - 600 samples at half a sample per sample, which takes twice that
    // many samples.
    const int glideEnd = change + (int) ((0.375 - 0.02) * fs - 600.0) * 2; // until the step drops below the limit
    EXPECT_NEAR (frequencyIn (wet, change - window, change), 500.0, 1.0);
    // The first 600 samples after the change are skipped while the read point takes up the new
    // speed.
    for (int start = change + 600; start + window < glideEnd; start += window)
        EXPECT_NEAR (frequencyIn (wet, start, start + window), 750.0, 2.0) << start;
    double highest = 0.0;
    for (int start = change; start + window < length; start += window / 2)
        highest = std::max (highest, frequencyIn (wet, start, start + window));
    EXPECT_LT (highest, 752.0);
    EXPECT_NEAR (frequencyIn (wet, length - window, length), 500.0, 1.0); // settled at 20 ms
}

TEST (DelayMode, SpaceSendsOnlyTheRepeatsToTheReverb)
{
    EngineSettings s;
    s.delay.dlyTime = 50.0f;
    // Only space differs between the two runs.
    s.delay.dlySpace = 60.0f;
    const Channels in { burst (6000, 5), burst (6000, 6) };
    DelayMode wetDelay, dryDelay;
    prepareFamily (wetDelay, 2, 512);
    prepareFamily (dryDelay, 2, 512);
    const auto withSpace = runBlocks (wetDelay, 25, s, in, 512);
    s.delay.dlySpace = 0.0f;
    const auto without = runBlocks (dryDelay, 25, s, in, 512);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Nothing comes out before the 50 ms (2400-sample) repeat, so with space on, the output
        // there must still equal the input exactly.
        const Signal before (withSpace[(size_t) ch].begin(), withSpace[(size_t) ch].begin() + 2400);
        EXPECT_EQ (before, Signal (in[(size_t) ch].begin(), in[(size_t) ch].begin() + 2400)) << ch;
        float difference = 0.0f;
        for (int k = 2400; k < 6000; ++k)
            difference = std::max (difference,
                                   std::abs (withSpace[(size_t) ch][(size_t) k] - without[(size_t) ch][(size_t) k]));
        EXPECT_GT (difference, 0.01f) << ch;
    }
}

TEST (DelayMode, SwitchingToSoftAndBackClearsTheEchoes)
{
    EngineSettings s;
    s.chain.fxHiCut = 20000.0f;
    // The echo is checked around 0.375 s after the start.
    const int block = 512, blocks = 40, echo = (int) (0.375 * fs);

    auto run = [&] (bool switchAway) {
        BlendEngine engine;
        engine.prepare (2, block, fs, s);
        Signal out;
        for (int b = 0; b < blocks; ++b)
        {
            juce::AudioBuffer<float> input (2, block), output (2, block);
            input.clear();
            // A 64-sample 1 kHz tone in the first block is the only input.
            if (b == 0)
                for (int ch = 0; ch < 2; ++ch)
                    for (int k = 0; k < 64; ++k)
                        input.setSample (ch, k, 0.8f * (float) std::sin (twoPi * 1000.0 * k / fs));
            // Only block 4 is sent to mode 18; every other block returns to mode 25.
            engine.process (switchAway && b == 4 ? 18 : 25, input, output, fs, s);
            out.insert (out.end(), output.getReadPointer (0), output.getReadPointer (0) + block);
        }
        return out;
    };

    const auto kept = run (false), switched = run (true);
    float keptEcho = 0.0f, switchedEcho = 0.0f;
    for (int k = echo - 100; k < echo + 2000; ++k)
    {
        keptEcho = std::max (keptEcho, std::abs (kept[(size_t) k]));
        switchedEcho = std::max (switchedEcho, std::abs (switched[(size_t) k]));
    }
    EXPECT_GT (keptEcho, 0.05f);
    EXPECT_LT (switchedEcho, 1.0e-4f);
}

//==============================================================================
TEST (ResonatorMode, MatchesFormulasWithDetunedChannels)
{
    EngineSettings s;
    s.resonator = { 57.0f, 40.0f, 25.0f, 45.0f, 80.0f };
    ResonatorMode resonator;
    prepareFamily (resonator, 2, 256);
    const Channels in { burst (4000, 21), burst (4000, 22) };
    const auto out = runBlocks (resonator, 26, s, in, 256);

    for (int ch = 0; ch < 2; ++ch)
    {
        ResonatorReference reference;
        reference.channel = ch;
        // With two channels, the reference applies the spread's detune.
        reference.channels = 2;
        const auto expected = runReference<ResonatorReference, EngineSettings::Resonator> (
            reference, in[(size_t) ch], [&] (int) { return s.resonator; });
        expectClose (out[(size_t) ch], expected, 5.0e-5f, ch == 0 ? "resonator left" : "resonator right");
    }
    EXPECT_GT (rms (out[0], 2000, 4000), 0.01f);
}

TEST (ResonatorMode, OneChannelIsNotDetuned)
{
    EngineSettings spread, centred;
    spread.resonator.rsnSpread = 100.0f;
    centred.resonator.rsnSpread = 0.0f;
    const Signal x = burst (3000, 9);

    ResonatorMode mono, stereo, stereoSpread;
    prepareFamily (mono, 1, 512);
    prepareFamily (stereo, 2, 512);
    prepareFamily (stereoSpread, 2, 512);
    const auto monoOut = runBlocks (mono, 26, spread, { x }, 512);
    const auto stereoOut = runBlocks (stereo, 26, centred, { x, x }, 512);
    const auto spreadOut = runBlocks (stereoSpread, 26, spread, { x, x }, 512);

    // Mono with spread 100 matches stereo with spread 0, so a lone channel ignores the spread.
    EXPECT_EQ (monoOut[0], stereoOut[0]);
    EXPECT_NE (spreadOut[0], stereoOut[0]);
    EXPECT_NE (spreadOut[0], spreadOut[1]);
}

TEST (ResonatorMode, LongestLoopStillDecays)
{
    // Note 24 fully damped with the longest decay: the made-up loop gain would pass 1 above the
    // fundamental, so only the 0.9995 cap keeps the ringing dying away.
    EngineSettings s;
    s.resonator = { 24.0f, 100.0f, 0.0f, 100.0f, 0.0f };
    ResonatorMode resonator;
    prepareFamily (resonator, 1, 512);
    const int length = (int) (4.0 * fs), quarter = (int) (0.25 * fs);
    Signal x ((size_t) length, 0.0f);
    // A single impulse excites the loop.
    x[0] = 0.5f;
    const auto out = runBlocks (resonator, 26, s, { x }, 512)[0];

    const float early = rms (out, quarter, 2 * quarter), late = rms (out, length - quarter, length);
    EXPECT_GT (early, 1.0e-4f);
    // The ring must still be falling at 4 s and must never reach inf or NaN.
    EXPECT_LT (late, 0.9f * early);
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
}

//==============================================================================
TEST (HelixMode, PitchZeroIsAPlainFilteredDelay)
{
    // The shifter rests with the second head fully open, half a window (30 ms) behind the time.
    EngineSettings s;
    s.helix = { 20.0f, 60.0f, 0.0f, 30.0f, 0.0f };
    HelixMode helix;
    prepareFamily (helix, 1, 512);
    const Signal x = burst (8000, 31);
    const auto out = runBlocks (helix, 27, s, { x }, 512)[0];

    // 960 is the 20 ms time, and 1440 is half the 2880-sample window, read by the second head.
    const int delay = 960 + 1440;
    // Drive 30 gives K = 4.3 and O = 1.48.
    const double K = 1.0 + 11.0 * 0.3, O = 1.0 + 1.6 * 0.3;
    std::vector<double> line;
    double lp = 0.0, hp = 0.0;
    Signal expected (x.size());
    for (size_t k = 0; k < x.size(); ++k)
    {
        // The delay is a whole number of samples, so no interpolation is needed.
        const double r = k >= (size_t) delay ? line[k - (size_t) delay] : 0.0;
        lp += onePole (6500.0) * (r - lp);
        hp += onePole (70.0) * (lp - hp);
        const double y = std::tanh ((lp - hp) * K) / K;
        line.push_back (0.6 * y + x[k]);
        expected[k] = (float) (x[k] + O * y);
    }
    expectClose (out, expected, 2.0e-5f, "helix at pitch 0");
}

TEST (HelixMode, MatchesFormulasAcrossIntervals)
{
    for (const float pitch : { 12.0f, -7.0f, 24.0f })
    {
        EngineSettings s;
        s.helix = { 25.0f, 70.0f, pitch, 40.0f, 0.0f };
        HelixMode helix;
        prepareFamily (helix, 1, 300);
        const Signal x = burst (9000, 41);
        const auto out = runBlocks (helix, 27, s, { x }, 300)[0];
        const auto expected = runReference<HelixReference, EngineSettings::Helix> (HelixReference {}, x,
                                                                                   [&] (int) { return s.helix; });
        expectClose (out, expected, 5.0e-5f, ("helix pitch " + std::to_string (pitch)).c_str());
        EXPECT_GT (rms (out, 5000, 9000), 0.005f) << pitch;
    }
}

//==============================================================================
TEST (ScrubMode, ScaleZeroBiasZeroIsThePlainLatencyDelay)
{
    constexpr double rate = 44100.0; // 25 ms is 1102.5 samples here: the delay rounds up
    BlendEngine engine;
    EngineSettings s;
    engine.prepare (1, 256, rate, s);
    const int latency = engine.latencySamples (14, 0);
    // 1102.5 is rounded up to 1103.
    ASSERT_EQ (latency, 1103);

    s.scrub = { 0.0f, 0.0f, 30.0f };
    ScrubMode scrub;
    scrub.prepare (FamilyPrepare { 1, 256, rate, nullptr }, s);
    const Signal x = burst (4000, 51);
    const auto out = runScrub (scrub, s, x, 256);
    // The delay is a whole number of samples, so the output must equal the shifted input exactly.
    for (size_t k = 0; k < x.size(); ++k)
        ASSERT_EQ (out[k], k >= (size_t) latency ? x[k - (size_t) latency] : 0.0f) << k;
}

TEST (ScrubMode, BiasMinus50FreezesUntilTheWrap)
{
    EngineSettings s;
    s.scrub = { 0.0f, 0.0f, 0.0f };
    ScrubMode scrub;
    prepareFamily (scrub, 1, 480);
    const int start = 4800, length = start + (int) (0.4 * fs);
    const Signal x = sine (length, 300.0);
    Signal out ((size_t) length);
    for (int pos = 0; pos < length; pos += 480)
    {
        // The bias switches at sample 4800, a call boundary, to -50, which gives a drift of -1 per
        // sample.
        s.scrub.scrubBias = pos < start ? 0.0f : -50.0f;
        scrub.processChannel (0, x.data() + pos, out.data() + pos, 480, s);
    }

    // From the change the head holds the sample it had reached (25 ms back); 0.19 s on the crossfade
    // starts and by 0.2 s the head has landed 0.2 s later, where it holds again.
    const int fadeStart = start + (int) (0.19 * fs), landed = start + (int) (0.2 * fs);
    for (int k = start; k < fadeStart; ++k)
        ASSERT_EQ (out[(size_t) k], x[(size_t) start - 1201]) << k;
    const float held = out[(size_t) landed];
    EXPECT_GT (std::abs (held - x[(size_t) start - 1201]), 0.01f);
    // After the jump the drift keeps moving by -1 per sample, so the head freezes again at its new
    // place.
    for (int k = landed; k < length; ++k)
        ASSERT_EQ (out[(size_t) k], held) << k;
}

TEST (ScrubMode, MatchesFormulasWithLevelAndDrift)
{
    struct Case
    {
        EngineSettings::Scrub settings;
        int length;
        float biasFrom1536;      // the bias after sample 1536: the drift runs back to 0 once it is 0
        float smoothingFrom1536; // a moved smoothing dial takes effect at the next call
    };
    for (const auto& c :
         { Case { { 80.0f, 100.0f, 30.0f }, 3000, 100.0f, 30.0f },
           Case { { 50.0f, -100.0f, 0.0f }, 12000, -100.0f, 90.0f },
           Case { { 100.0f, 37.0f, 70.0f }, 6000, 0.0f, 5.0f }, Case { { 60.0f, -80.0f, 10.0f }, 4000, 0.0f, 10.0f } })
    {
        auto settingsAt = [&c] (int k) {
            auto s = c.settings;
            if (k >= 1536)
            {
                s.scrubBias = c.biasFrom1536;
                s.scrubSmoothing = c.smoothingFrom1536;
            }
            return s;
        };
        ScrubMode scrub;
        prepareFamily (scrub, 1, 256);
        Signal x = sine (c.length, 220.0, 0.3f);
        for (int k = 0; k < c.length; ++k)
            x[(size_t) k] *= (k / 700) % 2 == 0 ? 1.0f : 0.2f; // level steps move the head
        Signal out ((size_t) c.length);
        for (int pos = 0; pos < c.length; pos += 256)
        {
            EngineSettings s;
            // Settings are sampled at the start of each call; 1536 is 6 × 256, so the switch lands
            // on a call edge as in the reference.
            s.scrub = settingsAt (pos);
            scrub.processChannel (0, x.data() + pos, out.data() + pos, std::min (256, c.length - pos), s);
        }
        const auto expected = runReference<ScrubReference, EngineSettings::Scrub> (ScrubReference {}, x, settingsAt);
        expectClose (out, expected, 1.0e-4f, ("scrub bias " + std::to_string (c.settings.scrubBias)).c_str());
    }
}

//==============================================================================
TEST (TimeModes, OddCallsLeaveTheOutputAlone)
{
    DelayMode delay;
    ResonatorMode resonator;
    HelixMode helix;
    // Each family is paired with the mode number it is driven with.
    const std::pair<ModeFamily*, int> families[] = { { &delay, 25 }, { &resonator, 26 }, { &helix, 27 } };
    const EngineSettings s;

    for (auto [family, mode] : families)
    {
        // `none` has zero channels.
        juce::AudioBuffer<float> input (2, 64), output (2, 64), none (0, 64);
        input.clear();
        input.setSample (0, 0, 1.0f);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (output.getWritePointer (ch), 7.0f, 64);
        auto untouched = [&] {
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < 64; ++k)
                    if (output.getSample (ch, k) != 7.0f)
                        return false;
            return true;
        };
        family->processBlock (FamilyCall { mode, input, output, 64, fs }, s); // never prepared
        EXPECT_TRUE (untouched()) << mode;

        // Prepared for one channel, while `input` has two.
        prepareFamily (*family, 1, 64);
        family->processBlock (FamilyCall { mode, input, output, 64, fs }, s); // more channels than prepared
        EXPECT_TRUE (untouched()) << mode;
        family->processBlock (FamilyCall { mode, none, output, 64, fs }, s);
        family->processBlock (FamilyCall { mode, input, output, 0, fs }, s);
        EXPECT_TRUE (untouched()) << mode;
    }

    ScrubMode scrub;
    float in[4] = { 1.0f, 0.0f, 0.0f, 0.0f }, out[4] = { 7.0f, 7.0f, 7.0f, 7.0f };
    // ScrubMode has not been prepared yet.
    scrub.processChannel (0, in, out, 4, s);
    prepareFamily (scrub, 1, 64);
    // Channel 1 is asked for after preparing only one channel.
    scrub.processChannel (1, in, out, 4, s);
    // A zero-length call.
    scrub.processChannel (0, in, out, 0, s);
    EXPECT_EQ (out[0], 7.0f);
    EXPECT_EQ (out[3], 7.0f);
}
