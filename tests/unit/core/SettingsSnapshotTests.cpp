/*
 * Checks buildEngineSettings, which reads the processor's parameter table and a fixed array of
 * modulation overrides into one EngineSettings snapshot per call. The fixture writes plain values
 * through the parameter state and rebuilds after each change. Tests cover unit conversions, the
 * random pulse flag, rounding rules for modulated integers, which override wins, and parameters
 * that ignore overrides.
 */
#include <gtest/gtest.h>

#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "core/SettingsSnapshot.h"
#include "support/Parameters.h"

namespace
{
using namespace tinplate;

struct SnapshotFixture : ::testing::Test
{
    FerruleAudioProcessor processor;
    // Starts zero-initialised; tests fill single slots such as 3 or 10 with a parameter index and
    // a plain value.
    ModOverrides overrides {};

    void set (const char* paramId, float value)
    {
        tinplate::test::setPlain (processor.getParameterState(), paramId, value);
    }
    // Builds a fresh snapshot on each call, so a test must call it again after every set or
    // override change.
    EngineSettings build() { return buildEngineSettings (processor.getParameterTable(), overrides); }
};
} // namespace

TEST_F (SnapshotFixture, ConvertsTheFieldsThatHaveConversions)
{
    // vocDrive arrives as a fraction, so 50 becomes 0.5.
    set (id::vocDrive, 50.0f);
    // A plain biChunk of 2 arrives as a chunk of 4.
    set (id::biChunk, 2.0f);
    // One resolution parameter feeds four engine sections, and all four are checked.
    set (id::resolution, 7.0f);
    const auto s = build();
    EXPECT_FLOAT_EQ (s.vocoder.vocDrive, 0.5f);
    EXPECT_EQ (s.binInterleave.biChunk, 4);
    EXPECT_EQ (s.vocoder.resolution, 7);
    EXPECT_EQ (s.spectralGate.resolution, 7);
    EXPECT_EQ (s.phaseSwap.resolution, 7);
    EXPECT_EQ (s.binInterleave.resolution, 7);
    EXPECT_EQ (s.drive.driveType, 0);
    EXPECT_DOUBLE_EQ (s.lead.hostBpm, 120.0);
}

TEST_F (SnapshotFixture, HailPulseAtThePatternCountMeansRandom)
{
    // 116 switches the random flag on and is still passed through as the pulse; 115 is the last
    // value that leaves it off.
    set (id::relayPulse, 116.0f);
    auto s = build();
    EXPECT_EQ (s.hail.relayPulse, 116);
    EXPECT_EQ (s.hail.relayRandom, 1);

    set (id::relayPulse, 115.0f);
    s = build();
    EXPECT_EQ (s.hail.relayPulse, 115);
    EXPECT_EQ (s.hail.relayRandom, 0);

    // A modulated pulse is rounded with ties to even.
    overrides[3] = { param::relayPulse, 2.5f };
    EXPECT_EQ (build().hail.relayPulse, 2);
    overrides[3] = { param::relayPulse, 3.5f };
    EXPECT_EQ (build().hail.relayPulse, 4);
}

TEST_F (SnapshotFixture, OverridesStandInWithoutTouchingTheParameter)
{
    set (id::fxHiCut, 8000.0f);
    overrides[10] = { param::fxHiCut, 3000.0f };
    overrides[3] = { param::resolution, 9.7f };
    const auto s = build();
    EXPECT_FLOAT_EQ (s.chain.fxHiCut, 3000.0f);
    EXPECT_NEAR (processor.getParameterTable().raw (param::fxHiCut), 8000.0f, 0.01f);
    EXPECT_EQ (s.vocoder.resolution, 9) << "a modulated resolution truncates";
    EXPECT_EQ (s.phaseSwap.resolution, 9) << "one override reaches every field carrying the ID";

    // The first matching entry wins.
    overrides[11] = { param::fxHiCut, 500.0f };
    EXPECT_FLOAT_EQ (build().chain.fxHiCut, 3000.0f);
}

TEST_F (SnapshotFixture, MorphAndClipCeilingNeverTakeAnOverride)
{
    set (id::morph, 40.0f);
    set (id::clipCeilingDb, -6.0f);
    // Overrides for these two are ignored, so the stored 40 and -6 come through.
    overrides[0] = { param::morph, 90.0f };
    overrides[1] = { param::clipCeilingDb, -1.0f };
    const auto s = build();
    EXPECT_FLOAT_EQ (s.chain.morph, 40.0f);
    EXPECT_NEAR (s.chain.clipCeilingDb, -6.0f, 1e-4f);
}

TEST_F (SnapshotFixture, MathOpFollowsTheModeChoice)
{
    set (id::mode, 24.0f); // XOR
    EXPECT_EQ (build().math.mathOp, 6);
    set (id::mode, 40.0f); // Unused 41 behaves as Cloud
    EXPECT_EQ (build().math.mathOp, 1);
}
