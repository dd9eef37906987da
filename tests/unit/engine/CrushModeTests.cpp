/*
 * Checks the crush mode against `referenceCrush`, a double-precision model built from its
 * formulas. The model has a randomly jittered sample clock and tanh drive. Each clock tick takes a
 * held value rounded to 2^(B-1) steps. A one-pole low-pass and a high-pass shape the tone, and the
 * output is divided by sqrt(D). Most tests run `CrushRig` (mode 30 on the shared block rig) and
 * compare outputs sample by sample. Others undo the output high-pass with `heldValues` to inspect
 * the held values directly. The model draws one `nextFloat` per tick from a generator seeded
 * 487365447, so matching output also pins the mode's own seeding and draw order. The last test
 * checks that `roundHalfAway` equals `std::round` bit for bit.
 */
#include <gtest/gtest.h>

#include "engine/dsp/RoundHalfAway.h"
#include "engine/modes/drive/CrushMode.h"
#include "support/BlockFamilyRig.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace tinplate
{
namespace
{

constexpr double kTwoPi = 6.283185307179586;
using Signal = std::vector<std::vector<float>>;

// Each channel gets its own frequency and phase, 180 + 70·ch Hz offset by ch radians, so channel 1
// is 250 Hz starting at phase 1 and cross-channel mixups show up in the comparisons.
Signal testSignal (int channels, int length, double rate, float amplitude = 0.7f)
{
    Signal x ((size_t) channels, std::vector<float> ((size_t) length));
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            x[(size_t) ch][(size_t) i] = amplitude * (float) std::sin (kTwoPi * (180.0 + 70.0 * ch) * i / rate + ch);
    return x;
}

// 30 is the mode number handed to the rig; `crush` is only a named alias for the rig's `family`
// member.
struct CrushRig : test::BlockFamilyRig<CrushMode>
{
    CrushMode& crush = family;

    // The default block size of 128 means a 1500-sample run crosses several calls, so state
    // carried between calls is exercised too.
    CrushRig (int channels, double sampleRate, int blockSize = 128)
        : BlockFamilyRig (30, channels, sampleRate, blockSize)
    {
    }
};

/** The crusher from its formulas: seeded generator, double clock, ties-to-even bits, one-pole tone. The
    settings may move every callLength samples (one entry per call, the last one held). */
Signal referenceCrush (const Signal& x, const std::vector<EngineSettings::Crush>& calls, int callLength, double fs,
                       juce::Random& random)
{
    // Length comes from channel 0, so every channel must have the same length.
    const int channels = (int) x.size(), length = (int) x[0].size();
    std::vector<double> held ((size_t) channels), lp ((size_t) channels), hp ((size_t) channels);
    // The accumulator starts at 1.0 so sample 0 always ticks and captures a held value before any
    // output.
    double acc = 1.0, step = 1.0;
    Signal y = x;
    for (int i = 0; i < length; ++i)
    {
        // Selects the settings for the call containing sample i, holding the last entry past the
        // end; with callLength 64, sample 130 uses entry 2.
        const auto& c = calls[std::min ((size_t) (i / callLength), calls.size() - 1)];
        // Drive 0..100 maps D linearly onto 1..8; the default 30 gives D = 3.1.
        const double D = 1.0 + 7.0 * std::clamp (c.crsDrive / 100.0, 0.0, 1.0);
        const double B = std::nearbyint ((double) c.crsBits);
        // Bits are rounded first, then turned into half the level count: 8 bits gives Q = 128, and
        // 4.5 rounds to even 4 for Q = 8. Anything above 16 is treated as 16 (Q = 32768), and
        // below 1 gives Q = 1.
        const double Q = B > 16 ? 32768.0 : B < 1 ? 1.0 : std::pow (2.0, B - 1.0);
        // The per-sample clock step is the rate clamped to 100..20000 Hz, divided by fs, then
        // limited to [0.0001, 1]. 6000 Hz at 48 kHz steps 0.125, and 20000 Hz at 16 kHz clamps to
        // 1, one tick per sample.
        const double o = std::clamp (std::clamp ((double) c.crsRate, 100.0, 20000.0) / fs, 0.0001, 1.0);
        const double j = std::clamp (c.crsJitter / 100.0, 0.0, 1.0);
        const double p = std::clamp ((double) c.crsTone, -100.0, 100.0) / 100.0;
        // Only a negative tone lowers the low-pass from 18 kHz: full negative tone (p = -1) gives
        // 18000·0.05 = 900 Hz.
        const double wLp = std::exp (-kTwoPi * (p < 0 ? 18000.0 * std::pow (0.05, -p) : 18000.0) / fs);
        // Only a positive tone raises the high-pass above 20 Hz: p = 1 gives 20·70 = 1400 Hz.
        const double wHp = std::exp (-kTwoPi * (p > 0 ? 20.0 * std::pow (70.0, p) : 20.0) / fs);

        if (acc >= 1.0)
        {
            acc -= 1.0;
            // A random value is drawn on every tick even when jitter is zero, so the generator's
            // position depends only on how many ticks have passed.
            const double r = random.nextFloat();
            // Jitter scales the next step by 1 ± 0.6·j: at full jitter a 0.125 step can fall
            // anywhere from 0.05 to 0.2.
            step = std::clamp (((2.0 * r - 1.0) * 0.6 * j + 1.0) * o, 0.0001, 1.0);
            // All channels are sampled on the same tick.
            for (int ch = 0; ch < channels; ++ch)
                held[(size_t) ch] = std::round (std::tanh (D * x[(size_t) ch][(size_t) i]) * Q) / Q;
        }
        acc += step;
        for (size_t ch = 0; ch < (size_t) channels; ++ch)
        {
            double v = held[ch];
            // When the tone is not negative, lp is kept equal to the held value, so a later move
            // to a low-pass starts from the current level without a jump.
            if (p < 0)
                lp[ch] += (1.0 - wLp) * (held[ch] - lp[ch]), v = lp[ch];
            else
                lp[ch] = held[ch];
            // The high-pass always runs, at 20 Hz or higher, so the output carries no steady DC.
            hp[ch] += (1.0 - wHp) * (v - hp[ch]);
            // Dividing by sqrt(D) evens out loudness across drive settings: D = 8 divides by about
            // 2.83.
            y[ch][(size_t) i] = (float) ((v - hp[ch]) / std::sqrt (D));
        }
    }
    return y;
}

// A single setting becomes a one-entry list whose call length covers the whole signal.
Signal referenceCrush (const Signal& x, const EngineSettings::Crush& c, double fs, juce::Random& random)
{
    return referenceCrush (x, { c }, (int) x[0].size(), fs, random);
}

/** Undoes the output high-pass and scale (tone 0) to recover the held values. */
std::vector<double> heldValues (const std::vector<float>& y, const EngineSettings::Crush& c, double fs)
{
    const double D = 1.0 + 7.0 * std::clamp (c.crsDrive / 100.0, 0.0, 1.0);
    const double a = 1.0 - std::exp (-kTwoPi * 20.0 / fs);
    std::vector<double> held;
    double hp = 0.0;
    for (float out : y)
    {
        const double diff = out * std::sqrt (D); // held - hp_new = (1 - a)(held - hp_old)
        // Solving diff = (1 - a)(held - hp_old) for held.
        const double h = diff / (1.0 - a) + hp;
        // After the update the filter state is held - diff, which feeds the next sample's
        // inversion.
        hp = h - diff;
        held.push_back (h);
    }
    return held;
}

// Arguments are in rate, bits, drive, tone, jitter order.
EngineSettings::Crush crushSettings (float rate, float bits, float drive, float tone, float jitter)
{
    EngineSettings::Crush c;
    c.crsRate = rate, c.crsBits = bits, c.crsDrive = drive, c.crsTone = tone, c.crsJitter = jitter;
    return c;
}

} // namespace

TEST (CrushMode, MatchesTheFormulasSampleBySample)
{
    struct Case
    {
        double rate;
        EngineSettings::Crush c;
    };
    const Case cases[] = {
        { 48000.0, crushSettings (6000, 8, 30, 0, 0) },       // the defaults
        { 48000.0, crushSettings (3000, 4.5f, 60, -60, 70) }, // jitter, low-pass, 4.5 bits taken as 4
        { 44100.0, crushSettings (11025, 12, 0, 50, 25) },    // high-pass tone
        { 48000.0, crushSettings (50, 20, 100, -100, 100) },  // clamped rate and bits
    };
    for (const auto& tc : cases)
    {
        CrushRig rig (2, tc.rate);
        rig.settings.crush = tc.c;
        const auto x = testSignal (2, 1500, tc.rate);
        const auto y = rig.run (x);
        // Each case makes a fresh rig and so a freshly prepared mode, so the model gets a freshly
        // seeded generator too.
        juce::Random random (487365447);
        const auto expected = referenceCrush (x, tc.c, tc.rate, random);
        // The 1e-5 tolerance allows for the mode running in float against the model's doubles.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < x[0].size(); ++i)
                ASSERT_NEAR (y[ch][i], expected[ch][i], 1.0e-5)
                    << "rate " << tc.c.crsRate << " ch " << ch << " i " << i;
    }
}

TEST (CrushMode, DialsMovingBetweenCallsFollowTheFormulas)
{
    // What a modulator does: every call brings its own dials. The tone crosses from high-pass to low-pass
    // and back, the bits move and hold, and the rate changes under the same designs.
    const std::vector<EngineSettings::Crush> calls {
        crushSettings (6000, 8, 30, 10, 20),  crushSettings (6000, 3, 30, -40, 20),
        crushSettings (9000, 3, 30, -40, 20), crushSettings (9000, 12, 50, -70, 20),
        crushSettings (4000, 12, 50, 60, 20), crushSettings (4000, 8, 50, 0, 20),
        crushSettings (4000, 8, 50, -40, 20),
    };
    constexpr int callLength = 64;
    const double fs = 48000.0;
    // A block size equal to the call length makes each `run` exactly one processing call, so
    // settings change only at the same 64-sample boundaries the model uses.
    CrushRig rig (2, fs, callLength);
    const auto x = testSignal (2, callLength * (int) calls.size(), fs);
    Signal y (2);
    for (size_t k = 0; k < calls.size(); ++k)
    {
        rig.settings.crush = calls[k];
        Signal part (2);
        for (size_t ch = 0; ch < 2; ++ch)
            part[ch].assign (x[ch].begin() + (long) k * callLength, x[ch].begin() + (long) (k + 1) * callLength);
        const auto out = rig.run (part);
        for (size_t ch = 0; ch < 2; ++ch)
            y[ch].insert (y[ch].end(), out[ch].begin(), out[ch].end());
    }
    juce::Random random (487365447);
    const auto expected = referenceCrush (x, calls, callLength, fs, random);
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < x[0].size(); ++i)
            ASSERT_NEAR (y[ch][i], expected[ch][i], 1.0e-5) << "call " << i / callLength << " ch " << ch << " i " << i;
}

// With one bit Q = 1 and drive 0 gives D = 1, so held values are round(tanh(x)). At amplitude 1
// the peak tanh(1) ≈ 0.76 rounds to ±1 and small inputs round to 0, so all three levels must
// appear.
TEST (CrushMode, OneBitHoldsOnlyMinusOneZeroOrOne)
{
    CrushRig rig (1, 48000.0);
    rig.settings.crush = crushSettings (8000, 1, 0, 0, 0);
    const auto y = rig.run (testSignal (1, 2000, 48000.0, 1.0f));
    std::set<int> levels;
    for (double h : heldValues (y[0], rig.settings.crush, 48000.0))
    {
        ASSERT_NEAR (h, std::round (h), 1.0e-4);
        levels.insert ((int) std::round (h));
    }
    EXPECT_EQ (levels, (std::set<int> { -1, 0, 1 }));
}

TEST (CrushMode, RateAboveTheSampleRateTakesEverySample)
{
    // 20000 Hz above a 16 kHz sample rate clamps the step to 1, and 16 bits with drive 0 leaves
    // only tanh and rounding to 32768 steps.
    const double fs = 16000.0;
    CrushRig rig (1, fs);
    rig.settings.crush = crushSettings (20000, 16, 0, 0, 0);
    const auto x = testSignal (1, 800, fs);
    const auto held = heldValues (rig.run (x)[0], rig.settings.crush, fs);
    for (size_t i = 0; i < x[0].size(); ++i)
        ASSERT_NEAR (held[i], std::round (std::tanh (x[0][i]) * 32768.0) / 32768.0, 1.0e-5) << i;
}

TEST (CrushMode, WithoutJitterTheClockRunsAtTheRate)
{
    // 48 kHz at 6000 Hz (a step of exactly 1/8): one new value every eight samples.
    CrushRig rig (1, 48000.0);
    rig.settings.crush = crushSettings (6000, 16, 0, 0, 0);
    const auto held = heldValues (rig.run (testSignal (1, 1000, 48000.0))[0], rig.settings.crush, 48000.0);
    // A step of 0.125 is exact in binary, so ticks land precisely on samples 0, 8, 16, and so on.
    // In between, the held value must not move; at each tick it must visibly change.
    for (size_t i = 1; i < held.size(); ++i)
        if (i % 8 != 0)
            ASSERT_NEAR (held[i], held[i - 1], 1.0e-5) << i;
        else
            ASSERT_GT (std::abs (held[i] - held[i - 1]), 1.0e-4) << i;
}

TEST (CrushMode, GeneratorIsSeededOnlyByPrepare)
{
    const auto x = testSignal (2, 600, 48000.0);
    CrushRig first (2, 48000.0), second (2, 48000.0);
    // Full jitter makes the clock depend on every random draw, so any difference in the
    // generator's sequence changes the output.
    first.settings.crush = second.settings.crush = crushSettings (5000, 8, 30, 0, 100);
    const auto a = first.run (x);
    EXPECT_EQ (second.run (x), a); // same seed, same jitter

    // A clear keeps the sequence going: the second pass jitters differently from the first.
    first.crush.clearIfDirty();
    EXPECT_NE (first.run (x), a);

    // Preparing again restarts it.
    FamilyPrepare setup;
    setup.numChannels = 2;
    setup.maxBlockSize = first.block;
    setup.sampleRate = 48000.0;
    first.crush.prepare (setup, first.settings);
    EXPECT_EQ (first.run (x), a);
}

TEST (CrushMode, ClearedStateRestartsFromSilenceAndOddCallsDoNothing)
{
    CrushRig rig (2, 48000.0, 64);
    const auto x = testSignal (2, 64, 48000.0);
    rig.run (x);
    EXPECT_FALSE (rig.crush.isClean());
    rig.crush.clearIfDirty();
    // After a clear, silence must come out as exact zeros, which requires the held value and both
    // filter states to be reset.
    const auto silent = rig.run (Signal (2, std::vector<float> (64, 0.0f)));
    for (const auto& ch : silent)
        for (float v : ch)
            ASSERT_EQ (v, 0.0f);

    // The buffers are deliberately mismatched against the two prepared channels: `wide` has three
    // channels, and `none` has none.
    juce::AudioBuffer<float> in (2, 64), wide (3, 64), none (0, 64);
    in.clear();
    wide.clear();
    // This marker sits in a channel the mode was not prepared for; it survives only if that call
    // writes nothing there.
    wide.setSample (2, 5, 3.0f);
    rig.crush.processBlock ({ 30, in, wide, 64, 48000.0 }, rig.settings); // more outputs than prepared
    rig.crush.processBlock ({ 30, none, in, 64, 48000.0 }, rig.settings);
    rig.crush.processBlock ({ 30, in, none, 64, 48000.0 }, rig.settings);
    EXPECT_EQ (wide.getSample (2, 5), 3.0f);
}

TEST (RoundHalfAway, EqualsTheLibraryRoundBitForBit)
{
    // The quantisers' rounding replaces the library call, so it must agree everywhere, sign of zero included.
    std::vector<double> values { 0.0,
                                 -0.0,
                                 0.5,
                                 -0.5,
                                 1.5,
                                 2.5,
                                 -2.5,
                                 0.49999999999999994,
                                 -0.49999999999999994,
                                 1.0 - 1.0e-16,
                                 4503599627370495.5,
                                 -4503599627370495.5,
                                 4503599627370496.0,
                                 9.3e18,
                                 -9.3e18,
                                 1.0e300,
                                 4.9e-324,
                                 -4.9e-324,
                                 std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity() };
    juce::Random random (11);
    for (int i = 0; i < 100000; ++i)
    {
        // nextInt(70) yields 0..69, so magnitudes range over 2^-10 to 2^59, including values too
        // large to have a fraction.
        const double scale = std::pow (2.0, random.nextInt (70) - 10);
        values.push_back ((random.nextDouble() * 2.0 - 1.0) * scale);
        // floor plus 0.5 is an exact tie whenever the scale is small enough for halves to be
        // representable, testing the away-from-zero case heavily.
        values.push_back (std::floor (random.nextDouble() * scale) + 0.5); // exact halves
    }

    for (const double x : values)
    {
        const double expected = std::round (x), actual = roundHalfAway (x);
        // Bytes are compared instead of values, so -0.0 against 0.0 counts as a mismatch.
        ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (double)), 0) << x << ": " << actual << " vs " << expected;
    }
    // NaN is checked apart because a NaN never compares equal to anything, itself included.
    EXPECT_TRUE (std::isnan (roundHalfAway (std::numeric_limits<double>::quiet_NaN())));
}

} // namespace tinplate
