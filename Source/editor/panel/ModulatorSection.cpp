/*
 * Builds and drives the modulator section: one set of controls, consisting of switches, timing
 * combos, a rate stepper, Depth and Smoothing knobs and a step editor, that is rebound to
 * whichever modulator is selected. selectModulator clamps the choice to an available modulator. It
 * then calls bindSelected, which drops every attachment and reattaches the controls to that
 * modulator's parameter IDs. refresh sets the switch texts and the dimming, and showTiming swaps
 * the bars/div controls for the rate stepper when the modulator runs free. The randomise methods
 * write step patterns through the step editor and every parameter as a host gesture.
 */
#include "editor/panel/ModulatorSection.h"

#include "core/ParameterLayout.h"
#include "editor/look/ArtKeys.h"
#include "editor/panel/HelpTable.h"
#include "editor/panel/ControlAttachments.h"
#include "core/Randomisers.h"
#include "editor/panel/ValueTexts.h"
#include "plugin/PluginProcessor.h"

namespace tinplate
{
namespace
{
// The duration argument handed to every host.showStatus call in this section.
constexpr int kTicks = kMessageTicks;
// Alpha for controls that have no effect while a switch is off; it is applied only in the flat
// scheme.
constexpr float kDimmed = 0.35f;

// The off art is written only when given, so buttons with a single image keep no off key.
void setArt (juce::Component& c, const char* art, const char* offArt = nullptr)
{
    c.getProperties().set (FR::key::buttonArt, art);
    if (offArt != nullptr)
        c.getProperties().set (FR::key::buttonArtOff, offArt);
}

// The accessible description comes from the help table entry for helpKey.
void describe (juce::Component& c, const juce::String& title, const juce::String& helpKey)
{
    c.setTitle (title);
    c.setDescription (lookupHelp (helpKey));
}
} // namespace

//==============================================================================
bool modulatorAvailable (int k, const BlendModeRow& mode) noexcept
{
    // Indices outside the modulator count are never available.
    if (k < 0 || k >= kNumModulators)
        return false;
    // Modulators 0 to 2 exist in every mode; any higher one only when the mode gives it a
    // destination target.
    return k <= 2 || ! destinationTarget (k, mode.engineMode, mode.mathOp).isEmpty();
}

juce::String destinationLabel (int k, const BlendModeRow& mode)
{
    if (k < 0 || k >= kNumModulators)
        return {};
    const auto target = destinationTarget (k, mode.engineMode, mode.mathOp);
    // A target without a label yields an empty string, which callers treat as "no destination".
    return target.label != nullptr ? juce::String (target.label) : juce::String();
}

int steppedModulator (int k, int direction, const BlendModeRow& mode) noexcept
{
    // Finds where k sits in the registration order; the last match wins, and an unknown k leaves
    // position 0, so stepping starts from the first entry.
    int position = 0;
    for (int i = 0; i < kNumModulators; ++i)
        if (kModRegistrationOrder[i] == k)
            position = i;
    // At most one lap of the order. Adding kNumModulators keeps the modulo non-negative: with N
    // modulators, position 0 and direction -1 give N-1.
    for (int tries = 0; tries < kNumModulators; ++tries)
    {
        position = (position + direction + kNumModulators) % kNumModulators;
        if (modulatorAvailable (kModRegistrationOrder[position], mode))
            return kModRegistrationOrder[position];
    }
    // Reached only when no entry in the order is available; the selection then stays where it was.
    return k;
}

//==============================================================================
ModulatorSection::ModulatorSection (FerruleAudioProcessor& p, PanelHost& h, const Looks& looks)
    : processor (p), parameters (p.getParameterState()), host (h), steps (p, h, looks.arrows)
{
    // The controls must exist before the selection is bound. selectedModulator is set directly
    // rather than through selectModulator, so no status line is shown and the first binding
    // happens explicitly. Modulator 3 is preferred when the mode has it, else Mix.
    buildControls();
    selectedModulator = modulatorAvailable (3, currentMode()) ? 3 : 0;
    // Needs selectedModulator already set, because the list selects that entry.
    rebuildDestinationList();
    bindSelected();
    refreshSteps();

    for (auto* b : { &destPrev, &destNext })
        b->setLookAndFeel (&looks.arrows);
    depthKnob.setLookAndFeel (&looks.flatKnobs);
    smoothingKnob.setLookAndFeel (&looks.flatKnobs);
    barsList.setLookAndFeel (&looks.noArrowCombo);
    divList.setLookAndFeel (&looks.noArrowCombo);
    for (auto* c : controls())
        addAndMakeVisible (c);
    // Runs after bindSelected, so the sync button's state already matches the parameter when the
    // bars/div controls or the rate stepper are shown.
    showTiming();
}

ModulatorSection::~ModulatorSection()
{
    // Must run while rateAttachment still exists, since an open rate gesture is ended through it.
    endRateGesture();
    masterAttachment.reset();
    onAttachment.reset();
    syncAttachment.reset();
    barsAttachment.reset();
    divAttachment.reset();
    depthKnob.detach();
    smoothingKnob.detach();
    rateAttachment.reset();
    // The look-and-feel objects come in by reference from Looks, so no control keeps a pointer to
    // one after this section is gone.
    for (auto* c : controls())
        c->setLookAndFeel (nullptr);
}

// The section's direct children. It is used for adding them, for visibility, and for clearing
// look-and-feel; setControlsVisible treats steps separately.
std::vector<juce::Component*> ModulatorSection::controls()
{
    return { &masterOn,  &destPrev,    &destList,  &destNext,   &modOn,         &steps,
             &modRandom, &syncButton,  &barsLabel, &barsList,   &divLabel,      &divList,
             &rateLabel, &rateStepper, &depthKnob, &depthLabel, &smoothingKnob, &smoothingLabel };
}

void ModulatorSection::buildControls()
{
    setArt (masterOn, "modulator_on_red_lit_png", "modulator_on_red_unlit_png");
    masterOn.getProperties().set (FR::key::buttonArtHeight, 0.93);
    setArt (modOn, "modulator_on_cream_lit_png", "modulator_on_cream_unlit_png");
    modOn.getProperties().set (FR::key::buttonArtHeight, 0.93);
    setArt (destPrev, "target_previous_png");
    setArt (destNext, "target_next_png");
    setArt (modRandom, "random_png");
    // The sync button carries two art and text pairs; the alt pair is used for free running.
    syncButton.getProperties().set (FR::key::buttonArt, "sync_png");
    syncButton.getProperties().set (FR::key::buttonArtText, "Sync");
    syncButton.getProperties().set (FR::key::buttonArtAlt, "free_png");
    syncButton.getProperties().set (FR::key::buttonArtAltText, "Free");

    // Without the master parameter, masterOn stays unbound and only refresh() sets its state.
    if (auto* master = parameters.getParameter (id::modsEnabled))
    {
        masterAttachment = std::make_unique<ToggleAttachment> (*master, masterOn, parameters.undoManager);
        // A change from the host or undo updates texts and dimming; a user click also shows a
        // status line.
        masterAttachment->onParameterChange = [this] { refresh(); };
        masterAttachment->onUserClick = [this] {
            const bool on = masterOn.getToggleState();
            host.showStatus (composeHelpLine (on ? "Modulators: On" : "Modulators: Off",
                                              on ? "action.modsOn" : "action.modsOff"),
                             kTicks);
            refresh();
        };
    }

    destPrev.onClick = [this] { stepDestination (-1); };
    destNext.onClick = [this] { stepDestination (1); };
    // Item IDs are modulator index + 1 because a ComboBox ID of 0 means no selection; an ID of 0
    // here is ignored.
    destList.onChange = [this] {
        if (destList.getSelectedId() > 0)
            selectModulator (destList.getSelectedId() - 1);
    };
    // The dropdown marks each modulator whose modulation is currently active.
    destList.openPanel = [this] {
        auto items = dropdownItemsOf (destList);
        for (auto& item : items)
            if (item.id > 0)
                item.marked = processor.modulation().isActive (item.id - 1);
        host.openDropdown (destList, std::move (items), true);
    };

    // Writing steps into the editor switches the modulator on show on, so an edited pattern is
    // heard.
    steps.onShapeWritten = [this] { switchSelectedOn(); };
    modRandom.onClick = [this] { randomizeSelected (juce::Random::getSystemRandom()); };

    // Bar choices get IDs 1 to 9 in list order; ID 0 is reserved by ComboBox.
    const juce::StringArray bars { "1", "2", "3", "4", "5", "6", "8", "12", "16" };
    for (int i = 0; i < bars.size(); ++i)
        barsList.addItem (bars[i], i + 1);
    for (int i = 1; i <= 8; ++i)
        divList.addItem (juce::String (i), i);
    for (auto* combo : { &barsList, &divList })
    {
        combo->setJustificationType (juce::Justification::centred);
        combo->openPanel = [this, combo] { host.openDropdown (*combo, dropdownItemsOf (*combo), false); };
    }

    for (auto [label, text] :
         { std::pair { &barsLabel, "Bars" }, std::pair { &divLabel, "Div" }, std::pair { &rateLabel, "Rate" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBorderSize ({ 1, 5, 1, 5 });
    }

    // The stepper's buttons show their art in both skinned schemes, as the arrows beside the steps do.
    for (auto [direction, art] : { std::pair { -1, "minus_png" }, std::pair { 1, "plus_png" } })
    {
        setArt (rateStepper.stepButton (direction), art);
        rateStepper.stepButton (direction).getProperties().set (FR::key::artInCream, true);
    }
    // The rate runs from 0.001 to 20 Hz in steps of 0.001 Hz.
    rateStepper.setRange (0.001, 20.0, 0.001);
    rateStepper.setTextFromValue ([] (double v) { return rateText (v) + " Hz"; });
    // Up and down steps are taken from rateStep rather than the stepper's fixed interval.
    rateStepper.stepFunction = [] (double v, int direction) { return rateStep (v, direction); };
    // A held button or a drag on the value is one host gesture from press to release.
    rateStepper.onGestureStart = [this] {
        // Opens at most one host gesture, however often the start fires; with no rate parameter
        // bound, nothing is opened.
        if (rateAttachment != nullptr && ! rateGestureOpen)
        {
            rateAttachment->beginGesture();
            rateGestureOpen = true;
        }
    };
    rateStepper.onGestureEnd = [this] { endRateGesture(); };
    // A change with no open gesture, such as a typed value, becomes a complete gesture of its own.
    rateStepper.onValueChange = [this] (double v) {
        if (rateAttachment != nullptr)
        {
            if (rateGestureOpen)
                rateAttachment->setValueAsPartOfGesture ((float) v);
            else
                rateAttachment->setValueAsCompleteGesture ((float) v);
        }
        host.showStatus (composeHelpLine ("Rate: " + rateText (v) + " Hz", "modRate"), kTicks);
    };

    // The knobs follow the modulator on show: bindSelected() attaches them to its parameters.
    for (auto [knob, label, text, art, helpKey] :
         { std::tuple { &depthKnob, &depthLabel, "Depth", "depth_png", "modDepth" },
           std::tuple { &smoothingKnob, &smoothingLabel, "Smoothing", "smoothing_png", "smoothing" } })
    {
        knob->setRange (0.0, 100.0, 1.0);
        knob->setTextValueSuffix ("%");
        auto& props = knob->getProperties();
        props.set (FR::key::creamKnobArt, true);
        props.set (FR::key::metallicKnobArt, art);
        props.set (FR::key::metallicKnobShare, 0.825);
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredRight);
        label->setBorderSize ({ 1, 5, 1, 5 });
        // Copied into a String for the lambda. The value is truncated, so 49.6 reads "Depth: 49%".
        const juce::String name (text);
        knob->reportChanges (
            host, [name] (double value) { return name + ": " + juce::String ((int) value) + "%"; }, helpKey);
        knob->describe (text, helpKey);
    }

    describe (masterOn, "Modulators", "action.modsOn");
    describe (destPrev, "Previous modulator", "action.editModulator");
    describe (destNext, "Next modulator", "action.editModulator");
    describe (destList, "Modulator", "action.editModulator");
    // These replace the help-table descriptions that describe() set just above.
    destList.setDescription ("Chooses which modulator this section edits: the control it moves.");
    destPrev.setDescription ("Edits the modulator before this one.");
    destNext.setDescription ("Edits the modulator after this one.");
    describe (modOn, "Modulator on", "action.modOn");
    describe (modRandom, "Random modulator", "action.randomizeModulator");
    describe (syncButton, "Sync", "action.modSync");
    describe (barsList, "Bars", "action.length");
    describe (divList, "Div", "action.length");
    describe (rateStepper, "Rate", "modRate");
}

void ModulatorSection::addEditorHoverListener (juce::MouseListener& listener)
{
    // The listener is added recursively, so it also hears the knob's and the step view's children.
    depthKnob.addMouseListener (&listener, true);
    steps.view().addMouseListener (&listener, true);
}

bool ModulatorSection::isEditorHovered() const
{
    return steps.view().isMouseOver (true) || depthKnob.isMouseOver (true);
}

void ModulatorSection::setStyle (bool phone, bool steelArt) noexcept
{
    phoneLayout = phone;
    steps.setSteelArt (steelArt);
}

void ModulatorSection::setTargetComboLookAndFeel (juce::LookAndFeel* look)
{
    destList.setLookAndFeel (look);
}

// The rate label takes 40 px at the bars label's position, and the stepper takes the next 112 px
// at the bars list's y and height. For example, a bars label at x 10 puts the stepper at x 50.
juce::Rectangle<int> ModulatorSection::rateStepperArea (const PanelLayout& p)
{
    // A free-running modulator shows its rate where the length controls stand.
    const auto rateLabel = p.barsLabel.withWidth (40);
    return { rateLabel.getRight(), p.barsList.getY(), 112, p.barsList.getHeight() };
}

juce::Rectangle<int> ModulatorSection::areaIn (const PanelLayout& p) const
{
    // The area is the union of the section rectangle, the rate stepper and every control
    // rectangle, so a control placed outside the section still lies inside it.
    auto area = p.section (PanelSection::modulator).getUnion (rateStepperArea (p));
    for (const auto& r :
         { p.masterOn, p.destPrev, p.destList, p.destNext,      p.modOn,          p.shiftLeft, p.shiftRight,
           p.flip,     p.clear,    p.shape,    p.modRandom,     p.stepView,       p.sync,      p.barsLabel,
           p.barsList, p.divLabel, p.divList,  p.smoothingKnob, p.smoothingLabel, p.depthKnob, p.depthLabel })
        area = area.getUnion (r);
    return area;
}

void ModulatorSection::layOut (const PanelLayout& p)
{
    masterOn.setBounds (local (p.masterOn));
    destPrev.setBounds (local (p.destPrev));
    destList.setBounds (local (p.destList));
    destNext.setBounds (local (p.destNext));
    modOn.setBounds (local (p.modOn));
    steps.place (p);
    modRandom.setBounds (local (p.modRandom));
    syncButton.setBounds (local (p.sync));
    barsLabel.setBounds (local (p.barsLabel));
    barsList.setBounds (local (p.barsList));
    divLabel.setBounds (local (p.divLabel));
    divList.setBounds (local (p.divList));
    // The same 40 px rectangle that rateStepperArea measures from.
    rateLabel.setBounds (local (p.barsLabel.withWidth (40)));
    rateStepper.setBounds (local (rateStepperArea (p)));
    smoothingKnob.setBounds (local (p.smoothingKnob));
    smoothingLabel.setBounds (local (p.smoothingLabel));
    depthKnob.setBounds (local (p.depthKnob));
    depthLabel.setBounds (local (p.depthLabel));

    // The phone layout narrows the side borders from 5 px to 2 px.
    const juce::BorderSize<int> labelBorder = phoneLayout ? juce::BorderSize<int> { 1, 2, 1, 2 }
                                                          : juce::BorderSize<int> { 1, 5, 1, 5 };
    for (auto* label : { &barsLabel, &divLabel, &rateLabel, &depthLabel, &smoothingLabel })
        label->setBorderSize (labelBorder);
}

void ModulatorSection::setControlsVisible (bool shouldShow)
{
    sectionVisible = shouldShow;
    // The step editor handles its own children's visibility through setControlsVisible.
    for (auto* c : controls())
        if (c != &steps)
            c->setVisible (shouldShow);
    steps.setControlsVisible (shouldShow);
    // Reapplies the sync/free split, so hidden timing controls stay hidden when the section
    // reappears.
    showTiming();
}

//==============================================================================
const BlendModeRow& ModulatorSection::currentMode() const
{
    // Converts the mode parameter to its raw value before mapping it to a choice; a missing
    // parameter falls back to choice 0.
    auto* mode = parameters.getParameter (id::mode);
    return registryRowForChoice (mode != nullptr ? modeChoiceFromRaw (mode->convertFrom0to1 (mode->getValue())) : 0);
}

float ModulatorSection::spice() const
{
    // Spice in percent, clamped to 0..1; e.g. 150 gives 1.
    return juce::jlimit (0.0f, 1.0f, processor.getSpice() / 100.0f);
}

bool ModulatorSection::isOn (const juce::String& parameterId) const
{
    auto* parameter = parameters.getParameter (parameterId);
    // A switch is on when its normalised value is above 0.5; a missing parameter reads as off.
    return parameter != nullptr && parameter->getValue() > 0.5f;
}

void ModulatorSection::selectModulator (int k)
{
    // Clamps k first, then falls back to Mix if the mode lacks that modulator.
    k = juce::jlimit (0, kNumModulators - 1, k);
    const auto& mode = currentMode();
    if (! modulatorAvailable (k, mode))
        k = 0;
    // The combo is updated before the early return, so it shows the clamped choice even when
    // nothing else changes.
    destList.setSelectedId (k + 1, juce::dontSendNotification);
    if (k == selectedModulator)
        return;

    selectedModulator = k;
    bindSelected();
    refreshSteps();
    refresh();
    // The host lays out again after each new selection.
    host.relayout();

    // Mix gets its own message; other modulators are named after their destination, and one
    // without a label shows no status.
    if (k == 0)
        host.showStatus (composeHelpLine ("Editing the Mix modulator", "action.editMixModulator"), kTicks);
    else if (const auto label = destinationLabel (k, mode); label.isNotEmpty())
        host.showStatus (composeHelpLine ("Editing the " + label + " modulator", "action.editModulator"), kTicks);
}

void ModulatorSection::endRateGesture()
{
    // Only ends a gesture that this section opened and that still has an attachment; the flag is
    // cleared in every case.
    if (rateGestureOpen && rateAttachment != nullptr)
        rateAttachment->endGesture();
    rateGestureOpen = false;
}

void ModulatorSection::bindSelected()
{
    endRateGesture(); // a rebind in the middle of a drag closes what the old modulator opened
    // Every old attachment is dropped before any new one is made, so no control follows the
    // previous modulator's parameters.
    onAttachment.reset();
    syncAttachment.reset();
    barsAttachment.reset();
    divAttachment.reset();
    smoothingKnob.detach();
    depthKnob.detach();
    rateAttachment.reset();

    const int k = selectedModulator;
    auto* undo = parameters.undoManager;
    if (auto* on = parameters.getParameter (modControlId (k, ModControl::on)))
    {
        onAttachment = std::make_unique<ToggleAttachment> (*on, modOn, undo);
        onAttachment->onParameterChange = [this] { refresh(); };
        onAttachment->onUserClick = [this] {
            const bool active = modOn.getToggleState();
            host.showStatus (composeHelpLine (destinationLabel (selectedModulator, currentMode())
                                                  + (active ? " modulator: On" : " modulator: Off"),
                                              active ? "action.modOn" : "action.modOff"),
                             kTicks);
            refresh();
        };
    }
    if (auto* sync = parameters.getParameter (modControlId (k, ModControl::sync)))
    {
        syncAttachment = std::make_unique<ToggleAttachment> (*sync, syncButton, undo);
        syncAttachment->onParameterChange = [this] { showTiming(); };
        syncAttachment->onUserClick = [this] {
            const bool synced = syncButton.getToggleState();
            host.showStatus (composeHelpLine (synced ? "Timing: Sync" : "Timing: Free", "action.modSync"), kTicks);
            showTiming();
        };
    }
    // One status handler serves both bars and div. It reads both combos' current indices,
    // whichever one changed.
    const auto lengthChanged = [this] {
        host.showStatus (composeHelpLine (lengthMessage (barsList.getSelectedItemIndex(),
                                                         divList.getSelectedItemIndex()),
                                          "action.length"),
                         kTicks);
    };
    if (auto* bars = parameters.getParameter (modControlId (k, ModControl::bars)))
    {
        barsAttachment = std::make_unique<ChoiceAttachment> (*bars, barsList, undo);
        barsAttachment->onUserChange = lengthChanged;
    }
    if (auto* div = parameters.getParameter (modControlId (k, ModControl::divider)))
    {
        divAttachment = std::make_unique<ChoiceAttachment> (*div, divList, undo);
        divAttachment->onUserChange = lengthChanged;
    }
    smoothingKnob.attach (parameters, modControlId (k, ModControl::smoothing));
    depthKnob.attach (parameters, modDepthId (k));
    if (auto* rate = parameters.getParameter (modControlId (k, ModControl::rate)))
    {
        rateAttachment = std::make_unique<juce::ParameterAttachment> (
            *rate, [this] (float v) { rateStepper.setValue (v, false); }, undo);
        // Pushes the new modulator's current rate into the stepper straight away.
        rateAttachment->sendInitialUpdate();
    }
    // refresh and showTiming run even for parameters that are missing, so the texts and visibility
    // match whatever was bound.
    refresh();
    showTiming();
}

void ModulatorSection::stepDestination (int direction)
{
    selectModulator (steppedModulator (selectedModulator, direction, currentMode()));
}

void ModulatorSection::rebuildDestinationList()
{
    const auto& mode = currentMode();
    // Cleared and refilled without notification, so rebuilding never triggers selectModulator.
    // Entries follow the registration order with ID k + 1.
    destList.clear (juce::dontSendNotification);
    for (int k : kModRegistrationOrder)
        if (modulatorAvailable (k, mode))
            destList.addItem (destinationLabel (k, mode), k + 1);
    destList.setSelectedId (selectedModulator + 1, juce::dontSendNotification);
}

void ModulatorSection::modeChanged()
{
    // The fallback runs before the rebuild, and the rebuilt list then selects the modulator that
    // is left.
    if (! modulatorAvailable (selectedModulator, currentMode()))
        selectModulator (0);
    rebuildDestinationList();
}

void ModulatorSection::selectFirstActiveModulator()
{
    const auto& mode = currentMode();
    // Picks the first modulator in registration order that is both available and switched on; if
    // none is, the selection stays.
    for (int k : kModRegistrationOrder)
        if (modulatorAvailable (k, mode) && isOn (modControlId (k, ModControl::on)))
        {
            selectModulator (k);
            return;
        }
}

void ModulatorSection::refreshSteps()
{
    steps.showModulator (selectedModulator);
}

void ModulatorSection::setPlayhead (double phase)
{
    steps.setPlayhead (phase);
}

void ModulatorSection::refresh()
{
    const bool master = isOn (id::modsEnabled);
    const bool own = isOn (modControlId (selectedModulator, ModControl::on));
    masterOn.setToggleState (master, juce::dontSendNotification);
    modOn.setToggleState (own, juce::dontSendNotification);
    masterOn.setButtonText (master ? "On" : "Off");
    modOn.setButtonText (own ? "On" : "Off");

    // Dimming applies only to scheme style 0. The modulator choice and own switch dim when the
    // master is off; the editing controls dim unless both the master and the own switch are on.
    const bool flat = host.scheme().style == 0;
    const float masterAlpha = flat && ! master ? kDimmed : 1.0f;
    const float editAlpha = flat && ! (master && own) ? kDimmed : 1.0f;
    for (auto* c : { static_cast<juce::Component*> (&destList), static_cast<juce::Component*> (&destPrev),
                     static_cast<juce::Component*> (&destNext), static_cast<juce::Component*> (&modOn) })
        c->setAlpha (masterAlpha);
    steps.setControlsAlpha (editAlpha);
    for (auto* c : std::initializer_list<juce::Component*> { &modRandom, &depthKnob, &depthLabel, &smoothingKnob,
                                                             &smoothingLabel, &barsList, &barsLabel, &divList,
                                                             &divLabel, &syncButton, &rateStepper, &rateLabel })
        c->setAlpha (editAlpha);
}

void ModulatorSection::showTiming()
{
    // The toggle state comes from syncAttachment, so this follows the bound modulator's sync
    // parameter.
    const bool synced = syncButton.getToggleState();
    syncButton.setButtonText (synced ? "Sync" : "Free");
    for (auto* c : std::initializer_list<juce::Component*> { &barsLabel, &barsList, &divLabel, &divList })
        c->setVisible (sectionVisible && synced);
    rateLabel.setVisible (sectionVisible && ! synced);
    rateStepper.setVisible (sectionVisible && ! synced);
}

//==============================================================================
void ModulatorSection::switchSelectedOn()
{
    // As a click would, but now: JUCE's triggerClick() only posts one.
    if (modOn.getToggleState() || ! modOn.onClick)
        return;
    // The state is set before onClick runs, so anything onClick reads from the toggle already sees
    // it on.
    modOn.setToggleState (true, juce::dontSendNotification);
    modOn.onClick();
}

void ModulatorSection::randomizeSelected (juce::Random& random)
{
    // The PanelEdit lives for the whole function, spanning the pattern, timing and switch writes.
    const PanelEdit edit (host, "Random modulator");
    // A random profile index picks the category of pattern to generate.
    const int category = randomiser::pickCategory (random.nextInt (randomiser::kNumProfiles), random);
    generatePattern (selectedModulator, category, random);
    switchSelectedOn();
    host.showStatus (composeHelpLine ("Modulator randomized", "action.randomizeModulator"), kTicks);
}

void ModulatorSection::chooseSmoothingShape (int index)
{
    auto* shape = parameters.getParameter (id::smoothShape);
    // Without the smoothing shape parameter this does nothing and shows no status.
    if (shape == nullptr)
        return;
    // The index is clamped to the three shapes; e.g. 5 becomes 2.
    setParameterAsGesture (parameters, id::smoothShape, (float) juce::jlimit (0, 2, index));
    const auto text = shape->getCurrentValueAsText();
    // The help key is built from the shape's own text.
    host.showStatus (composeHelpLine ("Smoothing: " + text, "action.smooth" + text), kTicks);
}

void ModulatorSection::generatePattern (int m, int category, juce::Random& random)
{
    steps.writeSteps (m, randomiser::patternOfKind (randomiser::pickPatternKind (category, random), random));
    // The timing is drawn after the steps, with the same category.
    randomizeLengthAndSmoothing (m, category, random);
}

void ModulatorSection::randomizeLengthAndSmoothing (int m, int category, juce::Random& random)
{
    const auto timing = randomiser::lengthAndSmoothing (category, spice(), random);
    // Sync is always forced on, so the random bars and div values are the timing in use.
    setParameterAsGesture (parameters, modControlId (m, ModControl::sync), 1.0f);
    setParameterAsGesture (parameters, modControlId (m, ModControl::bars), (float) timing.barsIndex);
    setParameterAsGesture (parameters, modControlId (m, ModControl::divider), (float) timing.divIndex);
    setParameterAsGesture (parameters, modControlId (m, ModControl::smoothing), timing.smoothing);
}

void ModulatorSection::randomizeModulators (juce::Random& random)
{
    const auto& mode = currentMode();
    // One availability flag per modulator, handed to pickModulators.
    std::array<bool, kNumModulators> available {};
    for (int k = 0; k < kNumModulators; ++k)
        available[(size_t) k] = modulatorAvailable (k, mode);
    const auto pick = randomiser::pickModulators (available, spice(), random);

    for (int k = 0; k < kNumModulators; ++k)
    {
        const bool chosen = pick.chosen[(size_t) k];
        // Each modulator is written on or off, so modulators that were not chosen are switched
        // off.
        setParameterAsGesture (parameters, modControlId (k, ModControl::on), chosen ? 1.0f : 0.0f);
        if (! chosen)
            continue;
        generatePattern (k, randomiser::pickCategory (pick.profile, random), random);
        setParameterAsGesture (parameters, modDepthId (k), randomiser::modulatorDepth (k));

        // Give the pattern room to move: its destination away from the ends of the range.
        const char* fixed = k == 2    ? id::dynamics
                            : k == 9  ? id::fxLowCut
                            : k == 10 ? id::fxHiCut
                            : k == 11 ? id::outputVolDb
                                      : nullptr;
        // The cut filters get 60 and 8000; dynamics and output volume get 0.
        const float fixedValue = k == 9 ? 60.0f : k == 10 ? 8000.0f : 0.0f;
        if (fixed != nullptr)
        {
            setParameterAsGesture (parameters, fixed, fixedValue);
        }
        else if (k != 0)
        {
            const auto target = destinationTarget (k, mode.engineMode, mode.mathOp);
            if (auto* parameter = target.isEmpty() ? nullptr : parameters.getParameter (target.parameterId))
            {
                const auto& range = parameter->getNormalisableRange();
                setParameterAsGesture (parameters, target.parameterId,
                                       randomiser::keepInMiddle (range, range.convertFrom0to1 (parameter->getValue())));
            }
        }
    }

    // Shows the first chosen modulator in registration order; when none is chosen, the selection
    // stays.
    for (int k : kModRegistrationOrder)
        if (pick.chosen[(size_t) k])
        {
            selectModulator (k);
            break;
        }
}

} // namespace tinplate
