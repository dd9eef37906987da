/*
 * Tests the standalone audition chain. AuditionTransport plays a loaded source or second buffer
 * dry straight into the output block, or, in processed mode, fills a work buffer for the engine
 * and counts samples. Tests cover loop, stop, rewind and lock behaviour using ramps whose values
 * name their own positions. The processor tests run it behind the standalone wrapper with the
 * effect. TourLeveller's gain recursion is checked by hand. CaptureBuffer and CaptureTapSlot are
 * checked for which transport samples they keep and for never writing after removal.
 */
#include <gtest/gtest.h>

#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "standalone/AuditionTransport.h"
#include "standalone/CaptureTap.h"
#include "standalone/TourLeveller.h"
#include "support/StandaloneApp.h"
#include "support/StandaloneWrapper.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using namespace tinplate;
using Transport = AuditionTransport;

/** A mono ramp 1, 2, 3 ... so every sample says where it came from. */
juce::AudioBuffer<float> ramp (int length, float offset = 0.0f)
{
    juce::AudioBuffer<float> b (1, length);
    for (int i = 0; i < length; ++i)
        b.setSample (0, i, offset + (float) (i + 1));
    return b;
}

// Copies one channel into a vector so whole blocks compare with EXPECT_EQ.
std::vector<float> channel (const juce::AudioBuffer<float>& b, int ch)
{
    return { b.getReadPointer (ch), b.getReadPointer (ch) + b.getNumSamples() };
}

/** A transport over a 6-sample ramp that plays once, without looping. */
void playOnce (Transport& t, int mode)
{
    // No prepare call here: the tests that use this helper render without it.
    t.loadSource (ramp (6));
    t.setLooping (false);
    t.setMode (mode);
}

juce::AudioBuffer<float> block (int n, float fill = 9.0f)
{
    juce::AudioBuffer<float> b (2, n);
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (b.getWritePointer (ch), fill, n);
    return b;
}
} // namespace

TEST (AuditionTransport, DryModesPlayTheirOwnBufferAndLoopAcrossTheEnd)
{
    Transport t;
    t.prepare (2, 4);
    // Source is 1..6 and second is 101..103, so each output value tells which buffer and position
    // it came from.
    t.loadSource (ramp (6));
    t.loadSecond (ramp (3, 100.0f));

    struct Case
    {
        int mode;
        std::vector<std::vector<float>> blocks;
        bool sourceLevel;
    };
    // Four-sample blocks over six samples wrap mid-block (5, 6, 1, 2); the three-sample second
    // buffer wraps inside every block. sourceLevel picks which of the two level fields should
    // carry the block's peak.
    const Case cases[] = {
        { Transport::sourceDry, { { 1, 2, 3, 4 }, { 5, 6, 1, 2 }, { 3, 4, 5, 6 } }, true },
        { Transport::secondDry, { { 101, 102, 103, 101 }, { 102, 103, 101, 102 } }, false },
    };
    for (const auto& c : cases)
    {
        // Passing through stopped makes each case start from position 0.
        t.setMode (Transport::stopped);
        t.setMode (c.mode);
        for (const auto& expected : c.blocks)
        {
            auto out = block (4);
            const auto r = t.render (out);
            // Dry modes write the output themselves and never ask for the engine.
            EXPECT_FALSE (r.runEngine);
            EXPECT_EQ (channel (out, 0), expected) << "mode " << c.mode;
            EXPECT_EQ (channel (out, 1), expected) << "mono source feeds every output channel";
            const float peak = *std::max_element (expected.begin(), expected.end());
            EXPECT_EQ (r.inputLevel, c.sourceLevel ? peak : 0.0f);
            EXPECT_EQ (r.secondInputLevel, c.sourceLevel ? 0.0f : peak);
        }
    }
}

TEST (AuditionTransport, DryPlaybackWithoutLoopClearsTheRestAndStops)
{
    Transport t;
    playOnce (t, Transport::sourceDry);
    auto first = block (4);
    t.render (first);
    auto last = block (4);
    const auto r = t.render (last);
    // The second block holds the last two ramp values and zeros in place of the 9s, after which
    // the transport stops and rewinds.
    EXPECT_EQ (channel (last, 0), (std::vector<float> { 5, 6, 0, 0 }));
    EXPECT_EQ (r.inputLevel, 0.0f);
    EXPECT_EQ (t.getMode(), Transport::stopped);
    EXPECT_EQ (t.getPosition(), 0);
}

TEST (AuditionTransport, ProcessedModeFillsTheWorkBufferAndCountsSamples)
{
    Transport t;
    t.prepare (2, 4);
    t.loadSource (ramp (6));
    t.setMode (Transport::processed);

    auto out = block (4);
    auto r = t.render (out);
    ASSERT_TRUE (r.runEngine);
    // Processed mode leaves the output alone and copies the mono ramp to every channel of the work
    // buffer.
    EXPECT_EQ (channel (t.workBuffer(), 1), (std::vector<float> { 1, 2, 3, 4 }));
    // blockStartCounter is the sample counter at the start of the block: 0, then 4.
    EXPECT_EQ (r.blockStartCounter, 0);
    EXPECT_EQ (r.inputLevel, 4.0f);

    r = t.render (out);
    EXPECT_EQ (channel (t.workBuffer(), 0), (std::vector<float> { 5, 6, 1, 2 }));
    EXPECT_EQ (r.blockStartCounter, 4);
    // Position wraps (8 − 6 = 2) while the sample counter keeps counting through the loop to 8.
    EXPECT_EQ (t.getPosition(), 2);
    EXPECT_EQ (t.getSampleCounter(), 8);
}

TEST (AuditionTransport, ProcessedModeWithoutLoopPadsThenStopsAtPositionZero)
{
    Transport t;
    playOnce (t, Transport::processed);
    auto out = block (4);
    t.render (out);
    ASSERT_TRUE (t.render (out).runEngine);
    // The last block still runs the engine on zero padding, and position rests at the end (6).
    EXPECT_EQ (channel (t.workBuffer(), 0), (std::vector<float> { 5, 6, 0, 0 }));
    EXPECT_EQ (t.getPosition(), 6);

    out = block (4);
    // Only on the next block does it stop, zero position and counter, and clear the output.
    const auto r = t.render (out);
    EXPECT_FALSE (r.runEngine);
    EXPECT_EQ (t.getMode(), Transport::stopped);
    EXPECT_EQ (t.getPosition(), 0);
    EXPECT_EQ (t.getSampleCounter(), 0);
    EXPECT_EQ (out.getMagnitude (0, 4), 0.0f);
}

TEST (AuditionTransport, SilenceWhenStoppedEmptyOrBeingReplaced)
{
    Transport t;
    t.setMode (Transport::processed);
    auto out = block (4);
    // Processed mode with no source loaded gives silence and no engine run.
    EXPECT_FALSE (t.render (out).runEngine) << "nothing loaded";
    EXPECT_EQ (out.getMagnitude (0, 4), 0.0f);

    t.loadSource (ramp (6));
    {
        // Holding the buffer lock stands for a loader mid-swap: render must not wait, and the
        // block is silent and not counted.
        const juce::SpinLock::ScopedLockType loaderHoldsTheLock (t.bufferLock());
        out = block (4);
        EXPECT_FALSE (t.render (out).runEngine);
        EXPECT_EQ (out.getMagnitude (0, 4), 0.0f);
        EXPECT_EQ (t.getSampleCounter(), 0) << "a blocked block does not advance the transport";
    }
    EXPECT_TRUE (t.render (out).runEngine);

    t.setMode (Transport::stopped);
    out = block (4);
    EXPECT_FALSE (t.render (out).runEngine);
    EXPECT_EQ (out.getMagnitude (0, 4), 0.0f);
}

TEST (AuditionTransport, ModeChangesAndLoadsRewind)
{
    Transport t;
    t.loadSource (ramp (10));
    t.setMode (Transport::processed);
    auto out = block (4);
    t.render (out);
    t.setMode (Transport::processed); // same mode: keeps its place
    EXPECT_EQ (t.getPosition(), 4);
    // A different mode rewinds both position and sample counter.
    t.setMode (Transport::sourceDry);
    EXPECT_EQ (t.getPosition(), 0);
    EXPECT_EQ (t.getSampleCounter(), 0);
    t.render (out);
    // A new source rewinds too, and its length replaces the old one.
    t.loadSource (ramp (8));
    EXPECT_EQ (t.getPosition(), 0);
    EXPECT_EQ (t.sourceLength(), 8);
}

TEST (AuditionProcessor, PlaysTheSourceThroughTheEffectAndPublishesLevels)
{
    // The wrapper's scope makes the processor build as the standalone, and attachStandalone
    // returns its audition stage.
    const test::ScopedStandaloneWrapper standalone;
    FerruleAudioProcessor p;
    auto& stage = test::attachStandalone (p);
    EXPECT_EQ (p.getBusCount (true), 0) << "the standalone plays its file, not a device input";
    p.prepareToPlay (48000.0, 256);

    juce::AudioBuffer<float> sine (2, 48000);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, i, 0.5f * std::sin (0.03f * (float) i));
    stage.loadSource (sine, 48000.0);
    EXPECT_EQ (stage.sourceLength(), 48000);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> out (2, 256);
    p.processBlock (out, midi);
    // Stopped transport: silent output and zero input level.
    EXPECT_EQ (out.getMagnitude (0, 256), 0.0f) << "stopped";
    EXPECT_EQ (p.getInputLevel(), 0.0f);

    stage.setTransportMode (AuditionTransport::processed);
    for (int i = 0; i < 20; ++i)
        p.processBlock (out, midi);
    EXPECT_NEAR (p.getInputLevel(), 0.5f, 0.01f);
    EXPECT_GT (p.getOutputLevel(), 0.01f);
    // Twenty blocks of 256 give a counter of 5120.
    EXPECT_EQ (stage.transport().getSampleCounter(), 20 * 256);

    // Switching mode rewinds, so this block equals the file's first 256 samples.
    stage.setTransportMode (AuditionTransport::sourceDry);
    p.processBlock (out, midi);
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (out.getSample (1, i), sine.getSample (1, i)) << "dry playback is the file itself";
}

TEST (TourLeveller, FirstSamplesMatchTheHandComputedRecursion)
{
    // fs = 100: attack exp(-1), release exp(-1/40), gain down exp(-1/25), gain up exp(-1/150),
    // limiter release exp(-1/15).
    TourLeveller leveller;
    leveller.setOn (true);
    juce::AudioBuffer<float> b (2, 2);
    b.setSample (0, 0, 0.1f);
    b.setSample (1, 0, -0.2f);
    b.setSample (0, 1, 0.9f);
    b.setSample (1, 1, 0.0f);
    // At fs = 100 the coefficients have the round time constants listed above.
    leveller.process (b, 100.0);

    const double a = std::exp (-1.0), g2 = std::exp (-1.0 / 150.0), g1 = std::exp (-1.0 / 25.0);
    const double q = std::exp (-1.0 / 15.0);
    // Frame 0: m = 0.2, envelope rises to 0.2(1 - a); target 0.8 / that clamps at 6; gain rises.
    double env = 0.2 * (1.0 - a);
    // Gain starts at 1 and rises toward 6: 1 + 5 × 0.00664 ≈ 1.0332.
    double gain = 1.0 + (6.0 - 1.0) * (1.0 - g2);
    // 1.3335 is a fixed boost before the 0.891 ceiling; here p ≈ 0.276, so the limiter stays at 1.
    double p = gain * 0.2 * 1.3335;
    double limiter = p > 0.891 ? 0.891 / p : 1.0;
    EXPECT_NEAR (b.getSample (0, 0), 0.1 * gain * 1.3335 * limiter, 1e-5);
    EXPECT_NEAR (b.getSample (1, 0), -0.2 * gain * 1.3335 * limiter, 1e-5);

    // Frame 1: m = 0.9 lifts the envelope; the target stays 6 while env < 0.8 / 6.
    env += (0.9 - env) * (1.0 - a);
    // env ≈ 0.126 + 0.774 × 0.632 ≈ 0.615, above 0.8 / 6, so the target falls to 0.8 / 0.615 ≈
    // 1.30; 0.02 floors the envelope.
    const double target = std::clamp (0.8 / std::max (env, 0.02), 1.0, 6.0);
    // Target 1.30 is above gain 1.033, so it rises with g2 to about 1.035.
    gain += (target - gain) * (1.0 - (target < gain ? g1 : g2));
    p = gain * 0.9 * 1.3335;
    const double wanted = p > 0.891 ? 0.891 / p : 1.0;
    // p ≈ 1.035 × 0.9 × 1.3335 ≈ 1.242 gives wanted ≈ 0.717, below 1, so the limiter drops at
    // once; it rises only through q.
    limiter = wanted >= limiter ? limiter + (wanted - limiter) * (1.0 - q) : wanted;
    EXPECT_NEAR (leveller.envelope(), env, 1e-6);
    EXPECT_NEAR (leveller.smoothedGain(), gain, 1e-5);
    EXPECT_NEAR (leveller.limiterGain(), limiter, 1e-5);
    // The output is clamped to ±1 after the gains.
    EXPECT_NEAR (b.getSample (0, 1), std::clamp (0.9 * gain * 1.3335 * limiter, -1.0, 1.0), 1e-5);
}

TEST (TourLeveller, OffLeavesAudioAloneAndRestartsFromUnityGain)
{
    TourLeveller leveller;
    auto b = block (64, 0.05f);
    // Off by default: audio passes unchanged.
    leveller.process (b, 48000.0);
    EXPECT_EQ (b.getSample (0, 63), 0.05f);

    leveller.setOn (true);
    // Four seconds at level 0.05 aim at 0.8 / 0.05 = 16, clamped to 6.
    for (int i = 0; i < 400; ++i)
    {
        auto quiet = block (480, 0.05f);
        leveller.process (quiet, 48000.0);
    }
    EXPECT_GT (leveller.smoothedGain(), 5.0f) << "a quiet tour step is lifted";

    auto loud = block (4800, 1.0f);
    leveller.process (loud, 48000.0);
    // The limiter drops at once and recovers slowly, so even the boosted onset stays under its ceiling.
    EXPECT_LE (loud.getMagnitude (0, 4800), 0.8911f);
    EXPECT_GT (loud.getSample (0, 4799), 0.5f);

    // Switching off and on again restarts the state.
    leveller.setOn (false);
    leveller.process (loud, 48000.0);
    leveller.setOn (true);
    auto again = block (1, 0.0f);
    leveller.process (again, 48000.0);
    // From unity toward target 6 (zero input floors to 0.02), one step at 48 kHz uses exp(−1/(1.5
    // × 48000)).
    EXPECT_NEAR (leveller.smoothedGain(), 1.0f + 5.0f * (1.0f - std::exp (-1.0f / 72000.0f)), 1e-6f);
    EXPECT_EQ (leveller.limiterGain(), 1.0f);
}

TEST (CaptureTap, StampAndSkipRule)
{
    // Recording starts at transport sample 100: a block that ends at 104 contributes its last 4 samples
    // of 8 only when the counter says so; a block seen twice is taken once; the buffer stops when full.
    struct Case
    {
        int64_t start;
        std::vector<int64_t> counters; // transport counter after each 8-sample block
        std::vector<float> expected;   // captured values (each block holds counter-8+1 .. counter)
    };
    const Case cases[] = {
        { 96, { 104, 112 }, { 97, 98, 99, 100, 101, 102, 103, 104, 105, 106 } },
        { 100, { 104, 112, 112, 120 }, { 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 } },
        { 200, { 104 }, {} },
    };
    for (const auto& c : cases)
    {
        // Arguments are channels, capacity of 10 samples, and the transport sample after which
        // recording starts.
        CaptureBuffer capture (1, 10, c.start);
        for (const auto counter : c.counters)
        {
            juce::AudioBuffer<float> out (2, 8);
            for (int i = 0; i < 8; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    out.setSample (ch, i, (float) (counter - 8 + 1 + i));
            captureBlock (capture, out, counter);
        }
        // Start 96: 97..104 whole, then 105..106 fill it. Start 100: 101..104, then 105..110; the
        // repeated 112 and the 120 block add nothing. Start 200: nothing.
        ASSERT_EQ (capture.written(), (int) c.expected.size()) << "start " << c.start;
        for (int i = 0; i < capture.written(); ++i)
            EXPECT_EQ (capture.audio.getSample (0, i), c.expected[(size_t) i]) << "start " << c.start << " i " << i;
    }
}

TEST (CaptureTap, RemovedBufferIsNeverTouchedAgain)
{
    // The audio thread appends long blocks without pause, so it is nearly always inside a copy, while
    // buffers are installed and removed; once removal returns, the old buffer's write position must stay
    // put (its owner frees it right then).
    constexpr int kBlock = 1 << 15;
    CaptureTapSlot slot;
    std::atomic<bool> running { true };
    std::atomic<int64_t> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> out (2, kBlock);
        out.clear();
        for (int64_t counter = kBlock; running.load(); counter += kBlock)
        {
            slot.capture (out, counter);
            blocks.fetch_add (1);
        }
    });
    const auto waitForBlocks = [&blocks] (int64_t count) {
        const auto target = blocks.load() + count;
        while (blocks.load() < target)
            std::this_thread::yield();
    };
    int changedAfterRemoval = 0, filled = 0;
    constexpr int rounds = 50;
    for (int round = 0; round < rounds; ++round)
    {
        // Room for 16 blocks, so a late write after removal would still show as a change rather
        // than hitting a full buffer.
        auto buffer = std::make_unique<CaptureBuffer> (2, kBlock * 16, 0);
        slot.install (buffer.get());
        waitForBlocks (2);
        slot.install (nullptr);
        // Read just after install(nullptr) returns; from here the count must not move.
        const int atRemoval = buffer->written();
        waitForBlocks (2);
        changedAfterRemoval += buffer->written() != atRemoval ? 1 : 0;
        // Every round must have written something, or the zero-change result would prove nothing.
        filled += atRemoval > 0 ? 1 : 0;
    }
    running = false;
    audio.join();
    EXPECT_EQ (filled, rounds);
    EXPECT_EQ (changedAfterRemoval, 0);
}

TEST (AuditionProcessor, TheApplicationsInstanceGetsTheStageAndItsEditor)
{
    const test::ScopedStandaloneWrapper standalone;
    // Under the wrapper, the factory's instance must carry an audition stage.
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    auto& p = dynamic_cast<FerruleAudioProcessor&> (*made);
    ASSERT_NE (AuditionStage::of (p), nullptr);
    // Declared after made, so the editor is destroyed before its processor.
    const std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    auto* application = dynamic_cast<StandaloneEditor*> (editor.get());
    ASSERT_NE (application, nullptr);
    EXPECT_NE (application->firstAuditionTab(), nullptr);
    // The editor's audition() must be the processor's own stage.
    EXPECT_EQ (&application->audition(), AuditionStage::of (p));
}
