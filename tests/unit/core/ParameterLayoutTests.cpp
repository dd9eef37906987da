/*
 * Checks the parameter layout the processor exposes to the host. It covers the total count and
 * order of parameters, their names and IDs by host index, and the 64-entry mode choice list. It
 * also covers the range, default, automatability and skew of a sample of parameters. A fixture
 * builds a fresh processor for each test and offers lookup by table index or by parameter ID.
 */
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

namespace
{
using namespace tinplate;

struct LayoutFixture : ::testing::Test
{
    FerruleAudioProcessor processor;
    // Looks up by position in the processor's parameter table, which must match host order.
    juce::RangedAudioParameter& at (int index) { return processor.getParameterTable().parameter (index); }
    juce::RangedAudioParameter* byId (const char* paramId)
    {
        // Looks up by string ID through the parameter state; a null result means the ID is not
        // registered.
        return processor.getParameterState().getParameter (paramId);
    }
};
} // namespace

TEST_F (LayoutFixture, RegistersTwelveMainThenModulatorThenDialParametersInOrder)
{
    const auto& params = processor.getParameters();
    // The layout has 12 main parameters at 0 to 11. Six controls for each of 12 destinations
    // follow at 12 to 83, then 12 depths at 84 to 95. The dial parameters fill 96 to 207.
    ASSERT_EQ (params.size(), 208);

    // Spot checks across the three groups, by host index.
    const std::pair<int, const char*> expected[] = {
        { 0, "Main - Mix" },
        { 1, "Main - Mode" },
        { 2, "Direction" },
        { 11, "Main - Smoothing Shape" },
        { 12, "Dial 1 Mod - On" },
        { 17, "Dial 1 Mod - Smoothing" },
        { 42, "Low Cut Mod - On" },
        { 48, "Tube Mod - On" },
        { 72, "Mix Mod - On" },
        { 78, "Volume Mod - On" },
        { 83, "Volume Mod - Smoothing" },
        { 84, "Dial 1 Mod - Depth" },
        { 94, "Mix Mod - Depth" },
        { 95, "Volume Mod - Depth" },
        { 96, "Drive - Amount" },
        { 207, "Probabilistic - Stereo" },
    };
    for (const auto& [index, name] : expected)
        EXPECT_EQ (params[index]->getName (64), juce::String (name)) << "index " << index;

    // IDs follow the destination suffix rule: none for Mix, d + 1 otherwise.
    EXPECT_EQ (at (72).getParameterID(), "seqEnabled");
    // Dial 1 is destination 3, so its suffix is 4; Volume, destination 11, takes 12.
    EXPECT_EQ (at (12).getParameterID(), "seqEnabled4");
    EXPECT_EQ (at (78).getParameterID(), "seqEnabled12");
    EXPECT_EQ (at (84).getParameterID(), "modDepth4");
    // Every ID must map back to its own index, so IDs are unique and parameterIndexOf agrees with
    // the table order.
    for (int i = 0; i < param::count; ++i)
        EXPECT_EQ (parameterIndexOf (at (i).getParameterID()), i);
}

TEST_F (LayoutFixture, ModeChoiceListHasSixtyFourEntriesEndingInUnused)
{
    auto* mode = dynamic_cast<juce::AudioParameterChoice*> (byId (id::mode));
    ASSERT_NE (mode, nullptr);
    // Only the first 28 choices name modes; 28 to 63 are placeholders named with their one-based
    // position, so "Unused 29" sits at index 28.
    ASSERT_EQ (mode->choices.size(), 64);
    EXPECT_EQ (mode->choices[0], "Soft");
    EXPECT_EQ (mode->choices[27], "Cloud");
    EXPECT_EQ (mode->choices[28], "Unused 29");
    EXPECT_EQ (mode->choices[63], "Unused 64");
}

TEST_F (LayoutFixture, RangesDefaultsAndSkews)
{
    struct Row
    {
        const char* paramId;
        float start, end, defaultValue;
        bool automatable;
    };
    const Row rows[] = {
        { id::clipCeilingDb, -12.0f, 0.0f, -0.3f, true }, { id::outputVolDb, -60.0f, 6.0f, 0.0f, true },
        { id::fxLowCut, 20.0f, 2000.0f, 20.0f, true },    { id::fxHiCut, 200.0f, 20000.0f, 8000.0f, true },
        { id::dlyFeedback, 0.0f, 110.0f, 40.0f, true },   { id::hlxFeedback, 0.0f, 95.0f, 55.0f, true },
        { id::scrubScale, 0.0f, 200.0f, 50.0f, true },    { id::wsDrive, 0.0f, 200.0f, 100.0f, false },
        { id::relayPulse, 0.0f, 116.0f, 5.0f, true },     { id::biChunk, 0.0f, 3.0f, 0.0f, false },
        { "modRate3", 0.001f, 20.0f, 0.5f, false },       { "modDepth3", 0.0f, 100.0f, 100.0f, true },
    };
    for (const auto& row : rows)
    {
        auto* p = byId (row.paramId);
        ASSERT_NE (p, nullptr) << row.paramId;
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start) << row.paramId;
        EXPECT_FLOAT_EQ (range.end, row.end) << row.paramId;
        // The normalised default is converted back to plain units, with a tolerance that grows
        // slightly with the value's size.
        EXPECT_NEAR (range.convertFrom0to1 (p->getDefaultValue()), row.defaultValue,
                     1e-4f + 1e-6f * std::abs (row.defaultValue))
            << row.paramId;
        EXPECT_EQ (p->isAutomatable(), row.automatable) << row.paramId;
    }

    // "centre X" skews put X mid-range; plain skews are factors.
    EXPECT_NEAR (byId (id::crsRate)->getNormalisableRange().convertFrom0to1 (0.5f), 2000.0f, 0.5f);
    EXPECT_NEAR (byId (id::dlyTime)->getNormalisableRange().convertFrom0to1 (0.5f), 250.0f, 0.5f);
    EXPECT_NEAR (byId ("modRate")->getNormalisableRange().convertFrom0to1 (0.5f), 1.0f, 0.001f);
    // Low Cut instead uses a raw skew factor of 0.3 with no snapping interval.
    EXPECT_FLOAT_EQ (byId (id::fxLowCut)->getNormalisableRange().skew, 0.3f);
    EXPECT_FLOAT_EQ (byId (id::fxLowCut)->getNormalisableRange().interval, 0.0f);
}
