/*
 * Checks the lowpass, vowel and bandpass filter families against double-precision references
 * written straight from their formulas. Each test prepares a family with prepareFamily and feeds a
 * signal through runBlocks, which cuts it into calls of cycling lengths. Filter, envelope, noise
 * and sweep state therefore has to carry across call boundaries. The reference output comes from
 * LowpassReference, vowelReference or BandpassReference, and expectClose compares the two within a
 * tolerance. Other tests check clearIfDirty and isClean, limits on channel count, and calls that
 * must leave the output alone.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/modes/filter/BandpassMode.h"
#include "engine/modes/filter/LowpassMode.h"
#include "engine/modes/filter/TransientTracker.h"
#include "engine/modes/filter/VowelFormants.h"
#include "engine/modes/filter/VowelMode.h"

using namespace tinplate;

namespace
{
// Sample rate for every signal and family here. LowpassReference and BandpassReference build it
// into their coefficients, so they only match families that also run at kRate.
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

using Buffer = juce::AudioBuffer<float>;

Buffer makeSignal (int channels, int n, const std::function<float (int, int)>& sample)
{
    // Channels are filled one after another, so a stateful generator such as noise continues its
    // stream into the next channel. For noise (2, n), channel 0 gets draws 0..n-1 and channel 1
    // gets draws n..2n-1.
    Buffer b (channels, n);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (ch, i, sample (ch, i));
    return b;
}

Buffer noise (int channels, int n, float level, int seed = 7)
{
    // A fixed seed makes two calls with the same arguments give identical buffers, which the
    // fresh-versus-cleared comparisons depend on.
    juce::Random r (seed);
    return makeSignal (channels, n, [&] (int, int) { return level * (2.0f * r.nextFloat() - 1.0f); });
}

/** A drum-like hit: silence, then a noise burst with a sharp attack and a 40 ms decay. */
Buffer drumHit (int channels, int n, int onset)
{
    // The fixed seed gives every hit the same noise. After the onset the level falls by a factor
    // of e every 0.04 x 48000 = 1920 samples, starting from 0.9.
    juce::Random r (3);
    return makeSignal (channels, n, [&] (int, int i) {
        const float v = 2.0f * r.nextFloat() - 1.0f;
        return i < onset ? 0.0f : 0.9f * v * (float) std::exp (-(i - onset) / (0.04 * kRate));
    });
}

void prepareFamily (ModeFamily& family, int channels, int maxBlock, const EngineSettings& s, double fs = kRate)
{
    // maxBlock is the longest call the family must accept. runBlocks never exceeds 512, which
    // matches every call here.
    FamilyPrepare spec;
    spec.numChannels = channels;
    spec.maxBlockSize = maxBlock;
    spec.sampleRate = fs;
    family.prepare (spec, s);
}

/** Runs a block routine over `in` in calls of the given lengths (cycled) into a buffer with `outChannels`. */
Buffer runBlocks (ModeFamily& family, int mode, const Buffer& in, int outChannels, const EngineSettings& s,
                  std::vector<int> callLengths = { 512 }, double fs = kRate)
{
    // Cleared first, so any channel the family does not write stays at exactly zero for the
    // comparisons.
    Buffer out (outChannels, in.getNumSamples());
    out.clear();
    size_t next = 0;
    for (int start = 0; start < in.getNumSamples();)
    {
        // Call lengths cycle and the last call is clipped to what remains. For example, {100, 37,
        // 512} over 6000 samples calls 100, 37, 512, 100, ... and ends on a shorter call.
        const int len = std::min (callLengths[next++ % callLengths.size()], in.getNumSamples() - start);
        // These juce buffers refer to the existing channel memory at offset start without
        // allocating, so the family reads in and writes straight into out. The const_cast only
        // satisfies the constructor's pointer type.
        Buffer inPart (const_cast<float* const*> (in.getArrayOfReadPointers()), in.getNumChannels(), start, len);
        Buffer outPart (out.getArrayOfWritePointers(), outChannels, start, len);
        family.processBlock ({ mode, inPart, outPart, len, fs }, s);
        start += len;
    }
    return out;
}

void expectClose (const Buffer& actual, const std::vector<std::vector<double>>& expected, double tolerance)
{
    // ASSERT rather than EXPECT, so a channel-count mismatch stops the test before expected is
    // indexed out of range.
    ASSERT_EQ ((size_t) actual.getNumChannels(), expected.size());
    for (int ch = 0; ch < actual.getNumChannels(); ++ch)
    {
        double worst = 0.0;
        int worstAt = 0;
        for (int i = 0; i < actual.getNumSamples(); ++i)
        {
            const double e = std::abs (actual.getSample (ch, i) - expected[(size_t) ch][(size_t) i]);
            if (e > worst)
            {
                worst = e;
                worstAt = i;
            }
        }
        // Only the worst sample of each channel is reported, which keeps a failing run to one
        // message per channel.
        EXPECT_LE (worst, tolerance) << "channel " << ch << " sample " << worstAt;
    }
}

double maxAbs (const Buffer& b, int ch, int from, int to)
{
    double m = 0.0;
    for (int i = from; i < to; ++i)
        m = std::max (m, (double) std::abs (b.getSample (ch, i)));
    return m;
}

// Reference trapezoidal state-variable step; returns { band, low }.
std::array<double, 2> svf (double& s1, double& s2, double x, double g, double k, bool saturated)
{
    // One trapezoidal state-variable step, with the high-pass solved implicitly from x and both
    // states. g = tan(pi f / fs) sets the cutoff and k is the damping. The band output peaks at
    // 1/k at the centre.
    const double hp = (x - (k + g) * s1 - s2) / (1.0 + g * k + g * g);
    const double band = g * hp + s1;
    const double low = g * band + s2;
    // When saturated, the first state goes through tanh(0.4 v) / 0.4. This is nearly v for small
    // values and bounded to about ±2.5 for large ones.
    s1 = saturated ? std::tanh (0.4 * (2.0 * band - s1)) / 0.4 : 2.0 * band - s1;
    s2 = 2.0 * low - s2;
    return { band, low };
}

//==============================================================================
/** The Lowpass mode written straight from its formulas, in double precision. With `tracking` off the cutoff is
    fixed, which is what track 0 must reduce to. */
struct LowpassReference
{
    // rng is seeded to replay the family's noise draws one for one. fast and slow form one
    // envelope pair shared by all channels. state holds two SVF stages per channel, as four
    // values.
    EngineSettings::Lowpass p;
    bool tracking = true;
    juce::Random rng { 795558355 };
    double fast = 0.0, slow = 0.0;
    std::vector<std::array<double, 4>> state {};

    std::vector<std::vector<double>> run (const Buffer& in)
    {
        const int channels = in.getNumChannels();
        // resize keeps existing entries, so a second run continues the filters. The clear test
        // resets them by hand.
        state.resize ((size_t) channels, { 0.0, 0.0, 0.0, 0.0 });
        std::vector<std::vector<double>> out ((size_t) channels, std::vector<double> ((size_t) in.getNumSamples()));

        // v is drive as 0..1. At drive 80, A = 12.2 (input gain), beta = 0.28 (bias) and B = 8.2
        // (output gain). At drive 0 all three are neutral.
        const double v = std::clamp (p.acdDrive / 100.0, 0.0, 1.0);
        const double A = 1.0 + 14.0 * v, beta = 0.35 * v, B = 1.0 + 9.0 * v;
        // The first stage's damping falls from 1/0.7 ≈ 1.43 at reso 0 to 1/(0.7 x 57.14) ≈ 0.025
        // at reso 100. The second stage keeps 1/0.7.
        const double k1 = 1.0 / (0.7 * std::pow (57.142857, std::clamp (p.acdReso / 100.0, 0.0, 1.0)));
        const double k2 = 1.0 / 0.7;
        const double T = 5.0 * std::clamp (p.acdTrack / 100.0, 0.0, 1.0);
        // One-pole coefficients. The fast follower attacks in 1.5 ms and releases over acdDecay
        // ms, clamped to 10..1000. The slow follower takes 140 ms to rise and 400 ms to fall.
        const double fa = std::exp (-1.0 / (0.0015 * kRate));
        const double fr = std::exp (-1.0 / (std::clamp ((double) p.acdDecay, 10.0, 1000.0) * 0.001 * kRate));
        const double sa = std::exp (-1.0 / (0.14 * kRate)), sr = std::exp (-1.0 / (0.4 * kRate));
        // Base cutoff is clamped to 100..12000 Hz, so a setting of 50 runs at 100 Hz.
        const double base = std::clamp ((double) p.acdCutoff, 100.0, 12000.0);

        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            double f = base;
            if (tracking)
            {
                // The loudest channel drives the single shared envelope pair, so a quieter channel
                // is filtered by the louder one's transients.
                double peak = 0.0;
                for (int ch = 0; ch < channels; ++ch)
                    peak = std::max (peak, (double) std::abs (in.getSample (ch, i)));
                // Each follower uses its attack coefficient while the peak is above it and its
                // release coefficient otherwise.
                fast += (1.0 - (peak > fast ? fa : fr)) * (peak - fast);
                slow += (1.0 - (peak > slow ? sa : sr)) * (peak - slow);
                // The transient t reaches 1 once fast leads slow by 0.25. With T = 5 at track 100
                // the cutoff then rises 2^5 = 32 times above base, clamped to 20..21600 Hz.
                const double t = std::clamp (4.0 * (fast - slow), 0.0, 1.0);
                f = std::clamp (std::pow (2.0, T * t) * base, 20.0, 0.45 * kRate);
            }
            const double g = std::tan (kPi * f / kRate);
            // Noise is scaled by drive and by the fast envelope, so silence stays silent. With v =
            // 0 no draw is made and rng does not advance.
            const double z = v > 0.0 ? (2.0 * rng.nextFloat() - 1.0) * 0.012 * v * fast : 0.0;

            for (int ch = 0; ch < channels; ++ch)
            {
                auto& s = state[(size_t) ch];
                const double x = in.getSample (ch, i);
                // Subtracting tanh(beta) keeps zero input at zero output despite the bias.
                // Dividing by A^0.65 offsets part of the drive gain. At drive 0 this reduces to u
                // = tanh(x).
                const double u = (std::tanh (A * x + beta) - std::tanh (beta)) / std::pow (A, 0.65) + z;
                // Two low-passes in series at the same cutoff: a saturating resonant stage, then a
                // fixed-damping stage.
                const double low1 = svf (s[0], s[1], u, g, k1, true)[1];
                const double low2 = svf (s[2], s[3], low1, g, k2, false)[1];
                out[(size_t) ch][(size_t) i] = std::tanh (B * low2) / std::pow (B, 0.42);
            }
        }
        return out;
    }
};

/** Energy of the first difference: a rough measure of how much treble got through. */
double trebleEnergy (const Buffer& b, int ch, int from, int to)
{
    // Starts at max(from, 1) so the i - 1 read never falls before the buffer.
    double e = 0.0;
    for (int i = std::max (from, 1); i < to; ++i)
    {
        const double d = b.getSample (ch, i) - b.getSample (ch, i - 1);
        e += d * d;
    }
    return e;
}
} // namespace

TEST (LowpassFilter, TrackZeroIsAStaticFilterAtTheClampedCutoff)
{
    // Track 0 makes the exponent zero, so the cutoff stays at base. Drive 0 removes the noise and
    // the bias, leaving a plain two-stage filter.
    EngineSettings s;
    s.lowpass.acdTrack = 0.0f;
    s.lowpass.acdDrive = 0.0f;   // no noise, no bias
    s.lowpass.acdCutoff = 50.0f; // held at 100 Hz

    const auto in = drumHit (2, 4000, 500);
    LowpassMode mode;
    prepareFamily (mode, 2, 512, s);
    const auto out = runBlocks (mode, 28, in, 2, s);

    // Aggregate order sets p and then tracking = false. The cutoff is set to 100 by hand because
    // the reference only clamps it inside run, and writing the value out keeps the expected filter
    // explicit.
    LowpassReference ref { s.lowpass, false };
    ref.p.acdCutoff = 100.0f;
    expectClose (out, ref.run (in), 1e-5);
    // Guards against a silent output passing the comparison trivially.
    EXPECT_GT (maxAbs (out, 0, 500, 4000), 0.01);
}

TEST (LowpassFilter, MatchesItsFormulasWithTrackingDriveAndNoise)
{
    EngineSettings s;
    s.lowpass.acdTrack = 100.0f;
    s.lowpass.acdDrive = 80.0f;
    s.lowpass.acdReso = 85.0f;
    s.lowpass.acdDecay = 60.0f;

    // Channel 1 is quieter, so the shared envelope follows channel 0's peaks.
    auto in = drumHit (2, 6000, 300);
    // Scales only channel 1 by 0.3, so channel 0 alone sets the shared peak.
    in.applyGain (1, 0, in.getNumSamples(), 0.3f);

    LowpassMode mode;
    prepareFamily (mode, 2, 512, s);
    // Odd lengths such as 37 place boundaries mid-transient, so envelope, noise and filter state
    // must survive every call.
    const auto out = runBlocks (mode, 28, in, 2, s, { 100, 37, 512 });

    LowpassReference ref { s.lowpass };
    expectClose (out, ref.run (in), 3e-5);
}

TEST (LowpassFilter, ADrumHitOpensTheCutoffOnlyWhenTracking)
{
    const auto in = drumHit (1, 3000, 1000);
    auto runWithTrack = [&] (float track) {
        EngineSettings s;
        s.lowpass.acdTrack = track;
        LowpassMode mode;
        prepareFamily (mode, 1, 512, s);
        return runBlocks (mode, 28, in, 1, s);
    };
    const auto tracked = runWithTrack (100.0f);
    const auto fixed = runWithTrack (0.0f);

    // The window covers the first 20 ms after the hit, 960 samples, where the tracked cutoff is
    // widest.
    const int hit = 1000, window = 1000 + (int) (0.02 * kRate);
    EXPECT_GT (trebleEnergy (tracked, 0, hit, window), 10.0 * trebleEnergy (fixed, 0, hit, window));
    // Before the hit both are silent.
    EXPECT_EQ (maxAbs (tracked, 0, 0, hit), 0.0);
}

TEST (LowpassFilter, TransientOpensFiveOctavesAndFallsBackWithTheDecay)
{
    struct Case
    {
        float decayMs;
        float expectedAfter100ms;
    };
    // A 10 ms hit drives the transient to 1 (cutoff x32); 100 ms after it, a 10 ms decay has fallen back fully
    // while a 1 s decay still holds the cutoff wide open.
    for (const auto c : { Case { 10.0f, 0.0f }, Case { 1000.0f, 1.0f } })
    {
        TransientTracker tracker;
        // setTimes takes the rate and the decay in ms.
        tracker.setTimes (kRate, c.decayMs);
        float highest = 0.0f;
        for (int i = 0; i < (int) (0.01 * kRate); ++i)
            highest = std::max (highest, tracker.next (1.0f));
        float t = 0.0f;
        for (int i = 0; i < (int) (0.1 * kRate); ++i)
            t = tracker.next (0.0f);

        // Traced through LowpassReference's envelope formulas, 10 ms at level 1 brings fast near 1
        // and slow only to 1 - e^(-10/140) ≈ 0.069, so 4 x (fast - slow) clamps to 1. After 100 ms
        // of silence, a 10 ms decay leaves fast below slow (t = 0), while a 1 s decay leaves fast
        // ≈ 0.90 (t = 1).
        EXPECT_FLOAT_EQ (highest, 1.0f) << c.decayMs;
        EXPECT_FLOAT_EQ (t, c.expectedAfter100ms) << c.decayMs;
    }

    // A sustained tone of constant level: once the slow envelope catches up there is no transient left.
    TransientTracker tracker;
    tracker.setTimes (kRate, 220.0f);
    float t = 1.0f;
    for (int i = 0; i < (int) (3.0 * kRate); ++i)
        t = tracker.next (0.5f);
    // After three seconds slow has converged to 0.5 as well, so the difference, and with it t, has
    // gone.
    EXPECT_LT (t, 1e-3f);
    EXPECT_NEAR (tracker.fastEnvelope(), 0.5f, 1e-4f);
}

TEST (LowpassFilter, ClearZeroesFiltersAndEnvelopesButNotTheNoise)
{
    EngineSettings s;
    // Drive 0 means no noise is drawn, so after a clear the used family must match a fresh one
    // sample for sample.
    s.lowpass.acdDrive = 0.0f;
    const auto in = noise (2, 1500, 0.5f);

    LowpassMode fresh, used;
    prepareFamily (fresh, 2, 512, s);
    prepareFamily (used, 2, 512, s);
    runBlocks (used, 28, in, 2, s);
    used.clearIfDirty();
    EXPECT_TRUE (used.isClean());

    const auto a = runBlocks (fresh, 28, in, 2, s);
    const auto b = runBlocks (used, 28, in, 2, s);
    // Processing again marks the family dirty, so isClean only reports the state just after a
    // clear.
    EXPECT_FALSE (used.isClean());
    for (int i = 0; i < in.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (1, i), b.getSample (1, i)) << i;

    // With drive the noise generator keeps running through a clear.
    s.lowpass.acdDrive = 100.0f;
    LowpassMode again;
    prepareFamily (again, 2, 512, s);
    runBlocks (again, 28, in, 2, s);
    again.clearIfDirty();
    const auto continued = runBlocks (again, 28, in, 2, s);

    LowpassReference ref { s.lowpass };
    // Running the reference once advances rng exactly as the family's first run did. Only the
    // filters and envelopes are then zeroed, matching what clearIfDirty leaves behind.
    ref.run (in);
    ref.state.assign (2, { 0.0, 0.0, 0.0, 0.0 });
    ref.fast = ref.slow = 0.0;
    expectClose (continued, ref.run (in), 3e-5);
}

//==============================================================================
namespace
{
struct FormantRow
{
    // Three centre frequencies in Hz and their relative gains. kTable's five rows are spaced
    // evenly across vowAEIOU 0..100.
    double f[3], g[3];
};
constexpr FormantRow kTable[5] = { { { 730, 1090, 2440 }, { 1, 0.5, 0.25 } },
                                   { { 530, 1840, 2480 }, { 1, 0.45, 0.3 } },
                                   { { 270, 2290, 3010 }, { 1, 0.55, 0.35 } },
                                   { { 570, 840, 2410 }, { 1, 0.55, 0.16 } },
                                   { { 300, 870, 2240 }, { 1, 0.35, 0.12 } } };

/** Vowel from its formulas: cookbook band-passes in transposed direct form II, double precision. */
std::vector<std::vector<double>> vowelReference (const Buffer& in, const EngineSettings::Vowel& p, double fs = kRate)
{
    // pos spans 0..4 over the table and j is the lower row. j is capped at 3 so j + 1 stays in
    // range, and at pos 4 q becomes 1, selecting row 4. Example: aeiou 37.5 gives pos 1.5, j = 1,
    // q = 0.5.
    const double pos = 4.0 * std::clamp (p.vowAEIOU / 100.0, 0.0, 1.0);
    const int j = std::clamp ((int) pos, 0, 3);
    const double q = std::clamp (pos - j, 0.0, 1.0);
    const double d = std::clamp (p.vowThroat / 100.0, -1.0, 1.0);
    // Throat scales every centre, from 0.667 at -100 through 1 at 0 to 1.5 at +100.
    const double S = d < 0 ? 1 + 0.333 * d : 1 + 0.5 * d;
    // Q runs from 3 at peak 0 to 30 at peak 100. The output gain grows as sqrt(Q) and equals 2.2
    // when Q is 8.45.
    const double Q = 3.0 * std::pow (10.0, std::clamp (p.vowPeak / 100.0, 0.0, 1.0));
    const double D = 1.0 + 15.0 * std::clamp (p.vowDrive / 100.0, 0.0, 1.0);
    const double outGain = 2.2 * std::sqrt (Q / 8.45);
    // One-pole low-pass coefficient at 3500 Hz. air adds u - lp, the part of the driven input
    // above it.
    const double c = 1.0 - std::exp (-2.0 * kPi * 3500.0 / fs);
    const double air = std::clamp (p.vowAir / 100.0, 0.0, 1.0);

    double b0[3], b2[3], a1[3], a2[3], G[3];
    for (int m = 0; m < 3; ++m)
    {
        // Centres are interpolated geometrically between rows, scaled by throat and clamped to 60
        // Hz..0.45 fs. At 8000 Hz the ceiling is 3600.
        const double F = std::clamp (std::pow (kTable[j + 1].f[m], q) * std::pow (kTable[j].f[m], 1 - q) * S, 60.0,
                                     0.45 * fs);
        G[m] = kTable[j].g[m] + (kTable[j + 1].g[m] - kTable[j].g[m]) * q;
        // Cookbook band-pass with a 0 dB peak. Every coefficient is divided by a0 so the filter
        // runs with a0 = 1.
        const double w0 = 2 * kPi * F / fs, alpha = std::sin (w0) / (2 * Q), a0 = 1 + alpha;
        b0[m] = alpha / a0;
        b2[m] = -alpha / a0;
        a1[m] = -2 * std::cos (w0) / a0;
        a2[m] = (1 - alpha) / a0;
    }

    std::vector<std::vector<double>> out ((size_t) in.getNumChannels());
    for (int ch = 0; ch < in.getNumChannels(); ++ch)
    {
        // State starts at zero on each call and channels are independent, so channel order does
        // not matter.
        double s1[3] = {}, s2[3] = {}, lp = 0.0;
        for (int i = 0; i < in.getNumSamples(); ++i)
        {
            // Drive soft-clips, then divides by sqrt(D) to offset part of the gain. D runs from 1
            // to 16.
            const double u = std::tanh (D * in.getSample (ch, i)) / std::sqrt (D);
            double sum = 0.0;
            for (int m = 0; m < 3; ++m)
            {
                const double y = b0[m] * u + s1[m];
                s1[m] = -a1[m] * y + s2[m];
                s2[m] = b2[m] * u - a2[m] * y;
                sum += G[m] * y;
            }
            lp += c * (u - lp);
            // Formant outputs are summed with their interpolated gains before outGain is applied.
            out[(size_t) ch].push_back (sum * outGain + air * (u - lp));
        }
    }
    return out;
}
} // namespace

TEST (VowelFilter, FormantsAtTheEndsAndWithThroatShift)
{
    const auto u = VowelFormants::at (100.0f, 0.0f, kRate);
    // Exact equality is expected because q is exactly 0 or 1 at the table ends.
    EXPECT_EQ (u.frequency, (std::array<float, 3> { 300.0f, 870.0f, 2240.0f }));
    EXPECT_EQ (u.gain, (std::array<float, 3> { 1.0f, 0.35f, 0.12f }));

    const auto a = VowelFormants::at (0.0f, 0.0f, kRate);
    EXPECT_EQ (a.frequency, (std::array<float, 3> { 730.0f, 1090.0f, 2440.0f }));

    // Half way from A to E: geometric mean of the centres, mean of the gains.
    const auto ae = VowelFormants::at (12.5f, 0.0f, kRate);
    EXPECT_NEAR (ae.frequency[1], std::sqrt (1090.0 * 1840.0), 0.01);
    EXPECT_NEAR (ae.gain[2], 0.275, 1e-6);

    const auto low = VowelFormants::at (100.0f, -100.0f, kRate);
    const auto high = VowelFormants::at (100.0f, 100.0f, kRate);
    for (size_t m = 0; m < 3; ++m)
    {
        // The reference factor is 1 - 0.333 = 0.667 exactly; the tolerance is 0.1% of each centre.
        EXPECT_NEAR (low.frequency[m], 0.667 * u.frequency[m], 1e-3 * u.frequency[m]);
        EXPECT_NEAR (high.frequency[m], 1.5 * u.frequency[m], 1e-3 * u.frequency[m]);
    }

    // Centres stay below 0.45 fs at low rates.
    EXPECT_FLOAT_EQ (VowelFormants::at (50.0f, 100.0f, 8000.0).frequency[2], 3600.0f);
}

TEST (VowelFilter, MatchesItsFormulas)
{
    struct Case
    {
        float aeiou, throat, drive, peak, air;
    };
    // The cases reach the table end, the exact midpoint between rows and an uneven position, with
    // positive and negative throat and drive, peak and air at their extremes.
    for (const auto c : { Case { 100.0f, 0.0f, 45.0f, 45.0f, 25.0f }, Case { 37.5f, 40.0f, 80.0f, 100.0f, 0.0f },
                          Case { 62.0f, -70.0f, 0.0f, 0.0f, 100.0f } })
    {
        EngineSettings s;
        // Brace order must follow the Vowel settings' member order, which the reference reads as
        // aeiou, throat, drive, peak and air.
        s.vowel = { c.aeiou, c.throat, c.drive, c.peak, c.air };
        const auto in = noise (2, 3000, 0.7f);

        VowelMode mode;
        prepareFamily (mode, 2, 512, s);
        // 300-sample calls put boundaries at uneven places in the 3000-sample noise.
        const auto out = runBlocks (mode, 29, in, 2, s, { 300, 512 });
        SCOPED_TRACE (c.aeiou);
        expectClose (out, vowelReference (in, s.vowel), 3e-5);
    }
}

TEST (VowelFilter, LeavesExtraOutputChannelsAndClearsOnRequest)
{
    EngineSettings s;
    const auto in = noise (1, 800, 0.5f);
    VowelMode mode;
    // Prepared for two channels while the input has one. Output channel 1 carries a marker that
    // must survive.
    prepareFamily (mode, 2, 512, s);

    Buffer out (2, 800);
    out.clear();
    out.setSample (1, 10, 0.25f);
    Buffer first (out.getArrayOfWritePointers(), 2, 0, 400);
    Buffer inFirst (const_cast<float* const*> (in.getArrayOfReadPointers()), 1, 0, 400);
    mode.processBlock ({ 29, inFirst, first, 400, kRate }, s);
    EXPECT_EQ (out.getSample (1, 10), 0.25f); // only min(inputs, outputs) channels are written

    // After the clear the second half must equal a reference started from zero state on input
    // samples 400..799.
    mode.clearIfDirty();
    Buffer second (out.getArrayOfWritePointers(), 2, 400, 400);
    Buffer inSecond (const_cast<float* const*> (in.getArrayOfReadPointers()), 1, 400, 400);
    mode.processBlock ({ 29, inSecond, second, 400, kRate }, s);

    Buffer tail (1, 400);
    tail.copyFrom (0, 0, in, 0, 400, 400);
    const auto expected = vowelReference (tail, s.vowel);
    for (int i = 0; i < 400; ++i)
        ASSERT_NEAR (out.getSample (0, 400 + i), expected[0][(size_t) i], 3e-5) << i;
}

//==============================================================================
namespace
{
/** Bandpass from its formulas, with the same call boundaries (chunks restart at each call). */
struct BandpassReference
{
    // sweep and pan are the starting phases of the three bands. state holds one SVF, two values,
    // per band per channel.
    EngineSettings::Bandpass p;
    int outputChannels = 2;
    double sweep[3] = { 0.075, 0.25, 0.575 }, pan[3] = { 0.6667, 0.0, 0.3333 };
    std::vector<std::array<double, 6>> state {};

    std::vector<std::vector<double>> run (const Buffer& in, const std::vector<int>& callLengths)
    {
        // Only min(inputs, outputs) channels are produced.
        const int channels = std::min (in.getNumChannels(), outputChannels);
        state.resize ((size_t) channels, { 0, 0, 0, 0, 0, 0 });
        std::vector<std::vector<double>> out ((size_t) channels, std::vector<double> ((size_t) in.getNumSamples()));
        const double D = 1.0 + 15.0 * std::clamp (p.bpfDrive / 100.0, 0.0, 1.0);
        const double e = std::clamp (p.bpfStereo / 100.0, 0.0, 1.0);
        // R is the sweep's top-to-bottom ratio: min(21600, 8000) / 100 = 80 at 48 kHz, so bands
        // sweep from 100 Hz to 8000 Hz. The floor of 1.0001 keeps R above 1.
        const double R = std::max (std::min (0.45 * kRate, 8000.0) / 100.0, 1.0001);
        const double rate[3] = { p.bpfRate1, p.bpfRate2, p.bpfRate3 };
        // Damping 1/6 means Q = 6. Multiplying the band output by k cancels its 1/k peak, giving
        // each band unity gain at its centre.
        const double k = 1.0 / 6.0;

        size_t call = 0;
        for (int callStart = 0; callStart < in.getNumSamples();)
        {
            const int callEnd = std::min (in.getNumSamples(), callStart + callLengths[call++ % callLengths.size()]);
            // Parameters refresh every 16 samples, and the 16-sample grid restarts at each call. A
            // 37-sample call runs as 16, 16 and 5, so the reference must know the call lengths.
            for (int start = callStart; start < callEnd; start += 16)
            {
                const int K = std::min (16, callEnd - start);
                double g[3], gain[2][3];
                for (int b = 0; b < 3; ++b)
                {
                    // Triangle of the sweep phase: 0 maps to 0, 0.5 to 1 and back to 0, so the
                    // centre is 100 x R^tri. A phase of 0.25 gives 100 x sqrt(80) ≈ 894 Hz.
                    const double tri = sweep[b] < 0.5 ? 2 * sweep[b] : 2 - 2 * sweep[b];
                    g[b] = std::clamp (std::tan (kPi * 100.0 * std::pow (R, tri) / kRate), 0.0005, 20.0);
                    // The pan phase moves the angle around pi/4 by up to ±pi/4 times stereo. At
                    // the centre both gains are sqrt(2) x 0.707 = 1. With a single output channel
                    // panning is skipped.
                    const double angle = (std::sin (2 * kPi * pan[b]) * e + 1) * kPi / 4;
                    gain[0][b] = outputChannels < 2 ? 1.0 : std::sqrt (2.0) * std::cos (angle);
                    gain[1][b] = outputChannels < 2 ? 1.0 : std::sqrt (2.0) * std::sin (angle);
                }
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = start; i < start + K; ++i)
                    {
                        const double u = std::tanh (D * in.getSample (ch, i)) / std::sqrt (D);
                        double y = 0.0;
                        auto& s = state[(size_t) ch];
                        for (int b = 0; b < 3; ++b)
                            y += gain[ch % 2][b] * k
                                 * svf (s[(size_t) (2 * b)], s[(size_t) (2 * b + 1)], u, g[b], k, false)[0];
                        out[(size_t) ch][(size_t) i] = 2.0 * y;
                    }
                for (int b = 0; b < 3; ++b)
                {
                    // Phases advance by K samples' worth of the rate, in Hz clamped to 0..10, and
                    // wrap into [0, 1). Pan moves 0.618 times as fast. Example: 7 Hz over 16
                    // samples advances 0.00233.
                    const double adv = K * std::clamp (rate[b], 0.0, 10.0) / kRate;
                    sweep[b] += adv;
                    // Subtracting the floor wraps the phase while keeping the fraction, so phases
                    // run on across calls without drift.
                    sweep[b] -= std::floor (sweep[b]);
                    pan[b] += 0.618 * adv;
                    pan[b] -= std::floor (pan[b]);
                }
            }
            callStart = callEnd;
        }
        return out;
    }
};
} // namespace

TEST (BandpassFilter, MatchesItsFormulasAcrossOddCallLengths)
{
    EngineSettings s;
    // The first three values are the band rates; the rate-zero test below relies on that.
    s.bandpass = { 7.0f, 3.0f, 10.0f, 70.0f, 100.0f };
    const auto in = noise (2, 12000, 0.8f);
    // 37 and 5 are not multiples of 16, so the 16-sample grid restarts off-beat on most calls.
    const std::vector<int> calls { 37, 512, 5, 200 };

    BandpassMode mode;
    prepareFamily (mode, 2, 512, s);
    const auto out = runBlocks (mode, 31, in, 2, s, calls);

    BandpassReference ref { s.bandpass, 2 };
    expectClose (out, ref.run (in, calls), 3e-5);
}

TEST (BandpassFilter, OneOutputChannelIsNotPanned)
{
    EngineSettings s;
    s.bandpass.bpfStereo = 100.0f;
    const auto in = noise (2, 3000, 0.5f);

    BandpassMode mono, stereo;
    prepareFamily (mono, 2, 512, s);
    prepareFamily (stereo, 2, 512, s);
    // The same family type and channel 0 input, once with one output and once with two. Full
    // stereo makes panning change channel 0.
    const auto monoOut = runBlocks (mono, 31, in, 1, s);
    const auto stereoOut = runBlocks (stereo, 31, in, 2, s);

    BandpassReference ref { s.bandpass, 1 };
    expectClose (monoOut, ref.run (in, { 512 }), 3e-5);

    // The same channel with panning sounds different.
    double difference = 0.0;
    for (int i = 0; i < 3000; ++i)
        difference = std::max (difference, (double) std::abs (monoOut.getSample (0, i) - stereoOut.getSample (0, i)));
    EXPECT_GT (difference, 0.01);
}

TEST (BandpassFilter, RatesZeroHoldTheStartingPlaces)
{
    EngineSettings s;
    // Rates 0 freeze the sweep and pan phases, so the bands sit at tri 0.15, 0.5 and 0.85.
    s.bandpass = { 0.0f, 0.0f, 0.0f, 45.0f, 50.0f };
    const auto in = noise (2, 4 * 4800, 0.5f);

    BandpassMode mode;
    prepareFamily (mode, 2, 512, s);
    const auto out = runBlocks (mode, 31, in, 2, s);

    // A fixed bank at 100 x 80^0.15, 100 x 80^0.5 and 100 x 80^0.85 Hz with fixed pans.
    BandpassReference ref { s.bandpass, 2 };
    expectClose (out, ref.run (in, { 512 }), 3e-5);
    const double starts[] = { 0.075, 0.25, 0.575 };
    for (int b = 0; b < 3; ++b)
        EXPECT_EQ (ref.sweep[b], starts[b]);

    // A sine at band 2's centre passes at (close to) unity through the centred band.
    EngineSettings mono = s;
    // Band 2's pan phase is 0 and sin 0 = 0, so it is centred with gain 1. The output's factor of
    // 2 then predicts a peak of 2 x 0.05, with the tolerance covering the other bands' leakage.
    const double centre = 100.0 * std::sqrt (80.0);
    const auto sine = makeSignal (1, 9600,
                                  [&] (int, int i) { return 0.05f * (float) std::sin (2 * kPi * centre * i / kRate); });
    BandpassMode single;
    prepareFamily (single, 1, 512, mono);
    // Drive is zeroed after prepare; settings are read on each call, so the sine passes without
    // soft clipping.
    mono.bandpass.bpfDrive = 0.0f;
    const auto sung = runBlocks (single, 31, sine, 1, mono);
    // The first 4800 samples are skipped to let the filter settle.
    EXPECT_NEAR (maxAbs (sung, 0, 4800, 9600), 2.0 * 0.05, 0.02);
}

TEST (BandpassFilter, ClearRestoresTheStartingPhases)
{
    EngineSettings s;
    s.bandpass = { 9.0f, 4.0f, 6.0f, 45.0f, 80.0f };
    const auto in = noise (2, 2000, 0.5f);

    BandpassMode fresh, used;
    prepareFamily (fresh, 2, 512, s);
    prepareFamily (used, 2, 512, s);
    // Different noise and length (seed 11, 5000 samples) move the phases far from their start. The
    // clear must restore them along with the filter state for bit-exact output.
    runBlocks (used, 31, noise (2, 5000, 0.9f, 11), 2, s);
    used.clearIfDirty();

    const auto a = runBlocks (fresh, 31, in, 2, s);
    const auto b = runBlocks (used, 31, in, 2, s);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;
}

TEST (FilterModes, OddCallsDoNothing)
{
    EngineSettings s;
    LowpassMode lowpass;
    VowelMode vowel;
    BandpassMode bandpass;
    // Each family paired with the mode number it is called with.
    const std::pair<ModeFamily*, int> families[] = { { &lowpass, 28 }, { &vowel, 29 }, { &bandpass, 31 } };
    for (auto [family, mode] : families)
    {
        prepareFamily (*family, 1, 64, s);
        const auto in = noise (2, 64, 0.5f);
        Buffer out (2, 64);
        out.clear();
        // A call with more input channels than prepared, a zero-channel input and a zero-length
        // call each must leave the output at zero and the family clean.
        family->processBlock ({ mode, in, out, 64, kRate }, s); // two channels, one prepared
        Buffer none (0, 64);
        family->processBlock ({ mode, none, out, 64, kRate }, s);
        family->processBlock ({ mode, in, out, 0, kRate }, s);
        EXPECT_EQ (maxAbs (out, 0, 0, 64) + maxAbs (out, 1, 0, 64), 0.0) << mode;
        EXPECT_TRUE (family->isClean()) << mode;
    }
}
