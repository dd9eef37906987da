/*
 * Tests the preset bar and its drop-down preset panel in two ways: layout and stepping arithmetic
 * called as static functions, and whole flows through a processor, its BlendComponent and the bar.
 * The fixture gives each test a processor on its own unused folder under the home directory, so
 * saves land in that folder's UserPresets.json, where a second processor on the same folder can
 * see them. Loads, dialog results and closes are delivered through the message queue, so most
 * flows act, pump the queue, then check the bar, the status line, the ticks it asked for and the
 * file on disk. The last tests build PresetPanel alone and paint it into images.
 */
#include <gtest/gtest.h>

#include "standalone/automation/DemoController.h"
#include "editor/FerrulePluginEditor.h"
#include "editor/widgets/InlineDialog.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/panel/BlendComponent.h"
#include "editor/presets/PresetBarComponent.h"
#include "editor/presets/PresetPanel.h"
#include "support/MessagePump.h"
#include "support/StandaloneWrapper.h"
#include "support/StandaloneApp.h"

using namespace tinplate;
using R = juce::Rectangle<int>;

namespace
{
/** Delivers every message already posted (asynchronous selections, deferred closes). */
void deliverPendingMessages()
{
    tinplate::test::pumpMessagesFor (0);
}

// Collects the captions of the dialog's direct TextButton children in child order, so the tests
// can compare the offered actions as a list, for example Save As then Cancel for a factory preset.
juce::StringArray buttonTexts (const juce::Component& dialog)
{
    juce::StringArray texts;
    for (auto* child : dialog.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

// Returns the first TextEditor directly under the dialog, or nullptr when there is none; callers
// dereference the result, so they rely on every save dialog having a name field.
juce::TextEditor* nameField (juce::Component& dialog)
{
    for (auto* child : dialog.getChildren())
        if (auto* editor = dynamic_cast<juce::TextEditor*> (child))
            return editor;
    return nullptr;
}

/** A processor on a preset folder of its own, and the main panel with its preset bar. */
class PresetBarTest : public ::testing::Test
{
protected:
    // getNonexistentChildFile picks an unused name, so each test starts with no folder and no user
    // preset file, and no test sees presets another test saved.
    PresetBarTest()
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                      .getNonexistentChildFile ("tinplate-bar", "", false))
    {
    }

    // Order matters: the panel goes first and its queued messages, such as deferred dialog closes,
    // are delivered while the processor still exists; only then is the processor freed and the
    // folder removed from disk.
    ~PresetBarTest() override
    {
        panel.reset();
        deliverPendingMessages();
        processor.reset();
        folder.deleteRecursively();
    }

    // Builds a new panel on the same processor at the desktop size and clears the recorded ticks,
    // so each opening counts only its own status requests.
    void openEditor()
    {
        panel = std::make_unique<BlendComponent> (*processor);
        panel->setSize (720, 572);
        sentTicks.clear();
        // The bar's existing status handler is captured and chained, so the panel still shows the
        // text while the wrapper records each requested duration.
        auto toPanel = bar().onStatus;
        bar().onStatus = [this, toPanel] (const juce::String& text, int ticks) {
            sentTicks.push_back (ticks);
            toPanel (text, ticks);
        };
    }

    PresetBarComponent& bar() { return panel->presetBarComponent(); }
    const PresetStore& store() const { return processor->presetStore(); }
    int factoryCount() const { return store().factoryCount(); }
    juce::File userFile() const { return folder.getChildFile ("UserPresets.json"); }

    // Reads the preset names, in file order, from the presets array of the user file; the file
    // must already exist, so call this only after a save has written it.
    juce::StringArray namesOnDisk() const
    {
        juce::StringArray names;
        const auto parsed = juce::JSON::parse (userFile().loadFileAsString());
        for (const auto& preset : *parsed["presets"].getArray())
            names.add (preset["name"].toString());
        return names;
    }

    /** Opens the save dialog, types a name and presses the button with this result code. */
    void saveThroughDialog (const juce::String& name, int code)
    {
        // The dialog is looked up through the panel rather than the bar; if none opened, the
        // ASSERT returns early from this helper only, and the caller's own checks then fail.
        bar().openSaveDialog();
        auto* dialog = panel->openDialog();
        ASSERT_NE (dialog, nullptr);
        nameField (*dialog)->setText (name);
        // Result codes used across these tests: 0 cancels, 1 is Save As, 2 Overwrite and 3 Delete;
        // the pump afterwards lets the queued save, load and close run.
        dialog->onResult (code, *dialog);
        deliverPendingMessages();
    }

    // Declared before processor, so it is initialised first; the processor's default initialiser
    // below reads it.
    const juce::File folder;
    // Every test starts with a processor on this folder; the tests that simulate another instance
    // build a second processor on the same folder.
    std::unique_ptr<FerruleAudioProcessor> processor = std::make_unique<FerruleAudioProcessor> (folder);
    std::unique_ptr<BlendComponent> panel;
    std::vector<int> sentTicks; // durations the bar asked the status line for
};
} // namespace

//==============================================================================
TEST (PresetBarLayout, ArrowsNameBoxAndSaveShareTheWidth)
{
    // Each case gives the strip's bounds, how far the arrows and the save button may bleed past
    // their boxes, a cap on the name box height (0 leaves it at full height in these cases), and
    // the four expected rectangles.
    struct Case
    {
        R bounds;
        int arrowBleed, saveBleed, maxHeight;
        R previous, name, next, save;
    };
    // In the first case the pieces take 24 + 2 + 132 + 2 + 24 plus a gap of 6, so save starts at
    // 10 + 190 = 200 and gets 246 - 200 = 46; in the second case 24 + 2 + 60 + 2 + 24 + 6 = 118
    // leaves 32 for save.
    const Case cases[] = {
        // Desktop slot: the name box reaches its 132 maximum and the save button takes what is left.
        { { 10, 5, 236, 24 }, 0, 0, 0, { 10, 5, 24, 24 }, { 36, 5, 132, 24 }, { 170, 5, 24, 24 }, { 200, 5, 46, 24 } },
        // Too little room for 60 + 104: the name box keeps 60 and the save button is squeezed.
        { { 0, 0, 150, 24 }, 0, 0, 0, { 0, 0, 24, 24 }, { 26, 0, 60, 24 }, { 88, 0, 24, 24 }, { 118, 0, 32, 24 } },
        // Bleeds widen the arrows on both sides and the save button to the full height; a lower name box.
        { { 0, 0, 240, 30 }, 3, 2, 20, { 0, 0, 30, 30 }, { 29, 5, 130, 20 }, { 158, 0, 30, 30 }, { 189, 0, 50, 30 } },
        // Nothing fits: every later piece shrinks to zero, heights stay.
        { { 0, 0, 20, 24 }, 0, 0, 0, { 0, 0, 20, 24 }, { 20, 0, 0, 24 }, { 20, 0, 0, 24 }, { 20, 0, 0, 24 } },
    };
    for (const auto& c : cases)
    {
        // 132 is the name box's maximum width in every case; SCOPED_TRACE tags a failure with the
        // bounds, so a mismatch names its case.
        const auto l = PresetBarComponent::layoutFor (c.bounds, c.arrowBleed, c.saveBleed, 132, c.maxHeight);
        SCOPED_TRACE (c.bounds.toString());
        EXPECT_EQ (l.previous, c.previous);
        EXPECT_EQ (l.name, c.name);
        EXPECT_EQ (l.next, c.next);
        EXPECT_EQ (l.save, c.save);
    }
}

TEST (PresetBarStep, WrapsAtBothEndsAndStartsFromNone)
{
    struct Case
    {
        int index, direction, count, target;
    };
    // Steps wrap modulo the count: forward from 37 of 38 gives 0 and back from 0 gives 37; from -1
    // (nothing selected) forward gives the first entry and back the last; a single preset steps
    // onto itself, and an empty list gives -1.
    const Case cases[] = {
        { 37, 1, 38, 0 }, { 0, -1, 38, 37 }, { -1, 1, 38, 0 }, { -1, -1, 38, 37 },
        { 5, 1, 38, 6 },  { 5, -1, 38, 4 },  { 0, 1, 1, 0 },   { -1, 1, 0, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (PresetBarComponent::stepTarget (c.index, c.direction, c.count), c.target)
            << c.index << " " << c.direction << " of " << c.count;
}

//==============================================================================
TEST_F (PresetBarTest, NewInstanceShowsTheFirstPresetAndStepsWrapWithALoadMessage)
{
    // A new processor selects the first combined preset, and because that is a factory preset the
    // bar offers Save rather than Edit.
    openEditor();
    EXPECT_EQ (bar().selectedIndex(), 0);
    EXPECT_EQ (bar().currentPresetId(), store().combined()[0].id);
    EXPECT_EQ (bar().saveControl().getButtonText(), "Save");

    bar().step (-1); // from the first to the last
    EXPECT_EQ (bar().currentPresetId(), store().combined()[0].id) << "the load waits for the message loop";
    EXPECT_TRUE (panel->statusText().isEmpty());
    // Only after the pump does the load land: the selection moves to the last combined entry, the
    // status line names it, and exactly one status request of 150 ticks was sent.
    deliverPendingMessages();
    const auto& last = store().combined().back();
    EXPECT_EQ (bar().selectedIndex(), (int) store().combined().size() - 1);
    EXPECT_EQ (bar().currentPresetId(), last.id);
    EXPECT_EQ (panel->statusText(), "Loaded preset: \"" + last.name + "\"");
    ASSERT_EQ (sentTicks.size(), 1u);
    EXPECT_EQ (sentTicks.back(), 150);
    EXPECT_EQ (processor->getParameterState().getParameter ("mode")->getCurrentValueAsText(), "Soft"); // Clean Slate

    bar().step (1); // from the last back to the first
    deliverPendingMessages();
    EXPECT_EQ (bar().selectedIndex(), 0);
    // Wrapping forward returns to index 0, and the mode parameter reading Delay shows that preset
    // was really loaded.
    EXPECT_EQ (processor->getParameterState().getParameter ("mode")->getCurrentValueAsText(), "Delay");
}

TEST_F (PresetBarTest, ReopenedEditorSelectsNothingAfterARestoreAndKeepsTheLastChoiceOtherwise)
{
    // The state captured here is restored later, after a different preset has been chosen, to show
    // that a restore leaves a reopened bar with nothing selected.
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    openEditor();
    // Item IDs are one above the index, so ID 6 picks combined entry 5; the synchronous
    // notification makes the bar take the choice before the next line checks it.
    bar().nameBoxControl().setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (bar().currentPresetId(), store().combined()[5].id);
    panel.reset();
    // Destroying and rebuilding the panel stands for closing and reopening the editor; the choice
    // survives because it is kept on the processor side.
    openEditor();
    EXPECT_EQ (bar().selectedIndex(), 5) << "a reopened editor shows the preset it showed last";

    panel.reset();
    processor->setStateInformation (state.getData(), (int) state.getSize());
    openEditor();
    // After the restore the bar shows no selection in all four forms: index -1, an empty id, combo
    // ID 0 and the combo's placeholder text.
    EXPECT_EQ (bar().selectedIndex(), -1);
    EXPECT_TRUE (bar().currentPresetId().isEmpty());
    EXPECT_EQ (bar().nameBoxControl().getSelectedId(), 0);
    EXPECT_EQ (bar().nameBoxControl().getTextWhenNothingSelected(), "Preset");

    // Nothing selected: next takes the first preset, previous the last.
    bar().step (-1);
    // Stepping back from nothing selected lands on the last entry, which is factoryCount() - 1
    // because no user presets exist in this folder.
    deliverPendingMessages();
    EXPECT_EQ (bar().selectedIndex(), factoryCount() - 1);
}

TEST_F (PresetBarTest, TheOpenEditorFollowsPresetsChangedElsewhereWithoutLoadingOrStatus)
{
    // A full editor is used so its refreshFromProcessor, the tick that syncs the bar with the
    // processor, can be called by hand.
    FerrulePluginEditor editor (*processor);
    auto& panelShown = editor.getPanel();
    auto& shown = panelShown.presetBarComponent();
    auto* heat = processor->getParameterState().getParameter ("heat");
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    struct Case
    {
        const char* what;
        std::function<void (PresetStore&)> change;
        int index; // -1: nothing selected, -2: the first user preset
        const char* saveText;
    };
    // Each change is made on the processor side, never through the bar, and after the refresh the
    // bar has to show the result.
    const Case cases[] = {
        { "a load by a tour or a shot", [] (PresetStore& s) { s.load (18); }, 18, "Save" },
        { "a save through the store", [] (PresetStore& s) { s.saveNew ("Mine"); }, -2, "Edit" },
        { "a host restore",
          [&] (PresetStore&) { processor->setStateInformation (state.getData(), (int) state.getSize()); }, -1, "Save" },
        { "a load after the restore", [] (PresetStore& s) { s.load (3); }, 3, "Save" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change (processor->presetStore());
        const auto status = panelShown.statusText();
        heat->setValueNotifyingHost (heat->convertTo0to1 (33.0f)); // a load would overwrite this
        // The refresh must copy the processor's current preset into the bar without loading it
        // again, so heat stays at 33 and the status text stays as it was.
        editor.refreshFromProcessor();
        // -2 maps to factoryCount(), the first index after the factory presets, where the newly
        // saved user preset sits.
        const int expected = c.index == -2 ? factoryCount() : c.index;
        EXPECT_EQ (shown.selectedIndex(), expected);
        EXPECT_EQ (shown.currentPresetId(), processor->getCurrentPresetId());
        EXPECT_EQ (shown.currentPresetId().isEmpty(), expected < 0);
        // A user preset offers Edit; a factory preset or no selection offers Save.
        EXPECT_EQ (shown.saveControl().getButtonText(), c.saveText);
        EXPECT_FLOAT_EQ (processor->getParameterState().getRawParameterValue ("heat")->load(), 33.0f);
        EXPECT_EQ (panelShown.statusText(), status);
    }

    // A tick with nothing new leaves a choice the user is making alone.
    shown.nameBoxControl().setSelectedId (6, juce::dontSendNotification);
    // With nothing new on the processor, the refresh must not undo a combo selection made without
    // notification.
    editor.refreshFromProcessor();
    EXPECT_EQ (shown.selectedIndex(), 5);
}

TEST (PresetBarFollowing, ATourStepShowsItsPresetInTheBar)
{
    // The tour runs under a standalone wrapper with a stage attached to the processor; the stage's
    // transport is stopped before the editor is released at the end.
    test::ScopedStandaloneWrapper standalone;
    auto processor = std::make_unique<FerruleAudioProcessor> (juce::File());
    auto& stage = test::attachStandalone (*processor);
    processor->prepareToPlay (44100.0, 441);
    auto editor = test::standaloneEditor (*processor);
    auto& demo = editor->demoController();
    // A one-step tour naming the preset Growler; starting it applies the preset through the
    // processor, not through the bar, so only the refresh can show it there.
    demo.setTourSources ({ { "demo_script_test.json", "Test",
                             R"({"name": "Test", "steps": [{"preset": "Growler", "mix": 40}]})" } });
    ASSERT_TRUE (demo.start()) << demo.lastError();
    editor->refreshFromProcessor();
    const auto& bar = editor->getPanel().presetBarComponent();
    ASSERT_GE (bar.selectedIndex(), 0);
    EXPECT_EQ (processor->presetStore().combined()[(size_t) bar.selectedIndex()].name, "Growler");
    stage.setTransportMode (AuditionTransport::stopped);
    editor.reset();
}

TEST_F (PresetBarTest, DialogOffersSaveAsForFactoryPresetsAndAllFourForUserPresets)
{
    openEditor();
    bar().openSaveDialog();
    auto* dialog = panel->openDialog();
    ASSERT_NE (dialog, nullptr);
    // A factory preset can only be saved as a new user preset, so the dialog offers just Save As
    // and Cancel, with an empty name.
    EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "Save As", "Cancel" }));
    EXPECT_EQ (nameField (*dialog)->getText(), "");
    // Code 0 cancels; after the pump no dialog is open.
    dialog->onResult (0, *dialog);
    deliverPendingMessages();
    EXPECT_EQ (panel->openDialog(), nullptr);

    // Saving as Bright selects that user preset, so the bar now reads Edit, and the next dialog
    // offers all four actions with the name filled in.
    saveThroughDialog ("Bright", 1);
    EXPECT_EQ (bar().saveControl().getButtonText(), "Edit");
    bar().openSaveDialog();
    dialog = panel->openDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (buttonTexts (*dialog), juce::StringArray ({ "Save As", "Overwrite", "Delete", "Cancel" }));
    EXPECT_EQ (nameField (*dialog)->getText(), "Bright");
}

TEST_F (PresetBarTest, BlankNameKeepsTheDialogOpenAndWritesNothing)
{
    openEditor();
    // Empty, spaces, and tab plus space all count as blank; each attempt must keep the dialog
    // open, write no file and leave the combined list at factory size.
    for (const auto* blank : { "", "  ", "\t " })
    {
        saveThroughDialog (blank, 1);
        EXPECT_NE (panel->openDialog(), nullptr) << "'" << blank << "'";
        EXPECT_FALSE (userFile().exists());
        EXPECT_EQ ((int) store().combined().size(), factoryCount());
    }
}

TEST_F (PresetBarTest, SaveOverwriteAndDeleteReachTheFileAndASecondInstance)
{
    openEditor();
    // A second processor on the same folder stands for another plug-in instance that shares the
    // user preset file.
    FerruleAudioProcessor other (folder);
    auto& otherStore = other.presetStore();

    // Save As.
    auto* heat = processor->getParameterState().getParameter ("heat");
    heat->setValueNotifyingHost (heat->convertTo0to1 (40.0f));
    // The name is trimmed to Warm Pad; the new preset lands right after the factory presets, the
    // User tab is remembered on the processor, and the success message asks for 60 ticks.
    saveThroughDialog ("  Warm Pad  ", 1);
    EXPECT_EQ (panel->openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Warm Pad" }));
    const auto id = bar().currentPresetId();
    EXPECT_EQ (bar().selectedIndex(), factoryCount());
    EXPECT_EQ (bar().nameBoxControl().getText(), "Warm Pad");
    EXPECT_TRUE (processor->userTab);
    EXPECT_EQ (panel->statusText(), "Saved preset: \"Warm Pad\"");
    ASSERT_FALSE (sentTicks.empty());
    EXPECT_EQ (sentTicks.back(), 60);
    // The other instance sees the new preset only after it reloads the file.
    otherStore.reload();
    ASSERT_EQ ((int) otherStore.combined().size(), factoryCount() + 1);
    EXPECT_EQ (otherStore.combined().back().id, id);

    // The other instance saves too; this bar's next save keeps that preset.
    otherStore.saveNew ("Theirs");

    // Overwrite under a new name.
    heat->setValueNotifyingHost (heat->convertTo0to1 (75.0f));
    // Overwrite (code 2) keeps the preset's id while renaming it and storing the new heat of 75,
    // and Theirs, saved by the other instance in between, is still in the file afterwards.
    saveThroughDialog ("Hot Pad", 2);
    EXPECT_EQ (bar().currentPresetId(), id);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Hot Pad", "Theirs" }));
    const auto onDisk = juce::JSON::parse (userFile().loadFileAsString())["presets"][0];
    EXPECT_EQ (onDisk["id"].toString(), id);
    EXPECT_EQ ((double) onDisk["tone"]["heat"], 75.0);
    EXPECT_EQ (panel->statusText(), "Updated preset: \"Hot Pad\"");

    // Delete, confirmed.
    bar().openSaveDialog();
    auto* dialog = panel->openDialog();
    ASSERT_NE (dialog, nullptr);
    // Delete (code 3) removes nothing by itself; it opens a second, separate confirmation dialog.
    dialog->onResult (3, *dialog);
    deliverPendingMessages();
    auto* confirmation = panel->openDialog();
    ASSERT_NE (confirmation, nullptr);
    EXPECT_NE (confirmation, dialog);
    EXPECT_EQ (buttonTexts (*confirmation), juce::StringArray ({ "Delete", "Cancel" }));
    // Exactly the button captioned Delete must carry the button colour compared here, and Cancel
    // must not.
    for (auto* child : confirmation->getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
        {
            EXPECT_EQ (button->findColour (juce::TextButton::buttonColourId) == juce::Colour (0xFFFF0000),
                       button->getButtonText() == "Delete");
        }
    // In the confirmation, code 1 confirms: the preset leaves the file, the bar drops to no
    // selection and offers Save again.
    confirmation->onResult (1, *confirmation);
    deliverPendingMessages();
    EXPECT_EQ (panel->openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Theirs" }));
    EXPECT_EQ (bar().selectedIndex(), -1);
    EXPECT_TRUE (bar().currentPresetId().isEmpty());
    EXPECT_EQ (bar().saveControl().getButtonText(), "Save");
    EXPECT_EQ (panel->statusText(), "Deleted preset: \"Hot Pad\"");

    otherStore.reload();
    ASSERT_EQ ((int) otherStore.combined().size(), factoryCount() + 1);
    EXPECT_EQ (otherStore.combined().back().name, "Theirs");
}

TEST_F (PresetBarTest, CancelledDeleteKeepsThePreset)
{
    openEditor();
    saveThroughDialog ("Keeper", 1);
    bar().openSaveDialog();
    // The Delete choice goes to the same dialog the panel reports as open.
    panel->openDialog()->onResult (3, *panel->openDialog());
    deliverPendingMessages();
    auto* confirmation = panel->openDialog();
    ASSERT_NE (confirmation, nullptr);
    // Code 0 on the confirmation cancels, so Keeper stays on disk and in the name box.
    confirmation->onResult (0, *confirmation);
    deliverPendingMessages();
    EXPECT_EQ (panel->openDialog(), nullptr);
    EXPECT_EQ (namesOnDisk(), juce::StringArray ({ "Keeper" }));
    EXPECT_EQ (bar().nameBoxControl().getText(), "Keeper");
}

TEST_F (PresetBarTest, UnwritableFileIsReportedInsteadOfASavedMessage)
{
    // A plain file where the preset folder should be makes writing UserPresets.json fail.
    folder.getParentDirectory().createDirectory();
    folder.replaceWithText ("a file where the preset folder should be");
    openEditor();
    saveThroughDialog ("Lost", 1);
    // The store flags the failure, and the panel shows an error in place of the saved message, in
    // the colour checked below.
    EXPECT_TRUE (store().lastWriteFailed());
    EXPECT_FALSE (panel->statusText().startsWith ("Saved preset"));
    EXPECT_TRUE (panel->statusText().startsWith ("Could not write the preset file")) << panel->statusText();
    EXPECT_EQ (panel->statusColour(), juce::Colour (0xFFFF4040));
}

TEST_F (PresetBarTest, PanelOpensUnderTheNameBoxOnTheRememberedTabAndLoadsThePick)
{
    // The user preset is saved first and then the first factory preset is loaded, so the panel
    // should open on the System tab with row 0 remembered.
    processor->presetStore().saveNew ("Mine");
    processor->presetStore().load (0); // back on the first factory preset
    openEditor();
    bar().openPanel();
    auto* list = bar().openPresetPanel();
    ASSERT_NE (list, nullptr);
    // The panel is an overlay covering the whole editor, while its visible part sits 4 pixels
    // under the name box, as wide as it, and ends above the status row.
    EXPECT_EQ (list->getParentComponent(), panel.get());
    EXPECT_EQ (list->getBounds(), panel->getLocalBounds());
    const auto nameBox = panel->getLocalArea (&bar(), bar().nameBoxControl().getBounds());
    EXPECT_EQ (list->panelBounds().getX(), nameBox.getX());
    EXPECT_EQ (list->panelBounds().getWidth(), nameBox.getWidth());
    EXPECT_EQ (list->panelBounds().getY(), nameBox.getBottom() + 4);
    EXPECT_LE (list->panelBounds().getBottom(), panel->currentLayout().section (PanelSection::statusRow).getY());
    EXPECT_FALSE (list->isUserTabShown());
    EXPECT_EQ (list->rememberedRow(), 0);

    // Showing the User tab is stored on the processor, which is why the next opening starts there.
    list->showTab (true);
    EXPECT_TRUE (processor->userTab);
    // Index factoryCount() is the first user preset, Mine; the pick goes through the queue and
    // closes the panel.
    list->onPick (factoryCount());
    deliverPendingMessages();
    EXPECT_EQ (bar().openPresetPanel(), nullptr);
    EXPECT_EQ (bar().selectedIndex(), factoryCount());
    EXPECT_EQ (panel->statusText(), "Loaded preset: \"Mine\"");

    // The next opening starts on the User tab; closing loads nothing.
    bar().openPanel();
    ASSERT_NE (bar().openPresetPanel(), nullptr);
    EXPECT_TRUE (bar().openPresetPanel()->isUserTabShown());
    // The status is cleared first, so the empty check below shows that closing without a pick
    // loads and reports nothing.
    panel->showStatus ({}, 0);
    bar().openPresetPanel()->onClose();
    deliverPendingMessages();
    EXPECT_EQ (bar().openPresetPanel(), nullptr);
    EXPECT_TRUE (panel->statusText().isEmpty());
}

TEST_F (PresetBarTest, OpeningThePanelShowsPresetsAnotherInstanceSaved)
{
    openEditor();
    FerruleAudioProcessor other (folder);
    // Saved by another instance after this editor opened; opening the panel picks it up, in both
    // the User tab's row count and the name box's items.
    other.presetStore().saveNew ("From Elsewhere");
    bar().openPanel();
    ASSERT_NE (bar().openPresetPanel(), nullptr);
    bar().openPresetPanel()->showTab (true);
    EXPECT_EQ (bar().openPresetPanel()->shownRowCount(), 1);
    EXPECT_EQ (bar().nameBoxControl().getItemText (factoryCount()), "From Elsewhere");
}

//==============================================================================
namespace
{
// Builds count entries named Preset 0, Preset 1 and so on, whose indexes start at firstIndex, so a
// user list can continue after a factory list.
std::vector<PresetPanel::Entry> entries (int count, int firstIndex)
{
    std::vector<PresetPanel::Entry> list;
    for (int i = 0; i < count; ++i)
        list.push_back ({ "Preset " + juce::String (i), firstIndex + i });
    return list;
}
} // namespace

TEST (PresetPanelLayout, HeightFollowsRowsAndTheSpaceBelow)
{
    struct Case
    {
        int rows, space, height;
    };
    // The numbers fit a fixed 44 plus 22 per row with a floor of 66: 0 or 1 rows give 66 and 2
    // rows give 88; 38 rows are capped at the 400 of space, but 30 of space still yields the 66
    // floor.
    const Case cases[] = { { 0, 400, 66 }, { 1, 400, 66 }, { 2, 400, 88 }, { 38, 400, 400 }, { 38, 30, 66 } };
    for (const auto& c : cases)
        EXPECT_EQ (PresetPanel::panelHeight (c.rows, c.space), c.height) << c.rows << " rows, " << c.space;
}

TEST (PresetPanelKeys, TabsSwitchWithArrowsAndTheSelectedRowIsCentred)
{
    // 38 factory entries, no user entries, row 19 selected, starting on the System tab.
    PresetPanel panel (FR::kDarkScheme, entries (38, 0), {}, 19, false);
    juce::Component parent;
    parent.setSize (720, 572);
    parent.addAndMakeVisible (panel);
    panel.setBounds (parent.getLocalBounds());
    panel.setBottomLimit (488);
    panel.setAnchor ({ 300, 26, 132, 24 });

    // The panel top is the anchor's bottom plus 4 (26 + 24 + 4 = 54) and it reaches the bottom
    // limit, so its height is 488 - 54 = 434; the tabs sit 8 inside, 55 wide with a gap of 6: 8 +
    // 55 + 6 + 55 + 8 = 132.
    EXPECT_EQ (panel.panelBounds(), R (300, 54, 132, 434));
    EXPECT_EQ (panel.tabButton (false).getBounds(), R (308, 62, 55, 22));
    EXPECT_EQ (panel.tabButton (true).getBounds(), R (369, 62, 55, 22));
    EXPECT_EQ (panel.rememberedRow(), 19);
    auto& list = panel.list();
    // Centring is checked to within one row: the middle of row 19 in the viewport must lie near
    // the middle of the viewport.
    const int rowTop = 19 * PresetPanel::rowHeight - list.getViewport()->getViewPositionY();
    EXPECT_NEAR (rowTop + PresetPanel::rowHeight / 2, list.getViewport()->getViewHeight() / 2, PresetPanel::rowHeight);

    std::vector<bool> tabs;
    int picked = -2, closed = 0;
    panel.onTabChanged = [&] (bool user) { tabs.push_back (user); };
    panel.onPick = [&] (int index) { picked = index; };
    panel.onClose = [&] { ++closed; };

    // Right switches to the empty User tab, which has no rows and no remembered row; Left switches
    // back, and each switch is reported in order.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_TRUE (panel.isUserTabShown());
    EXPECT_EQ (panel.shownRowCount(), 0);
    EXPECT_EQ (panel.rememberedRow(), -1);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::leftKey)));
    EXPECT_EQ (tabs, (std::vector<bool> { true, false }));

    // Down moves from row 19 to 20, and Return picks that row by its entry index; Escape closes
    // the panel once.
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (picked, 20);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
}

TEST (PresetPanelPaint, EmptyTabShowsItsNoteAndAShortListNeedsNoScrolling)
{
    const auto& scheme = FR::kLightScheme;
    // Counts pixels with brightness under 0.7 inside the area, inset 2 pixels on each side to keep
    // borders out.
    const auto darkPixels = [] (const juce::Image& image, R area) {
        int n = 0;
        for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
            for (int x = area.getX() + 2; x < area.getRight() - 2; ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.7f)
                    ++n;
        return n;
    };

    // The final true opens on the User tab, which has no entries here, so the list area should
    // hold the drawn note.
    PresetPanel empty (scheme, entries (3, 0), {}, 1, true);
    empty.setBounds (0, 0, 300, 300);
    empty.setAnchor ({ 10, 10, 200, 24 });
    juce::Image image (juce::Image::ARGB, 300, 300, true);
    {
        juce::Graphics g (image);
        empty.paintEntireComponent (g, true);
    }
    EXPECT_GT (darkPixels (image, empty.list().getBounds()), 60) << "the note is drawn";
    EXPECT_EQ (juce::String (PresetPanel::emptyText), "No user presets yet");

    // Two user entries fit without scrolling: the list is exactly two rows tall and no scrollbar
    // is shown.
    PresetPanel two (scheme, entries (3, 0), entries (2, 3), 1, true);
    two.setBounds (0, 0, 300, 300);
    two.setAnchor ({ 10, 10, 200, 24 });
    EXPECT_EQ (two.list().getHeight(), 2 * PresetPanel::rowHeight);
    EXPECT_EQ (two.list().getViewport()->getViewHeight(), 2 * PresetPanel::rowHeight);
    EXPECT_FALSE (two.list().getVerticalScrollBar().isVisible());
}

TEST (PresetPanelPaint, BothTabsAreReadableOnEveryScheme)
{
    // Share of the pixels in the middle of a tab that stand out from the tab's own typical (median) colour:
    // the text.
    const auto textShare = [] (const juce::Image& image, R tab) {
        // Keeps only the middle half of the tab in each direction, away from its edges and
        // corners.
        const auto middle = tab.reduced (tab.getWidth() / 4, tab.getHeight() / 4);
        std::vector<float> brightness;
        for (int y = middle.getY(); y < middle.getBottom(); ++y)
            for (int x = middle.getX(); x < middle.getRight(); ++x)
                brightness.push_back (image.getPixelAt (x, y).getPerceivedBrightness());
        auto sorted = brightness;
        // nth_element finds the median without a full sort; that median is taken as the tab's
        // background.
        std::nth_element (sorted.begin(), sorted.begin() + (long) sorted.size() / 2, sorted.end());
        const float typical = sorted[sorted.size() / 2];
        const auto standing = std::count_if (brightness.begin(), brightness.end(),
                                             [typical] (float b) { return std::abs (b - typical) > 0.35f; });
        return (float) standing / (float) brightness.size();
    };

    // Each scheme is applied to the look-and-feel both by setScheme and through applyScheme before
    // painting.
    for (const auto* scheme : { &FR::kLightScheme, &FR::kDarkScheme, &FR::kCreamScheme, &FR::kSteelScheme })
    {
        SCOPED_TRACE (scheme->name);
        PluginLookAndFeel lf;
        lf.setScheme (*scheme);
        FR::applyScheme (lf, *scheme);
        PresetPanel panel (*scheme, entries (3, 0), entries (2, 3), 1, false);
        panel.setLookAndFeel (&lf);
        panel.setBounds (0, 0, 300, 300);
        panel.setAnchor ({ 10, 10, 200, 24 });
        juce::Image image (juce::Image::ARGB, 300, 300, true);
        {
            juce::Graphics g (image);
            // The scheme's colour 0 is painted first, so the tabs are measured over a filled
            // background rather than a transparent image.
            g.fillAll (scheme->colour (0));
            panel.paintEntireComponent (g, true);
        }
        for (bool user : { false, true })
            EXPECT_GT (textShare (image, panel.tabButton (user).getBounds()), 0.05f) << (user ? "User" : "System");
        // The look-and-feel is detached before lf goes out of scope at the end of the iteration.
        panel.setLookAndFeel (nullptr);
    }
}
