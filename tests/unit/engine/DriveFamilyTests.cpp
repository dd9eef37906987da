/*
 * Checks DriveFamily against `referenceDrive`, a double-precision model of the whole chain. A
 * Fuzz-only sag stage comes first, followed by 2× upsampling with JUCE's half-band polyphase IIR
 * and a per-shape waveshaper at the doubled rate. After downsampling come an optional DC blocker,
 * a bit and sample-rate crush, and a one-pole tone low-pass. `DriveRig` runs mode 18 in 200-sample
 * calls. The model feeds identical blocks through its own `Oversampling` object, so the block size
 * passed to it must match the rig's for the two to line up. Other tests cover symmetry, exact
 * zeros, the crush grid and clock, and state restarts after a shape change or clear. They also
 * check mono input feeding all outputs, malformed calls being ignored, and each engine mode
 * picking its own shape.
 */
#include <gtest/gtest.h>

#include "engine/BlendEngine.h"
#include "engine/modes/drive/DriveFamily.h"
#include "support/BlockFamilyRig.h"

#include <cmath>
#include <vector>

namespace tinplate
{
namespace
{

constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
using Signal = std::vector<std::vector<float>>;

// Channel 0 mixes 220 Hz and 1700 Hz so the band-splitting shapes see both bands. Channel 1 is 330
// Hz with a 0.1 offset, which gives the DC blocker something to remove. Channels beyond the second
// stay zero.
Signal testSignal (int channels, int length)
{
    Signal x ((size_t) channels, std::vector<float> ((size_t) length));
    for (int i = 0; i < length; ++i)
    {
        const double t = i / kRate;
        x[0][(size_t) i] = (float) (0.6 * std::sin (kTwoPi * 220.0 * t) + 0.2 * std::sin (kTwoPi * 1700.0 * t));
        if (channels > 1)
            x[1][(size_t) i] = (float) (0.4 * std::sin (kTwoPi * 330.0 * t + 0.5) + 0.1);
    }
    return x;
}

/** Prepares a drive family and runs a signal through it in fixed-size calls. */
struct DriveRig : test::BlockFamilyRig<DriveFamily>
{
    explicit DriveRig (int channels = 2, int blockSize = 200) : BlockFamilyRig (18, channels, kRate, blockSize) {}
};

/** The drive routine written out from its formulas, in double precision, with its own oversampler. */
Signal referenceDrive (const Signal& x, EngineSettings::Drive d, int block)
{
    // F is the oversampled rate; every time constant used inside the upsampled loop is computed
    // against it.
    const double fs = kRate, F = 2.0 * fs;
    const int channels = (int) x.size(), length = (int) x[0].size();
    const int shape = d.driveType;
    const double a = std::clamp (d.drvAmount / 100.0, 0.0, 1.0);
    // k grows with the square of the amount: amount 50 gives k = 2, amount 100 gives 8.
    double k = 8.0 * a * a;
    // Soft gets an extra factor of 2^(a^8), which only matters near full amount: at a = 1, k
    // becomes 16. Fuzz gets 4^(a^8), so 32 at full.
    if (shape == 0)
        k *= std::pow (2.0, std::pow (a, 8.0));
    if (shape == 3)
        k *= std::pow (4.0, std::pow (a, 8.0));
    // L = k/(k+1) lies in [0, 1) and scales several side effects; k = 8 gives L ≈ 0.889.
    const double L = k / (k + 1.0);
    const double c = std::clamp (d.drvBias / 100.0, 0.0, 1.0);
    const double s = L * std::clamp (d.drvSymmetry / 100.0, 0.0, 1.0);
    const double r = L * std::clamp (d.drvBuzz / 100.0, 0.0, 1.0);
    // Bite sets Growl's high-band gain factor from 0.45 to 4.55; g = 1/(L+1) scales the two
    // clipped bands back down.
    const double G = 4.1 * std::clamp (d.drvBite / 100.0, 0.0, 1.0) + 0.45, g = 1.0 / (L + 1.0);
    const bool sag = shape == 3 && L > 0.0001;
    // Bias and symmetry turn the DC blocker on whatever the shape, so values left over from
    // another shape still change Growl or Soft.
    const bool dc = sag || shape == 4 || c > 0.0001 || s > 0.0001;
    // A first-order approximation of a 15 Hz DC-blocker pole at the base rate.
    const double R = 1.0 - kTwoPi * 15.0 / fs;
    // Crush is multiplied by the amount, so at amount 0 it has no effect however it is set.
    const double q = std::clamp (d.drvCrush / 100.0, 0.0, 1.0) * a;
    const bool crush = q > 0.001;
    // Levels run from 2^15 at q = 0 down to 2^2 at q = 1.
    const double Q = std::pow (2.0, 15.0 - 13.0 * std::pow (q, 0.45));
    // The hold length is 1 + q^1.4·(fs/1837.5 - 1) samples: at 48 kHz and q = 1 that is about 26.1
    // samples; at q = 0 every sample is taken.
    const double step = 1.0 / (std::pow (q, 1.4) * (std::max (fs / 1837.5, 1.0) - 1.0) + 1.0);
    const double t = std::clamp (d.drvTone / 100.0, 0.0, 1.0);
    // A tone of 0.99 or above skips the low-pass entirely.
    const bool toneOn = t < 0.99;
    // The cutoff is 800·25^t Hz; t = 0.6 gives about 5.5 kHz.
    const double toneCoef = 1.0 - std::exp (-kTwoPi * 800.0 * std::pow (25.0, t) / fs);

    // Fuzz hold decays over 30 ms, and the sag envelope attacks in 4 ms and releases in 250 ms,
    // all at the doubled rate. The sag pre-filter is a 250 Hz high-pass at the base rate, and
    // Growl splits its bands at 150 Hz at the doubled rate.
    const double decay = std::exp (-1.0 / (0.03 * F)), attack = 1.0 - std::exp (-1.0 / (0.004 * F));
    const double release = 1.0 - std::exp (-1.0 / (0.25 * F)), pole250 = std::exp (-kTwoPi * 250.0 / fs);
    const double split = 1.0 - std::exp (-kTwoPi * 150.0 / F);

    // A triangle wave with period 4 and peaks at ±1, shifted by the symmetry s; callers subtract
    // T(0) so an input of zero still gives zero.
    auto T = [s] (double v) {
        const double m = (v + s + 1.0) / 4.0;
        return 4.0 * std::abs (m - std::floor (m + 0.5)) - 1.0;
    };
    // An odd curve that reaches ±1 once |u| ≥ 1; a larger p bends it harder.
    auto fuzzCurve = [] (double u, double p) {
        return (u < 0.0 ? -1.0 : 1.0) * (1.0 - std::pow (1.0 - std::min (1.0, std::abs (u)), p));
    };

    // One stage is 2× oversampling; the two false flags turn off the maximum-quality filters and
    // integer latency.
    juce::dsp::Oversampling<float> os ((size_t) channels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                       false, false);
    // Blocks passed through the oversampler must not exceed this size.
    os.initProcessing ((size_t) block);
    os.reset();

    std::vector<double> hpY ((size_t) channels), hpX ((size_t) channels), hold ((size_t) channels),
        low ((size_t) channels);
    std::vector<double> dcX ((size_t) channels), dcY ((size_t) channels), held ((size_t) channels),
        lp ((size_t) channels);
    // The clock starts at 1.0 so the first sample is always taken when crush is on; `primed`
    // records whether the DC blocker has been seeded.
    double env = 0.0, clock = 1.0;
    bool primed = false;
    Signal y = x;
    juce::AudioBuffer<float> work (channels, block);

    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                double v = x[(size_t) ch][(size_t) (start + i)];
                // Sag pulls the signal towards its 250 Hz high-passed version by L, thinning the
                // lows before shaping.
                if (sag)
                {
                    hpY[(size_t) ch] = pole250 * (hpY[(size_t) ch] + v - hpX[(size_t) ch]);
                    hpX[(size_t) ch] = v;
                    v += L * (hpY[(size_t) ch] - v);
                }
                work.setSample (ch, i, (float) v);
            }

        // A view of only the n valid samples, which matters for the final short block.
        juce::dsp::AudioBlock<float> hostBlock (work.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
        auto up = os.processSamplesUp (hostBlock);
        for (size_t i = 0; i < up.getNumSamples(); ++i)
        {
            if (sag)
            {
                // The sag envelope follows the loudest channel, so a single envelope is shared by
                // all channels.
                double peak = 0.0;
                for (int ch = 0; ch < channels; ++ch)
                    peak = std::max (peak, (double) std::abs (up.getSample (ch, (int) i)));
                env += (peak > env ? attack : release) * (peak - env);
            }
            for (int ch = 0; ch < channels; ++ch)
            {
                const double v = up.getSample (ch, (int) i);
                double out = v;
                if (shape == 0)
                {
                    // Bias stiffens the knee on positive samples and softens it on negative ones,
                    // which makes the curve asymmetric.
                    const double kk = v >= 0.0 ? k * (1.0 + c) : k * (1.0 - c);
                    // (k+1)v/(k|v|+1) has slope k+1 at zero and passes through ±1 at ±1.
                    out = (kk + 1.0) * v / (kk * std::abs (v) + 1.0);
                }
                else if (shape == 2)
                    out = T ((k + 1.0) * v) - T (0.0);
                else if (shape == 3 && ! sag)
                    out = fuzzCurve (v, k + 1.0);
                else if (shape == 3)
                {
                    // A per-channel peak hold that decays by `decay` each doubled-rate sample.
                    hold[(size_t) ch] = std::max (hold[(size_t) ch] * decay, std::abs (v));
                    const double u = v + 0.3 * L * hold[(size_t) ch];
                    // A louder envelope lowers the curve's exponent, down to (1 - 0.85L)·k + 1 at
                    // full envelope.
                    out = fuzzCurve (u, (1.0 - 0.85 * L * env) * k + 1.0);
                }
                else if (shape == 4)
                {
                    // u is the rectified, clipped level, so S depends only on |v|.
                    const double u = std::min (1.0, std::abs (v)), h = k * k / 2.0;
                    const double S = (1.0 + h) * u / (h * u + 1.0);
                    // r blends in the rectified curve. At v = 0, S = 0 and r·(-1) + r cancels, so
                    // silence stays silent at any buzz.
                    out = r * (2.0 * S - 1.0) + (1.0 - r) * v + r;
                }
                else if (shape == 5)
                {
                    // A one-pole low band; the high band is the remainder v - low.
                    low[(size_t) ch] += split * (v - low[(size_t) ch]);
                    // The low band is clipped with gain 0.45k + 1 and the high band with bite's
                    // G·k + 1, and the two are summed.
                    out = (std::clamp ((0.45 * k + 1.0) * low[(size_t) ch], -1.0, 1.0)
                           + std::clamp ((G * k + 1.0) * (v - low[(size_t) ch]), -1.0, 1.0))
                          * g;
                }
                up.setSample (ch, (int) i, (float) out);
            }
        }
        os.processSamplesDown (hostBlock);

        // The blocker is seeded once from the first output sample. A constant input therefore
        // passes at first and then decays, instead of starting with a jump.
        if (dc && ! primed)
        {
            for (int ch = 0; ch < channels; ++ch)
                dcX[(size_t) ch] = work.getSample (ch, 0), dcY[(size_t) ch] = 0.0;
            primed = true;
        }
        for (int i = 0; i < n; ++i)
        {
            bool take = false;
            // One clock serves all channels, so every channel takes its value on the same samples.
            if (crush)
            {
                clock += step;
                if (clock >= 1.0)
                    clock -= 1.0, take = true;
            }
            for (int ch = 0; ch < channels; ++ch)
            {
                const size_t c2 = (size_t) ch;
                double v = work.getSample (ch, i);
                if (dc)
                {
                    // y = R·(x + y_prev - x_prev), a one-pole DC blocker.
                    const double o = R * (v + dcY[c2] - dcX[c2]);
                    dcX[c2] = v, dcY[c2] = o, v = o;
                }
                if (crush)
                {
                    if (take)
                        held[c2] = std::round (Q * v) / Q;
                    v = held[c2];
                }
                if (toneOn)
                    lp[c2] += toneCoef * (v - lp[c2]), v = lp[c2];
                y[c2][(size_t) (start + i)] = (float) v;
            }
        }
    }
    return y;
}

// Fields other than the shape and amount keep their defaults.
EngineSettings::Drive driveSettings (int shape, float amount)
{
    EngineSettings::Drive d;
    d.driveType = shape;
    d.drvAmount = amount;
    return d;
}

} // namespace

struct DriveCase
{
    const char* name;
    EngineSettings::Drive drive;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo (const DriveCase& c, std::ostream* os)
{
    *os << c.name;
}

class DriveFamilyKnownAnswer : public ::testing::TestWithParam<DriveCase>
{
};

TEST_P (DriveFamilyKnownAnswer, MatchesTheFormulasSampleBySample)
{
    DriveRig rig;
    rig.settings.drive = GetParam().drive;
    const auto x = testSignal (2, 900);
    const auto y = rig.run (x);
    const auto expected = referenceDrive (x, GetParam().drive, rig.block);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < x[0].size(); ++i)
            ASSERT_NEAR (y[ch][i], expected[ch][i], 2.0e-5) << "channel " << ch << " sample " << i;

    // Not a pass-through: the shape really acted.
    double diff = 0.0;
    // Comparing against the input on channel 0 catches a family that silently passed audio through
    // while the model did the same.
    for (size_t i = 0; i < x[0].size(); ++i)
        diff = std::max (diff, (double) std::abs (y[0][i] - x[0][i]));
    EXPECT_GT (diff, 0.01);
}

namespace
{
// Positional order is crush, tone, bias, symmetry, buzz, bite.
EngineSettings::Drive with (EngineSettings::Drive d, float crush, float tone, float bias, float symmetry, float buzz,
                            float bite)
{
    d.drvCrush = crush, d.drvTone = tone, d.drvBias = bias, d.drvSymmetry = symmetry, d.drvBuzz = buzz,
    d.drvBite = bite;
    return d;
}
} // namespace

// A tone of 100 bypasses the tone filter in the model. Cases that pair crush with an amount below
// 100 check that the crush amount is scaled.
INSTANTIATE_TEST_SUITE_P (
    DriveFamily, DriveFamilyKnownAnswer,
    ::testing::Values (DriveCase { "SoftBiasTone", with (driveSettings (0, 70), 0, 60, 30, 0, 0, 0) },
                       DriveCase { "SoftHalfCrush", with (driveSettings (0, 50), 100, 100, 0, 0, 0, 0) },
                       DriveCase { "FoldFullCrushed", with (driveSettings (2, 100), 30, 100, 0, 40, 0, 0) },
                       DriveCase { "FuzzSag", with (driveSettings (3, 80), 0, 100, 0, 0, 0, 0) },
                       DriveCase { "FuzzFullToned", with (driveSettings (3, 100), 0, 70, 0, 0, 0, 0) },
                       DriveCase { "RoarBuzz", with (driveSettings (4, 60), 0, 100, 0, 0, 70, 0) },
                       DriveCase { "RoarCrushed", with (driveSettings (4, 60), 100, 100, 0, 0, 70, 0) },
                       DriveCase { "GrowlToned", with (driveSettings (5, 90), 0, 40, 0, 0, 0, 80) },
                       // Soft's bias and Fold's symmetry left set from before switch the DC blocker on.
                       DriveCase { "GrowlWithBiasLeftSet", with (driveSettings (5, 70), 0, 100, 40, 0, 0, 60) },
                       DriveCase { "SoftWithSymmetryLeftSet", with (driveSettings (0, 60), 0, 100, 0, 50, 0, 0) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Fuzz (3) is left out. For the others, amount 0 must give a bit-exact copy even though crush,
// tone and the rest are set. A state dirtied by the first run must also end up clean.
TEST (DriveFamily, AmountZeroPassesInputUnchangedEvenWithCrushAndTone)
{
    for (int shape : { 0, 2, 4, 5 })
    {
        DriveRig rig;
        const auto x = testSignal (2, 400);
        rig.settings.drive = with (driveSettings (shape, 60), 100, 30, 50, 50, 50, 50);
        rig.run (x); // leaves state behind
        EXPECT_FALSE (rig.family.isClean());

        rig.settings.drive.drvAmount = 0.0f;
        const auto y = rig.run (x);
        EXPECT_EQ (y, x) << "shape " << shape;
        EXPECT_TRUE (rig.family.isClean());
    }
}

TEST (DriveFamily, SoftIsSymmetricWithoutBiasAndNeedsNoDcBlocker)
{
    DriveRig rig;
    rig.settings.drive = driveSettings (0, 80);
    Signal x = testSignal (1, 600);
    Signal negated = x;
    for (auto& v : negated[0])
        v = -v;
    DriveRig mirror;
    mirror.settings = rig.settings;
    // Exact negation needs every stage, oversampler included, to be odd; a second rig is used so
    // the two runs share no state.
    const auto y = rig.run (x), yn = mirror.run (negated);
    for (size_t i = 0; i < x[0].size(); ++i)
        ASSERT_EQ (y[0][i], -yn[0][i]) << i;

    // A constant input stays constant without bias (no DC blocker), decays with a little bias.
    const Signal dc { std::vector<float> (2000, 0.3f) };
    DriveRig plain, biased;
    plain.settings.drive = driveSettings (0, 80);
    // Bias 0.02 gives c = 0.0002, just above the 0.0001 threshold, so the DC blocker turns on.
    biased.settings.drive = with (driveSettings (0, 80), 0, 100, 0.02f, 0, 0, 0);
    const auto held = plain.run (dc), blocked = biased.run (dc);
    // Without the blocker the settled output of a constant input stays flat and well above 0.5;
    // with it, the output decays.
    EXPECT_NEAR (held[0][1999], held[0][1000], 1.0e-6);
    EXPECT_GT (held[0][1999], 0.5f);
    EXPECT_LT (std::abs (blocked[0][1999]), 0.5f * std::abs (blocked[0][500]));
}

TEST (DriveFamily, FoldAndRoarGiveZeroForZeroInput)
{
    for (int shape : { 2, 4 })
        for (float setting : { 0.0f, 37.0f, 100.0f })
        {
            DriveRig rig;
            // Symmetry and buzz sweep across 0, 37 and 100. Both shapes cancel their offsets at
            // zero, so the output must be exactly 0.0f, not merely small.
            rig.settings.drive = with (driveSettings (shape, 100), 0, 100, 0, setting, setting, 0);
            const auto y = rig.run (Signal (2, std::vector<float> (500, 0.0f)));
            for (const auto& ch : y)
                for (float v : ch)
                    ASSERT_EQ (v, 0.0f) << "shape " << shape << " setting " << setting;
        }
}

TEST (DriveFamily, CrushIsScaledByTheAmount)
{
    // drvCrush 100 at amount 50: q = 0.5, so 2^(15 - 13 * 0.5^0.45) levels, held for about 10.5 samples.
    DriveRig rig;
    rig.settings.drive = with (driveSettings (0, 50), 100, 100, 0, 0, 0, 0);
    const auto y = rig.run (testSignal (1, 900));
    const double Q = std::pow (2.0, 15.0 - 13.0 * std::pow (0.5, 0.45));
    // This works out to about 1/10.52, since 0.5^1.4 ≈ 0.379 and 48000/1837.5 - 1 ≈ 25.12.
    const double step = 1.0 / (std::pow (0.5, 1.4) * (kRate / 1837.5 - 1.0) + 1.0);

    // This clock mirrors the model's, starting at 1.0 so sample 0 ticks.
    double clock = 1.0;
    int changes = 0, ticks = 0;
    for (size_t i = 0; i < y[0].size(); ++i)
    {
        // Every output must lie on the Q grid, which holds only because the tone is bypassed.
        const double level = y[0][i] * Q;
        ASSERT_NEAR (level, std::round (level), 1.0e-3) << i;
        clock += step;
        const bool tick = clock >= 1.0;
        if (tick)
            clock -= 1.0, ++ticks;
        if (i > 0 && y[0][i] != y[0][i - 1])
        {
            ++changes;
            EXPECT_TRUE (tick) << "value changed between clock ticks at " << i;
        }
    }
    // A tick may take the same rounded value again, so only three quarters of the ticks are
    // required to show a change.
    EXPECT_GT (changes, ticks * 3 / 4);
    // Over 900 samples, about 900·step ≈ 85.5 ticks are expected.
    EXPECT_NEAR (ticks, 900.0 * step, 1.0);
}

TEST (DriveFamily, ShapeChangeAndIdleClearRestartTheFuzzSag)
{
    const auto x = testSignal (2, 600);
    DriveRig fresh, switched, idle;
    fresh.settings.drive = switched.settings.drive = idle.settings.drive = driveSettings (3, 90);
    const auto expected = fresh.run (x);

    // A single Roar call in between must leave nothing that alters Fuzz when it returns.
    switched.settings.drive.driveType = 4;
    switched.run (x);
    switched.settings.drive.driveType = 3;
    const auto afterSwitch = switched.run (x);

    idle.run (x);
    idle.family.clearIfDirty(); // the engine's lazy clear while another mode runs
    const auto afterIdle = idle.run (x);

    // The DC blocker is re-primed, so with tone and crush off both restart exactly like a fresh family.
    EXPECT_EQ (afterSwitch, expected);
    EXPECT_EQ (afterIdle, expected);
}

TEST (DriveFamily, SagFollowsEveryChannelAndMonoInputFeedsAllOutputs)
{
    // Three channels take the general sag path; a mono input is read by every output channel.
    auto x = testSignal (2, 700);
    // The third channel is channel 0 scaled by -1.5, so it becomes the loudest channel and drives
    // the shared sag envelope.
    x.push_back (x[0]);
    for (auto& v : x[2])
        v *= -1.5f;
    DriveRig rig (3);
    rig.settings.drive = driveSettings (3, 85);
    const auto y = rig.run (x), wide = referenceDrive (x, rig.settings.drive, rig.block);
    for (size_t ch = 0; ch < 3; ++ch)
        for (size_t i = 0; i < x[0].size(); ++i)
            ASSERT_NEAR (y[ch][i], wide[ch][i], 2.0e-5) << ch << " " << i;

    DriveRig mono (2);
    mono.settings.drive = driveSettings (3, 85);
    juce::AudioBuffer<float> in (1, 200), out (2, 200);
    in.copyFrom (0, 0, x[0].data(), 200);
    // The call passes a one-channel input with two outputs straight to the family. The expected
    // result is the model run on channel 0 copied to both channels.
    mono.family.processBlock ({ 21, in, out, 200, kRate }, mono.settings);
    const auto expected = referenceDrive (Signal { std::vector<float> (x[0].begin(), x[0].begin() + 200),
                                                   std::vector<float> (x[0].begin(), x[0].begin() + 200) },
                                          mono.settings.drive, 200);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 200; ++i)
            ASSERT_NEAR (out.getSample (ch, i), expected[(size_t) ch][(size_t) i], 2.0e-5) << ch << " " << i;
}

TEST (DriveFamily, OddCallsDoNothing)
{
    DriveRig rig (2, 64);
    rig.settings.drive = driveSettings (3, 80);
    // `out` has more channels than were prepared, and `none` has zero channels; markers in `out`
    // and `shortOut` show whether anything was written.
    juce::AudioBuffer<float> in (2, 64), out (3, 64), none (0, 64), shortOut (2, 64);
    in.clear();
    in.setSample (0, 3, 0.5f);
    out.clear();
    out.setSample (0, 0, 7.0f);

    rig.family.processBlock ({ 21, in, out, 64, kRate }, rig.settings);        // more outputs than prepared
    rig.family.processBlock ({ 21, none, shortOut, 64, kRate }, rig.settings); // no input channels
    rig.family.processBlock ({ 21, in, none, 64, kRate }, rig.settings);       // no output channels
    rig.family.processBlock ({ 21, in, shortOut, 0, kRate }, rig.settings);    // empty call
    EXPECT_EQ (out.getSample (0, 0), 7.0f);
    // None of the four calls may touch the output or leave state behind.
    EXPECT_TRUE (rig.family.isClean());

    // An unprepared family must ignore the call entirely, leaving the marker in place.
    DriveFamily unprepared;
    shortOut.setSample (0, 0, 7.0f);
    unprepared.processBlock ({ 21, in, shortOut, 64, kRate }, rig.settings);
    EXPECT_EQ (shortOut.getSample (0, 0), 7.0f);
}

TEST (DriveFamily, EngineWritesTheShapeForEachMode)
{
    // Through the engine, each drive mode number must pick its own shape: the five outputs differ.
    EngineSettings s;
    s.chain.morph = 100.0f;
    std::vector<float> last;
    std::vector<std::vector<float>> outputs;
    // Each mode gets a fresh engine, so no state carries from one mode to the next.
    for (int mode : { 18, 20, 21, 22, 23 })
    {
        BlendEngine engine;
        engine.prepare (1, 256, kRate, s);
        juce::AudioBuffer<float> in (1, 256), out (1, 256);
        const auto x = testSignal (1, 256);
        in.copyFrom (0, 0, x[0].data(), 256);
        engine.process (mode, in, out, kRate, s);
        outputs.emplace_back (out.getReadPointer (0), out.getReadPointer (0) + 256);
    }
    for (size_t a = 0; a < outputs.size(); ++a)
        for (size_t b = a + 1; b < outputs.size(); ++b)
            EXPECT_NE (outputs[a], outputs[b]) << a << " vs " << b;
}

TEST (DriveFamily, ToneMovesTakeEffectAtTheNextCall)
{
    // The tone coefficient is kept between calls while the dial holds still; a rig that moves to a tone
    // must sound like one that had it all along once the low-pass state has caught up, within one call.
    const auto x = testSignal (2, 200);
    // The last 50 of 200 samples come well after the low-pass has had time to settle.
    const auto tail = [] (const Signal& y) { return std::vector<float> (y[0].begin() + 150, y[0].end()); };
    for (const auto& [from, to] : { std::pair { 60.0f, 30.0f }, { 30.0f, 100.0f }, { 100.0f, 20.0f } })
    {
        DriveRig moved, steady;
        moved.settings.drive = with (driveSettings (0, 70), 0, from, 0, 0, 0, 0);
        steady.settings.drive = with (driveSettings (0, 70), 0, to, 0, 0, 0, 0);
        // The first call confirms that the two tone settings really sound different.
        EXPECT_NE (tail (moved.run (x)), tail (steady.run (x))) << from << " -> " << to;

        // After the dial moves, the next call's tail must match that of a rig that had this tone
        // all along.
        moved.settings.drive.drvTone = to;
        const auto a = tail (moved.run (x)), b = tail (steady.run (x));
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR (a[i], b[i], 1.0e-6f) << from << " -> " << to << ", sample " << i;
    }
}

} // namespace tinplate
