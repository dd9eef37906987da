/*
 * Checks the mode registry's lookups against fixed expectations: raw choice values to registry
 * rows, engine modes and math ops; mode names to registry indices; and a destination number,
 * engine mode and math op to the parameter and label it reaches. Out-of-range choices, unknown
 * names and unknown engine modes each come back as a set fallback or an empty result.
 */
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"

using namespace tinplate;

// Choices past the used ones, even 200, land on Cloud with engine mode 17 and math op 1; a
// negative choice lands on Soft.
TEST (ModeRegistry, UnusedChoicesBehaveAsCloud)
{
    for (const int choice : { 27, 28, 45, 63, 200 })
    {
        EXPECT_STREQ (registryRowForChoice (choice).name, "Cloud") << choice;
        EXPECT_EQ (currentEngineMode ((float) choice), 17);
        EXPECT_EQ (currentMathOp ((float) choice), 1);
    }
    EXPECT_STREQ (registryRowForChoice (-4).name, "Soft");
    EXPECT_EQ (currentEngineMode (14.9f), 1) << "raw values truncate toward zero";
    EXPECT_EQ (currentMathOp (21.0f), 3) << "Divide";
}

// Names match exactly and case-sensitively, so "vowel" misses; the empty string and "Unused 29"
// find nothing either.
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
    // A null expectedId means the slot must be empty and a null expectedLabel leaves the label
    // unchecked, which lets destination 0 in mode 18 be empty yet labelled Mix.
    struct Row
    {
        int destination, engineMode, mathOp;
        const char* expectedId;
        const char* expectedLabel;
    };
    const Row rows[] = {
        { 3, 21, 1, id::drvAmount, "Amount" },   // Fuzz Dial 1
        { 6, 21, 1, nullptr, nullptr },          // Fuzz has no Dial 4
        { 7, 21, 1, nullptr, nullptr },
        { 6, 18, 1, id::drvBias, "Bias" },       // Soft Dial 4
        { 3, 4, 1, id::mathTilt, "Tilt" },       // Squared
        { 7, 4, 3, id::mathTame, "Tame" },       // Divide Dial 5
        { 7, 4, 7, nullptr, nullptr },           // Absolute Difference has four dials
        { 6, 4, 7, id::mathDelay, "Delay" },
        { 5, 4, 8, id::mathTame, "Tame" },       // Sign Multiply Dial 3
        { 3, 2, 1, id::resolution, "Resolution" },
        { 6, 2, 1, id::vocDrive, "Drive" },
        { 3, 99, 1, nullptr, nullptr },          // unknown engine mode
        { 0, 18, 1, nullptr, "Mix" },            // Mix moves morph inside the engine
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
        if (row.expectedLabel != nullptr)
        {
            EXPECT_STREQ (slot.label, row.expectedLabel);
        }
    }
    EXPECT_TRUE (modeDialLayout (18, 1, 5).isEmpty());
    EXPECT_TRUE (modeDialLayout (18, 1, -1).isEmpty());
}
