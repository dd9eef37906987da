/*
 * Unit tests for the Lead mode's dynamics, vibrato, echo, full chain, reset and guard paths, and
 * fastTanh. Most tests rebuild the expected output sample by sample from closed-form formulas and
 * compare it with what the class produced. The dynamics, vibrato and echo are driven directly in
 * hand-cut blocks. The whole mode runs through LeadRig, which hands 24, the channel count, the
 * rate and the block size to BlockFamilyRig and exposes its family as lead.
 */
#include <gtest/gtest.h>

#include "engine/dsp/Biquad.h"
#include "engine/modes/lead/LeadDynamics.h"
#include "engine/modes/lead/LeadEcho.h"
#include "engine/dsp/FastTanh.h"
#include "engine/modes/lead/LeadVibrato.h"
#include "engine/modes/lead/LeadMode.h"
#include "support/BlockFamilyRig.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tinplate
{
namespace
{

// Every sample count below is tied to this rate: 288 samples is 6 ms and 18000 samples is 0.375 s.
constexpr double kRate = 48000.0;
constexpr double kTwoPi = 6.283185307179586;
using Signal = std::vector<std::vector<float>>;

Signal guitarSignal (int channels, int length, float amplitude)
{
    Signal x ((size_t) channels, std::vector<float> ((size_t) length));
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / kRate;
            // The first and third partials take a phase offset of ch and 2·ch radians, so the
            // stereo lanes differ while the middle partial stays shared.
            x[(size_t) ch][(size_t) i] = amplitude
                                         * (float) (std::sin (kTwoPi * 196.0 * t + ch)
                                                    + 0.4 * std::sin (kTwoPi * 1180.0 * t)
                                                    + 0.2 * std::sin (kTwoPi * 3900.0 * t + 2.0 * ch));
        }
    return x;
}

struct LeadRig : test::BlockFamilyRig<LeadMode>
{
    LeadMode& lead = family;

    explicit LeadRig (int channels = 2, int blockSize = 256) : BlockFamilyRig (24, channels, kRate, blockSize) {}
};

/** Impulse response of the echo's band-limiting (one-pole low-pass at 2800 Hz, then minus its 220 Hz low-pass). */
std::vector<double> echoFilterResponse (int length)
{
    // Each one-pole coefficient is 1 − exp(−2πf/rate); at 2800 Hz, exp(−0.3665) ≈ 0.693 gives cl ≈
    // 0.307, and at 220 Hz ch ≈ 0.0284.
    const double cl = 1.0 - std::exp (-kTwoPi * 2800.0 / kRate), ch = 1.0 - std::exp (-kTwoPi * 220.0 / kRate);
    std::vector<double> h ((size_t) length);
    double a = 0.0, b = 0.0;
    for (int i = 0; i < length; ++i)
    {
        // a low-passes a unit impulse and b low-passes a again, so a − b keeps the band between
        // them; h[0] = cl·(1 − ch) ≈ 0.298.
        a += cl * ((i == 0 ? 1.0 : 0.0) - a);
        b += ch * (a - b);
        h[(size_t) i] = a - b;
    }
    return h;
}

/** Runs the echo over a mono signal in calls of `block`, switching tempo at sample `switchAt`. */
std::vector<float> runEcho (LeadEcho& echo, const std::vector<float>& dry, int block, double bpm, double laterBpm,
                            int switchAt, float level)
{
    std::vector<float> out (dry.size());
    for (int start = 0; start < (int) dry.size(); start += block)
    {
        // The last call is shorter when the length is not a multiple of block.
        const int n = std::min (block, (int) dry.size() - start);
        const float* in[] = { dry.data() + start };
        float* o[] = { out.data() + start };
        // The tempo is picked per call from the call's start sample, so a switch lands on the
        // first call starting at or after switchAt; with block 500 and switchAt 17000 it lands
        // exactly at 17000.
        echo.process (in, o, 1, n, start < switchAt ? bpm : laterBpm, level);
    }
    return out;
}

} // namespace

TEST (LeadModeDynamics, CompZeroLeavesTheGainAloneAndTheGateOpen)
{
    LeadDynamics dyn;
    dyn.prepare (kRate);
    // With comp 0 the output must equal the input bit for bit, yet the envelope must still move.
    auto x = guitarSignal (2, 3000, 0.0001f); // far under any gate threshold
    const auto original = x;
    float* lanes[] = { x[0].data(), x[1].data() };
    dyn.process (lanes, 2, 3000, 0.0f, 1.0f);
    EXPECT_EQ (x, original);
    EXPECT_TRUE (dyn.isGateOpen());
    EXPECT_EQ (dyn.getGateGain(), 1.0f);
    EXPECT_EQ (dyn.getLimiterGain(), 1.0f);
    EXPECT_GT (dyn.getEnvelope(), 0.0f); // the envelope still follows
}

TEST (LeadModeDynamics, FullCompMatchesTheFormulasClosesTheGateAndLimits)
{
    // A loud passage, then one 70 dB down: the gate (threshold -46 dB at comp 100, drive 50) must close.
    const float comp = 1.0f, drive = 0.5f;
    const size_t length = 30000;
    Signal x = guitarSignal (2, (int) length, 0.3f);
    // Scaling by 0.0003 drops the tail about 70 dB below the loud first 6000 samples.
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 6000; i < x[ch].size(); ++i)
            x[ch][i] *= 0.0003f;

    LeadDynamics dyn;
    dyn.prepare (kRate);
    Signal y = x;
    float* lanes[] = { y[0].data(), y[1].data() };
    for (int start = 0; start < (int) length; start += 500)
    {
        float* block[] = { lanes[0] + start, lanes[1] + start };
        dyn.process (block, 2, 500, comp, drive);
    }

    // Gives the one-pole coefficient for a time constant in seconds, so each follower below reads
    // as an attack and release time.
    auto c = [] (double seconds) { return 1.0 - std::exp (-1.0 / (seconds * kRate)); };
    // V is the gate's open level; M is the make-up, +45 dB at comp 1, about 177.8.
    const double V = std::pow (10.0, (12.0 * comp - 64.0 + 4.0 * drive) / 20.0),
                 M = std::pow (10.0, 45.0 * comp / 20.0);
    double e = 0.0, g = 1.0, l = 1.0;
    bool open = true;
    double loudPeak = 0.0;
    for (size_t i = 0; i < length; ++i)
    {
        // The envelope follows the louder of the two channels, so both channels share one gate and
        // one limiter gain.
        const double p = std::max (std::abs (x[0][i]), std::abs (x[1][i]));
        e += (p - e) * (p > e ? c (0.0003) : c (0.05));
        // The gate closes below V·10^−0.3, which is 6 dB under the level at which it reopens, so
        // an envelope hovering near V does not chatter.
        if (open && e < V * std::pow (10.0, -0.3))
            open = false;
        else if (! open && e > V)
            open = true;
        const double target = open ? 1.0 : 0.0;
        // The gate gain rises with a 0.5 ms constant and falls with a 150 ms one.
        g += (target - g) * (target > g ? c (0.0005) : c (0.15));
        // The limiter aims at the gain that brings the gated, made-up peak down to 0.7; for p =
        // 0.3 and g = 1 that peak is 53.3, so u ≈ 0.0131.
        const double u = g * p * M > 0.7 ? 0.7 / (g * p * M) : 1.0;
        l += (u - l) * (u < l ? c (0.0004) : c (0.12));
        for (size_t ch = 0; ch < 2; ++ch)
            ASSERT_NEAR (y[ch][i], x[ch][i] * M * g * l, 1.0e-4 + 1.0e-3 * std::abs (y[ch][i])) << ch << " " << i;
        // The window from 1000 skips the limiter's first attack, before it has pulled the peak
        // down.
        if (i > 1000 && i < 6000)
            loudPeak = std::max (loudPeak, (double) std::abs (y[0][i]));
    }
    EXPECT_FALSE (dyn.isGateOpen());
    EXPECT_LT (dyn.getGateGain(), 0.5f);
    EXPECT_LT (loudPeak, 0.8); // 0.3 with +45 dB make-up would be 53
    EXPECT_GT (loudPeak, 0.5);
}

TEST (LeadModeVibrato, ZeroDepthIsAConstantSixMillisecondDelay)
{
    LeadVibrato vib;
    vib.prepare (1, 256, kRate);
    std::vector<float> x (3000), y;
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) std::sin (0.01 * (double) i * (double) i); // a chirp: any wobble would show
    y = x;
    for (int start = 0; start < 3000; start += 256)
    {
        float* lane[] = { y.data() + start };
        // Depth 0 must add only a fixed delay, and the exact comparison below shows that it is an
        // integer one with no interpolation blur.
        vib.process (lane, 1, std::min (256, 3000 - start), 0.0f);
    }
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ (y[i], i < 288 ? 0.0f : x[i - 288]) << i;
}

TEST (LeadModeVibrato, DepthFollowsTheLfoFormula)
{
    // A ramp input turns the interpolated read straight into the delay: out = ramp(i - D(i)).
    const float depth = 0.38f;
    LeadVibrato vib;
    vib.prepare (1, 200, kRate);
    const int length = 4000;
    std::vector<float> y ((size_t) length);
    for (int i = 0; i < length; ++i)
        y[(size_t) i] = (float) (i * 0.001);
    for (int start = 0; start < length; start += 200)
    {
        float* lane[] = { y.data() + start };
        vib.process (lane, 1, 200, depth);
    }

    double Y = 0.0;
    // Y is the normalizer the reference divides by: the peak of |sin(2a+1) + 0.5 sin a| found by
    // scanning 512 phases.
    for (int i = 0; i < 512; ++i)
    {
        const double a = kTwoPi * i / 512.0;
        Y = std::max (Y, std::abs (std::sin (2.0 * a + 1.0) + 0.5 * std::sin (a)));
    }
    double minDelay = 1e9, maxDelay = 0.0;
    // Starting at 1000 keeps i − D well past the empty start of the delay line.
    for (int i = 1000; i < length; ++i)
    {
        // The phase advances 25.980974 rad per second, about 4.135 cycles per second, wrapped to
        // [0, 2π).
        const double theta = std::fmod (i * 25.980974 / kRate, kTwoPi);
        // At depth 0.38 the swing factor is 2^(76/1200) − 1 ≈ 0.0449, which scales the 0.019244852
        // s term around the 6 ms base.
        const double D = kRate
                         * (0.006
                            + 0.019244852 * (std::cos (2.0 * theta + 1.0) + std::cos (theta))
                                  * (std::pow (2.0, depth * 200.0 / 1200.0) - 1.0) / Y);
        ASSERT_NEAR (y[(size_t) i], (i - D) * 0.001, 2.0e-6) << i;
        minDelay = std::min (minDelay, D);
        maxDelay = std::max (maxDelay, D);
    }
    EXPECT_GT (maxDelay - minDelay, 20.0); // it really moves
}

TEST (LeadModeEcho, DottedEighthFromTheHostTempo)
{
    // A dotted eighth is 0.75 beat, so 0.75·60/bpm seconds: 0.375 s at 120 and 0.5 s at 90; 30 BPM
    // would give 1.5 s but is held to 1.2 s, and tempos at or below zero count as 120.
    EXPECT_DOUBLE_EQ (LeadEcho::delayForTempo (0.0, kRate), 0.375 * kRate); // no tempo: 120 BPM
    EXPECT_DOUBLE_EQ (LeadEcho::delayForTempo (-5.0, kRate), 0.375 * kRate);
    EXPECT_DOUBLE_EQ (LeadEcho::delayForTempo (90.0, kRate), 0.5 * kRate);
    EXPECT_DOUBLE_EQ (LeadEcho::delayForTempo (30.0, kRate), 1.2 * kRate); // held to 1.2 s

    // An impulse comes back 375 ms later through the repeat filters, at tempo 0 as at 120.
    const auto h = echoFilterResponse (400);
    std::vector<float> dry (20000, 0.0f);
    dry[0] = 1.0f;
    for (double bpm : { 0.0, 120.0 })
    {
        LeadEcho echo;
        echo.prepare (1, 512, kRate);
        const auto out = runEcho (echo, dry, 512, bpm, bpm, 0, 1.0f);
        // At level 1 the dry impulse passes straight through, and nothing else may appear until
        // the repeat at 18000.
        EXPECT_EQ (out[0], 1.0f);
        for (int i = 1; i < 18000; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << i;
        for (int i : { 0, 1, 7, 60, 399 })
            EXPECT_NEAR (out[(size_t) (18000 + i)], h[(size_t) i], 1.0e-6) << i;
    }
}

TEST (LeadModeEcho, TempoJumpCrossfadesOver2048Samples)
{
    const auto h = echoFilterResponse (1000);
    std::vector<float> dry (23000, 0.0f);
    dry[0] = 1.0f;
    LeadEcho echo;
    echo.prepare (1, 500, kRate);
    // 120 BPM (18000 samples) until 17000, then 100 BPM (21600): the fade starts at 17000.
    const auto out = runEcho (echo, dry, 500, 120.0, 100.0, 17000, 1.0f);
    // After the run the target has become the new delay, not a blend of the two.
    EXPECT_DOUBLE_EQ (echo.getCurrentDelay(), 21600.0);

    // The impulse reaches the old 18000-sample tap 1000 samples into a linear 2048-sample fade, so
    // it returns at weight 1 − 1000/2048 ≈ 0.512.
    const double oldWeight = 1.0 - 1000.0 / 2048.0; // at sample 18000, 1000 samples into the fade
    for (int i : { 0, 1, 5, 100, 999 })
        EXPECT_NEAR (out[(size_t) (18000 + i)], oldWeight * h[(size_t) i], 1.0e-6) << i;
    // After the fade the new tap alone brings the impulse back, at full weight.
    const double oldTail = oldWeight * echoFilterResponse (3601)[3600];
    EXPECT_NEAR (out[21600], h[0] + oldTail, 1.0e-6);
}

TEST (LeadModeEcho, SmallTempoWobbleDoesNotRetarget)
{
    LeadEcho echo;
    echo.prepare (1, 64, kRate);
    std::vector<float> dry (64, 0.0f);
    runEcho (echo, dry, 64, 120.0, 120.0, 0, 0.2f);
    // 0.75·60·48000/120.005 ≈ 17999.25 samples, under a sample from the current delay, so no fade
    // starts.
    runEcho (echo, dry, 64, 120.005, 120.005, 0, 0.2f); // 0.75 samples away
    EXPECT_DOUBLE_EQ (echo.getCurrentDelay(), 18000.0);
    EXPECT_EQ (echo.getCrossfadeRemaining(), 0);
    // 119 BPM moves the target to about 18151 samples, which does start a fade; one 64-sample call
    // then uses up 64 of its 2048 samples.
    runEcho (echo, dry, 64, 119.0, 119.0, 0, 0.2f);
    EXPECT_EQ (echo.getCrossfadeRemaining(), 2048 - 64);
}

TEST (LeadMode, DryChainMatchesTheFormulas)
{
    // Comp 0, vibrato 0 and space 0 leave delay, pre-EQ, 4x preamp and cabinet: compare with the formulas.
    LeadRig rig;
    auto& l = rig.settings.lead;
    l.leadComp = 0.0f, l.leadVib = 0.0f, l.leadSpace = 0.0f, l.leadDrive = 65.0f, l.leadTone = 40.0f;
    const auto x = guitarSignal (2, 2400, 0.05f);
    const auto y = rig.run (x);

    // v is drive 65 on a 0–1 scale; tau is the shelf gain in dB that the reference uses for tone
    // 40.
    const double v = 0.65, tau = 1.2;
    // The pre-EQ is a high-pass at 80 + 40v = 106 Hz, then a 950 Hz peak of 3 + 5v = 6.25 dB.
    const auto hp = BiquadCoefficients::highPass (kRate, 80.0 + 40.0 * v, 1.0 / std::sqrt (2.0));
    const auto peak = BiquadCoefficients::peaking (kRate, 950.0, 3.0 + 5.0 * v, 0.8);
    const double sa = 1.0 / std::sqrt (2.0);
    // The cabinet is seven biquads in series; the two 5200 Hz low-passes with Q 0.5412 and 1.3066
    // form a fourth-order Butterworth, and the shelves cut lows and lift highs by tau.
    const BiquadCoefficients cab[] = {
        BiquadCoefficients::highPass (kRate, 90.0, sa),
        BiquadCoefficients::peaking (kRate, 450.0, -2.5, 1.0),
        BiquadCoefficients::peaking (kRate, 2400.0, 4.0, 1.1),
        BiquadCoefficients::lowPass (kRate, 5200.0, 0.5411961),
        BiquadCoefficients::lowPass (kRate, 5200.0, 1.3065630),
        BiquadCoefficients::lowShelf (kRate, 350.0, -tau, std::sin (kTwoPi * 350.0 / kRate) * sa),
        BiquadCoefficients::highShelf (kRate, 2500.0, tau, std::sin (kTwoPi * 2500.0 / kRate) * sa),
    };
    // The preamp gain is 30v + 8 = 27.5 dB, about 23.7; subtracting tanh(beta) keeps silence at
    // zero despite the 0.1625 bias.
    const double G1 = std::pow (10.0, (30.0 * v + 8.0) / 20.0), beta = 0.25 * v;
    // Both constants use 4·rate because two 2x oversampling stages run the nonlinear part at 192
    // kHz; R is a 10 Hz DC blocker pole and c6500 a one-pole low-pass.
    const double R = 1.0 - kTwoPi * 10.0 / (4.0 * kRate), c6500 = 1.0 - std::exp (-kTwoPi * 6500.0 / (4.0 * kRate));
    // The output level drops by 0.55 of the preamp gain plus 2 dB: −13.125 dB here.
    const double level = std::pow (10.0, (2.0 - 0.55 * (30.0 * v + 8.0)) / 20.0);

    juce::dsp::Oversampling<float> os (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);
    os.initProcessing (256);
    os.reset();
    BiquadState pre[2][2], cabState[2][7];
    float zPrev[2] = {}, yPrev[2] = {}, q[2] = {};
    juce::AudioBuffer<float> work (2, 256);
    for (int start = 0; start < 2400; start += 256)
    {
        const int n = std::min (256, 2400 - start);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // This is the same 6 ms, 288-sample delay the vibrato gives at zero depth.
                const int src = start + i - 288; // 6 ms
                const float in = src >= 0 ? x[(size_t) ch][(size_t) src] : 0.0f;
                work.setSample (ch, i, pre[ch][1].process (peak, pre[ch][0].process (hp, in)));
            }
        juce::dsp::AudioBlock<float> block (work.getArrayOfWritePointers(), 2, (size_t) n);
        auto up = os.processSamplesUp (block);
        for (int ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < up.getNumSamples(); ++i)
            {
                // Filter states are floats as in the mode: near-unity poles amplify rounding differences.
                const float z = (float) (std::tanh (G1 * up.getSample (ch, (int) i) + beta) - std::tanh (beta));
                const float yy = (float) R * (z + yPrev[ch] - zPrev[ch]);
                zPrev[ch] = z, yPrev[ch] = yy;
                q[ch] += (float) c6500 * (yy - q[ch]);
                // The second stage saturates the low-passed signal with gain 4.5v + 1.5 = 4.425.
                up.setSample (ch, (int) i, (float) std::tanh ((double) q[ch] * (4.5 * v + 1.5)));
            }
        os.processSamplesDown (block);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                // The level is applied after downsampling and before the cabinet.
                float s = (float) (work.getSample (ch, i) * level);
                for (int st = 0; st < 7; ++st)
                    s = cabState[ch][st].process (cab[st], s);
                // The 10 Hz blocker at 4x (a pole 3e-4 from 1) turns float rounding into ~2e-5 of drift.
                ASSERT_NEAR (y[(size_t) ch][(size_t) (start + i)], s, 1.0e-4) << ch << " " << start + i;
            }
    }
    double energy = 0.0;
    for (float s : y[0])
        energy += s * s;
    // A nonzero energy shows the match above did not pass on a silent output.
    EXPECT_GT (energy, 1.0);
}

TEST (LeadMode, SpaceZeroKeepsEchoAndReverbOutOfTheOutput)
{
    const auto x = guitarSignal (2, 30000, 0.2f);
    auto runAt = [&x] (float space, double bpm) {
        LeadRig rig;
        rig.settings.lead.leadSpace = space;
        rig.settings.lead.hostBpm = bpm;
        return rig.run (x);
    };
    // At space 0 the tempo must not change anything, since the echo is fully out of the output.
    EXPECT_EQ (runAt (0.0f, 120.0), runAt (0.0f, 60.0));
    EXPECT_NE (runAt (40.0f, 120.0), runAt (40.0f, 60.0));
    // With space, a tempo of 0 must sound the same as 120, in line with delayForTempo.
    EXPECT_EQ (runAt (40.0f, 0.0), runAt (40.0f, 120.0)); // no tempo counts as 120
}

TEST (LeadMode, ReverbIsWetOnlyFromItsFirstSample)
{
    // The reverb's tail starts after its shortest comb (about 25 ms) and the echo after 375 ms: until then a
    // fresh Lead with space sounds exactly like one without, so no dry send leaks through the reverb.
    const auto x = guitarSignal (2, 1024, 0.2f);
    LeadRig dry, spacious;
    dry.settings.lead.leadSpace = 0.0f;
    spacious.settings.lead.leadSpace = 100.0f;
    // 1024 samples is about 21 ms, shorter than both the first reverb tail and the echo.
    const auto expected = dry.run (x), y = spacious.run (x);
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < x[0].size(); ++i)
            ASSERT_EQ (y[ch][i], expected[ch][i]) << ch << " " << i;
    // A clearly nonzero sample keeps the equality check from passing on silence.
    EXPECT_GT (std::abs (expected[0][600]), 0.01f);
}

TEST (LeadMode, ClearStartsFromSilenceAndDefaultsStayBounded)
{
    LeadRig rig;
    const auto out = rig.run (guitarSignal (2, 4000, 0.5f));
    for (const auto& ch : out)
        for (float v : ch)
            ASSERT_TRUE (std::isfinite (v) && std::abs (v) < 4.0f);
    EXPECT_FALSE (rig.lead.isClean());

    // After clearing, silence in must give exact zeros out, so no delay line or filter keeps
    // energy.
    rig.lead.clearIfDirty();
    const auto silent = rig.run (Signal (2, std::vector<float> (4000, 0.0f)));
    for (const auto& ch : silent)
        for (float v : ch)
            ASSERT_EQ (v, 0.0f);
}

TEST (LeadMode, OddCallsDoNothing)
{
    LeadRig rig (2, 64);
    juce::AudioBuffer<float> in (2, 64), wide (3, 64), none (0, 64), big (2, 128);
    in.clear();
    wide.clear();
    big.clear();
    wide.setSample (0, 0, 5.0f);
    big.setSample (0, 0, 5.0f);
    // Each of these calls is out of range: more outputs than prepared, a longer block than
    // prepared, or no input or no output channels. The 5.0 markers show that the buffers stay
    // untouched, and the mode stays clean.
    rig.lead.processBlock ({ 24, in, wide, 64, kRate }, rig.settings);  // more outputs than prepared
    rig.lead.processBlock ({ 24, big, big, 128, kRate }, rig.settings); // longer than prepared
    rig.lead.processBlock ({ 24, none, in, 64, kRate }, rig.settings);
    rig.lead.processBlock ({ 24, in, none, 64, kRate }, rig.settings);
    EXPECT_EQ (wide.getSample (0, 0), 5.0f);
    EXPECT_EQ (big.getSample (0, 0), 5.0f);
    EXPECT_TRUE (rig.lead.isClean());

    LeadMode unprepared;
    // An unprepared mode must also leave its output alone.
    unprepared.processBlock ({ 24, in, wide, 64, kRate }, rig.settings);
    EXPECT_EQ (wide.getSample (0, 0), 5.0f);
}

TEST (LeadMode, FastTanhStaysWithinAFewUlps)
{
    // The 4e-7 relative bound is about three float ulps; the 1e-30 floor covers steps that land
    // next to zero.
    for (float x = -20.0f; x <= 20.0f; x += 0.00123f)
        ASSERT_NEAR (fastTanh (x), std::tanh ((double) x), 4.0e-7 * std::abs (std::tanh ((double) x)) + 1.0e-30) << x;
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    // Large and infinite inputs must saturate to exactly ±1.
    EXPECT_EQ (fastTanh (100.0f), 1.0f);
    EXPECT_EQ (fastTanh (-100.0f), -1.0f);
    EXPECT_EQ (fastTanh (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
}

} // namespace tinplate
