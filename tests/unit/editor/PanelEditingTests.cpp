// The editing workflow as the user meets it on the panel: what one edit is, undo and redo from the keys and
// the panel's menu, A/B from the marker, and the mark of an edited preset.
#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"
#include "support/PanelMouse.h"
#include "support/Parameters.h"

#include <functional>

using namespace tinplate;

namespace
{
class PanelEditing : public ::testing::Test
{
protected:
    // The processor gets an empty File. The editor is held by pointer so that a test can destroy
    // and rebuild it while the processor stays.
    FerruleAudioProcessor processor { juce::File {} };
    std::unique_ptr<FerrulePluginEditor> editor = std::make_unique<FerrulePluginEditor> (processor);

    BlendComponent& panel() { return editor->getPanel(); }
    // The undo history belongs to the processor's edit session, not to the editor.
    EditHistory& history() { return processor.editSession().history(); }

    float raw (const juce::String& parameterId)
    {
        // Reads the parameter's current value, in its own range, from the atomic the state keeps
        // for it.
        return processor.getParameterState().getRawParameterValue (parameterId)->load();
    }

    std::array<float, kNumSteps> stepsOf (int modulator) const
    {
        std::array<float, kNumSteps> steps {};
        for (int i = 0; i < kNumSteps; ++i)
            steps[(size_t) i] = processor.getStep (modulator, i);
        return steps;
    }

    bool key (int keyCode, int modifiers)
    {
        // Sends the key straight to the panel; the result tells whether the panel consumed it.
        return panel().keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

    /** A right click on the panel where no control is (the gap left of the status line's box). */
    void rightClickBackground()
    {
        // 3 px in from the panel's bottom-left corner.
        const auto at = juce::Point<float> (3.0f, (float) panel().getHeight() - 3.0f);
        const auto now = juce::Time::getCurrentTime();
        // A right-button press built by hand, with the panel as both the event's component and its
        // originator, and a click count of 1.
        panel().mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                             juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &panel(),
                                             &panel(), now, at, now, 1, false));
    }

    /** The text of each item of the open menu, separators as "-". */
    juce::StringArray menuTexts()
    {
        juce::StringArray texts;
        if (auto* menu = panel().editCommands().openMenu())
            for (auto* child : menu->getChildren())
                texts.add (child->getTitle().isEmpty() ? "-" : child->getTitle());
        return texts;
    }
};
} // namespace

//==============================================================================
TEST_F (PanelEditing, EachKindOfEditIsOneStepThatUndoAndRedoWalk)
{
    auto& mods = panel().modulatorSection();
    // Modulator 3 is selected first so that the step view edited and checked below shows that
    // modulator.
    mods.selectModulator (3);
    auto& steps = mods.stepViewControl();

    struct Case
    {
        const char* label;
        std::function<void()> edit;
    };
    // Each case performs one user gesture and carries the label the history should give it. A drag
    // must make a single step however many mouse events it contains.
    const Case cases[] = {
        { "Output Volume",
          [&] {
              auto* vol = panel().knobFor (id::outputVolDb);
              test::PanelMouse (*vol).dragVertically (vol->getLocalBounds().getCentre().toFloat(), -40.0f);
          } },
        { "Steps drawn",
          [&] {
              // Draws a ramp: the pen goes down over step 0 near the top, drags across steps 1 to
              // 5 with y growing 6 px per step, and comes up over step 5.
              test::PanelMouse pen (steps);
              pen.down (steps.stepBounds (0).getCentre().withY (8.0f));
              for (int i = 1; i < 6; ++i)
                  pen.drag (steps.stepBounds (i).getCentre().withY (8.0f + 6.0f * (float) i));
              pen.up (steps.stepBounds (5).getCentre());
          } },
        { "Shape: Ramp Up", [&] { test::press (mods.shapeControl()); } },
        { "Steps shifted left", [&] { test::press (mods.shiftControl (-1)); } },
        { "Pattern flipped", [&] { test::press (mods.flipControl()); } },
        { "Steps cleared", [&] { test::press (mods.clearControl()); } },
        { "Mode", [&] { test::press (panel().modeControls().nextButton()); } },
        { "Random", [&] { test::press (panel().randomAllButton()); } },
        { "Random modulator", [&] { test::press (mods.modRandomControl()); } },
        { "Spice",
          [&] {
              test::PanelMouse (panel().spice()).dragVertically ({ 10.0f, 10.0f }, -30.0f);
          } },
        { "Compare: B", [&] { test::press (panel().compareMarkerControl()); } },
    };

    for (const auto& c : cases)
    {
        // Clearing gives each case an empty history, but the sound is not reset, so each case
        // edits whatever the previous one left.
        history().clear();
        const auto before = processor.editSession().captureEditState();
        c.edit();
        const auto after = processor.editSession().captureEditState();
        EXPECT_EQ (history().undoCount(), 1) << c.label;
        EXPECT_EQ (history().undoLabel(), c.label);

        // In JUCE the command modifier is Cmd on macOS and Ctrl elsewhere, so this is the
        // platform's undo key; the panel reports the undo in its status line.
        EXPECT_TRUE (key ('z', juce::ModifierKeys::commandModifier)) << c.label;
        EXPECT_EQ (panel().statusText(), "Undone: " + juce::String (c.label));
        const auto undone = processor.editSession().captureEditState();
        // The undone state must match the pre-edit state in sound, Spice and compare, and the
        // Spice control and step view must show it too, not only the processor.
        EXPECT_TRUE (undone.sound.matches (before.sound)) << c.label;
        EXPECT_EQ (undone.spice, before.spice) << c.label;
        EXPECT_EQ (undone.compare, before.compare) << c.label;
        EXPECT_EQ (panel().spice().getValue(), (double) before.spice) << c.label << ": the controls follow";
        for (int i = 0; i < kNumSteps; ++i)
            EXPECT_EQ (steps.getStep (i), processor.getStep (mods.selected(), i))
                << c.label << ": the step view follows";

        // Adding Shift to the undo key redoes, which must bring back the state captured after the
        // edit.
        EXPECT_TRUE (key ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier)) << c.label;
        EXPECT_EQ (panel().statusText(), "Redone: " + juce::String (c.label));
        EXPECT_TRUE (processor.editSession().captureEditState().sound.matches (after.sound)) << c.label;
        // Undone again through the history so that the second redo key can be tried from the same
        // point.
        history().undo();
        EXPECT_TRUE (key ('y', juce::ModifierKeys::commandModifier)) << c.label << ": Ctrl+Y redoes too";
        EXPECT_TRUE (processor.editSession().captureEditState().sound.matches (after.sound)) << c.label;
    }

    history().clear();
    // With nothing to undo the key is still consumed and the status says so, while the same letter
    // without a modifier is not taken.
    EXPECT_TRUE (key ('z', juce::ModifierKeys::commandModifier));
    EXPECT_EQ (panel().statusText(), "Nothing to undo");
    EXPECT_FALSE (key ('z', 0)) << "a bare letter is left to others";
}

TEST_F (PanelEditing, AChoiceFromADropDownAndAPresetLoadAreOneStepEach)
{
    auto& mode = panel().modeControls();
    // The mode is set before clearing the history, so only the dropdown choice below counts as a
    // step.
    mode.selectItemId (36);
    history().clear();
    const auto before = processor.editSession().captureEditState();
    mode.modeSelector().showPopup();
    ASSERT_NE (panel().openDropdownPanel(), nullptr);
    // Calls the open dropdown's onSelect as a click on the Delay row would, then delivers pending
    // messages before the history is read.
    panel().openDropdownPanel()->onSelect (33); // Delay
    test::pumpMessages();
    EXPECT_EQ (history().undoCount(), 1);
    EXPECT_EQ (history().undoLabel(), "Mode");

    auto& bar = panel().presetBarComponent();
    // A synchronous selection in the name box loads preset 3, which is recorded as a second step
    // named after the loaded preset.
    bar.nameBoxControl().setSelectedId (3, juce::sendNotificationSync);
    const auto name = processor.getCurrentPresetName();
    EXPECT_EQ (history().undoCount(), 2);
    EXPECT_EQ (history().undoLabel(), "Load \"" + name + "\"");
    // Two undos take back the load and the mode choice, restoring both the sound and the preset
    // name from before.
    panel().editCommands().undo();
    panel().editCommands().undo();
    EXPECT_TRUE (processor.editSession().captureEditState().sound.matches (before.sound));
    EXPECT_EQ (processor.getCurrentPresetName(), "Delay Tinplate");
}

TEST_F (PanelEditing, HostAutomationIsNoEditAndTheHistoryOutlivesTheEditor)
{
    history().clear();
    // A value written to the parameter state, the way host automation writes it, adds no step.
    test::setPlain (processor.getParameterState(), id::heat, 40.0f); // as the host's automation sets it
    EXPECT_FALSE (history().canUndo());

    test::press (panel().modulatorSection().clearControl());
    // The editor is destroyed and rebuilt while the processor stays, and the history kept in the
    // processor's edit session survives.
    editor.reset();
    editor = std::make_unique<FerrulePluginEditor> (processor);
    EXPECT_EQ (history().undoLabel(), "Steps cleared") << "kept while the editor was closed";

    // Another instance keeps a history of its own.
    FerruleAudioProcessor other { juce::File {} };
    FerrulePluginEditor otherEditor (other);
    // A second processor and editor start with an empty history, and an edit made there leaves the
    // first history alone.
    EXPECT_FALSE (other.editSession().history().canUndo());
    test::press (otherEditor.getPanel().modulatorSection().flipControl());
    EXPECT_EQ (other.editSession().history().undoLabel(), "Pattern flipped");
    EXPECT_EQ (history().undoLabel(), "Steps cleared");
}

//==============================================================================
TEST_F (PanelEditing, TheBackgroundMenuComparesAndUndoesNamingTheStep)
{
    history().clear();
    auto* vol = panel().knobFor (id::outputVolDb);
    // One drag on Vol gives the single step the menu should name.
    test::PanelMouse (*vol).dragVertically (vol->getLocalBounds().getCentre().toFloat(), -40.0f);
    const float edited = raw (id::outputVolDb);

    rightClickBackground();
    ASSERT_NE (panel().editCommands().openMenu(), nullptr);
    // Separators come back as "-". Undo names the step, while Redo stays bare because there is
    // nothing to redo.
    EXPECT_EQ (menuTexts().joinIntoString ("|"), "Switch to B|Copy A to B|-|Undo Output Volume|Redo");
    auto* menu = panel().editCommands().openMenu();
    // Item ids 1 to 4 are the four actions; each must have a description and an accessibility
    // handler with the menu-item role.
    for (const int id : { 1, 2, 3, 4 })
    {
        EXPECT_TRUE (menu->itemComponent (id)->getDescription().isNotEmpty()) << menu->itemComponent (id)->getTitle();
        const auto handler = menu->makeItemAccessibilityHandler (id);
        ASSERT_NE (handler, nullptr);
        EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::menuItem);
    }
    EXPECT_FALSE (menu->itemComponent (4)->isEnabled()) << "nothing to redo yet";

    // Chosen through its screen-reader action, as the keyboard or a click would.
    const auto undoItem = menu->makeItemAccessibilityHandler (3);
    // The press action runs Undo. Once messages are pumped the menu is closed and the volume no
    // longer holds the edited value.
    undoItem->getActions().invoke (juce::AccessibilityActionType::press);
    test::pumpMessages();
    EXPECT_EQ (panel().editCommands().openMenu(), nullptr);
    EXPECT_NE (raw (id::outputVolDb), edited);
    EXPECT_EQ (panel().statusText(), "Undone: Output Volume");

    rightClickBackground();
    // After the undo, Redo names the step it would restore.
    EXPECT_EQ (menuTexts()[4], "Redo Output Volume");
    // choose takes an item id; id 1 switches to B and reports the switch.
    panel().editCommands().openMenu()->choose (1);
    test::pumpMessages();
    EXPECT_TRUE (panel().compareMarkerControl().showsB());
    EXPECT_EQ (panel().statusText(), "Compare: B");

    rightClickBackground();
    // On B the compare entries swap their letters, and the switch itself is the step that Undo
    // would take back.
    EXPECT_EQ (menuTexts().joinIntoString ("|"), "Switch to A|Copy B to A|-|Undo Compare: B|Redo");
    // 0 is no item's id, so nothing is switched and B stays current for the drag below.
    panel().editCommands().openMenu()->choose (0);
    test::pumpMessages();
    test::PanelMouse (*vol).dragVertically (vol->getLocalBounds().getCentre().toFloat(), 30.0f); // B moves on
    rightClickBackground();
    // Id 2 now copies B to A, which is an undoable step with the same name as its status text.
    panel().editCommands().openMenu()->choose (2);
    test::pumpMessages();
    EXPECT_EQ (panel().statusText(), "Copied B to A");
    EXPECT_EQ (history().undoLabel(), "Copied B to A");

    // Escape, or a click outside its box, closes it doing nothing.
    rightClickBackground();
    EXPECT_TRUE (panel().editCommands().openMenu()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    test::pumpMessages();
    EXPECT_EQ (panel().editCommands().openMenu(), nullptr);
    // The last step is still the copy, so closing the menu with Escape added nothing.
    EXPECT_EQ (history().undoLabel(), "Copied B to A");
}

TEST_F (PanelEditing, CtrlBAndTheMarkerSwitchAndTheMarkerFollowsAHostRestore)
{
    test::setPlain (processor.getParameterState(), id::heat, 10.0f);
    // The state is saved with heat at 10 and before any comparing, so restoring it later must
    // leave the marker on A.
    const auto saved = [&] {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }();
    EXPECT_FALSE (panel().compareMarkerControl().showsB());
    // Cmd or Ctrl with B switches between A and B, as pressing the marker below also does.
    EXPECT_TRUE (key ('b', juce::ModifierKeys::commandModifier));
    EXPECT_TRUE (panel().compareMarkerControl().showsB());
    EXPECT_EQ (panel().statusText(), "Compare: B");
    EXPECT_TRUE (panel().compareMarkerControl().getDescription().contains ("sound B"));
    test::press (panel().compareMarkerControl());
    EXPECT_FALSE (panel().compareMarkerControl().showsB());
    // Switched to B again so that the restore below has a B to leave.
    key ('b', juce::ModifierKeys::commandModifier);

    // Restores the saved block as a host would; refreshFromProcessor makes the panel pick up the
    // restored state.
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    editor->refreshFromProcessor();
    EXPECT_FALSE (panel().compareMarkerControl().showsB()) << "the restored state never compared";
    EXPECT_FALSE (history().canUndo()) << "a host restore empties the history";
}

//==============================================================================
TEST_F (PanelEditing, TheEditedMarkShowsFromTheFirstEditUntilUndoOrTheNextLoad)
{
    auto& bar = panel().presetBarComponent();
    // The bar reads the edited state only on refreshFromProcessor, so every check below follows a
    // call to it.
    editor->refreshFromProcessor();
    EXPECT_FALSE (bar.showsEditedMark());

    auto* vol = panel().knobFor (id::outputVolDb);
    test::PanelMouse (*vol).dragVertically (vol->getLocalBounds().getCentre().toFloat(), -40.0f);
    editor->refreshFromProcessor();
    EXPECT_TRUE (bar.showsEditedMark());
    EXPECT_EQ (bar.nameBoxControl().getText(), "Delay Tinplate") << "the name stays as it was";
    EXPECT_TRUE (bar.nameBoxControl().getDescription().contains ("changed"));

    // Undoing the only edit returns to the loaded preset and removes the mark; redo brings it
    // back.
    panel().editCommands().undo();
    editor->refreshFromProcessor();
    EXPECT_FALSE (bar.showsEditedMark());
    panel().editCommands().redo();
    editor->refreshFromProcessor();
    EXPECT_TRUE (bar.showsEditedMark());

    // Stepping to the next preset loads it, and that load clears the mark.
    bar.step (1);
    test::pumpMessages();
    editor->refreshFromProcessor();
    EXPECT_FALSE (bar.showsEditedMark()) << "a load clears it";
}

TEST_F (PanelEditing, TheEditedMarkIsADotInTheAccentBesideTheNameInEveryScheme)
{
    auto& bar = panel().presetBarComponent();
    auto& name = bar.nameBoxControl();
    // Clearing the modulator's steps counts as an edit, so the mark stays shown for every scheme
    // in the loop.
    test::press (panel().modulatorSection().clearControl());
    editor->refreshFromProcessor();
    ASSERT_TRUE (bar.showsEditedMark());

    for (int scheme = 0; scheme < 4; ++scheme)
    {
        // Setting the theme and reapplying the scheme repaints the bar with each of schemes 0 to 3
        // in turn.
        processor.setTheme (scheme);
        editor->reapplyScheme();
        const auto& colours = FR::schemeForIndex (scheme);
        // editedMarkArea takes the name box's bounds in the bar's coordinates and returns the
        // dot's area in the same coordinates.
        const auto dot = PresetBarComponent::editedMarkArea (name.getBounds());
        auto image = bar.createComponentSnapshot (bar.getLocalBounds());
        const auto centre = image.getPixelAt (juce::roundToInt (dot.getCentreX()), juce::roundToInt (dot.getCentreY()));
        // The dot's centre pixel, ignoring its alpha, must be the scheme's colour 6.
        EXPECT_EQ (centre.withAlpha (1.0f), colours.colour (6)) << colours.name;

        // The name's text stops short of the mark.
        auto* label = dynamic_cast<juce::Label*> (name.getChildComponent (0));
        ASSERT_NE (label, nullptr);
        // The label's right edge is in the name box's coordinates, so the box's x is added before
        // comparing it with the dot in the bar's coordinates.
        EXPECT_LE ((float) (name.getX() + label->getRight()), dot.getX()) << colours.name;
    }
}
