/*
 * Tests of the panel's mode section: the global dial order, the selector's drop-down, the arrow
 * buttons, the two-way link between the selector and the "mode" parameter, the dials each mode
 * shows, a per-mode knob limit, the value texts of mode dials and the screen-reader names of every
 * control. Most tests build on PanelFixture and read or write parameters through raw and setRaw.
 * Item ids passed to selectItemId are selector ids, not parameter values: id 25 (Cloud) holds the
 * parameter at 27.
 */
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "editor/panel/HelpTable.h"
#include "editor/panel/BlendComponent.h"
#include "editor/panel/ValueTexts.h"
#include "support/PanelFixture.h"
#include "support/PanelMouse.h"

#include <functional>
#include <set>
#include <typeinfo>

using namespace tinplate;

namespace
{
// Adds a reference to the panel's mode controls, so each test can pick a mode by item id and read
// back the dials it shows.
class PanelModes : public test::PanelFixture
{
protected:
    // This initialiser reads panel, so it depends on the base fixture having built the panel
    // before this derived member is initialised.
    ModeControls& mode = panel.modeControls();

    /** The labels of the dials on show, slot by slot, and the number of visible dial knobs. */
    std::pair<juce::StringArray, int> shownDials()
    {
        // Labels come from the mode's slot table in slot order. Empty slots and hidden knobs are
        // skipped.
        juce::StringArray labels;
        for (const auto& slot : mode.dialsForMode().slots)
            if (slot.entry != nullptr && slot.entry->knob->isVisible())
                labels.add (slot.entry->label->getText());
        // This count walks every dial entry, not just the mode's slots. A knob left visible from
        // another mode makes it larger than the number of labels.
        int visible = 0;
        for (const auto& entry : mode.entries())
            visible += entry.knob->isVisible() ? 1 : 0;
        return { labels, visible };
    }
};
} // namespace

// There must be exactly 112 dial ids. The spot checks pin chosen names to fixed indices, so any
// reordering of the table fails here.
TEST (ModeDialOrder, EveryDialOnceInFamilyOrder)
{
    const auto& order = modeDialOrder();
    ASSERT_EQ (order.size(), 112u);
    // A repeated id would collapse in the set and leave it smaller than 112.
    std::set<juce::String> unique (order.begin(), order.end());
    EXPECT_EQ (unique.size(), 112u);
    EXPECT_EQ (juce::String (order[4]), "drvSymmetry");
    EXPECT_EQ (juce::String (order[7]), "leadDrive");
    EXPECT_EQ (juce::String (order[12]), "dlyTime");
    EXPECT_EQ (juce::String (order[17]), "rsnPitch");
    EXPECT_EQ (juce::String (order[51]), "mathBalance");
    EXPECT_EQ (juce::String (order[58]), "resolution");
    EXPECT_EQ (juce::String (order[63]), "scAttack");
    EXPECT_EQ (juce::String (order[111]), "wsSmoothing");
}

// Items with id 0 are section headings; every other item is a mode. The mode ids must appear in
// the same order as kBlendModeRegistry.
TEST_F (PanelModes, SelectorListsTheSectionsInDisplayOrder)
{
    const auto items = dropdownItemsOf (mode.modeSelector());
    juce::StringArray headings;
    std::vector<int> ids;
    for (const auto& item : items)
        if (item.id == 0)
            headings.add (item.text);
        else
            ids.push_back (item.id);
    EXPECT_EQ (headings, juce::StringArray ({ "Drive", "Time", "Spectral", "Math", "Granular" }));
    ASSERT_EQ (ids.size(), (size_t) kNumRegistryModes);
    for (int i = 0; i < kNumRegistryModes; ++i)
        EXPECT_EQ (ids[(size_t) i], kBlendModeRegistry[i].itemId);
    EXPECT_EQ (items[0].text, "Drive");
    // Index 8 is reached this way: the Drive heading is at 0 and the seven drive modes fill 1 to
    // 7, so the Time heading comes next.
    EXPECT_EQ (items[8].text, "Time"); // after the seven drive modes
}

// Next from the last item wraps to Soft, parameter 0, and posts a status message. Previous from
// Soft wraps back to Cloud.
TEST_F (PanelModes, ArrowsWrapAndFollowTheParameter)
{
    mode.selectItemId (25); // Cloud, the last item
    EXPECT_FLOAT_EQ (raw ("mode"), 27.0f);
    test::press (mode.nextButton());
    EXPECT_EQ (mode.modeSelector().getText(), "Soft");
    EXPECT_FLOAT_EQ (raw ("mode"), 0.0f);
    EXPECT_TRUE (panel.statusText().startsWith ("Mode: Soft"));
    test::press (mode.previousButton());
    EXPECT_EQ (mode.modeSelector().getText(), "Cloud");

    // Parameter to selector: rounded and clamped, and the dials follow.
    setRaw ("mode", 7.0f);
    EXPECT_EQ (mode.modeSelector().getText(), "Delay");
    EXPECT_TRUE (panel.knobFor ("dlyTime")->isVisible());
    setRaw ("mode", 40.0f); // an "Unused" choice behaves as the last row
    EXPECT_EQ (mode.modeSelector().getText(), "Cloud");

    // An id in no row leaves the parameter alone and shows the engine mode 1 dials, without a message.
    panel.showStatus ({}, 0);
    // Id 99 exists in the selector but matches no registry row.
    mode.modeSelector().addItem ("Stray", 99);
    mode.selectItemId (99);
    EXPECT_FLOAT_EQ (raw ("mode"), 40.0f);
    EXPECT_TRUE (panel.knobFor ("resolution")->isVisible());
    EXPECT_TRUE (panel.statusText().isEmpty());
}

// Squared shows five dials and Sign Multiply three, each listed in slot order. The knob in slot 2
// takes the layout's third dial position in both modes. The frKnobArt property differs per dial: 1
// for Tilt, 2 for Tame. mathBody must hide on the switch, so dials from the previous mode do not
// linger.
TEST_F (PanelModes, DialSetsOfTheMathModes)
{
    mode.selectItemId (8); // Squared
    auto [labels, visible] = shownDials();
    EXPECT_EQ (labels, juce::StringArray ({ "Tilt", "Drive", "Body", "Rectify", "Delay" }));
    EXPECT_EQ (visible, 5);
    EXPECT_EQ (panel.knobFor ("mathBody")->getBounds(), panel.currentLayout().dialKnobs[2]);
    EXPECT_EQ ((int) panel.knobFor ("mathTilt")->getProperties()["frKnobArt"], 1);

    mode.selectItemId (20); // Sign Multiply
    std::tie (labels, visible) = shownDials();
    EXPECT_EQ (labels, juce::StringArray ({ "Tilt", "Drive", "Tame" }));
    EXPECT_EQ (visible, 3);
    EXPECT_EQ (panel.knobFor ("mathTame")->getBounds(), panel.currentLayout().dialKnobs[2]);
    EXPECT_EQ ((int) panel.knobFor ("mathTame")->getProperties()["frKnobArt"], 2);
    EXPECT_FALSE (panel.knobFor ("mathBody")->isVisible());
}

// Distorted Vocoder lowers the resolution knob's maximum to 10, which clamps the shown value from
// 12 to 10. Returning to Vocoder must show 12 again, so the knob rereads its parameter instead of
// keeping the clamped 10.
TEST_F (PanelModes, DistortedVocoderLimitsResolution)
{
    mode.selectItemId (2); // Vocoder
    setRaw ("resolution", 12.0f);
    auto* knob = panel.knobFor ("resolution");
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 12.0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 12.0);

    mode.selectItemId (3); // Distorted Vocoder
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 10.0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 10.0);

    mode.selectItemId (2);
    EXPECT_DOUBLE_EQ (knob->getMaximum(), 12.0);
    EXPECT_DOUBLE_EQ (knob->getValue(), 12.0); // the knob shows its parameter again
}

// onSelect only queues the pick, so the parameter is unchanged until pumpMessages runs the queued
// call. Then mode becomes 11, the drop-down has closed and the Lowpass dials are visible.
TEST_F (PanelModes, DropdownPickReachesTheParameterOnceTheClickIsDone)
{
    mode.modeSelector().showPopup();
    auto* dropdown = panel.openDropdownPanel();
    ASSERT_NE (dropdown, nullptr);
    ASSERT_TRUE (dropdown->onSelect);
    const float before = raw ("mode");
    dropdown->onSelect (36);                // Lowpass
    EXPECT_FLOAT_EQ (raw ("mode"), before); // not yet: the pick runs once the click is handled
    test::pumpMessages();
    EXPECT_FLOAT_EQ (raw ("mode"), 11.0f);
    EXPECT_EQ (panel.openDropdownPanel(), nullptr);
    EXPECT_TRUE (panel.knobFor ("acdCutoff")->isVisible());
}

// Each row gives a dial id, its label, a value and the exact expected text. The rows cover
// rounding and special words: -30.7 shows as -30% rather than -31%, 375.6 as 375 ms, 123.45 as
// 123.5 ms, and 0 as Off or parked on the dials that have such a word.
TEST (ModeDialValueTexts, EveryRowOfTheTable)
{
    struct Case
    {
        const char* id;
        const char* label;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { "drvAmount", "Amount", 60.0, "Amount: 60%" },
        { "leadTone", "Tone", -30.7, "Tone: -30%" },
        { "resolution", "Resolution", 7.0, "Resolution: 128" },
        { "vocAttack", "Attack", 5.0, "Attack: 5.0 ms" },
        { "vocRelease", "Release", 123.45, "Release: 123.5 ms" },
        { "hfEmphasis", "HF Emphasis", -3.5, "HF Emphasis: -3.5 dB" },
        { "mathDelay", "Delay", 0.0, "Delay: Off" },
        { "mathDelay", "Delay", 1.234, "Delay: 1.23 ms" },
        { "dlyTime", "Time", 375.6, "Time: 375 ms" },
        { "granSize", "Size", 100.0, "Size: 100 ms" },
        { "acdCutoff", "Cutoff", 1200.4, "Cutoff: 1200 Hz" },
        { "crsRate", "Rate", 6000.0, "Rate: 6000 Hz" },
        { "bpfRate2", "Rate 2", 0.0, "Rate 2: parked" },
        { "bpfRate1", "Rate 1", 0.4, "Rate 1: 0.40 Hz" },
        { "rsnPitch", "Pitch", 45.0, "Pitch: A2" },
        { "rsnPitch", "Pitch", 60.0, "Pitch: C4" },
        { "rsnPitch", "Pitch", 25.0, "Pitch: C#1" },
        { "hlxPitch", "Pitch", 7.0, "Pitch: +7 st per repeat" },
        { "hlxPitch", "Pitch", -12.0, "Pitch: -12 st per repeat" },
        { "hlxPitch", "Pitch", 0.0, "Pitch: 0 st per repeat" },
        { "granPitch", "Pitch", 7.0, "Pitch: 7.0 st" },
        { "crsBits", "Bits", 8.0, "Bits: 8" },
        { "scrubScale", "Scale", 50.0, "Scale: 50" },
        { "relayPulse", "Pulse", 5.0, "Pulse" },
        { "relayPulse", "Pulse", 116.0, "Pulse: Random" },
        { "relayCrossfade", "Crossfade", 100.0, "Crossfade: 100 %" },
    };
    // Streaming the id and value after a failure names the row that did not match.
    for (const auto& c : cases)
        EXPECT_EQ (modeDialValueText (c.id, c.label, c.value), juce::String (c.text)) << c.id << " " << c.value;
}

// Every Button, Slider, ComboBox and TextEditor under the panel needs both a title and a
// description. This holds for hidden controls too.
TEST_F (PanelModes, EveryControlIsNamedForScreenReaders)
{
    mode.selectItemId (26); // Soft
    auto* amount = panel.knobFor ("drvAmount");
    EXPECT_EQ (amount->getTitle(), "Amount");
    EXPECT_EQ (amount->getDescription(), lookupHelp ("drvAmount"));
    EXPECT_FALSE (amount->getDescription().isEmpty());
    EXPECT_EQ (panel.knobFor ("fxLowCut")->getTitle(), "Low Cut");
    EXPECT_FALSE (panel.knobFor ("fxLowCut")->getDescription().isEmpty());

    // Every control anywhere in the panel, shown or not, on the panel and on the settings page.
    const std::function<void (juce::Component&, juce::StringArray&)> sweep = [&] (juce::Component& parent,
                                                                                  juce::StringArray& unnamed) {
        for (auto* c : parent.getChildren())
        {
            const bool control = dynamic_cast<juce::Button*> (c) != nullptr
                                 || dynamic_cast<juce::Slider*> (c) != nullptr
                                 || dynamic_cast<juce::ComboBox*> (c) != nullptr
                                 || dynamic_cast<juce::TextEditor*> (c) != nullptr;
            // Each failure line gives the title, or the component name when there is no title, the
            // parent's title and the dynamic type. That is enough to find the unnamed control.
            if (control && (c->getTitle().isEmpty() || c->getDescription().isEmpty()))
                unnamed.add ((c->getTitle().isNotEmpty() ? c->getTitle() : c->getName()) + " in " + parent.getTitle()
                             + " (" + typeid (*c).name() + ")");
            sweep (*c, unnamed);
        }
    };
    for (bool settings : { false, true })
    {
        panel.setSettingsOpen (settings);
        juce::StringArray unnamed;
        sweep (panel, unnamed);
        EXPECT_TRUE (unnamed.isEmpty()) << unnamed.joinIntoString ("\n");
    }
    panel.setSettingsOpen (false);
}
