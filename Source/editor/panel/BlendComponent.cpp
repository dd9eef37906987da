/*
 * Builds and runs the plugin's main panel. The constructor wires each section's callbacks and
 * hover listeners to the panel, and resized computes one PanelLayout (phone or desktop). Every
 * section, the status line, the settings page and any open drop-down are placed from that layout.
 * Transient status messages count down on a 30 Hz timer and then give way to the persistent
 * status. Theme changes go through applyTheme, which restyles the look-and-feels and printed
 * labels and then lays out again. Edits are bracketed in the processor's edit session history, so
 * a drop-down choice or a Random press counts as one edit.
 */
#include "editor/panel/BlendComponent.h"

#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "editor/panel/EditLabels.h"
#include "editor/panel/HelpTable.h"
#include "editor/look/PluginLookAndFeel.h"
#include "core/Randomisers.h"

namespace tinplate
{
namespace
{
// Text colour for the persistent status message, used whenever that message is what the status
// line shows; transient messages use the scheme's status colour instead.
const juce::Colour kPersistentColour { 0xFFFF4040 };

// Section titles, indexed by the PanelSection value that the paint loop iterates over; a null
// entry paints its box with no title.
const char* const kSectionTitles[] = { nullptr,     "MODE CONTROLS", "LEVELS", "TONE", "ENVELOPE FOLLOWER",
                                       "DRY / WET", "MODULATOR",     nullptr };

// Bold font shared by paint for the section titles and by layoutInputs to measure MODULATOR, so
// the measured width matches the drawn text.
juce::Font titleFont()
{
    return FR::makeFont (14.0f, juce::Font::bold);
}

} // namespace

//==============================================================================
BlendComponent::BlendComponent (FerruleAudioProcessor& p)
    : processor (p), parameters (p.getParameterState()), skin (FR::SkeuomorphicSkin::acquire()),
      mode (p.getParameterState(), *this, looks.arrows, looks.roundedCombo, looks.flatDot),
      topBar (p, *this, { looks.arrows, looks.roundedCombo, looks.gear, looks.flatDot }),
      levels (p.getParameterState(), *this, looks.flatDot), chain (p.getParameterState(), *this, looks.flatDot),
      modulator (p, *this, { looks.arrows, looks.flatDot, looks.noArrowCombo })
{
    looks.setSkin (skin);

    // The sections paint in this order; the settings page lies over the mode dials and under the rest, which it hides.
    addAndMakeVisible (mode);
    mode.addHoverListener (*this);
    addAndMakeVisible (topBar);
    // randomizeAll takes its generator as an argument; the Random button passes the system
    // generator.
    topBar.onRandom = [this] { randomizeAll (juce::Random::getSystemRandom()); };
    topBar.onSettingsClicked = [this] { setSettingsOpen (! settingsOpen); };
    // Built between topBar and levels, so the hidden settings page takes that place in the child
    // order described above.
    buildSettingsView();
    addAndMakeVisible (levels);
    levels.addHoverListener (*this);
    addAndMakeVisible (chain);
    chain.addHoverListener (*this);
    addAndMakeVisible (modulator);
    modulator.addEditorHoverListener (*this);

    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setMinimumHorizontalScale (0.0f);
    statusLine.setBorderSize ({});
    addAndMakeVisible (statusLine);

    compareMarker.onClick = [this] { commands.switchCompare(); };
    // After A/B or undo replaces the sound, the controls that don't follow parameters on their own
    // are refreshed; a change of marks only updates the A/B marker and the edited flag.
    commands.onSoundChanged = [this] { refreshAfterSoundChange(); };
    commands.onMarksChanged = [this] { refreshEditState(); };
    // A command menu and an open drop-down are never up together: the drop-down closes first.
    commands.onMenuOpening = [this] {
        if (dropdown != nullptr)
            closeDropdown();
    };
    addAndMakeVisible (compareMarker);
    // The panel takes the keyboard when clicked, for the undo and compare shortcuts.
    setWantsKeyboardFocus (true);
    // The history names each edit through editLabel; the destructor clears this callback because
    // it captures this.
    processor.editSession().history().parameterLabel = [this] (int index) { return editLabel (index); };
    refreshEditState();

    mode.onModeChange = [this] { modeChanged(); };
    updateForMode();
    applyTheme();
    updateForMode();
    // Lays out only if the panel already has a size; otherwise resized runs when it is first given
    // bounds.
    if (! getBounds().isEmpty())
        resized();
}

BlendComponent::~BlendComponent()
{
    stopTimer();
    auto& history = processor.editSession().history();
    history.closeOpenGroups(); // a drag the closing editor cut short still counts as one edit
    history.parameterLabel = nullptr;
    commands.closeMenu();
    // The overlays go before any section is destroyed.
    dropdown.reset();
    dialog.reset();
    // Hover listeners were added to nested controls, so removal walks the whole child tree; the
    // function captures itself by reference in order to recurse.
    const std::function<void (juce::Component&)> stopListening = [this, &stopListening] (juce::Component& parent) {
        for (auto* child : parent.getChildren())
        {
            child->removeMouseListener (this);
            stopListening (*child);
        }
    };
    stopListening (*this);
    // Only the direct children are reset to the default look-and-feel.
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

//==============================================================================
void BlendComponent::buildSettingsView()
{
    settingsView.onSchemeChosen = [this] (int index) {
        if (onThemeChosen)
            onThemeChosen (index);
    };
    settingsView.onStatusText = [this] (const juce::String& text) { showStatus (text, kMessageTicks); };
    settingsView.onSmoothingChosen = [this] (int index) { modulator.chooseSmoothingShape (index); };
    settingsView.onTempoChanged = [this] (double tempo) { processor.setTempo (juce::jlimit (20.0, 300.0, tempo)); };
    settingsView.onInputChosen = [this] (int index) { processor.setInputChannelMode (index); };
    settingsView.onDryTimingChosen = [this] (int index) {
        processor.setDryTiming (index == 1 ? DryTiming::aligned : DryTiming::classic);
    };
    addChildComponent (settingsView);
}

void BlendComponent::configureSettingsView()
{
    // Tempo and input routing only matter to the standalone player on a tablet or phone.
    const bool desktop = screenClass() == ScreenClass::desktop;
    const bool standaloneTouch = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && ! desktop;
    settingsView.setDesktop (desktop);
    // 20–300 is the same range that onTempoChanged clamps to.
    settingsView.setTempoRow (standaloneTouch, processor.getTempo(), 20.0, 300.0);
    settingsView.setInputRow (standaloneTouch, processor.getInputChannelMode());
    // Index 1 is aligned and 0 is classic, the inverse of the mapping in onDryTimingChosen.
    settingsView.setDryTimingRow (true, processor.getDryTiming() == DryTiming::aligned ? 1 : 0);
    // The smoothing choice is the parameter's current value rounded to an index; if the parameter
    // is absent, the view keeps its previous choice.
    if (auto* shape = parameters.getRawParameterValue (id::smoothShape))
        settingsView.setSmoothing (juce::roundToInt (shape->load()));
    // The page is at least 42 px taller than the mode-controls box: a 200 px box with a preferred
    // height of 180 gives 242.
    settingsView.setBoxHeight (juce::jmax (layout.section (PanelSection::modeControls).getHeight() + 42,
                                           settingsView.preferredHeight()));
}

void BlendComponent::updateForMode()
{
    // The mode dials stay hidden while the settings page is open; setSettingsOpen calls this again
    // after the page closes.
    if (settingsOpen)
        return;
    mode.showDials();
    modulator.modeChanged();
    relayout();
}

void BlendComponent::modeChanged()
{
    updateForMode();
    const auto set = mode.dialsForMode();
    // Finds the registry row with the dials' item ID to name the mode; if no row matches, no
    // status is shown. 150 ticks of the 30 Hz status timer is five seconds.
    for (const auto& row : kBlendModeRegistry)
        if (row.itemId == set.itemId)
        {
            showStatus (composeHelpLine ("Mode: " + juce::String (row.name), "mode." + juce::String (row.name)), 150);
            break;
        }
}

//==============================================================================
const FR::Scheme& BlendComponent::scheme() const noexcept
{
    return FR::schemeOf (*this);
}

bool BlendComponent::drawsArt() const
{
    // Art needs the scheme and screen class to allow knob art and the shared skin to be ready;
    // otherwise plain boxes are painted.
    return FR::usesKnobArt (scheme(), screenClass()) && FR::skinReady (skin.get());
}

PanelLayoutInputs BlendComponent::layoutInputs() const
{
    PanelLayoutInputs in;
    in.modeComboWidth = mode.preferredComboWidth();
    in.modulatorTitleWidth = (int) std::ceil (titleFont().getStringWidthFloat ("MODULATOR"));
    in.scheme = scheme().style;
    in.knobArt = drawsArt();
    // With the page open, the gear button is in label mode and needs the wider label-mode width;
    // otherwise it gets 24 px.
    in.settingsWidth = settingsOpen ? GearButtonLookAndFeel::labelModeWidth() : 24;
    // Measures text in the plain 14 font, rounds up and adds 10 px of padding.
    in.textWidth = [] (const juce::String& text) {
        return (int) std::ceil (FR::makeFont (14.0f).getStringWidthFloat (text)) + 10;
    };
    return in;
}

void BlendComponent::resized()
{
    // The printed labels' ink depends on whether the faceplate is drawn, which a change of screen (the
    // standalone's View) can turn on or off without a change of scheme.
    if (drawsArt() != labelsColouredForArt)
        colourPrintedLabels();

    const auto inputs = layoutInputs();
    layout = screenClass() == ScreenClass::phone ? phonePanelLayout (getLocalBounds(), inputs)
                                                 : desktopPanelLayout (getLocalBounds(), inputs);
    const auto& p = layout;

    mode.place (p);
    topBar.place (p);
    levels.place (p);
    chain.place (p);
    // Compact modulator style on phones; the second flag holds only when art is drawn with scheme
    // style 2.
    modulator.setStyle (screenClass() == ScreenClass::phone, inputs.knobArt && inputs.scheme == 2);
    modulator.place (p);

    // The A/B marker sits at the end of the status line, which gives it its room.
    const auto marker = juce::Rectangle<int> (CompareMarker::preferredWidth, CompareMarker::preferredHeight)
                            .withPosition (p.statusLine.getRight() - CompareMarker::preferredWidth,
                                           p.statusLine.getCentreY() - CompareMarker::preferredHeight / 2);
    compareMarker.setBounds (marker);
    statusLine.setBounds (p.statusLine.withRight (marker.getX() - 8));
    topBar.setDropLimit (p.section (PanelSection::statusRow).getY());
    settingsView.setBounds (p.settingsView);
    // Runs again on each resize because the page's rows and height depend on the screen class and
    // on the mode box's height.
    configureSettingsView();

    commands.panelResized();
    // An open drop-down covers the whole panel and is re-anchored to its combo's new place, above
    // the status row.
    if (dropdown != nullptr && dropdownAnchor != nullptr)
    {
        dropdown->setBounds (getLocalBounds());
        dropdown->setAnchor (boundsOnPanel (*dropdownAnchor), 0, p.section (PanelSection::statusRow).getY());
    }
}

void BlendComponent::paint (juce::Graphics& g)
{
    const auto& s = scheme();
    const bool art = drawsArt();
    // The plain background is filled when art is off or when the skin fails to draw the faceplate.
    if (! art || ! skin->drawFaceplate (g, getLocalBounds().toFloat(), s))
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));

    if (art && s.style == 1 && ! layout.logoStrip.isEmpty())
        skin->drawLogo (g, layout.logoStrip.toFloat(), s.colour (3).withAlpha (0.75f));

    // With art, the faceplate carries the boxes and titles, so nothing more is painted.
    if (art)
        return;

    for (int i = 0; i < (int) PanelSection::count; ++i)
    {
        const auto box = layout.sections[(size_t) i];
        if (box.isEmpty())
            continue;
        g.setColour (s.colour (1));
        g.fillRoundedRectangle (box.toFloat(), 6.0f);
        g.setColour (s.colour (2));
        // Inset by half a pixel so the 1 px outline lies inside the filled box.
        g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 6.0f, 1.0f);

        // Titles are left off while the settings page is open.
        if (kSectionTitles[i] == nullptr || settingsOpen)
            continue;
        g.setColour (s.colour (3));
        g.setFont (titleFont());
        // The modulator title is placed 56 px in and 11 px down from its box's corner, as wide as
        // its measured text plus 8.
        if (i == (int) PanelSection::modulator)
            g.drawText (kSectionTitles[i], box.getX() + 56, box.getY() + 11, layoutInputs().modulatorTitleWidth + 8, 16,
                        juce::Justification::centredLeft, true);
        else
            g.drawText (kSectionTitles[i], box.getX() + 10, box.getY() + 3, box.getWidth() - 20, 16,
                        juce::Justification::centredLeft, true);
    }
}

//==============================================================================
void BlendComponent::applyTheme()
{
    const auto& s = scheme();
    looks.applyScheme (s, skin.get());

    // Scheme style 2 gives the modulator's target combo the rounded look; every other style gets
    // the arrowless one.
    modulator.setTargetComboLookAndFeel (s.style == 2 ? static_cast<juce::LookAndFeel*> (&looks.roundedCombo)
                                                      : static_cast<juce::LookAndFeel*> (&looks.noArrowCombo));
    modulator.refresh();

    colourPrintedLabels();

    // Keeps the persistent colour only when no transient message is counting down and the line
    // still shows the persistent text.
    const bool showingPersistent = statusTicks == 0 && persistentStatus.isNotEmpty()
                                   && statusLine.getText() == persistentStatus;
    statusLine.setColour (juce::Label::textColourId, showingPersistent ? kPersistentColour : FR::statusTextColour (s));

    // Children are told the look-and-feels changed; layout then reruns because layoutInputs
    // depends on the scheme and on art.
    sendLookAndFeelChange();
    settingsView.applyTheme();
    resized();
    repaint();
}

void BlendComponent::colourPrintedLabels()
{
    const auto& s = scheme();
    labelsColouredForArt = drawsArt();
    mode.applyTheme (s, labelsColouredForArt);
    chain.applyTheme (s, labelsColouredForArt);
    levels.applyTheme (s, labelsColouredForArt);
}

//==============================================================================
void BlendComponent::setMeterLevels (float inputLevel, float outputLevel)
{
    // A meter repaints only when its bar moves: at silence the levels decay below the bar's floor and stay.
    levels.setMeterLevels (inputLevel, outputLevel);
}

void BlendComponent::setPersistentStatus (const juce::String& text)
{
    persistentStatus = text;
    // While a transient message is still counting down, the text is only stored; timerCallback
    // shows it when the count ends.
    if (statusTicks > 0)
        return;
    statusLine.setText (text, juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId,
                          text.isNotEmpty() ? kPersistentColour : FR::statusTextColour (scheme()));
}

void BlendComponent::showStatus (const juce::String& text, int ticks)
{
    statusLine.setText (text, juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId, FR::statusTextColour (scheme()));
    // Ticks are beats of the 30 Hz timer, so 150 shows the text for five seconds. Zero or less
    // stops the timer and leaves the text up until the next message, with no return to the
    // persistent status.
    statusTicks = juce::jmax (0, ticks);
    if (ticks <= 0)
        stopTimer();
    else
        startTimerHz (30);
}

void BlendComponent::timerCallback()
{
    // Counts down one beat per call: with 2 ticks left, the first call leaves 1 and returns, and
    // the second reaches 0 and restores the persistent status.
    if (statusTicks > 0 && --statusTicks > 0)
        return;
    statusTicks = 0;
    statusLine.setText (persistentStatus, juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId,
                          persistentStatus.isNotEmpty() ? kPersistentColour : FR::statusTextColour (scheme()));
    stopTimer();
}

void BlendComponent::updateModulationRings()
{
    updateModulationRings (modulator.isEditorHovered());
}

void BlendComponent::updateModulationRings (bool modulatorEditorHovered)
{
    ModulationRings::View view;
    view.knobFor = [this] (const juce::String& parameterId) { return knobFor (parameterId); };
    view.selectedModulator = modulator.selected();
    view.editorHovered = modulatorEditorHovered;
    auto* modeParameter = parameters.getParameter (id::mode);
    // Converts the mode parameter's normalised value to its real range to find the mode's registry
    // row; without the parameter, choice 0 is used.
    const auto& row = registryRowForChoice (
        modeParameter != nullptr ? modeChoiceFromRaw (modeParameter->convertFrom0to1 (modeParameter->getValue())) : 0);
    modulationRings.update (processor, row, view);
}

void BlendComponent::setPlayhead (double phase)
{
    playheadPhase = phase;
    modulator.setPlayhead (phase);
}

void BlendComponent::refreshSteps()
{
    modulator.refreshSteps();
}

void BlendComponent::selectFirstActiveModulator()
{
    modulator.selectFirstActiveModulator();
}

void BlendComponent::syncSpiceFromProcessor()
{
    topBar.syncSpiceFromProcessor();
}

void BlendComponent::randomizeAll (juce::Random& random)
{
    // Held for the whole method, so every change below falls under one edit labelled Random.
    const PanelEdit edit (*this, "Random");
    const float spiceAmount = juce::jlimit (0.0f, 1.0f, processor.getSpice() / 100.0f);
    // Spice runs 0–100. hot stays 0 up to spice 50 and then rises to 1 at 100; spice 75 gives an
    // amount of 0.75 and a hot of 0.5.
    const float hot = juce::jlimit (0.0f, 1.0f, 2.0f * spiceAmount - 1.0f);

    mode.randomizeModeAndDials (hot, random);
    for (const auto& change : randomiser::chainValues (hot, random))
        setParameterAsGesture (parameters, change.parameterId, change.value);
    // Modulators are randomised only while the master switch is on (above 0.5); otherwise the
    // first modulator is just selected.
    if (auto* master = parameters.getParameter (id::modsEnabled); master != nullptr && master->getValue() > 0.5f)
        modulator.randomizeModulators (random);
    else
        modulator.selectModulator (0);
    // The morph parameter (the Mix knob) always ends at 100.
    setParameterAsGesture (parameters, id::morph, 100.0f);
    showStatus (composeHelpLine ("Random", "action.random"), 150);
}

void BlendComponent::relayout()
{
    resized();
    repaint();
}

juce::Slider* BlendComponent::knobFor (const juce::String& parameterId)
{
    // Searches the chain, then the levels, then the mode dials; returns null when no section has
    // the ID.
    if (auto* knob = chain.knobFor (parameterId))
        return knob;
    if (auto* knob = levels.knobFor (parameterId))
        return knob;
    return mode.knobFor (parameterId);
}

juce::Rectangle<int> BlendComponent::boundsOnPanel (const juce::Component& control) const
{
    // Converts the control's bounds from its parent's coordinates, whichever section that parent
    // is.
    return getLocalArea (control.getParentComponent(), control.getBounds());
}

std::unique_ptr<juce::ComponentTraverser> BlendComponent::createFocusTraverser()
{
    return makeSectionFocusTraverser (false);
}

std::unique_ptr<juce::ComponentTraverser> BlendComponent::createKeyboardFocusTraverser()
{
    return makeSectionFocusTraverser (true);
}

void BlendComponent::setSettingsOpen (bool open)
{
    if (open == settingsOpen)
        return;
    settingsOpen = open;
    // Each section hides its controls and the settings page takes their place.
    levels.setControlsVisible (! open);
    chain.setControlsVisible (! open);
    modulator.setControlsVisible (! open);
    if (open)
    {
        mode.hideDials();
        configureSettingsView();
    }
    settingsView.setVisible (open);
    // In label mode, the gear's look draws a label instead of the gear.
    looks.gear.labelMode = open;
    topBar.describeSettingsButton (open);
    resized(); // "Back" needs a wider button than the gear
    // Runs after settingsOpen has changed: on opening it returns at once, and on closing it shows
    // the mode dials again.
    updateForMode();
    topBar.settingsGearButton().repaint();
    repaint();
}

void BlendComponent::openDropdown (FR::PanelComboBox& combo, std::vector<DropdownPanel::Item> items, bool showMarks)
{
    if (dropdown != nullptr)
        return; // one list at a time: a second request while one is open is ignored
    dropdownAnchor = &combo;
    dropdown = std::make_unique<DropdownPanel> (scheme(), std::move (items), combo.getSelectedId(),
                                                juce::Justification::centredLeft, showMarks);
    // Choices and dismissals run on a later message, so the drop-down isn't destroyed inside its
    // own callback; the SafePointer drops the work if the panel is gone by then.
    juce::Component::SafePointer<BlendComponent> safeThis (this);
    dropdown->onSelect = [safeThis] (int id) {
        juce::MessageManager::callAsync ([safeThis, id] {
            if (safeThis == nullptr)
                return;
            // If the combo was deleted in the meantime, the choice is dropped and the list just
            // closes.
            if (auto* anchor = safeThis->dropdownAnchor.getComponent())
            {
                // A choice and whatever follows from it (a mode's dials) is one edit, named for what it moved.
                const PanelEdit edit (*safeThis, {});
                // Synchronous notification, so the combo's listeners run while the edit is still
                // open.
                anchor->setSelectedId (id, juce::sendNotificationSync);
            }
            safeThis->closeDropdown();
        });
    };
    dropdown->onDismiss = [safeThis] {
        juce::MessageManager::callAsync ([safeThis] {
            if (safeThis != nullptr)
                safeThis->closeDropdown();
        });
    };
    addAndMakeVisible (*dropdown);
    dropdown->setBounds (getLocalBounds());
    dropdown->setAnchor (boundsOnPanel (combo), 0, layout.section (PanelSection::statusRow).getY());
    dropdown->toFront (true);
    if (isShowing())
        dropdown->grabKeyboardFocus();
}

void BlendComponent::closeDropdown()
{
    // With no drop-down open, this only clears the anchor.
    if (dropdown != nullptr)
        removeChildComponent (dropdown.get());
    dropdown.reset();
    dropdownAnchor = nullptr;
}

void BlendComponent::closeDialog()
{
    // The released dialog goes into a shared_ptr held by an empty posted lambda; it is deleted
    // when that lambda is destroyed after it has run.
    if (dialog == nullptr)
        return;
    removeChildComponent (dialog.get());
    // Dialogs close from inside their own button or key handlers: delete once those have returned.
    juce::MessageManager::callAsync ([retired = std::shared_ptr<InlineDialog> (dialog.release())] {});
}

InlineDialog& BlendComponent::showDialog (const juce::String& title, const juce::String& message)
{
    // Only one dialog at a time: any open one is closed first.
    closeDialog();
    dialog = std::make_unique<InlineDialog> (scheme(), title, message);
    addAndMakeVisible (*dialog);
    dialog->setBounds (getLocalBounds());
    dialog->toFront (true);
    return *dialog;
}

//==============================================================================
void BlendComponent::beginEdit (const juce::String& label)
{
    processor.editSession().history().begin (label);
}

void BlendComponent::endEdit()
{
    processor.editSession().history().end();
}

juce::String BlendComponent::editLabel (int index)
{
    juce::String dialName;
    // A dial parameter is named by the visible mode knob's title, or else by the parameter's name
    // cut to 64 characters; other indices pass an empty dial name.
    if (index >= param::firstDial)
    {
        auto* knob = mode.knobFor (parameterIdAt (index));
        dialName = knob != nullptr && knob->isVisible() ? knob->getTitle()
                                                        : processor.getParameterTable().parameter (index).getName (64);
    }
    const auto& row = registryRowForChoice (modeChoiceFromRaw (processor.getParameterTable().raw (param::mode)));
    return editLabelFor (index, row, dialName);
}

void BlendComponent::refreshAfterSoundChange()
{
    refreshSteps();
    syncSpiceFromProcessor();
    modulator.refresh();
    refreshEditState();
}

void BlendComponent::refreshEditState()
{
    auto& session = processor.editSession();
    compareMarker.setShowsB (session.compare().active() == CompareSlots::Slot::b);
    topBar.presetBarComponent().setEdited (session.isPresetEdited());
}

bool BlendComponent::keyPressed (const juce::KeyPress& key)
{
    return commands.keyPressed (key);
}

void BlendComponent::mouseDown (const juce::MouseEvent& e)
{
    // The panel's background only: the sections let clicks between their controls through to it.
    if (e.eventComponent == this && e.mods.isPopupMenu())
        commands.showMenu (e.getPosition());
}

void BlendComponent::mouseEnter (const juce::MouseEvent& e)
{
    // The panel listens to controls in every section, so entering any of them updates the rings
    // and repaints that control.
    updateModulationRings();
    if (e.eventComponent != this)
        e.eventComponent->repaint();
}

void BlendComponent::mouseExit (const juce::MouseEvent& e)
{
    updateModulationRings();
    if (e.eventComponent != this)
        e.eventComponent->repaint();
}

} // namespace tinplate
