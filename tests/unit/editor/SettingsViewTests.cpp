/*
 * Tests the settings view on its own and inside BlendComponent. The fixture attaches the editor's
 * look-and-feel and logs every callback the view raises, so each test drives controls directly, by
 * onClick, combo selection or button presses, and compares the logged indexes, values and status
 * lines. The last test checks how opening settings through the panel reshapes the gear button and
 * the top bar, and that choices reach the processor's parameters and the panel's theme callback.
 */
#include <gtest/gtest.h>

#include "editor/look/PluginLookAndFeel.h"
#include "editor/panel/SettingsViewComponent.h"
#include "editor/panel/BlendComponent.h"
#include "editor/panel/PanelLookAndFeels.h"

using namespace tinplate;
using R = juce::Rectangle<int>;

namespace
{
/** A settings view under the editor's look-and-feel, recording what it reports. */
class SettingsViewTest : public ::testing::Test
{
protected:
    // Each callback appends to its own log, and no log is cleared between steps, so tests compare
    // whole sequences.
    SettingsViewTest()
    {
        view.setLookAndFeel (&lookAndFeel);
        view.onSchemeChosen = [this] (int i) { schemes.push_back (i); };
        view.onSmoothingChosen = [this] (int i) { shapes.push_back (i); };
        view.onInputChosen = [this] (int i) { inputs.push_back (i); };
        view.onTempoChanged = [this] (double t) { tempos.push_back (t); };
        view.onStatusText = [this] (const juce::String& s) { statuses.add (s); };
        view.setBounds (0, 0, 674, 400);
    }

    // The look-and-feel is detached in the destructor body, which runs before any member is
    // destroyed.
    ~SettingsViewTest() override { view.setLookAndFeel (nullptr); }

    PluginLookAndFeel lookAndFeel;
    SettingsViewComponent view;
    std::vector<int> schemes, shapes, inputs;
    std::vector<double> tempos;
    juce::StringArray statuses;
};
} // namespace

TEST_F (SettingsViewTest, InputCyclesAndReportsEachStepWithAStatusLine)
{
    view.setInputRow (true, 0);
    // Each click advances the input one step and wraps: 0 to 1 to 2 and back to 0, named Left,
    // Right and Stereo, each with a status line.
    for (int i = 0; i < 3; ++i)
        view.inputControl().onClick();
    EXPECT_EQ (inputs, (std::vector<int> { 1, 2, 0 }));
    EXPECT_EQ (view.inputControl().getButtonText(), "Stereo");
    EXPECT_EQ (statuses, juce::StringArray ({ "Input: Left", "Input: Right", "Input: Stereo" }));

    struct Case
    {
        int given;
        const char* shown;
    };
    // Out-of-range values are clamped, not wrapped: 7 shows Right (2) and -3 shows Stereo (0).
    for (const auto& c : { Case { 7, "Right" }, Case { -3, "Stereo" }, Case { 1, "Left" } })
    {
        view.setInputRow (true, c.given);
        EXPECT_EQ (view.inputControl().getButtonText(), c.shown) << c.given;
    }
}

TEST_F (SettingsViewTest, SmoothingCyclesThroughTheThreeShapes)
{
    // 9 clamps to the last shape, Rhythmic; the clicks then wrap to 0 and go on to 1, Curved, with
    // no status line.
    view.setSmoothing (9);
    EXPECT_EQ (view.smoothingControl().getButtonText(), "Rhythmic");
    view.smoothingControl().onClick();
    view.smoothingControl().onClick();
    EXPECT_EQ (shapes, (std::vector<int> { 0, 1 }));
    EXPECT_EQ (view.smoothingControl().getButtonText(), "Curved");
    EXPECT_TRUE (statuses.isEmpty());
}

TEST_F (SettingsViewTest, ThemeComboReportsTheSchemeIndexAndFollowsTheLookAndFeel)
{
    auto& combo = view.themeBox();
    EXPECT_EQ (combo.getItemText (0), "Steel");
    EXPECT_EQ (combo.getItemText (3), "Light");
    // The combo's order differs from the scheme index: item 1 reports scheme 2 and item 3 reports
    // scheme 0.
    combo.setSelectedItemIndex (1, juce::sendNotificationSync); // "Cream"
    combo.setSelectedItemIndex (3, juce::sendNotificationSync); // "Light"
    EXPECT_EQ (schemes, (std::vector<int> { 2, 0 }));

    lookAndFeel.setScheme (FR::kDarkScheme);
    // applyTheme follows the look-and-feel's scheme without reporting, and colours the combo and
    // the manual link from that scheme's colours 4 and 6.
    view.applyTheme();
    EXPECT_EQ (combo.getText(), "Dark");
    EXPECT_EQ (schemes.size(), 2u) << "following the scheme reports nothing";
    EXPECT_EQ (combo.findColour (juce::ComboBox::backgroundColourId), FR::kDarkScheme.colour (4));
    EXPECT_EQ (view.manualControl().findColour (juce::HyperlinkButton::textColourId), FR::kDarkScheme.colour (6));
}

TEST_F (SettingsViewTest, TempoChangesReportTheValueInBeatsPerMinute)
{
    view.setTempoRow (true, 128.0, 20.0, 300.0);
    EXPECT_TRUE (tempos.empty()) << "setting the row reports nothing";
    // One press of button 1 raises the tempo by one BPM and reports it with a status line.
    view.tempoControl().pressButton (1);
    view.tempoControl().releaseButton();
    EXPECT_EQ (tempos, (std::vector<double> { 129.0 }));
    EXPECT_EQ (statuses, juce::StringArray ({ "Tempo: " + juce::String (129.0) + " BPM" }));
}

TEST_F (SettingsViewTest, DesktopShowsThemeSmoothingBuildAndManualOnly)
{
    struct Case
    {
        bool desktop, tempo, input;
        int height;
    };
    // Heights: 158 on the desktop, 188 in a plug-in, plus 30 for each of the tempo and input rows.
    for (const auto& c : { Case { true, false, false, 158 }, Case { false, false, false, 188 },
                           Case { false, true, false, 218 }, Case { false, true, true, 248 } })
    {
        view.setDesktop (c.desktop);
        view.setTempoRow (c.tempo, 120.0, 20.0, 300.0);
        view.setInputRow (c.input, 0);
        EXPECT_EQ (view.preferredHeight(), c.height);
        EXPECT_EQ (view.tempoControl().isVisible(), c.tempo);
        EXPECT_EQ (view.inputControl().isVisible(), c.input);
        EXPECT_EQ (view.manualCaption().isVisible(), c.desktop);
        EXPECT_EQ (view.desktopControl().isVisible(), ! c.desktop);
        EXPECT_EQ (view.manualControl().getButtonText(),
                   c.desktop ? juce::String (SettingsViewComponent::manualAddress) : juce::String ("Read the manual"));
    }

    view.setDesktop (true);
    view.setTempoRow (false, 120.0, 20.0, 300.0);
    view.setInputRow (false, 0);
    // Controls start at x = 20 plus the label column, rows step 30 from y = 34, and the manual
    // link at 124 leaves one row between; it spans to 20 from the right edge: 674 - 20 - v - 20.
    const int v = SettingsViewComponent::labelColumnWidth (true);
    EXPECT_EQ (view.themeBox().getBounds(), R (20 + v, 34, 110, 22));
    EXPECT_EQ (view.smoothingControl().getBounds(), R (20 + v, 64, 84, 22));
    EXPECT_EQ (view.manualControl().getBounds(), R (20 + v, 124, 674 - v - 40, 22));
    EXPECT_GT (SettingsViewComponent::labelColumnWidth (true), SettingsViewComponent::labelColumnWidth (false));
}

TEST (SettingsViewInPanel, GearOpensAPluginPageAndSmoothingReachesTheParameter)
{
    FerruleAudioProcessor processor;
    BlendComponent panel (processor);
    panel.setSize (720, 572);
    auto& view = panel.settingsPage();
    EXPECT_FALSE (view.isVisible());

    auto& gear = panel.settingsGearButton();
    const auto gearBounds = gear.getBounds();
    EXPECT_EQ (gearBounds.getWidth(), 24);
    panel.setSettingsOpen (true);
    EXPECT_TRUE (view.isVisible());
    EXPECT_TRUE (view.isDesktop());

    // The gear reads "Back" now: wide enough for the word, grown leftwards, and the top bar makes room.
    const auto back = gear.getBounds();
    // The right edge stays put, so the button grows leftwards, 6 pixels after the random button,
    // and the preset bar still ends before the spice label.
    EXPECT_EQ (gear.getTitle(), "Back");
    EXPECT_GE ((float) back.getWidth(), GearButtonLookAndFeel::labelFont().getStringWidthFloat ("Back") + 8.0f);
    EXPECT_EQ (back.getRight(), gearBounds.getRight());
    const auto& top = panel.currentLayout();
    EXPECT_EQ (top.random.getRight() + 6, back.getX());
    EXPECT_LE (top.presetBar.getRight(), top.spiceLabel.getX());
    EXPECT_EQ (panel.randomAllButton().getBounds(), top.random);
    EXPECT_FALSE (view.tempoControl().isVisible()) << "a plug-in has no tempo of its own";
    EXPECT_FALSE (view.inputControl().isVisible());
    EXPECT_EQ (view.getBounds(), panel.currentLayout().settingsView);
    EXPECT_EQ (view.smoothingControl().getButtonText(), "Rhythmic"); // the first factory preset's shape

    // The click writes the new shape to the smoothShape parameter, whose rounded value matches the
    // view's index.
    view.smoothingControl().onClick();
    const auto shape = processor.getParameterState().getRawParameterValue ("smoothShape")->load();
    EXPECT_EQ (juce::roundToInt (shape), view.smoothingIndex());

    int chosen = -1;
    panel.onThemeChosen = [&] (int index) { chosen = index; };
    // Combo IDs are the item index plus one, so ID 3 is Cream, reported as scheme 2.
    view.themeBox().setSelectedId (3, juce::sendNotificationSync); // Cream
    EXPECT_EQ (chosen, 2);
    // Closing restores the gear's original bounds and its Settings title.
    panel.setSettingsOpen (false);
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (gear.getBounds(), gearBounds);
    EXPECT_EQ (gear.getTitle(), "Settings");
}
