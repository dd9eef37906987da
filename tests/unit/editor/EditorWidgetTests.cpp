/*
 * Unit tests for the editor's small widgets, each driven through public methods or static helpers
 * without opening an editor. They cover the stepper's auto-repeat, drag and text, the dropdown
 * panel's placement, highlight and row skipping, the inline dialog's size and keys, the level
 * meter's scale and ballistics, and the waveform display's play line. Some tests paint a component
 * into an image and compare pixels with the FR colour schemes, so they depend on the painting code
 * as well as on the logic.
 */
#include <gtest/gtest.h>

#include "editor/widgets/DropdownPanel.h"
#include "editor/widgets/InlineDialog.h"
#include "editor/widgets/LevelMeterComponent.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/widgets/StepperControl.h"
#include "standalone/WaveformDisplayComponent.h"

using namespace tinplate;

TEST (EditorStepper, RepeatAcceleratesToThirtyMsAndStopsAtTheMaximum)
{
    StepperControl stepper;
    stepper.setRange (0.0, 12.0, 1.0);
    int notifications = 0;
    stepper.onValueChange = [&] (double) { ++notifications; };

    // The press steps once straight away, before any tick, and sets the repeat interval to 400 ms.
    stepper.pressButton (1);
    EXPECT_DOUBLE_EQ (stepper.getValue(), 1.0);
    EXPECT_EQ (stepper.repeatInterval(), 400);

    std::vector<int> intervals;
    // Each tick steps once more and shortens the interval to 70 % of the previous one, rounded
    // down: 400 → 280 → 196 → 137 (137.2) → 95 (95.9), and so on until 30 ms is the floor.
    for (int i = 0; i < 14; ++i)
    {
        stepper.timerCallback();
        intervals.push_back (stepper.repeatInterval());
    }
    const std::vector<int> expected { 280, 196, 137, 95, 66, 46, 32, 30, 30, 30, 30, 30, 30, 30 };
    EXPECT_EQ (intervals, expected);
    // Starting from 1, the first eleven ticks reach 12 and the last three leave the value alone,
    // so there are 12 notifications: the press plus eleven ticks.
    EXPECT_DOUBLE_EQ (stepper.getValue(), 12.0);
    EXPECT_EQ (notifications, 12); // ticks at the maximum change nothing and notify nobody

    stepper.releaseButton();
    // Releasing the button stops the timer, and a tick delivered after that changes nothing.
    EXPECT_FALSE (stepper.isTimerRunning());
    stepper.timerCallback();
    EXPECT_DOUBLE_EQ (stepper.getValue(), 12.0);
}

TEST (EditorStepper, DragCountsTwoPixelsPerStepFromTheRememberedValue)
{
    StepperControl stepper;
    stepper.setRange (0.0, 100.0, 1.0);
    // beginDrag remembers this value (40), and every later dragBy measures from it, so the change
    // to 70 made during the drag does not affect the drag.
    stepper.setValue (40.0, false);
    stepper.beginDrag();
    stepper.setValue (70.0, false); // changed meanwhile
    stepper.dragBy (-10);           // 10 px up
    // -10 px at 2 px per step is 5 steps up from the remembered 40, which gives 45 rather than 75.
    EXPECT_DOUBLE_EQ (stepper.getValue(), 45.0);
    stepper.dragBy (7); // 3.5 steps down rounds to 4 (away from zero)
    // dragBy takes the whole offset since beginDrag, not an increment: 7 px below 40 gives 36,
    // whereas counting from 45 would have given 41.
    EXPECT_DOUBLE_EQ (stepper.getValue(), 36.0);
    // -400 px is 200 steps up, so 240, which the range clamps to 100.
    stepper.dragBy (-400);
    EXPECT_DOUBLE_EQ (stepper.getValue(), 100.0);
}

TEST (EditorStepper, RangeFormatAndCustomStep)
{
    StepperControl stepper;
    stepper.setValue (50.0, false);
    // The 50 set under the default range is clamped when the new range 0 to 20 arrives.
    stepper.setRange (0.0, 20.0, 0.5);
    EXPECT_DOUBLE_EQ (stepper.getValue(), 20.0);
    // format is a printf-style pattern that is applied to the value.
    stepper.format = "%.1f Hz";
    EXPECT_EQ (stepper.valueText(), "20.0 Hz");
    // A text function set this way takes precedence over format.
    stepper.setTextFromValue ([] (double v) { return "x" + juce::String (v); });
    EXPECT_EQ (stepper.valueText(), "x20");

    // stepFunction replaces the fixed step in both directions: it doubles going up and halves
    // going down, and drag steps use it too.
    stepper.stepFunction = [] (double v, int dir) { return dir > 0 ? v * 2 : v / 2; };
    stepper.setValue (3.0, false);
    stepper.pressButton (1);
    EXPECT_DOUBLE_EQ (stepper.getValue(), 6.0);
    stepper.releaseButton();
    // The drag starts from 6, so 4 px (two steps down) halves twice: 6 → 3 → 1.5.
    stepper.beginDrag();
    stepper.dragBy (4); // two steps down
    EXPECT_DOUBLE_EQ (stepper.getValue(), 1.5);
}

TEST (EditorDropdown, HeightAndDirection)
{
    // The anchor covers y 200 to 224, and the panel opens 4 px beyond it, so downward it starts at
    // 228. The expected heights fit 16 px plus 22 per row (38 for one row, 126 for five).
    // layoutFor takes the anchor, the top and bottom limits and the row count. It opens on the
    // side with more room and cuts the height to that room, but never below 38: 560 − 228 = 332
    // below, or 200 − 4 − 0 = 196 above.
    const juce::Rectangle<int> anchor (100, 200, 150, 24);
    // One row: 38 high, below the anchor.
    EXPECT_EQ (DropdownPanel::layoutFor (anchor, 0, 500, 1), juce::Rectangle<int> (100, 228, 150, 38));
    // Five rows fit below.
    EXPECT_EQ (DropdownPanel::layoutFor (anchor, 0, 500, 5), juce::Rectangle<int> (100, 228, 150, 126));
    // Forty rows: more room above (196) than below (200 - 4 - 224 = 72 -> bottom 300): opens upward.
    EXPECT_EQ (DropdownPanel::layoutFor (anchor, 0, 300, 40), juce::Rectangle<int> (100, 0, 150, 196));
    // Forty rows with more room below: stops at the bottom limit.
    EXPECT_EQ (DropdownPanel::layoutFor (anchor, 150, 560, 40), juce::Rectangle<int> (100, 228, 150, 332));
    // No room at all still gives 38.
    EXPECT_EQ (DropdownPanel::layoutFor (anchor, 199, 226, 40).getHeight(), 38);
}

TEST (EditorDropdown, TheRowUnderThePointerStandsOutInEveryScheme)
{
    for (const auto* s : { &FR::kLightScheme, &FR::kDarkScheme, &FR::kCreamScheme, &FR::kSteelScheme })
    {
        SCOPED_TRACE (s->name);
        const auto fill = DropdownPanel::rowHighlight (*s);
        const auto brightness = fill.getPerceivedBrightness();
        EXPECT_GE (std::abs (brightness - s->colour (1).getPerceivedBrightness()), 0.04f) << "lost in the panel";
        for (int text : { 6, 7 }) // the current item's accent and the others' text stay readable on it
            EXPECT_GE (std::abs (s->colour (text).getPerceivedBrightness() - brightness), 0.3f) << "colour " << text;
        // The light scheme is exempt here; every other scheme must use its colour 4 unchanged for
        // the highlight.
        if (s != &FR::kLightScheme)
        {
            EXPECT_EQ (fill, s->colour (4)) << "a body colour that shows is kept";
        }
    }
}

TEST (EditorDropdown, MouseMoveSkipsHeadingsAndDisabledRows)
{
    using Item = DropdownPanel::Item;
    // An id of 0 marks a heading and a false third value disables the row, so rows 0 and 3 are
    // headings and row 2 is disabled.
    const std::vector<Item> items {
        { "Drive", 0 }, { "Soft", 1 }, { "Fold", 2, false }, { "Time", 0 }, { "Delay", 3 }
    };
    // settleRow takes the rows, the row the pointer reached and the row it came from. It returns
    // the nearest selectable row in the direction of travel, then falls back to the other side,
    // and returns -1 when there is none.
    EXPECT_EQ (DropdownPanel::settleRow (items, 1, 1), 1);
    EXPECT_EQ (DropdownPanel::settleRow (items, 3, 1), 4); // moving down over a heading
    EXPECT_EQ (DropdownPanel::settleRow (items, 3, 4), 1); // moving up over a heading and a disabled row
    EXPECT_EQ (DropdownPanel::settleRow (items, 0, 1), 1); // nothing above: the nearest below
    const std::vector<Item> headingsOnly { { "A", 0 }, { "B", 0 } };
    EXPECT_EQ (DropdownPanel::settleRow (headingsOnly, 1, -1), -1);

    // The panel is constructed with id 3 as the current item, so it selects row 4, which holds
    // that id.
    DropdownPanel panel (FR::kDarkScheme, items, 3, juce::Justification::centredLeft, true);
    EXPECT_EQ (panel.selectedRow(), 4);
    int chosen = -1;
    bool dismissed = false;
    panel.onSelect = [&] (int id) { chosen = id; };
    panel.onDismiss = [&] { dismissed = true; };
    // returnKeyPressed takes a row index and reports that row's id through onSelect, but does
    // nothing for a heading or a disabled row.
    panel.returnKeyPressed (0); // heading: nothing
    EXPECT_EQ (chosen, -1);
    panel.returnKeyPressed (2); // disabled: nothing
    EXPECT_EQ (chosen, -1);
    panel.returnKeyPressed (1);
    EXPECT_EQ (chosen, 1);
    // Escape is consumed and calls onDismiss instead of onSelect.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (dismissed);
}

TEST (EditorDialog, WidthAndHeight)
{
    // boxWidth takes the base width, the button count and the parent's width. A 300 px parent caps
    // three buttons at 300 − 32 = 268, two buttons keep the base 340, and five buttons widen the
    // box to 472.
    EXPECT_EQ (InlineDialog::boxWidth (340, 3, 300), 268);
    EXPECT_EQ (InlineDialog::boxWidth (340, 2, 800), 340);
    EXPECT_EQ (InlineDialog::boxWidth (340, 5, 800), 472);
    EXPECT_EQ (InlineDialog::boxWidth (340, 2, 20), 340); // no parent limit under 32 px

    juce::Component parent;
    parent.setSize (600, 500);
    InlineDialog dialog (FR::kLightScheme, "Rename", {});
    parent.addAndMakeVisible (dialog);
    // The dialog fills the parent and centres its box: (600 − 340) / 2 = 130 and (500 − 90) / 2 =
    // 205.
    dialog.setBounds (parent.getLocalBounds());
    // No message, no link: 46 + 44.
    EXPECT_EQ (dialog.boxBounds(), juce::Rectangle<int> (130, 205, 340, 90));
    // Each field adds 52 px of height, and fieldText returns an empty string for a name that no
    // field has.
    dialog.addField ("name", "Name", "Init");
    EXPECT_EQ (dialog.boxBounds().getHeight(), 46 + 52 + 44);
    EXPECT_EQ (dialog.fieldText ("name"), "Init");
    EXPECT_TRUE (dialog.fieldText ("other").isEmpty());
}

TEST (EditorDialog, KeysReportResults)
{
    juce::Component parent;
    parent.setSize (400, 400);
    InlineDialog dialog (FR::kDarkScheme, "Delete preset", "Delete it for good?");
    parent.addAndMakeVisible (dialog);
    dialog.setBounds (parent.getLocalBounds());
    std::vector<int> results;
    dialog.onResult = [&] (int code, InlineDialog&) { results.push_back (code); };

    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey))); // no buttons: not consumed
    dialog.addButton ("Delete", 7);
    dialog.addButton ("Cancel", 2);
    // Return reports the first button's code (7), while Escape reports 0 rather than the Cancel
    // button's 2.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (results, (std::vector<int> { 7, 0 }));
    // With a message and no link or fields: message height + 78 - 26 + 10, plus 44.
    EXPECT_GE (dialog.boxBounds().getHeight(), 18 + 62 + 44);
    // Two buttons leave the box at the base width of 340.
    EXPECT_EQ (dialog.boxBounds().getWidth(), 340);
}

TEST (EditorDialog, AButtonWithItsOwnColourShowsItOnEveryScheme)
{
    for (const auto* scheme : { &FR::kLightScheme, &FR::kDarkScheme, &FR::kCreamScheme, &FR::kSteelScheme })
    {
        SCOPED_TRACE (scheme->name);
        PluginLookAndFeel lf;
        // Each pass gets its own look-and-feel carrying the scheme, so every scheme's button
        // colours are tried.
        lf.setScheme (*scheme);
        FR::applyScheme (lf, *scheme);
        juce::Component parent;
        parent.setLookAndFeel (&lf);
        parent.setSize (400, 300);
        {
            InlineDialog dialog (*scheme, "Are you sure?", "It goes for good.");
            parent.addAndMakeVisible (dialog);
            dialog.setBounds (parent.getLocalBounds());
            dialog.addButton ("Delete", 1);
            dialog.setButtonColour (1, juce::Colour (0xFFFF0000));
            dialog.setButtonTextColour (1, juce::Colours::white);
            dialog.addButton ("Cancel", 0);

            // The image starts cleared, and painting the parent draws the dialog and its buttons
            // into it.
            juce::Image image (juce::Image::ARGB, 400, 300, true);
            {
                juce::Graphics g (image);
                parent.paintEntireComponent (g, true);
            }
            juce::Rectangle<int> bounds;
            // The Delete button is found among the dialog's children by its text, and 4 px are
            // trimmed from each side so that its edge pixels are not counted.
            for (auto* child : dialog.getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child);
                    button != nullptr && button->getButtonText() == "Delete")
                    bounds = button->getBounds().reduced (4);
            ASSERT_FALSE (bounds.isEmpty());
            int red = 0;
            for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
                for (int x = bounds.getX(); x < bounds.getRight(); ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    red += c.getRed() > 200 && c.getGreen() < 80 && c.getBlue() < 80 ? 1 : 0;
                }
            // More than half of the inner pixels must be strongly red, which is the colour given
            // through setButtonColour, whatever the scheme's own button colour is.
            EXPECT_GT (red, bounds.getWidth() * bounds.getHeight() / 2) << "the Delete button is red";
        }
        // Detaches the look-and-feel before it goes out of scope at the end of the pass.
        parent.setLookAndFeel (nullptr);
    }
}

TEST (EditorMeters, FillFractionOnSixtyDecibels)
{
    // fillFraction maps amplitude onto a 60 dB scale: 0.001 (−60 dB) is empty, 0.0316228 (−30 dB)
    // is half, 1.0 (0 dB) is full, and anything louder stays full.
    EXPECT_FLOAT_EQ (LevelMeterComponent::fillFraction (0.0f), 0.0f);
    EXPECT_NEAR (LevelMeterComponent::fillFraction (0.001f), 0.0f, 1e-5f);
    EXPECT_NEAR (LevelMeterComponent::fillFraction (0.0316228f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ (LevelMeterComponent::fillFraction (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (LevelMeterComponent::fillFraction (4.0f), 1.0f);
}

TEST (EditorMeters, BallisticsRiseAtOnceAndFallGeometrically)
{
    // meterBallistics takes the shown level and then the new input. A higher input is taken at
    // once; a lower one keeps 82 % of the gap, so 1.0 falling toward 0.5 gives 0.5 + 0.5 × 0.82 =
    // 0.91.
    EXPECT_FLOAT_EQ (meterBallistics (0.1f, 0.8f), 0.8f);
    EXPECT_FLOAT_EQ (meterBallistics (1.0f, 0.0f), 0.82f);
    EXPECT_FLOAT_EQ (meterBallistics (1.0f, 0.5f), 0.5f * 0.82f + 0.5f);
    // The input is held to the range 0 to 4: 9 counts as 4, and −1 counts as 0, giving 0.5 × 0.82
    // = 0.41.
    EXPECT_FLOAT_EQ (meterBallistics (0.0f, 9.0f), 4.0f);
    EXPECT_FLOAT_EQ (meterBallistics (0.5f, -1.0f), 0.41f);
}

TEST (EditorMeters, SilentMeterShowsOnlyTheWellAndFullMeterFills)
{
    // Each level gets a fresh 20 × 80 meter with no look-and-feel set, painted into a snapshot;
    // the pixels are checked against the light scheme.
    const auto paintAt = [] (float level) {
        LevelMeterComponent meter;
        meter.level = level;
        meter.setBounds (0, 0, 20, 80);
        return meter.createComponentSnapshot (meter.getLocalBounds(), true, 1.0f);
    };
    const auto empty = paintAt (0.0f);
    const auto silent = paintAt (0.001f);
    const auto full = paintAt (1.0f);
    EXPECT_EQ (empty.getPixelAt (10, 40), FR::kLightScheme.colour (4));
    // 0.001 lies at −60 dB, the bottom of the scale, so it paints exactly as silence does: only
    // the well in colour 4.
    EXPECT_EQ (silent.getPixelAt (10, 40), empty.getPixelAt (10, 40));
    EXPECT_EQ (full.getPixelAt (10, 40), FR::kLightScheme.colour (6));
}

TEST (EditorWaveform, PlayLineOnlyWhenLoadedAndInRange)
{
    juce::AudioFormatManager formats;
    WaveformDisplayComponent display (formats);
    display.setBounds (0, 0, 208, 100);
    // With no buffer loaded there is no play line for any position.
    EXPECT_FALSE (display.playLineX (0.5).has_value());

    juce::AudioBuffer<float> buffer (1, 1000);
    buffer.clear();
    // 1000 samples at 44100 Hz last about 23 ms, yet 1.0 still gives a line, so playLineX takes a
    // fraction of the length. It maps (0, 1] onto a 200 px span that starts 4 px in (4 + 0.5 × 200
    // = 104) and gives nothing at 0 or past 1.
    display.setBuffer (buffer, 44100.0);
    EXPECT_TRUE (display.isLoaded());
    EXPECT_FALSE (display.playLineX (0.0).has_value());
    EXPECT_FALSE (display.playLineX (1.2).has_value());
    EXPECT_FLOAT_EQ (*display.playLineX (1.0), 204.0f);
    EXPECT_FLOAT_EQ (*display.playLineX (0.5), 104.0f);
}
