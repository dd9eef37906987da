#include <gtest/gtest.h>

#include "engine/DryDelay.h"

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using namespace tinplate;

constexpr int kBlock = 64, kFade = 32;

/** Runs n samples of a two-channel signal (channel 1 the negative of channel 0) through the delay in
    blocks, calling setDelay before each block as delayAt says; returns channel 0 of what came out. */
std::vector<float> run (DryDelay& delay, const std::vector<float>& x, const std::function<int (int)>& delayAt)
{
    std::vector<float> out (x.size());
    juce::AudioBuffer<float> block (2, kBlock);
    for (size_t start = 0; start < x.size(); start += kBlock)
    {
        const int n = (int) std::min<size_t> (kBlock, x.size() - start);
        for (int i = 0; i < n; ++i)
        {
            block.setSample (0, i, x[start + (size_t) i]);
            block.setSample (1, i, -x[start + (size_t) i]);
        }
        delay.setDelay (delayAt ((int) start));
        delay.process (block, 0, n);
        for (int i = 0; i < n; ++i)
        {
            out[start + (size_t) i] = delay.output().getSample (0, i);
            EXPECT_EQ (delay.output().getSample (1, i), -out[start + (size_t) i]) << "channels keep their own line";
        }
    }
    return out;
}

std::vector<float> ramp (int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.001f * (float) (i + 1);
    return x;
}
} // namespace

TEST (DryDelay, HoldsTheSignalBackByExactlyTheDelayUpToItsLongest)
{
    for (int delaySamples : { 0, 1, 63, 64, 65, 500 })
    {
        DryDelay delay;
        delay.prepare (2, kBlock, 500, kFade);
        const auto x = ramp (1200);
        const auto y = run (delay, x, [&] (int) { return delaySamples; });
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ (y[i], i >= (size_t) delaySamples ? x[i - (size_t) delaySamples] : 0.0f)
                << delaySamples << " at " << i;
        EXPECT_EQ (delay.passesInput(), delaySamples == 0);
    }

    DryDelay delay;
    delay.prepare (2, kBlock, 100, kFade);
    delay.setDelay (5000);
    EXPECT_EQ (delay.delay(), 100) << "held to the longest it was prepared for";
}

TEST (DryDelay, ReachesANewDelayThroughACrossfadeThatNeverJumps)
{
    // On a slow ramp each read position moves by 0.001 per sample: a jump of 300 samples would be a step
    // of 0.3, while the crossfade blends the two positions over kFade samples.
    DryDelay delay;
    delay.prepare (2, kBlock, 400, kFade);
    const auto x = ramp (2000);
    const auto y = run (delay, x, [] (int start) { return start < 640 ? 0 : (start < 1280 ? 300 : 10); });

    float largestStep = 0.0f;
    for (size_t i = 1; i < y.size(); ++i)
        largestStep = std::max (largestStep, std::abs (y[i] - y[i - 1]));
    EXPECT_LT (largestStep, 0.3f / kFade + 0.0015f);

    // Before the change, while it fades and once it has.
    EXPECT_EQ (y[639], x[639]);
    const float g = 16.0f / kFade; // the 16th sample of the fade
    EXPECT_NEAR (y[640 + 15], (1.0f - g) * x[640 + 15] + g * x[640 + 15 - 300], 1.0e-6f);
    EXPECT_EQ (y[640 + kFade], x[640 + kFade - 300]);
    EXPECT_EQ (y[1999], x[1999 - 10]);
}

TEST (DryDelay, APastKeptWhilePassingIsWhatALaterDelayReads)
{
    // A line that passes is handed the engine's checked copy instead of the input; a delay asked for later must
    // read it exactly as if the line had checked and written the input itself. Only the channels given count.
    DryDelay kept, written;
    kept.prepare (2, kBlock, 400, kFade);
    written.prepare (2, kBlock, 400, kFade);
    const auto x = ramp (640);
    juce::AudioBuffer<float> block (2, kBlock);
    for (int start = 0; start < 640; start += kBlock)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            block.setSample (0, i, x[(size_t) (start + i)]);
            block.setSample (1, i, 1.0f);
        }
        kept.keepPast (block, 1, 0, kBlock);
        block.clear (1, 0, kBlock);
        written.process (block, 0, kBlock);
    }

    kept.setDelay (300);
    written.setDelay (300);
    block.clear();
    for (int start = 640; start < 1280; start += kBlock)
    {
        kept.process (block, 0, kBlock);
        written.process (block, 0, kBlock);
        for (int i = 0; i < kBlock; ++i)
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (kept.output().getSample (ch, i), written.output().getSample (ch, i)) << start + i;
        if (start == 640)
        {
            for (int i = kFade; i < kBlock; ++i)
                ASSERT_EQ (written.output().getSample (0, i), x[(size_t) (640 + i - 300)]) << i;
        }
    }
}

TEST (DryDelay, AChangeAskedForWhileOneRunsWaitsForItToEnd)
{
    DryDelay delay;
    delay.prepare (2, 8, 400, kFade); // blocks of 8: the second request comes mid-fade
    juce::AudioBuffer<float> block (2, 8);
    block.clear();
    delay.process (block, 0, 8);
    delay.setDelay (100);
    delay.process (block, 0, 8);
    EXPECT_TRUE (delay.isChanging());
    delay.setDelay (200);
    for (int k = 0; k < 3; ++k)
        delay.process (block, 0, 8);
    EXPECT_FALSE (delay.isChanging());
    EXPECT_EQ (delay.delay(), 100);
    delay.process (block, 0, 8);
    EXPECT_TRUE (delay.isChanging()) << "then the next change begins";
    for (int k = 0; k < 4; ++k)
        delay.process (block, 0, 8);
    EXPECT_EQ (delay.delay(), 200);
}

TEST (DryDelay, WritesOnlyTrustedSamplesAndSilenceForABufferFlaggedSilent)
{
    DryDelay delay;
    delay.prepare (2, kBlock, 100, kFade);
    delay.setDelay (2);
    juce::AudioBuffer<float> block (2, 8);
    const float given[] = { std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            1.0e-40f,
                            5000.0f,
                            -5000.0f,
                            0.25f,
                            0.0f,
                            0.0f };
    const float trusted[] = { 0.0f, 0.0f, 0.0f, 1000.0f, -1000.0f, 0.25f, 0.0f, 0.0f };
    for (int i = 0; i < 8; ++i)
        for (int ch = 0; ch < 2; ++ch)
            block.setSample (ch, i, given[i]);
    delay.process (block, 0, 8);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ (delay.output().getSample (1, i), trusted[i - 2]) << i;

    // A buffer flagged silent writes silence.
    block.clear();
    delay.process (block, 0, 8);
    EXPECT_EQ (delay.output().getSample (0, 0), trusted[6]);
    EXPECT_EQ (delay.output().getSample (0, 1), trusted[7]);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ (delay.output().getSample (0, i), 0.0f) << i;
}
