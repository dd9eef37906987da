/*
 * Checks the order in which the panel's two focus traversers visit its components: the general
 * one, whose order includes labels, meters and the settings page, and the keyboard one, which
 * covers a subset. The fixture's visited helper flattens either order into one comma-separated
 * string of titles, naming untitled components by type, so that a whole order is compared at once.
 * A second test checks that the keyboard traverser's next, previous and default answers walk that
 * same list.
 */
#include <gtest/gtest.h>

#include "editor/widgets/LevelMeterComponent.h"
#include "editor/panel/SettingsViewComponent.h"
#include "editor/presets/PresetBarComponent.h"
#include "support/PanelFixture.h"

using namespace tinplate;

namespace
{
class PanelFocus : public test::PanelFixture
{
protected:
    /** The components a traverser of the panel visits, in order: titles, or what an untitled one is. */
    juce::String visited (bool keyboard)
    {
        // The keyboard traverser is used when keyboard is true; otherwise the general one, which
        // JUCE also uses for screen-reader navigation.
        auto traverser = keyboard ? panel.createKeyboardFocusTraverser() : panel.createFocusTraverser();
        juce::StringArray names;
        for (auto* c : traverser->getAllComponents (&panel))
        {
            // A title is used when there is one; otherwise the type gives the name, checked in
            // this order, with "(other)" for any type not listed.
            if (c->getTitle().isNotEmpty())
                names.add (c->getTitle());
            else if (dynamic_cast<juce::Label*> (c) != nullptr)
                names.add ("(label)");
            else if (dynamic_cast<LevelMeterComponent*> (c) != nullptr)
                names.add ("(meter)");
            else if (dynamic_cast<PresetBarComponent*> (c) != nullptr)
                names.add ("(preset bar)");
            else if (dynamic_cast<SettingsViewComponent*> (c) != nullptr)
                names.add ("(settings page)");
            else
                names.add ("(other)");
        }
        return names.joinIntoString (", ");
    }
};
} // namespace

// Screen readers and the Tab key go through the panel top to bottom and left to right as it shows, whichever
// part of the panel a control belongs to: Vol comes before the dials, Depth before Sync, and the A/B marker at
// the end of the status line comes last.
TEST_F (PanelFocus, ControlsAreVisitedInReadingOrderAcrossThePanel)
{
    // Delay mode is selected so that the dial titles after Vol (Time, Feedback, …) are the ones
    // this mode shows.
    panel.modeControls().selectItemId (33); // Delay
    EXPECT_EQ (visited (false),
               "Spice, Previous mode, Mode, (label), Next mode, (preset bar), Previous preset, Preset, (label), "
               "Next preset, Save preset, (label), Random, Settings, Vol, Time, Feedback, Drive, Tone, Space, (meter), "
               "(meter), (label), Clip, (label), (label), (label), (label), (label), (label), (label), (label), "
               "Low Cut, Tube, High Cut, Dynamics, Release, Mix, (label), (label), (label), (label), (label), (label), "
               "Modulators, Previous modulator, Modulator, (label), Next modulator, Modulator on, Shift steps left, "
               "Shift steps right, Flip, Clear, Shape, Random modulator, Steps, Step 1, Step 2, Step 3, Step 4, "
               "Step 5, Step 6, Step 7, Step 8, Step 9, Step 10, Step 11, Step 12, Step 13, Step 14, Step 15, "
               "Step 16, Depth, Smoothing, Sync, (label), Bars, (label), (label), Div, (label), (label), (label), "
               "(label), Compare");
    // The keyboard order leaves out the labels, meters, preset bar, Spice, Vol, the dials, the
    // step view, Depth and Smoothing. It keeps the buttons and selectors, along with Sync, Bars
    // and Div.
    EXPECT_EQ (visited (true), "Previous mode, Mode, Next mode, Previous preset, Preset, Next preset, Save preset, "
                               "Random, Settings, Modulators, Previous modulator, Modulator, Next modulator, "
                               "Modulator on, Shift steps left, Shift steps right, Flip, Clear, Shape, "
                               "Random modulator, Sync, Bars, Div, Compare");

    // With settings open, the page and its controls take the place of the dials and modulators,
    // while the top bar and Compare stay where they were.
    panel.setSettingsOpen (true);
    EXPECT_EQ (visited (false), "Spice, Previous mode, Mode, (label), Next mode, (preset bar), Previous preset, "
                                "Preset, (label), Next preset, Save preset, (label), Random, Back, (settings page), "
                                "(label), Theme, (label), (label), Smoothing shape, (label), Dry timing, (label), "
                                "Build, (label), Manual, (label), Compare");
    EXPECT_EQ (visited (true), "Previous mode, Mode, Next mode, Previous preset, Preset, Next preset, Save preset, "
                               "Random, Back, Theme, Smoothing shape, Dry timing, Manual, Compare");
}

TEST_F (PanelFocus, TabMovesThroughTheKeyboardOrder)
{
    auto traverser = panel.createKeyboardFocusTraverser();
    // getAllComponents gives the keyboard order as a vector, and the loop checks each neighbouring
    // pair in both directions.
    auto order = traverser->getAllComponents (&panel);
    ASSERT_GT (order.size(), 3u);
    // The default component is the first one in the order.
    EXPECT_EQ (traverser->getDefaultComponent (&panel), order.front());
    for (size_t i = 0; i + 1 < order.size(); ++i)
    {
        EXPECT_EQ (traverser->getNextComponent (order[i]), order[i + 1]) << order[i]->getTitle();
        EXPECT_EQ (traverser->getPreviousComponent (order[i + 1]), order[i]) << order[i + 1]->getTitle();
    }
    // Nothing follows the last component, so the order does not wrap round.
    EXPECT_EQ (traverser->getNextComponent (order.back()), nullptr);
}
