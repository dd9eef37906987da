/*
 * Drives the Dry timing row on the settings page through a real processor and panel. A click
 * toggles the processor between classic and aligned, relabels the button and writes a status line.
 * Opening the page reloads the row from the processor. A second test uses the bare settings view,
 * where the row stays hidden until setDryTimingRow shows it and clamps its index.
 */
#include <gtest/gtest.h>

#include "editor/look/PluginLookAndFeel.h"
#include "editor/panel/SettingsViewComponent.h"
#include "editor/panel/BlendComponent.h"

using namespace tinplate;

TEST (DryTimingSetting, ThePluginsSettingsPageSetsItAndSaysWhatItDoes)
{
    FerruleAudioProcessor processor;
    BlendComponent panel (processor);
    // Sizing the panel lays out the settings page before any positions are read.
    panel.setSize (720, 572);
    panel.setSettingsOpen (true);
    auto& view = panel.settingsPage();
    auto& button = view.dryTimingControl();
    ASSERT_TRUE (button.isVisible());
    EXPECT_EQ (button.getButtonText(), "Classic");
    EXPECT_EQ (button.getTitle(), "Dry timing");
    // Its row comes right under Smoothing and stays inside the page's box.
    EXPECT_EQ (button.getY(), view.smoothingControl().getY() + 30);
    EXPECT_GE (view.preferredHeight(), button.getBottom());

    // Calling onClick directly needs no mouse event, and each call flips to the other timing.
    button.onClick();
    EXPECT_EQ (processor.getDryTiming(), DryTiming::aligned);
    EXPECT_EQ (button.getButtonText(), "Aligned");
    EXPECT_TRUE (panel.statusText().startsWith ("Dry timing: Aligned. ")) << panel.statusText();
    EXPECT_TRUE (panel.statusText().contains ("bypass")) << panel.statusText();

    button.onClick();
    EXPECT_EQ (processor.getDryTiming(), DryTiming::classic);
    EXPECT_TRUE (panel.statusText().startsWith ("Dry timing: Classic. ")) << panel.statusText();

    // The page shows what the processor holds when it opens (a restored state may have changed it).
    panel.setSettingsOpen (false);
    processor.setDryTiming (DryTiming::aligned);
    panel.setSettingsOpen (true);
    EXPECT_EQ (button.getButtonText(), "Aligned");
    EXPECT_EQ (view.dryTimingIndex(), 1);
}

TEST (DryTimingSetting, TheRowAddsItsHeightOnlyWhenShown)
{
    PluginLookAndFeel lookAndFeel;
    SettingsViewComponent view;
    view.setLookAndFeel (&lookAndFeel);
    view.setBounds (0, 0, 674, 400);
    const int without = view.preferredHeight();
    EXPECT_FALSE (view.dryTimingControl().isVisible());
    // Showing the row adds exactly one 30 pixel row to the preferred height.
    view.setDryTimingRow (true, 7);
    EXPECT_EQ (view.preferredHeight(), without + 30);
    EXPECT_EQ (view.dryTimingControl().getButtonText(), "Aligned") << "an index past the last shows the last";
    // An index below the first option shows the first.
    view.setDryTimingRow (true, -2);
    EXPECT_EQ (view.dryTimingControl().getButtonText(), "Classic");
    view.setLookAndFeel (nullptr);
}
