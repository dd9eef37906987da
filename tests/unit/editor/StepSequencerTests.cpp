/*
 * Tests StepSequencerComponent's layout, its hit test and its mapping from pointer height to step
 * value. It also covers drawing across steps by drag, clicks and double clicks, programmatic sets
 * and the playhead, and the accessible slider offered per step. The fixture lays the view out at
 * 654 × 106 and records every onStepChanged call, so tests can check both the stored values and
 * which changes were reported.
 */
#include <gtest/gtest.h>

#include "editor/panel/StepSequencerComponent.h"
#include "support/PanelMouse.h"

#include <vector>

using namespace tinplate;

namespace
{
// 654 x 106 as the panel lays it out: W = 650, H = 88, step width c = 35, steps every 41 px from x = 2.
struct StepView : ::testing::Test
{
    StepSequencerComponent view;
    // Records every reported change as a (step, value) pair, in order.
    std::vector<std::pair<int, float>> calls;

    void SetUp() override
    {
        view.setBounds (0, 0, 654, 106);
        view.onStepChanged = [this] (int i, float v) { calls.emplace_back (i, v); };
    }
};
} // namespace

TEST_F (StepView, GeometryAndHitTest)
{
    EXPECT_FLOAT_EQ (view.stepWidth(), 35.0f);
    EXPECT_FLOAT_EQ (view.usableHeight(), 88.0f);
    EXPECT_FLOAT_EQ (view.centreLineY(), 46.0f);
    // Step 15 starts at 2 + 15 × 41 = 617 and ends at 652, so 652 is already outside it.
    EXPECT_EQ (view.stepBounds (15), juce::Rectangle<float> (2.0f + 15 * 41.0f, 2.0f, 35.0f, 88.0f));

    const std::pair<float, int> hits[] = {
        { 1.9f, -1 },   { 2.0f, 0 },
        { 36.9f, 0 },   { 37.0f, -1 },
        { 42.9f, -1 }, // the gap after step 1
        { 43.0f, 1 },   { 617.0f + 34.9f, 15 },
        { 652.0f, -1 }, { 700.0f, -1 },
        { -5.0f, -1 },
    };
    for (const auto& [x, step] : hits)
        EXPECT_EQ (view.stepAt (x), step) << "x = " << x;
}

TEST_F (StepView, ValueFromPointerIsClampedAndRoundedToHundredths)
{
    // The value is (46 − y) / 44, clamped to [−1, 1] and rounded. For example, y = 24 gives 0.5,
    // and y = 45.7 gives 0.0068, which rounds to 0.01.
    const std::pair<float, float> cases[] = {
        { 2.0f, 1.0f },   { 46.0f, 0.0f }, { 90.0f, -1.0f }, { 120.0f, -1.0f },
        { -30.0f, 1.0f }, { 24.0f, 0.5f }, { 45.7f, 0.01f }, // 0.0068 rounds up to a hundredth
    };
    for (const auto& [y, value] : cases)
        EXPECT_FLOAT_EQ (view.valueAt (y), value) << "y = " << y;
}

TEST_F (StepView, DragDrawsAcrossStepsWithOneCallbackPerChangedStep)
{
    view.setStep (2, 0.5f); // already at the drawn value: no callback for it
    test::PanelMouse mouse (view);
    mouse.down ({ 10.0f, 24.0f });
    // y = 24 gives 0.5. Dragging from x = 10 to 180 crosses steps 0 to 4, since step 4 starts at
    // 166. Step 2 already holds 0.5, so it reports nothing.
    for (float x = 10.0f; x <= 180.0f; x += 5.0f)
        mouse.drag ({ x, 24.0f });
    mouse.up ({ 180.0f, 24.0f });

    const std::vector<std::pair<int, float>> expected { { 0, 0.5f }, { 1, 0.5f }, { 3, 0.5f }, { 4, 0.5f } };
    EXPECT_EQ (calls, expected);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ (view.getStep (i), 0.5f);

    // A click in a gap changes nothing; a double click resets the step under it.
    calls.clear();
    // x = 39 falls in the gap between 37 and 43.
    mouse.down ({ 39.0f, 80.0f });
    EXPECT_TRUE (calls.empty());
    mouse.doubleClick ({ 50.0f, 80.0f });
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.back(), (std::pair<int, float> { 1, 0.0f }));
    EXPECT_FLOAT_EQ (view.getStep (1), 0.0f);
}

TEST_F (StepView, ProgrammaticSetsAndPlayhead)
{
    view.setStep (4, 0.25f);
    const int repaints = view.repaintCount();
    // Writing the same value again, or an index outside 0 to 15, neither repaints nor reports.
    view.setStep (4, 0.25f);
    view.setStep (16, 1.0f);
    view.setStep (-1, 1.0f);
    EXPECT_EQ (view.repaintCount(), repaints);
    EXPECT_TRUE (calls.empty());
    EXPECT_FLOAT_EQ (view.getStep (16), 0.0f);

    // The step is the floor of position × 16: 0.99 gives 15.84, so 15, and 0.0624 gives 0.998, so
    // 0. Positions outside [0, 1) give −1.
    const std::pair<double, int> positions[] = { { 0.0, 0 },  { 0.99, 15 }, { 0.5, 8 },
                                                 { 1.0, -1 }, { -0.1, -1 }, { 0.0624, 0 } };
    for (const auto& [p, step] : positions)
    {
        view.setPlayheadPosition (p);
        EXPECT_EQ (view.playheadStep(), step) << p;
    }
}

TEST_F (StepView, ScreenReadersSeeEveryStepAsASlider)
{
    view.setStepDescription ("Drag to set");
    view.setStep (3, -0.4f);
    // Handlers exist only on screen; ask the components for theirs as a screen reader's host would.
    EXPECT_EQ (view.getNumChildComponents(), 16);
    auto* cell = view.getChildComponent (3);
    ASSERT_NE (cell, nullptr);
    // Cell titles count from one, so index 3 is "Step 4".
    EXPECT_EQ (cell->getTitle(), "Step 4");
    EXPECT_EQ (cell->getDescription(), "Drag to set");
    auto handler = view.makeStepAccessibilityHandler (3);
    ASSERT_NE (handler, nullptr);
    auto* fourth = handler.get();
    ASSERT_NE (fourth->getValueInterface(), nullptr);
    EXPECT_DOUBLE_EQ (fourth->getValueInterface()->getCurrentValue(), (double) -0.4f);

    // A value set through accessibility is rounded to hundredths, giving 0.33, and is reported
    // once like a drag.
    fourth->getValueInterface()->setValue (0.333);
    EXPECT_FLOAT_EQ (view.getStep (3), 0.33f);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0].first, 3);
}
