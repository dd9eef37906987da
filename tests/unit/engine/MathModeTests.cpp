/*
 * Checks MathMode against MathReference, a double-precision model that recomputes one channel
 * sample by sample from the mode's formulas, and against closed-form values for simple inputs.
 * Each test builds its settings (often with withOp) and a seeded noise input, then passes both to
 * run. run prepares a fresh two-channel MathMode and feeds one channel in fixed-size calls, so no
 * state is carried between runs. The reference keeps its own delay line, previous sample and two
 * 700 Hz low-pass states, which the tested mode must also carry across call boundaries for the
 * outputs to agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/modes/math/MathMode.h"

using namespace tinplate;

namespace
{
constexpr double kRate = 48000.0;

/** One channel of the Math mode from its formulas, in double precision. */
struct MathReference
{
    // Filled by aggregate initialisation from the settings under test; the remaining fields start
    // at their defaults.
    EngineSettings::Math p;
    double fs = kRate;
    std::vector<double> line {};
    size_t write = 0;
    double previous = 0.0, la = 0.0, lb = 0.0;

    double step (double x)
    {
        // The line is sized lazily on the first sample: ceil(0.05 fs) + 1 slots, 2401 at 48 kHz,
        // so the longest reachable delay is 50 ms.
        if (line.empty())
            line.assign ((size_t) std::ceil (0.05 * fs) + 1, 0.0);
        const int op = p.mathOp;
        // Ops 1 and 8 pin c to 0.5, which makes the later scalings 2c and 2(1 - c) both exactly 1,
        // so balance has no effect on them.
        const double c = (op == 1 || op == 8) ? 0.5 : p.mathBalance / 100.0;
        // Tame sets the ceiling for ops 3, 6 and 8 only: tame 50 gives 1 - 0.425 = 0.575 and tame
        // 100 gives 0.15, the ceiling the Sign Multiply test checks.
        const double T = (op == 3 || op == 6 || op == 8) ? 1.0 - 0.85 * std::clamp (p.mathTame / 100.0, 0.0, 1.0) : 1.0;
        const double f = std::clamp (p.mathDrive / 100.0, 0.0, 1.0);
        const double G = std::pow (10.0, 30.0 * f / 20.0);
        // Make-up gain after the drive: at full drive it is -20 dB for op 1 and -10 dB for every
        // other op.
        const double H = std::pow (10.0, (op == 1 ? -20.0 : -10.0) * f / 20.0);
        const double o = std::clamp (p.mathTilt / 100.0, -1.0, 1.0);
        const double r = std::exp (-2.0 * M_PI * 700.0 / fs);
        int u = 0;
        // Only ops 1, 2, 5 and 7 read the delay line; floor(v + 0.5) rounds halves up (2.5 samples
        // becomes 3), and the clamp holds u at the last slot.
        if (op == 1 || op == 2 || op == 5 || op == 7)
            u = (int) std::clamp (std::floor (p.mathDelay * 0.001 * fs + 0.5), 0.0, (double) line.size() - 1.0);

        // The sample is written before the read, so u = 0 returns the current input.
        line[write] = x;
        double b = line[(write + line.size() - (size_t) u) % line.size()];
        write = (write + 1) % line.size();
        double a = x;
        // Ops 3 and 6 replace the delayed side with the previous input sample; ops 2 and 7
        // soft-clip it to tanh(3b)/3.
        if (op == 3 || op == 6)
            b = previous;
        else if (op == 2 || op == 7)
            b = std::tanh (3 * b) / 3;
        previous = x;
        la = r * la + (1 - r) * a;
        lb = r * lb + (1 - r) * b;
        // Tilt moves the two sides in opposite directions: o = 1 turns a into 2(a - la) and b into
        // 2 lb, and o = -1 gives the reverse.
        if (std::abs (o) > 0.0001)
        {
            b = b - o * (b - 2 * lb);
            a = a + o * (a - 2 * la);
        }
        b *= 2 * c;
        a *= 2 * (1 - c);
        // With zero drive the tanh stage is skipped, so at default settings both sides stay
        // linear.
        if (p.mathDrive > 0)
        {
            a = std::tanh (G * a);
            b = std::tanh (G * b);
        }
        double C = 0.0;
        switch (op)
        {
            case 1: C = (std::clamp (p.mathBody / 100.0, 0.0, 1.0) + a) * b; break;
            case 2: C = a - b; break;
            // The divisor is held at magnitude 0.001 or more; an exact zero, including -0.0,
            // becomes +0.001, so 0 divided by it stays 0.
            case 3: C = std::clamp (a / (std::abs (b) < 0.001 ? (b < 0 ? -0.001 : 0.001) : b), -1.0, 1.0); break;
            case 5: C = std::max (a, b); break;
            case 6:
            {
                // Both sides are quantised to 16-bit integers and XORed; the int16_t cast keeps
                // the sign of the result, as in the -8194 example below.
                const int A = (int) std::clamp (32767 * a, -32768.0, 32767.0);
                const int B = (int) std::clamp (32767 * b, -32768.0, 32767.0);
                C = (int16_t) (A ^ B) / 32767.0;
                break;
            }
            case 7: C = std::abs (a - b); break;
            case 8: C = b >= 0 ? a : -a; break;
            // Any op not listed here, 4 included, leaves C at zero and produces silence.
            default: break;
        }
        const double k = (op == 2 || op == 7) ? 3.27 : 1.0;
        // T tanh(x / T) is close to x for small x and never exceeds T in magnitude.
        const double D = T * std::tanh (C * H * k / T);
        const double R = p.mathRectify / 100.0;
        // Rectify mixes the half-wave rectified signal with the plain one; R = 1 leaves max(D, 0).
        return R > 0 ? R * std::max (D, 0.0) + (1 - R) * D : D;
    }
};

// Uniform samples in [-level, level] from a seeded generator, so every run sees the same input.
std::vector<float> noise (int n, float level, int seed = 5)
{
    juce::Random r (seed);
    std::vector<float> v ((size_t) n);
    for (auto& x : v)
        x = level * (2.0f * r.nextFloat() - 1.0f);
    return v;
}

EngineSettings withOp (int op)
{
    EngineSettings s;
    s.math.mathOp = op;
    return s;
}

/** Runs one channel through a freshly prepared mode in calls of `callLength`. */
std::vector<float> run (const std::vector<float>& in, const EngineSettings& s, double fs = kRate, int callLength = 256,
                        int channel = 0)
{
    MathMode mode;
    FamilyPrepare spec;
    spec.numChannels = 2;
    spec.maxBlockSize = 512;
    spec.sampleRate = fs;
    mode.prepare (spec, s);
    std::vector<float> out (in.size(), 0.0f);
    // The last call takes whatever remains, so a call length that does not divide the input puts
    // call boundaries at uneven positions.
    for (size_t start = 0; start < in.size(); start += (size_t) callLength)
    {
        const int len = (int) std::min ((size_t) callLength, in.size() - start);
        mode.processChannel (channel, in.data() + start, out.data() + start, len, s);
    }
    return out;
}
} // namespace

// Every parameter is set in each case, and the call length of 173 lets the delay line and filters
// cross many call boundaries.
TEST (MathMode, MatchesItsFormulasForEveryOperation)
{
    struct Case
    {
        int op;
        float balance, rectify, tame, drive, body, tilt, delay;
    };
    const Case cases[] = {
        { 1, 80.0f, 0.0f, 50.0f, 30.0f, 40.0f, 55.0f, 3.3f },   // Squared: balance ignored, body, delay
        { 2, 35.0f, 40.0f, 50.0f, 0.0f, 0.0f, -70.0f, 12.0f },  // Subtract
        { 3, 60.0f, 0.0f, 20.0f, 50.0f, 0.0f, 25.0f, 20.0f },   // Divide: delay ignored
        { 5, 25.0f, 70.0f, 50.0f, 10.0f, 0.0f, 100.0f, 1.0f },  // Max
        { 6, 50.0f, 0.0f, 80.0f, 0.0f, 0.0f, -30.0f, 5.0f },    // XOR
        { 7, 70.0f, 100.0f, 50.0f, 65.0f, 0.0f, 0.0f, 30.0f },  // Absolute Difference
        { 8, 10.0f, 20.0f, 35.0f, 90.0f, 0.0f, -100.0f, 8.0f }, // Sign Multiply: balance ignored
    };
    const auto in = noise (6000, 0.8f);
    for (const auto& c : cases)
    {
        EngineSettings s;
        // The braced list follows the member order of EngineSettings::Math: op, balance, rectify,
        // tame, drive, body, tilt, delay.
        s.math = { c.op, c.balance, c.rectify, c.tame, c.drive, c.body, c.tilt, c.delay };
        const auto out = run (in, s, kRate, 173);
        MathReference ref { s.math };
        double worst = 0.0;
        for (size_t i = 0; i < in.size(); ++i)
            worst = std::max (worst, std::abs (out[i] - ref.step (in[i])));
        // XOR moves by a bit or two when a float rounding lands on the other side of an integer.
        EXPECT_LE (worst, c.op == 6 ? 1e-4 : 5e-6) << "op " << c.op;
    }
}

// The expected value means that, at default settings, the delayed side of op 1 is the current
// sample, so C = x * x and D = tanh(x * x).
TEST (MathMode, SquaredAtDefaultsIsTanhOfTheSquare)
{
    const auto in = noise (1000, 1.0f);
    const auto out = run (in, withOp (1));
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (out[i], std::tanh ((double) in[i] * in[i]), 1e-6) << i;
}

TEST (MathMode, SubtractOfSilenceIsSilence)
{
    const std::vector<float> silence (500, 0.0f);
    for (auto x : run (silence, withOp (2)))
        ASSERT_EQ (x, 0.0f);

    // At default settings the delayed side is the current sample: 1.0 gives tanh(3.27 (1 -
    // tanh(3)/3)).
    const std::vector<float> full { 1.0f, -1.0f, 0.5f };
    const auto out = run (full, withOp (2));
    for (size_t i = 0; i < full.size(); ++i)
        EXPECT_NEAR (out[i], std::tanh (3.27 * (full[i] - std::tanh (3.0 * full[i]) / 3.0)), 1e-6);
}

// Silence gives 0 / 0.001 = 0; for -0.0 only the magnitude is checked, because the sign may carry
// through.
TEST (MathMode, DivideOfSilenceIsZeroAndOfAConstantIsTheTamedOne)
{
    const std::vector<float> silence (100, 0.0f), negativeZero (100, -0.0f);
    for (auto x : run (silence, withOp (3)))
        ASSERT_EQ (x, 0.0f);
    for (auto x : run (negativeZero, withOp (3)))
        ASSERT_EQ (std::abs (x), 0.0f);

    for (const float tame : { 0.0f, 50.0f, 100.0f })
    {
        auto s = withOp (3);
        s.math.mathTame = tame;
        const double T = 1.0 - 0.85 * tame / 100.0;
        for (const float level : { 0.4f, -0.7f })
        {
            // The first sample is divided by the silent one before it: +/-1 after clipping.
            const auto out = run (std::vector<float> (50, level), s);
            // The silent sample before the first one is held at +0.001, so level / 0.001 clips to
            // +1 or -1 with the sign of level; after that level / level = 1.
            EXPECT_NEAR (out[0], std::copysign (T * std::tanh (1.0 / T), level), 1e-6);
            for (size_t i = 1; i < out.size(); ++i)
                ASSERT_NEAR (out[i], T * std::tanh (1.0 / T), 1e-6) << tame << " " << level;
        }
    }
}

TEST (MathMode, XorOfAConstantIsZeroAfterTheFirstSample)
{
    // Equal samples quantise to equal integers, and their XOR is 0.
    const auto out = run (std::vector<float> (100, 0.37f), withOp (6));
    EXPECT_NE (out[0], 0.0f); // compared with the silent sample before it
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;

    // 0.25 after 0.5: 8191 ^ 16383 = 8192. -0.5 after 0.25: -16383 ^ 8191 = -8194.
    const auto pair = run ({ 0.5f, 0.25f, -0.5f }, withOp (6));
    // 0.575 is the ceiling that tame 50 produces, which these default settings use.
    const double T = 0.575;
    EXPECT_NEAR (pair[1], T * std::tanh (8192.0 / 32767.0 / T), 1e-6);
    EXPECT_NEAR (pair[2], T * std::tanh (-8194.0 / 32767.0 / T), 1e-6);
}

TEST (MathMode, SignMultiplyAtFullTameStaysUnderTheCeiling)
{
    auto s = withOp (8);
    s.math.mathTame = 100.0f;
    s.math.mathDrive = 100.0f;
    double loudest = 0.0;
    for (auto x : run (noise (4000, 1.0f), s))
        loudest = std::max (loudest, (double) std::abs (x));
    // Tame 100 gives a ceiling of 0.15, and full drive pushes the peaks to just below it.
    EXPECT_LE (loudest, 0.15);
    EXPECT_GT (loudest, 0.14);
}

// With R = 1 the blend is exactly max(D, 0), so the outputs are compared bit for bit across all
// ops.
TEST (MathMode, FullRectifyRemovesTheNegativeHalf)
{
    const auto in = noise (3000, 0.9f);
    for (const int op : { 1, 2, 3, 5, 6, 7, 8 })
    {
        auto s = withOp (op);
        s.math.mathDelay = 2.0f;
        const auto plain = run (in, s);
        s.math.mathRectify = 100.0f;
        const auto rectified = run (in, s);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_EQ (rectified[i], std::max (plain[i], 0.0f)) << op << " " << i;
    }
}

TEST (MathMode, DelayRoundsHalvesUpAndStopsAtTheLineEnd)
{
    std::vector<float> impulse (3000, 0.0f);
    impulse[0] = 1.0f;
    auto s = withOp (2);
    // At the echo the current side is 0 and the delayed side is 1, so C = -tanh(3)/3, scaled by
    // 3.27.
    const double echo = std::tanh (3.27 * -std::tanh (3.0) / 3.0);

    auto echoAt = [&] (float delayMs, double fs) {
        s.math.mathDelay = delayMs;
        const auto out = run (impulse, s, fs);
        for (size_t i = 1; i < out.size(); ++i)
            if (std::abs (out[i] - echo) < 1e-6)
                return (int) i;
        return -1;
    };

    EXPECT_EQ (echoAt (2.5f, 1000.0), 3); // 2.5 samples round away from zero
    EXPECT_EQ (echoAt (10.0f, kRate), 480);
    EXPECT_EQ (echoAt (80.0f, kRate), 2400); // held at 50 ms: line of 2401, minus one
    // 50 samples at 1 kHz: the line has ceil(50) + 1 = 51 slots, and the delay is clamped to 50.
    EXPECT_EQ (echoAt (500.0f, 1000.0), 50);
}

// Channel 1 is interleaved with calls on channel 0, a zero-length call and a call on an unprepared
// channel 2; it must match a single 800-sample run of channel 1 on its own.
TEST (MathMode, ChannelsKeepTheirOwnStateAndOddCallsAreHarmless)
{
    const auto in = noise (800, 0.6f);
    auto s = withOp (5);
    s.math.mathDelay = 3.0f;
    s.math.mathTilt = 40.0f;
    const auto alone = run (in, s, kRate, 800, 1);

    MathMode mode;
    FamilyPrepare spec;
    spec.numChannels = 2;
    spec.sampleRate = kRate;
    mode.prepare (spec, s);
    std::vector<float> other (800), out (800), untouched (800, 0.5f);
    const auto louder = noise (800, 1.0f, 9);
    mode.processChannel (0, louder.data(), other.data(), 400, s);
    mode.processChannel (1, in.data(), out.data(), 400, s);
    mode.processChannel (2, in.data(), untouched.data(), 400, s); // not prepared
    mode.processChannel (0, louder.data(), other.data(), 0, s);
    mode.processChannel (0, louder.data() + 400, other.data() + 400, 400, s);
    mode.processChannel (1, in.data() + 400, out.data() + 400, 400, s);

    EXPECT_EQ (out, alone);
    EXPECT_EQ (untouched, std::vector<float> (800, 0.5f));
}
