/*
 * Checks the blend-mode registry in four ways. It tests how raw mode choices resolve to rows,
 * engine modes and math ops, and how modes are found by name. It tests which parameter and label
 * each modulation destination reaches for a given engine mode and math op. It also tests the rules
 * every registry row must keep so the engine can share one entry per engine mode. Each test reads
 * only the static registry, so the tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"

#include <set>

using namespace tinplate;

// Choice 27 is Cloud itself, while 28 and beyond, even 200, fall back to the Cloud row with engine
// mode 17 and math op 1; a negative choice such as -4 resolves to the first row, Soft.
TEST (ModeRegistry, UnusedChoicesBehaveAsCloud)
{
    for (const int choice : { 27, 28, 45, 63, 200 })
    {
        EXPECT_STREQ (registryRowForChoice (choice).name, "Cloud") << choice;
        // The float overloads take a raw parameter value, so they must agree with the integer row
        // lookup for whole numbers.
        EXPECT_EQ (currentEngineMode ((float) choice), 17);
        EXPECT_EQ (currentMathOp ((float) choice), 1);
    }
    EXPECT_STREQ (registryRowForChoice (-4).name, "Soft");
    // 14.9 is read as choice 14, whose row runs engine mode 1; rounding would have given choice 15
    // instead.
    EXPECT_EQ (currentEngineMode (14.9f), 1) << "raw values truncate toward zero";
    EXPECT_EQ (currentMathOp (21.0f), 3) << "Divide";
}

// Name lookup is exact and case-sensitive; the choice list's "Unused N" placeholders are not
// registry names, so they, like the empty string, give -1.
TEST (ModeRegistry, LooksModesUpByExactName)
{
    EXPECT_EQ (registryIndexForName ("Vowel"), 13);
    EXPECT_EQ (registryIndexForName ("Distorted Vocoder"), 15);
    EXPECT_EQ (registryIndexForName ("vowel"), -1);
    EXPECT_EQ (registryIndexForName ("Unused 29"), -1);
    EXPECT_EQ (registryIndexForName (""), -1);
}

TEST (ModeRegistry, DialLayoutAndDestinations)
{
    // A null expectedId means the slot must be empty; a null expectedLabel skips the label check.
    struct Row
    {
        int destination, engineMode, mathOp;
        const char* expectedId;
        const char* expectedLabel;
    };
    // Destinations 3 to 7 are Dials 1 to 5, 0 is Mix, 1 Tube, 8 Release, 9 and 10 the cuts, 11
    // Volume; 12 lies past the last destination.
    const Row rows[] = {
        { 3, 21, 1, id::drvAmount, "Amount" }, // Fuzz Dial 1
        { 6, 21, 1, nullptr, nullptr },        // Fuzz has no Dial 4
        { 7, 21, 1, nullptr, nullptr },
        { 6, 18, 1, id::drvBias, "Bias" }, // Soft Dial 4
        { 3, 4, 1, id::mathTilt, "Tilt" }, // Squared
        { 7, 4, 3, id::mathTame, "Tame" }, // Divide Dial 5
        { 7, 4, 7, nullptr, nullptr },     // Absolute Difference has four dials
        { 6, 4, 7, id::mathDelay, "Delay" },
        { 5, 4, 8, id::mathTame, "Tame" }, // Sign Multiply Dial 3
        { 3, 2, 1, id::resolution, "Resolution" },
        { 6, 2, 1, id::vocDrive, "Drive" },
        { 3, 99, 1, nullptr, nullptr }, // unknown engine mode
        { 0, 18, 1, nullptr, "Mix" },   // Mix moves morph inside the engine
        { 1, 18, 1, id::heat, "Tube" },
        { 8, 18, 1, id::dynRelease, "Release" },
        { 9, 18, 1, id::fxLowCut, "Low Cut" },
        { 10, 18, 1, id::fxHiCut, "High Cut" },
        { 11, 18, 1, id::outputVolDb, "Volume" },
        { 12, 18, 1, nullptr, nullptr },
    };
    for (const auto& row : rows)
    {
        const auto slot = destinationTarget (row.destination, row.engineMode, row.mathOp);
        if (row.expectedId == nullptr)
            EXPECT_TRUE (slot.isEmpty()) << row.destination << " in " << row.engineMode;
        else
            EXPECT_STREQ (slot.parameterId, row.expectedId) << row.destination << " in " << row.engineMode;
        // The label is checked even for an empty slot, so Mix still reports "Mix" while pointing
        // at no parameter.
        if (row.expectedLabel != nullptr)
        {
            EXPECT_STREQ (slot.label, row.expectedLabel);
        }
    }
    // Dial positions run 0 to 4, so 5 and -1 both give an empty layout rather than reading past
    // the row.
    EXPECT_TRUE (modeDialLayout (18, 1, 5).isEmpty());
    EXPECT_TRUE (modeDialLayout (18, 1, -1).isEmpty());
}

TEST (ModeRegistry, RowsOfOneEngineModeRunAlike)
{
    std::set<juce::String> dialIds;
// X-macro expansion collects the ID of every dial parameter, the only IDs a slot may name.
#define TINPLATE_COLLECT_DIAL(pid, ...) dialIds.insert (id::pid);
    TINPLATE_DIAL_PARAMETERS (TINPLATE_COLLECT_DIAL)
#undef TINPLATE_COLLECT_DIAL

    std::set<int> itemIds;
    for (const auto& row : kBlendModeRegistry)
    {
        // Item IDs must be unique across the registry.
        EXPECT_TRUE (itemIds.insert (row.itemId).second) << row.name;
        // rowFor must return this very row, which also proves no two rows share an engine mode and
        // math op pair.
        EXPECT_EQ (rowFor (row.engineMode, row.mathOp), &row) << row.name;

        // The engine keeps one entry per engine mode, made from its first row: every other row must agree.
        const auto& first = firstRowOfEngineMode (row.engineMode)->running;
        const auto& r = row.running;
        EXPECT_TRUE (r.family == first.family && r.routine == first.routine && r.driveShape == first.driveShape
                     && r.clearsWhenIdle == first.clearsWhenIdle && r.bandBank == first.bandBank
                     && r.resolution.lowest == first.resolution.lowest
                     && r.resolution.highest == first.resolution.highest && r.latency.kind == first.latency.kind
                     && r.latency.seconds == first.latency.seconds)
            << row.name;

        // Only a spectral routine has a resolution, and only it can report a frame's latency.
        EXPECT_EQ (r.routine == Routine::spectral, ! r.resolution.isEmpty()) << row.name;
        EXPECT_TRUE (r.latency.kind != LatencyRule::Kind::frame || r.routine == Routine::spectral) << row.name;

        // Slots are filled from the front, each with a dial parameter, none twice.
        std::set<juce::String> seen;
        // Set once an empty slot is met; any filled slot after it breaks the front-filled rule.
        bool emptySeen = false;
        for (const auto& slot : row.dials)
        {
            if (slot.isEmpty())
            {
                emptySeen = true;
                continue;
            }
            EXPECT_FALSE (emptySeen) << row.name << ": a dial after an empty slot";
            EXPECT_EQ (dialIds.count (slot.parameterId), 1u) << row.name << " " << slot.parameterId;
            EXPECT_TRUE (seen.insert (slot.parameterId).second) << row.name << " " << slot.parameterId;
        }
    }
    // Engine modes are counted separately from rows: 22 are in use, under a fixed limit of 32.
    EXPECT_EQ (kNumEngineModes, 22);
    EXPECT_EQ (kEngineModeLimit, 32);
}

TEST (ModeRegistry, ADialReadsAlikeWhereverItIsShown)
{
    // Units and Random's laws are looked up by parameter: two slots of one dial must not disagree.
    for (const auto& row : kBlendModeRegistry)
        for (const auto& slot : row.dials)
            if (! slot.isEmpty())
            {
                // dialSlotOf gives the first slot anywhere in the registry that shows this
                // parameter; every other slot must match its unit and law.
                const auto first = dialSlotOf (slot.parameterId);
                EXPECT_TRUE (first.unit == slot.unit && first.law == slot.law) << row.name << " " << slot.parameterId;
            }
    EXPECT_TRUE (dialSlotOf ("lphReso").isEmpty()) << "a dial no mode shows";
}
