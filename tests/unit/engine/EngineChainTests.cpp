#include <gtest/gtest.h>

#include "engine/BlendEngine.h"
#include "engine/ModeTrim.h"
#include "engine/dsp/FastTanh.h"
#include "engine/dsp/HeatShaper.h"
#include "engine/dsp/FastTanh.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
using namespace tinplate;

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kCopyMode = 0; // no family: the mode stage is a plain copy

/** Chain settings with every optional stage off: out = tanh(DC-blocked input). */
EngineSettings neutral()
{
    EngineSettings s;
    s.chain.fxHiCut = 20000.0f;
    s.chain.clipCeilingDb = 0.0f;
    return s;
}

/** Largest |sample| by a plain scan (JUCE's vectorised magnitude can report a stray denormal). */
float peakOf (const juce::AudioBuffer<float>& buffer, int channel)
{
    float peak = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        peak = std::max (peak, std::abs (buffer.getSample (channel, i)));
    return peak;
}

juce::AudioBuffer<float> makeInput (int channels, int n, float amplitude = 0.5f, int seed = 7)
{
    juce::AudioBuffer<float> b (channels, n);
    juce::Random random (seed);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < n; ++i)
            b.setSample (
                ch, i,
                amplitude * (std::sin (0.03f * (float) i + (float) ch) * 0.7f + 0.3f * (random.nextFloat() * 2 - 1)));
    return b;
}

struct EngineFixture : ::testing::Test
{
    BlendEngine engine;
    void SetUp() override { engine.prepare (2, kBlock, kRate, neutral()); }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, const EngineSettings& s, int mode = kCopyMode)
    {
        juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
        engine.process (mode, input, out, kRate, s);
        return out;
    }
};

/** Independent model of the DC blocker: y = x - x1 + p y1 with p = exp(-2 pi 8 / fs). */
std::vector<float> dcBlocked (const float* x, int n, float& x1, float& y1)
{
    const float p = (float) std::exp (-8.0 * 2.0 * M_PI / kRate);
    std::vector<float> y ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        y[(size_t) i] = x[i] - x1 + p * y1;
        x1 = x[i];
        y1 = y[(size_t) i];
    }
    return y;
}
} // namespace

TEST_F (EngineFixture, NeutralChainIsTheClippedDcBlockedSignal)
{
    const auto input = makeInput (2, kBlock);
    // Low cut at 20 or 21 Hz and high cut at 20 kHz are no filters at all.
    for (const float lowCut : { 20.0f, 21.0f })
    {
        SetUp();
        auto s = neutral();
        s.chain.fxLowCut = lowCut;
        const auto out = run (input, s);
        for (int ch = 0; ch < 2; ++ch)
        {
            float x1 = 0, y1 = 0;
            const auto y = dcBlocked (input.getReadPointer (ch), kBlock, x1, y1);
            for (int i : { 0, 1, 17, 200, kBlock - 1 })
                EXPECT_NEAR (out.getSample (ch, i), std::tanh (y[(size_t) i]), 2e-6f)
                    << "low cut " << lowCut << " i " << i;
        }
    }
}

TEST_F (EngineFixture, ClipIsFastTanhBitForBitOverQuietLoudAndMixedStretches)
{
    // The clip runs four samples at a time and computes only the branch of fastTanh that some sample needs:
    // quiet stretches (all below 0.25), loud ones (all above) and stretches that alternate must all give
    // exactly the scalar function's bits, the sign of zero included.
    juce::AudioBuffer<float> input (2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
        {
            const float loud = (i / 8) % 2 ? 0.9f : -0.9f, quiet = 0.05f * std::sin (0.1f * (float) i + (float) ch);
            const int stretch = i / 64;
            const float x = stretch == 0   ? quiet
                            : stretch == 1 ? loud
                            : stretch == 2 ? (i % 2 ? loud : quiet)
                                           : (i % 5 == 0 ? -0.0f : quiet + 0.3f * loud);
            input.setSample (ch, i, x);
        }
    const auto s = neutral();
    const auto out = run (input, s);

    const float trim = modeTrimGain (kCopyMode, s), pole = (float) std::exp (-8.0 * (2.0 * M_PI / kRate));
    for (int ch = 0; ch < 2; ++ch)
    {
        float x1 = 0.0f, y1 = 0.0f;
        for (int i = 0; i < kBlock; ++i)
        {
            const float wet = trim * input.getSample (ch, i);
            const float y = wet - x1 + pole * y1;
            x1 = wet;
            y1 = y;
            const float mixed = 1.0f * 1.0f * y + ((1.0f - 1.0f) * 1.0f + (1.0f - 1.0f)) * input.getSample (ch, i);
            const float expected = 1.0f * fastTanh (mixed * 1.0f);
            uint32_t got, want;
            const float actual = out.getSample (ch, i);
            std::memcpy (&got, &actual, sizeof (got));
            std::memcpy (&want, &expected, sizeof (want));
            ASSERT_EQ (got, want) << "channel " << ch << ", sample " << i;
        }
    }
}

TEST_F (EngineFixture, MorphZeroGivesTheCeilingClippedDrySignalTimesVolume)
{
    const auto input = makeInput (2, kBlock, 0.9f);
    auto s = neutral();
    s.chain.morph = 0.0f;
    s.chain.clipCeilingDb = -6.0f;
    s.chain.outputVolDb = 3.0f;
    s.chain.heat = 80.0f; // the wet path is busy but unheard
    s.chain.fxLowCut = 500.0f;
    const float c = std::pow (10.0f, -6.0f / 20.0f), v = std::pow (10.0f, 3.0f / 20.0f);
    const auto out = run (input, s);
    for (int i = 0; i < kBlock; i += 37)
        EXPECT_NEAR (out.getSample (1, i), c * v * std::tanh (input.getSample (1, i) / c), 1e-6f);
}

TEST (EngineChain, HighCutAboveNyquistOfALowSampleRateCutsNothing)
{
    // At 32 kHz an 18 kHz corner lies above Nyquist: the output is that of no high cut at all.
    constexpr double rate = 32000.0;
    const auto input = makeInput (2, kBlock);
    BlendEngine withCut, withoutCut;
    withCut.prepare (2, kBlock, rate, neutral());
    withoutCut.prepare (2, kBlock, rate, neutral());
    auto s = neutral();
    s.chain.fxHiCut = 18000.0f;
    juce::AudioBuffer<float> a (2, kBlock), b (2, kBlock);
    for (int call = 0; call < 20; ++call)
    {
        withCut.process (kCopyMode, input, a, rate, s);
        withoutCut.process (kCopyMode, input, b, rate, neutral());
    }
    for (int i = 0; i < kBlock; i += 17)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
}

TEST_F (EngineFixture, VolumeAtMinusSixtyIsSilenceAndHeatKeepsSilenceSilent)
{
    auto s = neutral();
    s.chain.outputVolDb = -60.0f;
    const auto loud = run (makeInput (2, kBlock), s);
    EXPECT_EQ (peakOf (loud, 0), 0.0f);

    // A fresh engine: the DC blocker of the one above still rings.
    BlendEngine fresh;
    fresh.prepare (2, kBlock, kRate, neutral());
    s = neutral();
    s.chain.heat = 100.0f;
    juce::AudioBuffer<float> silence (2, kBlock), out (2, kBlock);
    silence.clear();
    fresh.process (kCopyMode, silence, out, kRate, s);
    EXPECT_EQ (peakOf (out, 0), 0.0f);
    EXPECT_EQ (peakOf (out, 1), 0.0f);
}

TEST_F (EngineFixture, SilentInputAfterLoudAudioLeavesNoStaleDrySignal)
{
    // Dry-only output, so any leftover in the dry copy is heard directly.
    auto s = neutral();
    s.chain.morph = 0.0f;
    run (makeInput (2, kBlock, 0.9f), s);

    juce::AudioBuffer<float> shortSilence (2, 64), longSilence (2, kBlock);
    shortSilence.clear();
    longSilence.clear();
    run (shortSilence, s);
    const auto out = run (longSilence, s);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ (peakOf (out, ch), 0.0f) << "channel " << ch;
}

TEST_F (EngineFixture, DynamicsWeightsTheWetSignalByTheEnvelope)
{
    auto s = neutral();
    s.chain.fxLowCut = 2000.0f; // makes wet clearly differ from dry
    s.chain.dynamics = -100.0f;
    // A square wave of constant magnitude drives the envelope target to 1 on every sample; after a
    // second the envelope sits at 1, so S = 0 and only the dry signal is heard.
    juce::AudioBuffer<float> loud (2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            loud.setSample (ch, i, (i / 40) % 2 ? 0.6f : -0.6f);
    for (int b = 0; b < 200; ++b)
        run (loud, s);
    const auto out = run (loud, s);
    for (int i = 0; i < kBlock; i += 31)
        EXPECT_NEAR (out.getSample (0, i), std::tanh (loud.getSample (0, i)), 1e-5f);

    // Below 0.1 % the weighting is off: identical to dynamics 0.
    BlendEngine a, b;
    a.prepare (2, kBlock, kRate, neutral());
    b.prepare (2, kBlock, kRate, neutral());
    auto tiny = neutral(), zero = neutral();
    tiny.chain.dynamics = 0.05f;
    const auto input = makeInput (2, kBlock);
    juce::AudioBuffer<float> outA (2, kBlock), outB (2, kBlock);
    a.process (kCopyMode, input, outA, kRate, tiny);
    b.process (kCopyMode, input, outB, kRate, zero);
    for (int i = 0; i < kBlock; ++i)
        ASSERT_EQ (outA.getSample (0, i), outB.getSample (0, i));
}

TEST_F (EngineFixture, MorphRampsLinearlyOver128SamplesAndIgnoresTinyMoves)
{
    const auto input = makeInput (1, kBlock);
    BlendEngine mono;
    mono.prepare (1, kBlock, kRate, neutral());
    juce::AudioBuffer<float> out (1, kBlock);
    auto s = neutral();
    s.chain.morph = 0.0f;
    mono.process (kCopyMode, input, out, kRate, s);

    // Track the DC blocker across both calls to model the wet signal independently.
    float x1 = 0, y1 = 0;
    dcBlocked (input.getReadPointer (0), kBlock, x1, y1);
    const auto y = dcBlocked (input.getReadPointer (0), kBlock, x1, y1);

    s.chain.morph = 100.0f;
    mono.process (kCopyMode, input, out, kRate, s);
    for (int i : { 0, 1, 64, 127, 128, 129, 200 })
    {
        const float m = std::min (1.0f, (float) i / 128.0f);
        const float dry = input.getSample (0, i);
        EXPECT_NEAR (out.getSample (0, i), std::tanh (m * y[(size_t) i] + (1.0f - m) * dry), 2e-6f) << i;
    }

    // A move of 0.0005 is inside the dead band and not followed.
    s.chain.morph = 100.0f - 0.05f;
    const auto y2 = dcBlocked (input.getReadPointer (0), kBlock, x1, y1);
    mono.process (kCopyMode, input, out, kRate, s);
    EXPECT_NEAR (out.getSample (0, 10), std::tanh (y2[10]), 2e-6f);
}

namespace
{
/** Independent per-channel model of the chain's filter stages and shaper at morph 100, clip 0 dB, volume
    0 dB: DC blocker, low cut, heat shelves and shaper, high cut, then tanh, one sample at a time. */
struct ScalarChainModel
{
    float p = (float) std::exp (-8.0 * 2.0 * M_PI / kRate);
    bool lowCutOn, heatOn, highCutOn;
    BiquadCoefficients lowCut, heatLow, heatHigh, highCut;
    double drive = 1, bias = 0, norm = 1;
    float x1 = 0, y1 = 0;
    BiquadState lowCutState, heatLowState, heatHighState, highCutState;

    ScalarChainModel (float lowCutHz, float heat, float highCutHz)
        : lowCutOn (lowCutHz > 21.0f), heatOn (heat > 0.0f), highCutOn (highCutHz < 19999.0f)
    {
        const double q = 1.0 / std::sqrt (2.0), h = heat / 100.0;
        lowCut = BiquadCoefficients::highPass (kRate, lowCutHz, q);
        highCut = BiquadCoefficients::lowPass (kRate, highCutHz, q);
        heatLow = BiquadCoefficients::lowShelf (kRate, 250.0, 6.0 * h,
                                                std::sin (2.0 * M_PI * 250.0 / kRate) / std::sqrt (2.0));
        heatHigh = BiquadCoefficients::highShelf (kRate, 6000.0, -3.0 * h,
                                                  std::sin (2.0 * M_PI * 6000.0 / kRate) / std::sqrt (2.0));
        drive = 1.0 + 12.0 * h;
        bias = 0.4 * h;
        norm = 1.0 / (1.0 + 5.0 * h);
    }

    float process (float x)
    {
        float y = x - x1 + p * y1;
        x1 = x;
        y1 = y;
        if (lowCutOn)
            y = lowCutState.process (lowCut, y);
        if (heatOn)
        {
            y = heatHighState.process (heatHigh, heatLowState.process (heatLow, y));
            y = (float) ((std::tanh (drive * y + bias) - std::tanh (bias)) * norm);
        }
        if (highCutOn)
            y = highCutState.process (highCut, y);
        return std::tanh (y);
    }
};
} // namespace

TEST (EngineChain, FilterStagesMatchAScalarModelAcrossCallsOfAnyLength)
{
    // Which filters run decides how the channel pairs are laid out in registers, and the first and last
    // sample of each call are where a chained layout can drop state: calls of 1 to 5 and more samples in a
    // row, over mono, a pair, and a pair plus one channel. Long calls split the heat path into pieces.
    struct Case
    {
        float lowCut, heat, highCut;
    };
    const Case cases[] = { { 20, 30, 20000 }, { 150, 30, 20000 }, { 150, 30, 8000 }, { 20, 100, 3000 },
                           { 150, 0, 8000 },  { 150, 0, 20000 },  { 20, 0, 8000 },   { 20, 0, 20000 } };
    const int lengths[] = { 1, 2, 3, 64, 1, 97, 128, 5, 4, 128, 255, 512, 192 };
    int total = 0;
    for (int n : lengths)
        total += n;

    for (const auto& c : cases)
        for (int channels : { 1, 2, 3 })
        {
            const auto input = makeInput (channels, total, 0.4f, 11);
            auto s = neutral();
            s.chain.clipCeilingDb = 0.0f;
            s.chain.fxLowCut = c.lowCut;
            s.chain.heat = c.heat;
            s.chain.fxHiCut = c.highCut;
            BlendEngine engine;
            engine.prepare (channels, 512, kRate, s);
            std::vector<ScalarChainModel> models ((size_t) channels, ScalarChainModel (c.lowCut, c.heat, c.highCut));

            float worst = 0.0f;
            int start = 0;
            for (int n : lengths)
            {
                juce::AudioBuffer<float> in (channels, n), out (channels, n);
                for (int ch = 0; ch < channels; ++ch)
                    in.copyFrom (ch, 0, input, ch, start, n);
                engine.process (kCopyMode, in, out, kRate, s);
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < n; ++i)
                        worst = std::max (worst, std::abs (out.getSample (ch, i)
                                                           - models[(size_t) ch].process (in.getSample (ch, i))));
                start += n;
            }
            EXPECT_LT (worst, 1e-6f) << "low cut " << c.lowCut << ", heat " << c.heat << ", high cut " << c.highCut
                                     << ", " << channels << " channel(s)";
        }
}

TEST (EngineParts, APartedBlockSoundsExactlyLikeItsPartsCalledOneByOne)
{
    // The chain waits over the parts of a block and runs once, in segments where its settings moved: parts
    // of any length, with the heat path, the cuts, the dynamics, the volume and the mode's trim moving
    // between them (or not), must come out as the same parts called one by one.
    constexpr int mode = 18; // Soft: its trim follows the drive amount
    struct PartSettings
    {
        float heat, lowCut, highCut, dynamics, volume, amount;
    };
    const PartSettings moves[] = { { 30, 150, 8000, 0, 0, 40 },  { 30, 150, 8000, 0, 0, 60 },
                                   { 50, 20, 6000, 40, 0, 60 },  { 50, 20, 6000, 40, -6, 60 },
                                   { 0, 150, 9000, 40, -6, 70 }, { 20, 150, 20000, 0, 0, 70 },
                                   { 20, 150, 7000, -50, 0, 30 } };
    const int lengths[] = { 64, 7, 100, 3, 64, 200, 74 };
    constexpr int block = 512, blocks = 3;
    const auto input = makeInput (2, block * blocks, 0.6f, 3);

    auto settingsOf = [] (const PartSettings& m) {
        auto s = neutral();
        s.chain.heat = m.heat, s.chain.fxLowCut = m.lowCut, s.chain.fxHiCut = m.highCut;
        s.chain.dynamics = m.dynamics, s.chain.outputVolDb = m.volume;
        s.drive.drvAmount = m.amount;
        return s;
    };
    BlendEngine oneByOne, parted;
    oneByOne.prepare (2, block, kRate, neutral());
    parted.prepare (2, block, kRate, neutral());

    int differing = 0;
    for (int b = 0; b < blocks; ++b)
    {
        juce::AudioBuffer<float> in (2, block), whole (2, block), expected (2, block);
        for (int ch = 0; ch < 2; ++ch)
            in.copyFrom (ch, 0, input, ch, b * block, block);
        int start = 0, part = 0;
        for (const int n : lengths)
        {
            // The third block holds its settings for two parts in a row, so segments and joins mix.
            const auto s = settingsOf (moves[(size_t) ((b == 2 ? part / 2 : part + b) % (int) std::size (moves))]);
            juce::AudioBuffer<float> partIn (2, n), partOut (2, n);
            for (int ch = 0; ch < 2; ++ch)
                partIn.copyFrom (ch, 0, in, ch, start, n);
            oneByOne.process (mode, partIn, partOut, kRate, s);
            for (int ch = 0; ch < 2; ++ch)
                expected.copyFrom (ch, start, partOut, ch, 0, n);
            parted.processPart (mode, in, whole, start, start + n, kRate, s);
            if (b == 1 && part == 3)
                parted.finishParts(); // a wait may also end early
            start += n;
            ++part;
        }
        parted.finishParts();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < block; ++i)
                differing += expected.getSample (ch, i) != whole.getSample (ch, i) ? 1 : 0;
        EXPECT_GT (whole.getMagnitude (0, block), 0.01f);
    }
    EXPECT_EQ (differing, 0);
}

TEST (ModeTrim, ConstantAndInterpolatedTrims)
{
    EngineSettings s;
    EXPECT_FLOAT_EQ (modeTrimGain (25, s), 0.67f);
    EXPECT_FLOAT_EQ (modeTrimGain (2, s), 1.02f / std::sqrt (128.0f));
    EXPECT_FLOAT_EQ (modeTrimGain (3, s), 1.0f);
    s.math.mathOp = 8;
    EXPECT_FLOAT_EQ (modeTrimGain (4, s), 2.04f);
    s.math.mathOp = 4;
    EXPECT_FLOAT_EQ (modeTrimGain (4, s), 1.0f);

    s.drive.drvAmount = 50.0f;
    EXPECT_NEAR (modeTrimGain (18, s), std::pow (10.0f, -6.38f / 20.0f), 1e-6f);
    s.drive.drvAmount = 62.5f; // halfway between the 50 and 75 points
    EXPECT_NEAR (modeTrimGain (22, s), std::pow (10.0f, (-2.23f - 7.23f) / 2.0f / 20.0f), 1e-6f);
    s.drive.drvAmount = 150.0f; // clamped to the last point
    EXPECT_NEAR (modeTrimGain (23, s), std::pow (10.0f, -10.44f / 20.0f), 1e-6f);
    s.spectralGate.sgDistortion = 100.0f;
    EXPECT_NEAR (modeTrimGain (10, s), std::pow (10.0f, (0.75f * -20.33f + 0.49f) / 20.0f), 1e-6f);
    s.spectralGate.sgDistortion = 0.0f;
    EXPECT_NEAR (modeTrimGain (10, s), std::pow (10.0f, 0.49f / 20.0f), 1e-6f);
}

TEST (ModeTrim, FollowsOnlyWhatItsModeReads)
{
    EngineSettings s;
    TrimInputs inputs;
    EXPECT_TRUE (inputs.follow (EngineMode::soft, s));
    EXPECT_FALSE (inputs.follow (EngineMode::soft, s));
    s.spectralGate.sgDistortion = 40.0f;
    EXPECT_FALSE (inputs.follow (EngineMode::soft, s)) << "another mode's dial";
    s.drive.drvAmount = 70.0f;
    EXPECT_TRUE (inputs.follow (EngineMode::soft, s));
    EXPECT_EQ (inputs.gain (s), modeTrimGain (EngineMode::soft, s));

    EXPECT_TRUE (inputs.follow (EngineMode::spectralGate, s));
    s.spectralGate.sgDistortion = 10.0f;
    EXPECT_TRUE (inputs.follow (EngineMode::spectralGate, s));
    EXPECT_EQ (inputs.gain (s), modeTrimGain (EngineMode::spectralGate, s));

    s.math.mathOp = 3; // Divide
    EXPECT_TRUE (inputs.follow (EngineMode::math, s));
    EXPECT_EQ (inputs.gain (s), 0.51f);
    s.math.mathOp = 4; // no row
    EXPECT_TRUE (inputs.follow (EngineMode::math, s));
    EXPECT_EQ (inputs.gain (s), 1.0f);

    EXPECT_EQ (modeTrimGain (EngineMode::distortedVocoder, s), 1.02f / std::sqrt (128.0f)) << "exactly";
}

TEST (EngineLatency, PerModeAndResolution)
{
    BlendEngine engine;
    engine.prepare (2, 64, 44100.0, EngineSettings {});
    EXPECT_EQ (engine.latencySamples (1, 2), 8);
    EXPECT_EQ (engine.latencySamples (1, 7), 128);
    EXPECT_EQ (engine.latencySamples (10, 12), 4096);
    EXPECT_EQ (engine.latencySamples (11, 20), 4096);
    EXPECT_EQ (engine.latencySamples (2, 10), 0) << "the band-pass vocoder has no frame delay";
    EXPECT_EQ (engine.latencySamples (14, 7), 1103) << "ceil (0.025 x 44100)";
    EXPECT_EQ (engine.latencySamples (25, 7), 0);
}

TEST (ResolutionCrossfade, FadesOutFor5msSwitchesThenFadesIn)
{
    ResolutionCrossfade fade;
    fade.prepare (48, 48000.0); // step 1/240
    int current = 7;
    int outCalls = 0, inCalls = 0;
    float lastGain = 1.0f;
    for (int call = 0; call < 20; ++call)
    {
        const int result = fade.resolve (10, current, 3, 12, 48);
        if (result == current && fade.getPhase() == ResolutionCrossfade::Phase::fadingOut)
        {
            ++outCalls;
            EXPECT_LT (fade.ramp()[47], lastGain);
        }
        else if (result != current || fade.getPhase() != ResolutionCrossfade::Phase::idle || inCalls == 0)
        {
            ++inCalls;
        }
        current = result;
        lastGain = fade.ramp()[47];
        if (fade.isIdle() && current == 10)
            break;
    }
    EXPECT_EQ (current, 10);
    // 240 samples each way (a float step of 1/240 may need one sample more to reach the end).
    EXPECT_GE (outCalls, 5);
    EXPECT_LE (outCalls, 6);
    EXPECT_GE (inCalls, 5);
    EXPECT_LE (inCalls, 6);
    EXPECT_FALSE (fade.shouldApply() && fade.isIdle() && fade.currentGain() < 1.0f);

    // Requests outside the range are clamped; an unchanged idle request returns at once, unramped.
    EXPECT_EQ (fade.resolve (40, 12, 3, 12, 48), 12);
    EXPECT_FALSE (fade.shouldApply());
}

TEST (EngineResolution, PendingUntilTheFadeOutAndInHaveRun)
{
    BlendEngine engine;
    EngineSettings s;
    s.vocoder.resolution = 7;
    engine.prepare (2, 64, 48000.0, s);
    EXPECT_FALSE (engine.resolutionChangePending (1, 7));
    EXPECT_TRUE (engine.resolutionChangePending (1, 1)) << "1 clamps to 3, which differs from 7";
    EXPECT_FALSE (engine.resolutionChangePending (25, 1)) << "not a spectral mode";
    EXPECT_FALSE (engine.resolutionChangePending (2, 7)) << "the band-pass vocoder runs at 7 too";

    s.vocoder.resolution = 10;
    const auto input = makeInput (2, 64);
    juce::AudioBuffer<float> out (2, 64);
    int pendingCalls = 0;
    while (engine.resolutionChangePending (1, 10) && pendingCalls < 50)
    {
        engine.process (1, input, out, 48000.0, s);
        ++pendingCalls;
    }
    // 240 samples out (4 calls of 64), the switch, then 240 samples in.
    EXPECT_GE (pendingCalls, 8);
    EXPECT_LE (pendingCalls, 9);
    EXPECT_FALSE (engine.resolutionChangePending (1, 10));
}

TEST_F (EngineFixture, AModeLeftAndComeBackToStartsFromSilence)
{
    // Delay's echoes outlive its input by far, so what it still holds shows whether the engine cleared it
    // while other modes ran. The visits include runs of one family over several calls and the plain copy.
    constexpr int delayMode = 25, softMode = 18, crushMode = 30;
    const std::vector<std::vector<int>> visits {
        {}, { crushMode }, { crushMode, crushMode, crushMode }, { kCopyMode }, { softMode, crushMode, crushMode }
    };
    const auto s = neutral();
    juce::AudioBuffer<float> silence (2, kBlock);
    silence.clear();

    for (size_t v = 0; v < visits.size(); ++v)
    {
        engine.prepare (2, kBlock, kRate, s);
        for (int call = 0; call < 40; ++call)
            run (makeInput (2, kBlock, 0.8f, call), s, delayMode);
        for (int mode : visits[v])
            run (silence, s, mode);

        // The chain's own filters ring out within the first 20 calls; the echoes come later.
        float echo = 0.0f;
        for (int call = 0; call < 100; ++call)
        {
            const float peak = peakOf (run (silence, s, delayMode), 0);
            if (call >= 20)
                echo = std::max (echo, peak);
        }

        if (visits[v].empty())
            EXPECT_GT (echo, 0.05f) << "staying on the mode keeps its echoes";
        else
            EXPECT_LT (echo, 1.0e-3f) << "visit " << v;
    }
}

TEST (HeatShaper, EveryWidthComputesTheScalarFormBitForBit)
{
    // The block shaper may run wider lanes than this test's own loop; each sample must still come out as
    // the one-sample expression gives it, over block tails of every length and the loudest settings.
    juce::Random random (5);
    std::vector<float> input (1000);
    for (auto& x : input)
        x = (random.nextFloat() * 2.0f - 1.0f) * 3.0f;
    input[3] = 0.0f;
    input[4] = -0.0f;
    input[5] = 1000.0f;
    input[6] = -1000.0f;
    input[7] = 1.0e-30f;

    for (const float h : { 0.05f, 0.3f, 1.0f })
    {
        const float drive = 1.0f + 12.0f * h, bias = 0.4f * h, offset = fastTanhAbsolute (bias),
                    norm = 1.0f / (1.0f + 5.0f * h);
        for (const int n : { 1, 3, 7, 8, 9, 15, 16, 17, 63, 1000 })
        {
            // Two channels: the input, and the input from its far end.
            std::vector<float> shaped (input.begin(), input.begin() + n), second (input.rbegin(), input.rbegin() + n);
            shapeHeatBlock (shaped.data(), second.data(), n, drive, bias, offset, norm);
            for (int i = 0; i < n; ++i)
                for (const int ch : { 0, 1 })
                {
                    volatile float x = ch == 0 ? input[(size_t) i]
                                               : input[input.size() - 1 - (size_t) i]; // one at a time
                    const float expected = (fastTanhAbsolute (drive * x + bias) - offset) * norm;
                    const float got = ch == 0 ? shaped[(size_t) i] : second[(size_t) i];
                    ASSERT_EQ (std::memcmp (&expected, &got, sizeof (float)), 0)
                        << "heat " << h << ", length " << n << ", channel " << ch << ", sample " << i << ": " << got
                        << " vs " << expected;
                }
        }
    }
}
