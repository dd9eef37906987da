/*
 * Checks the Rain, Cloud and Hail granular families against closed-form expectations, sample by
 * sample. runFamily feeds each family fresh, cleared blocks. The expected output is built from the
 * grain envelopes, Hann windows or chunk-repeat patterns the families are meant to follow. Where a
 * family makes random choices, a juce::Random mirror with the same seed replays its draws in the
 * same order. This makes grain starts, lags, pitches, coins, pans and recalls line up exactly, and
 * any change to the draw order breaks these tests. Other tests cover clearIfDirty, which empties
 * history while random draws continue, the channel limits and calls that have nothing to do.
 */
#include <gtest/gtest.h>

#include "engine/modes/granular/CloudMode.h"
#include "engine/modes/granular/HailMode.h"
#include "core/HailPatterns.h"
#include "engine/modes/granular/RainMode.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace tinplate;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kPi = 3.14159265358979323846;

// The third and fourth fields are the sample rate and a null pointer.
void prepareFamily (ModeFamily& family, int channels, const EngineSettings& settings = {})
{
    family.prepare (FamilyPrepare { channels, kBlock, kRate, nullptr }, settings);
}

/** Runs the family's block routine over the whole input in blocks of at most kBlock samples. */
juce::AudioBuffer<float> runFamily (ModeFamily& family, const juce::AudioBuffer<float>& input,
                                    const EngineSettings& settings, int blockSize = kBlock)
{
    const int channels = input.getNumChannels(), total = input.getNumSamples();
    juce::AudioBuffer<float> result (channels, total);

    for (int start = 0; start < total; start += blockSize)
    {
        // Each block is copied into separate buffers starting at index 0, with a freshly cleared
        // output, so the family sees no offsets and no leftovers. Mode number 0 is passed on every
        // call.
        const int n = juce::jmin (blockSize, total - start);
        juce::AudioBuffer<float> in (channels, n), out (channels, n);
        for (int ch = 0; ch < channels; ++ch)
            in.copyFrom (ch, 0, input, ch, start, n);
        out.clear();

        const FamilyCall call { 0, in, out, n, kRate };
        family.processBlock (call, settings);

        for (int ch = 0; ch < channels; ++ch)
            result.copyFrom (ch, start, out, ch, 0, n);
    }
    return result;
}

juce::AudioBuffer<float> makeInput (int channels, int samples, const std::function<float (int ch, int i)>& fn)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, fn (ch, i));
    return buffer;
}

/** Deterministic noise in -0.8..0.8, a different stream per channel. */
juce::AudioBuffer<float> noiseInput (int channels, int samples)
{
    juce::AudioBuffer<float> buffer (channels, samples);
    // A single stream runs on from channel 0 into channel 1, so channels differ.
    juce::Random noise (4242);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (ch, i, 1.6f * noise.nextFloat() - 0.8f);
    return buffer;
}

double fuzzed (double x)
{
    // Model of the fuzzed grain source. For example, x = 0.1 gives tanh(0.6) x 0.4 ≈ 0.216, and
    // large inputs saturate at ±0.4.
    return std::tanh (6.0 * x) * 0.4;
}

/** Sample j of a channel, silence before the first sample. */
double at (const juce::AudioBuffer<float>& b, int ch, int j)
{
    // Negative indices read as silence, modelling empty history before the first sample.
    return j >= 0 ? (double) b.getSample (ch, j) : 0.0;
}

//==============================================================================
// Rain

EngineSettings rainSettings (float rate, float decay, float bias, float spread, float filter)
{
    EngineSettings s;
    s.rain.starsRate = rate;
    s.rain.starsDecay = decay;
    s.rain.starsBias = bias;
    s.rain.starsSpread = spread;
    s.rain.starsFilter = filter;
    return s;
}

/** Envelope of a Rain grain at a given age, straight from the attack/decay/release description. */
double rainEnvelope (int age, double decayMs)
{
    // At 48 kHz the attack is 144 samples, ramping as (age + 1) / 144 so that age 0 is already
    // audible. The decay falls to 0.02 over decay samples. The last min(decay, attack) samples are
    // scaled linearly down to zero. At 100 ms: decay 4800, length 4944, release 144.
    const int attack = (int) std::round (0.003 * kRate);
    const int decay = (int) std::round (decayMs * kRate / 1000.0);
    const int length = attack + decay, release = std::min (decay, attack);
    if (age < 0 || age >= length)
        return 0.0;
    double e = age < attack ? (age + 1.0) / attack : std::pow (0.02, (age - attack) / (double) decay);
    if (age >= length - release)
        e *= (double) (length - age) / release;
    return e;
}

double rainScale (double rate, double decayMs)
{
    // r = 80^(rate/100). seconds x 0.5 x r estimates how many grains overlap, and the scale
    // divides by its square root, never boosting above 1. Rate 100 with decay 100 gives an overlap
    // of 4.12 and a scale of 0.493. Rate 0 with 100 ms gives 1.
    const double r = std::pow (80.0, rate / 100.0);
    const double seconds = (std::round (0.003 * kRate) + std::round (decayMs * kRate / 1000.0)) / kRate;
    return 1.0 / std::sqrt (std::max (seconds * 0.5 * r, 1.0));
}

struct BiasCase
{
    float bias;
    bool fuzz;
};

class RainBias : public ::testing::TestWithParam<BiasCase>
{
};

TEST_P (RainBias, SpreadZeroPlaysTheNewestSampleThroughOneGrain)
{
    // Rate 0: the first grain starts at once, the next one not before a second has passed.
    RainMode rain;
    prepareFamily (rain, 2);
    // Rate 0 plus spread 0 and filter 0 gives one unfiltered grain reading the current sample,
    // shaped only by the envelope and tanh.
    const auto settings = rainSettings (0.0f, 100.0f, GetParam().bias, 0.0f, 0.0f);
    const auto input = makeInput (2, 6000, [] (int ch, int i) { return 0.6f * (float) std::sin (0.05 * i + ch); });
    const auto out = runFamily (rain, input, settings);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 6000; i += 7)
        {
            const double x = input.getSample (ch, i);
            const double source = GetParam().fuzz ? fuzzed (x) : x;
            ASSERT_NEAR (out.getSample (ch, i), std::tanh (source * rainEnvelope (i, 100.0)), 1.0e-4)
                << "channel " << ch << " sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (RainFamily, RainBias,
                          ::testing::Values (BiasCase { -100.0f, false }, BiasCase { 100.0f, true }));

TEST (RainFamily, GrainsStartAtTheSeededIntervals)
{
    RainMode rain;
    prepareFamily (rain, 1);
    // Bias -100 picks the clean source, yet the coin is still drawn. Blocks of 300 put grain
    // starts in mid-block.
    const auto settings = rainSettings (100.0f, 100.0f, -100.0f, 0.0f, 0.0f);
    const int total = 20000;
    const auto input = makeInput (1, total, [] (int, int) { return 0.5f; });
    const auto out = runFamily (rain, input, settings, 300);

    // Each grain draws its clean/fuzzed coin, then the interval to the next grain.
    juce::Random mirror (1462214949);
    // 48000 / (0.5 x 80) = 1200 samples on average. Each draw lands within ±50% of that,
    // 600..1800, at least 1 sample and rounded up.
    const double meanInterval = kRate / (0.5 * 80.0);
    std::vector<int> starts;
    for (double start = 0.0; start < total;)
    {
        starts.push_back ((int) start);
        mirror.nextFloat();
        const double interval = std::max (1.0, ((2.0 * mirror.nextFloat() - 1.0) * 0.5 + 1.0) * meanInterval);
        start += std::ceil (interval);
    }
    ASSERT_GT (starts.size(), 10u);

    const double scale = rainScale (100.0, 100.0);
    for (int i = 0; i < total; i += 5)
    {
        double sum = 0.0;
        for (const int s : starts)
            sum += rainEnvelope (i - s, 100.0);
        // Overlapping envelopes add up before the density scale and the final tanh.
        ASSERT_NEAR (out.getSample (0, i), std::tanh (0.5 * sum * scale), 1.0e-4) << "sample " << i;
    }
}

TEST (RainFamily, SpreadDrawsTheLagAndAClearEmptiesHistoryButKeepsTheGenerator)
{
    RainMode rain;
    prepareFamily (rain, 1);
    // With spread 100, the lag is drawn uniformly from 0..21600 samples (450 ms). The 2 s decay
    // keeps the grain alive through the whole run.
    const auto settings = rainSettings (0.0f, 2000.0f, -100.0f, 100.0f, 0.0f);
    const int spreadLimit = (int) std::round (450.0 * kRate / 1000.0);
    const double scale = rainScale (0.0, 2000.0);

    juce::Random mirror (1462214949);
    for (int run = 0; run < 2; ++run)
    {
        // Draw order per grain is coin, lag, then the interval to the next grain. The mirror is
        // not reseeded between runs, because the family's generator is not reseeded by a clear.
        mirror.nextFloat();
        const int lag = mirror.nextInt (spreadLimit + 1);
        mirror.nextFloat();

        const int total = lag + 600;
        const auto out = runFamily (rain, makeInput (1, total, [] (int, int) { return 1.0f; }), settings);

        // The grain reads lag samples back: silence until the input written after the start reaches it.
        for (int i = 0; i < total; i += 3)
        {
            // Until the input that arrives after the grain's start is lag samples old, the grain
            // reads empty history and stays silent.
            const double expected = i < lag ? 0.0 : std::tanh (rainEnvelope (i, 2000.0) * scale);
            ASSERT_NEAR (out.getSample (0, i), expected, 1.0e-4) << "run " << run << " lag " << lag << " sample " << i;
        }

        // Clears between runs, so the second run starts on empty history with a new lag.
        rain.clearIfDirty();
    }
}

TEST (RainFamily, FilteredGrainBlendsItsBandPassWithMakeUp)
{
    RainMode rain;
    prepareFamily (rain, 1);
    const auto settings = rainSettings (0.0f, 100.0f, -100.0f, 0.0f, 50.0f);
    const int total = 5000;
    const auto input = noiseInput (1, total);
    const auto out = runFamily (rain, input, settings);

    juce::Random mirror (1462214949);
    // The coin comes first, then the centre, drawn log-uniformly between 300 and 8000 Hz.
    mirror.nextFloat();
    const double centre = 300.0 * std::pow (8000.0 / 300.0, (double) mirror.nextFloat());
    // Filter 50 gives amount 0.5 and q = 1.5 + 10.5 x 0.5 = 6.75.
    const double amount = 0.5, q = 1.5 + 10.5 * amount;

    // Audio-cookbook band-pass (0 dB peak), transposed direct form II.
    const double w0 = 2.0 * kPi * centre / kRate, alpha = std::sin (w0) / (2.0 * q), a0 = 1.0 + alpha;
    const double b0 = alpha / a0, b2 = -alpha / a0, a1 = -2.0 * std::cos (w0) / a0, a2 = (1.0 - alpha) / a0;
    double s1 = 0.0, s2 = 0.0;

    for (int i = 0; i < total; ++i)
    {
        const double x = input.getSample (0, i);
        const double band = b0 * x + s1;
        s1 = -a1 * band + s2;
        s2 = b2 * x - a2 * band;
        // The band-pass is made up by sqrt(q) and blended with the dry source by amount; amount 0
        // would give the dry grain.
        const double expected = std::tanh (((band * std::sqrt (q) - x) * amount + x) * rainEnvelope (i, 100.0));
        ASSERT_NEAR (out.getSample (0, i), expected, 2.0e-4) << "sample " << i;
    }
}

//==============================================================================
// Cloud

EngineSettings cloudSettings (float size, float density, float bias, float pitch, float spread)
{
    EngineSettings s;
    s.cloud.granSize = size;
    s.cloud.granDensity = density;
    s.cloud.granBias = bias;
    s.cloud.granPitch = pitch;
    s.cloud.granSpread = spread;
    return s;
}

double hann (int age, int length)
{
    // A periodic Hann window of the given length, zero outside it. Eight windows spaced length/8
    // apart sum to exactly 4.
    return age >= 0 && age < length ? 0.5 - 0.5 * std::cos (2.0 * kPi * age / length) : 0.0;
}

class CloudBias : public ::testing::TestWithParam<BiasCase>
{
};

TEST_P (CloudBias, PitchZeroIsUnpitchedAndDensityEightIsHalved)
{
    // 100 ms grains every 600 samples; the timer's first overshoot also starts a grain on sample 1.
    CloudMode cloud;
    prepareFamily (cloud, 2);
    const auto settings = cloudSettings (100.0f, 100.0f, GetParam().bias, 0.0f, 0.0f);
    // Size 100 gives 4800-sample grains. Density 100 starts one every 600 samples, one eighth of a
    // grain.
    const int total = 9000, length = 4800;
    const auto input = makeInput (2, total, [] (int ch, int i) { return 0.5f * (float) std::sin (0.04 * i + 2 * ch); });
    const auto out = runFamily (cloud, input, settings);

    std::vector<int> starts { 0, 1 };
    for (int s = 600; s < total; s += 600)
        starts.push_back (s);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < total; i += 3)
        {
            double windows = 0.0;
            for (const int s : starts)
                windows += hann (i - s, length);
            // The sum is only constant once the extra grain from sample 1 has ended and every slot
            // is filled, after length + 1.
            if (i > length + 1)
            {
                ASSERT_NEAR (windows, 4.0, 1.0e-9); // eight overlapping Hann windows
            }

            // Lag 2 without spread or pitch: the input two samples back.
            const double x = at (input, ch, i - 2);
            const double source = GetParam().fuzz ? fuzzed (x) : x;
            // Half of the constant sum of 4 gives twice the source before tanh, which is the
            // halving in the test name.
            ASSERT_NEAR (out.getSample (ch, i), std::tanh (0.5 * windows * source), 2.0e-5)
                << "ch " << ch << " sample " << i;
        }
}

INSTANTIATE_TEST_SUITE_P (CloudFamily, CloudBias,
                          ::testing::Values (BiasCase { -100.0f, false }, BiasCase { 100.0f, true }));

class CloudPitch : public ::testing::TestWithParam<float>
{
};

TEST_P (CloudPitch, GrainsGlideThroughTheHistoryAtTheirDrawnRatio)
{
    // Every grain draws its coin, its pitch and its lag, whatever the pitch range.
    CloudMode cloud;
    prepareFamily (cloud, 1);
    const double range = GetParam();
    const auto settings = cloudSettings (20.0f, 0.0f, 0.0f, GetParam(), 2.0f);
    // Spread 2 allows up to 0.02 x 500 ms = 10 ms, 480 samples, of extra lag. Blocks of 100 put
    // grain boundaries mid-block.
    const int length = 960; // 20 ms; density 0 starts one grain per grain length (after the first overshoot)
    const auto input = noiseInput (1, 3 * length);
    const auto out = runFamily (cloud, input, settings, 100);

    struct Expected
    {
        int start;
        bool fuzz;
        double ratio, lag;
    };
    juce::Random mirror (1856074213);
    const double spread = 0.02 * 500.0 * kRate / 1000.0;
    std::vector<Expected> grains;
    for (const int start : { 0, 1, length, 2 * length })
    {
        Expected g { start, false, 1.0, 0.0 };
        // Fuzz is chosen when the draw is not below 0.5. The ratio spans ±range semitones, so a
        // range of 12 gives 0.5..2.
        g.fuzz = ! (mirror.nextFloat() < 0.5f);
        g.ratio = std::pow (2.0, (2.0 * mirror.nextFloat() - 1.0) * range / 12.0);
        // A grain pitched up reads faster than time passes, so it starts (ratio - 1) x length
        // further back. With ratio 2 and length 960 the lag falls from 962 + extra to 3 + extra,
        // never reaching past the newest sample.
        const double up = g.ratio > 1.0 ? (g.ratio - 1.0) * length : 0.0;
        g.lag = up + 2.0 + mirror.nextDouble() * spread;
        grains.push_back (g);
    }

    auto source = [&] (bool fuzz, int j) { return fuzz ? fuzzed (at (input, 0, j)) : at (input, 0, j); };

    int audible = 0;
    for (int i = 0; i < 3 * length; i += 2)
    {
        double sum = 0.0;
        for (const auto& g : grains)
        {
            const int age = i - g.start;
            if (age < 0 || age >= length)
                continue;
            // The lag changes by 1 - ratio per sample. The fractional part interpolates linearly
            // between two neighbouring history samples.
            const double lag = g.lag + age * (1.0 - g.ratio);
            const double whole = std::floor (lag), frac = lag - whole;
            const int newest = i - (int) whole;
            sum += hann (age, length) * (source (g.fuzz, newest) * (1.0 - frac) + source (g.fuzz, newest - 1) * frac);
        }
        ASSERT_NEAR (out.getSample (0, i), std::tanh (sum), 1.0e-4) << "sample " << i;
        audible += std::abs (sum) > 0.01 ? 1 : 0;
    }
    // Counts every second sample, so more than length audible samples means most of the output
    // comes from recorded input rather than the empty history before it.
    EXPECT_GT (audible, length); // the grains mostly read recorded input, not the silence before it
}

INSTANTIATE_TEST_SUITE_P (CloudFamily, CloudPitch, ::testing::Values (12.0f, 0.0f, 5.5f));

TEST (CloudFamily, ClearSilencesTheHistoryWithoutReseeding)
{
    // Two runs split by a clear must match one generator running on: grain draws continue.
    CloudMode cloud;
    prepareFamily (cloud, 1);
    // Spread 0 plus pitch 12 means the clear's effect shows only through the grains' draws and the
    // history.
    const auto settings = cloudSettings (20.0f, 0.0f, -100.0f, 12.0f, 0.0f);
    const auto input = noiseInput (1, 2000);
    const auto first = runFamily (cloud, input, settings);
    cloud.clearIfDirty();
    const auto second = runFamily (cloud, input, settings);

    CloudMode fresh;
    prepareFamily (fresh, 1);
    const auto again = runFamily (fresh, input, settings);

    float difference = 0.0f;
    for (int i = 0; i < 2000; ++i)
    {
        // An identical first run from a fresh instance shows the seed is fixed per instance.
        ASSERT_EQ (first.getSample (0, i), again.getSample (0, i));
        difference = std::max (difference, std::abs (second.getSample (0, i) - first.getSample (0, i)));
    }
    EXPECT_GT (difference, 0.01f); // new draws after the clear

    // The first grains after the clear read at least 2 samples back, into cleared history.
    EXPECT_EQ (second.getSample (0, 0), 0.0f);
    EXPECT_EQ (second.getSample (0, 1), 0.0f);
}

//==============================================================================
// Hail

EngineSettings hailSettings (int pulse, float time, float crossfade, float freeze, float stereo)
{
    EngineSettings s;
    s.hail.relayPulse = pulse;
    // Any pulse past the end of the table switches to random repeats.
    s.hail.relayRandom = pulse >= hailPatternCount() ? 1 : 0;
    s.hail.relayTime = time;
    s.hail.relayCrossfade = crossfade;
    s.hail.relayFreeze = freeze;
    s.hail.relayStereo = stereo;
    return s;
}

constexpr int kChunk = 48; // 1 ms at 48 kHz

/** Input with a distinct value at every sample, so any read position can be told apart. */
juce::AudioBuffer<float> rampInput (int channels, int samples)
{
    // Every value is distinct, and never zero, across samples and channels. Exact equality then
    // identifies which input sample a family read.
    return makeInput (channels, samples, [] (int ch, int i) { return 0.001f * (float) (i + 1) + (float) ch; });
}

TEST (HailFamily, PatternTableMatchesTheDocumentedList)
{
    // Each string uses '1' and '2' only and starts with '1'. From the tests below, '1' plays a
    // live chunk and each '2' repeats the last live one. Past the end the table returns nullptr.
    ASSERT_EQ (hailPatternCount(), 116);
    EXPECT_STREQ (hailPattern (0), "12");
    EXPECT_STREQ (hailPattern (5), "11212");
    EXPECT_STREQ (hailPattern (59), "122222222");
    EXPECT_STREQ (hailPattern (115), "12122");
    EXPECT_EQ (hailPattern (116), nullptr);
    for (int i = 0; i < hailPatternCount(); ++i)
    {
        const std::string p = hailPattern (i);
        EXPECT_EQ (p.front(), '1') << i;
        EXPECT_EQ (p.find_first_not_of ("12"), std::string::npos) << i;
    }
}

TEST (HailFamily, PatternZeroAlternatesALiveChunkAndItsRepeat)
{
    HailMode hail;
    prepareFamily (hail, 1);
    const auto input = rampInput (1, 10 * kChunk);
    // 100-sample blocks do not line up with 48-sample chunks, so the pattern position must carry
    // across calls.
    const auto out = runFamily (hail, input, hailSettings (0, 1.0f, 0.0f, 0.0f, 0.0f), 100);

    for (int i = 0; i < 10 * kChunk; ++i)
    {
        const bool repeat = (i / kChunk) % 2 == 1;
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, repeat ? i - kChunk : i)) << "sample " << i;
    }
}

TEST (HailFamily, PatternFiftyNineRepeatsOneLiveChunkEightTimes)
{
    HailMode hail;
    prepareFamily (hail, 1);
    const auto settings = hailSettings (59, 1.0f, 0.0f, 0.0f, 0.0f);

    // A clear restarts the pattern on fresh history.
    runFamily (hail, noiseInput (1, 5 * kChunk + 7), settings);
    hail.clearIfDirty();

    const auto input = rampInput (1, 20 * kChunk);
    const auto out = runFamily (hail, input, settings);
    for (int i = 0; i < 20 * kChunk; ++i)
    {
        // Pattern 59 repeats every nine chunks. Chunk 10, for example, replays chunk 9, the live
        // one.
        const int chunk = i / kChunk, live = chunk - chunk % 9;
        ASSERT_EQ (out.getSample (0, i), input.getSample (0, live * kChunk + i % kChunk)) << "sample " << i;
    }
}

TEST (HailFamily, FullCrossfadeLastsHalfAChunkAtEqualPower)
{
    HailMode hail;
    prepareFamily (hail, 1);
    const auto input = rampInput (1, 6 * kChunk);
    const auto out = runFamily (hail, input, hailSettings (0, 1.0f, 100.0f, 0.0f, 0.0f));

    // Full crossfade lasts 24 samples, half a chunk. Halfway, at j = 12, the angle is pi/4 and
    // both sides are weighted 0.707.
    const int fade = kChunk / 2;
    // Starts at chunk 1, since chunk 0 has nothing earlier to fade from.
    for (int i = kChunk; i < 6 * kChunk; ++i)
    {
        const int j = i % kChunk;
        const bool intoRepeat = (i / kChunk) % 2 == 1;
        const double live = input.getSample (0, i), repeated = input.getSample (0, i - kChunk);
        const double target = intoRepeat ? repeated : live, from = intoRepeat ? live : repeated;
        const double angle = (double) j / fade * kPi / 2.0;
        const double expected = j < fade ? from * std::cos (angle) + target * std::sin (angle) : target;
        ASSERT_NEAR (out.getSample (0, i), expected, 1.0e-5) << "sample " << i;
    }
}

TEST (HailFamily, PulseBeyondThePatternsTossesACoinPerChunk)
{
    HailMode hail;
    prepareFamily (hail, 1);
    const int chunks = 40;
    const auto input = rampInput (1, chunks * kChunk);
    const auto out = runFamily (hail, input, hailSettings (116, 1.0f, 0.0f, 0.0f, 0.0f));

    juce::Random mirror (1579075565);
    int distance = 0, repeats = 0;
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        if (chunk > 0)
        {
            // One coin per chunk after the first: a repeat extends the distance by one chunk,
            // capped by the chunks recorded so far and by 50, and a live chunk resets it. Coins
            // true, true, false give distances 1, 2, 0.
            distance = mirror.nextBool() ? std::min ({ chunk, distance + 1, 50 }) : 0;
            repeats += distance > 0 ? 1 : 0;
        }
        for (int j = 0; j < kChunk; ++j)
        {
            const int i = chunk * kChunk + j;
            ASSERT_EQ (out.getSample (0, i), input.getSample (0, i - distance * kChunk)) << "chunk " << chunk;
        }
    }
    // Both bounds check that the coins are neither all true nor all false over 40 chunks.
    EXPECT_GT (repeats, 5);
    EXPECT_LT (repeats, chunks - 5);
}

class HailFreeze : public ::testing::TestWithParam<float>
{
};

TEST_P (HailFreeze, RecallsReplaceChunksWithOlderOnes)
{
    HailMode hail;
    prepareFamily (hail, 1);
    const float freeze = GetParam();
    const int chunks = 60;
    const auto input = rampInput (1, chunks * kChunk);
    const auto out = runFamily (hail, input, hailSettings (0, 1.0f, 0.0f, freeze, 0.0f));

    const double chance = freeze / 100.0;
    // Recall depth is round(50 x chance) clamped to 1..50: 25 chunks at freeze 50 and 50 at freeze
    // 100.
    const int depth = std::max (1, std::min (50, (int) std::round (50.0 * chance)));
    juce::Random mirror (1579075565);
    int repeat = 0, recalls = 0;
    for (int chunk = 0; chunk < chunks; ++chunk)
    {
        int recall = 0;
        if (chunk > 0)
        {
            const int recorded = std::min (chunk, 50);
            // Pattern 0 keeps its alternating repeat and draws no coin for it, so only freeze
            // draws use the mirror.
            repeat = chunk % 2 == 1 ? std::min ({ recorded, repeat + 1, 50 }) : 0;
            // A float against the chance, then, on success, an integer picking how many chunks
            // back the recall reaches; the recall overrides the pattern for that chunk.
            if (mirror.nextFloat() < (float) chance)
                recall = mirror.nextInt (std::min (recorded, depth)) + 1;
        }
        recalls += recall > 0 ? 1 : 0;
        const int distance = recall > 0 ? recall : repeat;
        for (int j = 0; j < kChunk; ++j)
        {
            const int i = chunk * kChunk + j;
            ASSERT_EQ (out.getSample (0, i), input.getSample (0, i - distance * kChunk)) << "chunk " << chunk;
        }
    }
    EXPECT_GT (recalls, 10);
}

INSTANTIATE_TEST_SUITE_P (HailFamily, HailFreeze, ::testing::Values (50.0f, 100.0f));

TEST (HailFamily, StereoPansChunksByCoinTossWithALinearSweep)
{
    HailMode hail;
    prepareFamily (hail, 2);
    const int chunks = 30, fade = kChunk / 2;
    const auto input = rampInput (2, chunks * kChunk);
    // Pattern 48 plays eight live chunks: only the pan moves there.
    const auto out = runFamily (hail, input, hailSettings (48, 1.0f, 100.0f, 0.0f, 50.0f));

    // The first pan coin is drawn before chunk 0. Stereo 50 makes the pan ±0.5, which halves one
    // side: p = 0.5 leaves the left at 0.5 and the right at 1.
    juce::Random mirror (1579075565);
    float sign = mirror.nextBool() ? 1.0f : -1.0f, previous = sign;
    int flips = 0;
    for (int chunk = 0; chunk < 8; ++chunk)
    {
        bool fading = false;
        if (chunk > 0)
        {
            const float next = mirror.nextBool() ? 1.0f : -1.0f;
            fading = next != sign;
            flips += fading ? 1 : 0;
            previous = sign;
            sign = next;
        }
        for (int j = 0; j < kChunk; ++j)
        {
            const int i = chunk * kChunk + j;
            // A sign change sweeps linearly over the 24-sample crossfade instead of jumping.
            const float s = fading && j < fade ? previous + (sign - previous) * (float) j / (float) fade : sign;
            const float p = 0.5f * s;
            EXPECT_NEAR (out.getSample (0, i), input.getSample (0, i) * (p > 0.0f ? 1.0f - p : 1.0f), 1.0e-5);
            EXPECT_NEAR (out.getSample (1, i), input.getSample (1, i) * (p < 0.0f ? 1.0f + p : 1.0f), 1.0e-5);
        }
    }
    EXPECT_GT (flips, 0);
}

TEST (HailFamily, OneChannelIgnoresTheStereoDial)
{
    // With coin-toss repeats, any pan draw would also shift the repeat sequence.
    const auto input = rampInput (1, 40 * kChunk);
    HailMode wide, narrow;
    prepareFamily (wide, 1);
    prepareFamily (narrow, 1);
    // Pulse 116 makes repeats depend on coins. Equal outputs at stereo 100 and 0 therefore show
    // that no pan draws are made with one channel.
    const auto a = runFamily (wide, input, hailSettings (116, 1.0f, 50.0f, 30.0f, 100.0f));
    const auto b = runFamily (narrow, input, hailSettings (116, 1.0f, 50.0f, 30.0f, 0.0f));
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << i;
}

//==============================================================================
// All three

template <typename Mode>
class GranularOddCalls : public ::testing::Test
{
};

using GranularModes = ::testing::Types<RainMode, CloudMode, HailMode>;
TYPED_TEST_SUITE (GranularOddCalls, GranularModes);

TYPED_TEST (GranularOddCalls, LeaveTheOutputAloneWhenThereIsNothingToDo)
{
    juce::AudioBuffer<float> noInput (0, 64), input (2, 64), out (2, 64);
    const EngineSettings settings;

    TypeParam unprepared;
    out.clear();
    out.setSample (0, 3, 0.25f);
    // An unprepared family must not touch the output; the marker at channel 0, sample 3 must
    // survive.
    unprepared.processBlock (FamilyCall { 0, input, out, 64, kRate }, settings);
    EXPECT_EQ (out.getSample (0, 3), 0.25f);

    TypeParam mode;
    prepareFamily (mode, 2);
    mode.processBlock (FamilyCall { 0, noInput, out, 64, kRate }, settings);
    EXPECT_EQ (out.getSample (0, 3), 0.25f);
    EXPECT_TRUE (mode.isClean());

    juce::AudioBuffer<float> noOutput (0, 64);
    mode.processBlock (FamilyCall { 0, input, noOutput, 64, kRate }, settings);
    mode.processBlock (FamilyCall { 0, input, out, 0, kRate }, settings);
    // At least one of the zero-channel-output and zero-length calls counts as work, so the family
    // reports dirty afterwards.
    EXPECT_FALSE (mode.isClean());
}

TEST (GranularFamilies, GrainModesLeaveChannelsBeyondThePreparedOnesUntouched)
{
    RainMode rain;
    CloudMode cloud;
    for (ModeFamily* family : std::initializer_list<ModeFamily*> { &rain, &cloud })
    {
        // Prepared for one channel, fed two and given three outputs filled with 7. Only channel 0
        // may change, and tanh keeps it below 1.
        prepareFamily (*family, 1);
        const auto input = noiseInput (2, 256);
        juce::AudioBuffer<float> out (3, 256);
        for (int ch = 0; ch < 3; ++ch)
            juce::FloatVectorOperations::fill (out.getWritePointer (ch), 7.0f, 256);

        family->processBlock (FamilyCall { 0, input, out, 256, kRate }, EngineSettings {});
        EXPECT_LT (std::abs (out.getSample (0, 100)), 1.0f);
        EXPECT_EQ (out.getSample (1, 100), 7.0f);
        EXPECT_EQ (out.getSample (2, 100), 7.0f);
    }
}

} // namespace
