#include "editor/panel/BlendComponent.h"

#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "editor/ArtKeys.h"
#include "editor/HelpTable.h"
#include "editor/PluginLookAndFeel.h"
#include "editor/panel/Randomisers.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{
namespace
{
constexpr int kDialTicks = 60;
const juce::Colour kPersistentColour { 0xFFFF4040 };

const char* const kSectionTitles[] = { nullptr, "MODE CONTROLS", "LEVELS", "TONE", "ENVELOPE FOLLOWER", "DRY / WET",
                                       "MODULATOR", nullptr };

struct ChainKnobDef
{
    const char* parameterId;
    const char* label;
    int art;
    float dx, dy;
};
constexpr ChainKnobDef kChainKnobDefs[(size_t) ChainKnob::count] = {
    { "fxLowCut", "Low Cut", 1, -2.2f, 0.2f },  { "heat", "Tube", 0, -1.6f, 0.1f },
    { "fxHiCut", "High Cut", 2, -1.4f, 0.2f },  { "dynamics", "Dynamics", 0, -0.7f, 0.2f },
    { "dynRelease", "Release", 0, -0.9f, 0.1f }, { "morph", "Mix", 0, -0.5f, 0.0f },
};

juce::Font titleFont()
{
    return FR::makeFont (14.0f, juce::Font::bold);
}

void setArt (juce::Component& c, const char* art, const char* offArt = nullptr)
{
    c.getProperties().set (FR::key::buttonArt, art);
    if (offArt != nullptr)
        c.getProperties().set (FR::key::buttonArtOff, offArt);
}

} // namespace

std::vector<DropdownPanel::Item> dropdownItemsOf (juce::ComboBox& combo)
{
    std::vector<DropdownPanel::Item> items;
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            items.push_back ({ item.text, 0, true, false });
        else if (item.itemID != 0)
            items.push_back ({ item.text, item.itemID, item.isEnabled, false });
    }
    return items;
}

//==============================================================================
BlendComponent::BlendComponent (FerruleAudioProcessor& p)
    : processor (p), parameters (p.getParameterState()), skin (FR::SkeuomorphicSkin::acquire()),
      mode (p.getParameterState(), *this), modulator (p, *this)
{
    arrowLookAndFeel.setSkin (skin);
    gearLookAndFeel.setSkin (skin);
    flatDotLookAndFeel.setSkin (skin);

    buildTopBar();
    buildSettingsView();
    buildLevels();
    buildChain();
    modulator.addTo (*this, arrowLookAndFeel, flatDotLookAndFeel, noArrowComboLookAndFeel);
    modulator.depthKnob.addMouseListener (this, true);
    modulator.stepView.addMouseListener (this, true);

    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setMinimumHorizontalScale (0.0f);
    statusLine.setBorderSize ({});
    addAndMakeVisible (statusLine);

    mode.onModeChange = [this] { modeChanged(); };
    updateForMode();
    applyTheme();
    updateForMode();
    if (! getBounds().isEmpty())
        resized();
}

BlendComponent::~BlendComponent()
{
    stopTimer();
    dropdown.reset();
    dialog.reset();
    for (auto* child : getChildren())
    {
        child->setLookAndFeel (nullptr);
        child->removeMouseListener (this);
    }
}

//==============================================================================
void BlendComponent::buildTopBar()
{
    mode.addTo (*this, arrowLookAndFeel, roundedComboLookAndFeel, flatDotLookAndFeel, *this);

    juce::Font font = FR::makeFont (14.0f);
    int widest = 0;
    for (const auto& row : kBlendModeRegistry)
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (row.name)));
    modeComboWidth = modeComboWidthFor (widest);

    buildPresetBar();

    spiceLabel.setText ("Spice", juce::dontSendNotification);
    spiceLabel.setJustificationType (juce::Justification::centredRight);
    spiceLabel.setFont (FR::makeFont (14.0f));
    spiceLabel.setBorderSize ({});
    addAndMakeVisible (spiceLabel);

    spiceKnob.setLookAndFeel (&flatDotLookAndFeel);
    spiceKnob.setRange (0.0, 100.0, 1.0);
    spiceKnob.setDoubleClickReturnValue (true, 50.0);
    spiceKnob.setMouseDragSensitivity (120);
    spiceKnob.setValue (processor.getSpice(), juce::dontSendNotification);
    spiceKnob.getProperties().set (FR::key::compactKnobArt, true);
    spiceKnob.getProperties().set (FR::key::metallicKnobArt, "vol_png");
    spiceKnob.getProperties().set (FR::key::metallicKnobShare, 0.74);
    spiceKnob.onValueChange = [this] { spiceChanged(); };
    spiceKnob.setTitle ("Spice");
    spiceKnob.setDescription (lookupHelp ("action.spice"));
    addAndMakeVisible (spiceKnob);

    setArt (randomButton, "random_png2");
    randomButton.onClick = [this] { randomizeAll (juce::Random::getSystemRandom()); };
    randomButton.setTitle ("Random");
    randomButton.setDescription (lookupHelp ("action.random"));
    addAndMakeVisible (randomButton);

    settingsButton.setLookAndFeel (&gearLookAndFeel);
    setArt (settingsButton, "settings_png");
    settingsButton.onClick = [this] { setSettingsOpen (! settingsOpen); };
    describeSettingsButton();
    addAndMakeVisible (settingsButton);
}

void BlendComponent::buildPresetBar()
{
    presetBar.setLookAndFeels (&roundedComboLookAndFeel, &arrowLookAndFeel);
    presetBar.onStatus = [this] (const juce::String& text, int ticks) { showStatus (text, ticks); };
    presetBar.onNotice = [this] (const juce::String& text) { setPersistentStatus (text); };
    presetBar.onDialog = [this] (const juce::String& title, const juce::String& message) {
        return &showDialog (title, message);
    };
    presetBar.onCloseDialog = [this] { closeDialog(); };
    addAndMakeVisible (presetBar);
}

void BlendComponent::buildSettingsView()
{
    settingsView.onSchemeChosen = [this] (int index) {
        if (onThemeChosen)
            onThemeChosen (index);
    };
    settingsView.onStatusText = [this] (const juce::String& text) { showStatus (text, kDialTicks); };
    settingsView.onSmoothingChosen = [this] (int index) { modulator.chooseSmoothingShape (index); };
    settingsView.onTempoChanged = [this] (double tempo) { processor.setTempo (juce::jlimit (20.0, 300.0, tempo)); };
    settingsView.onInputChosen = [this] (int index) { processor.setInputChannelMode (index); };
    addChildComponent (settingsView);
}

void BlendComponent::configureSettingsView()
{
    // Tempo and input routing only matter to the standalone player on a tablet or phone.
    const bool desktop = screenClass() == ScreenClass::desktop;
    const bool standaloneTouch = processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone && ! desktop;
    settingsView.setDesktop (desktop);
    settingsView.setTempoRow (standaloneTouch, processor.getTempo(), 20.0, 300.0);
    settingsView.setInputRow (standaloneTouch, processor.getInputChannelMode());
    if (auto* shape = parameters.getRawParameterValue (id::smoothShape))
        settingsView.setSmoothing (juce::roundToInt (shape->load()));
    settingsView.setBoxHeight (juce::jmax (layout.section (PanelSection::modeControls).getHeight() + 42,
                                           settingsView.preferredHeight()));
}

void BlendComponent::setUpKnob (juce::Slider& knob, juce::Label& label, const juce::String& labelText)
{
    knob.setLookAndFeel (&flatDotLookAndFeel);
    knob.setMouseDragSensitivity (120);
    knob.setTitle (labelText);
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setBorderSize ({});
    addAndMakeVisible (knob);
    addAndMakeVisible (label);
}

void BlendComponent::bindKnob (juce::Slider& knob, const juce::String& parameterId)
{
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;
    attachments.push_back (std::make_unique<juce::SliderParameterAttachment> (*parameter, knob, parameters.undoManager));
    knob.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
    knob.setTextValueSuffix (unitSuffixFor (parameterId));
    knob.setDescription (lookupHelp (parameterId));
    knob.addMouseListener (this, true);
    knobsById[parameterId] = &knob;
}

void BlendComponent::updateForMode()
{
    if (settingsOpen)
        return;
    mode.showDials (layout);
    modulator.modeChanged();
    relayout();
}

void BlendComponent::modeChanged()
{
    updateForMode();
    const auto set = mode.dialsForMode();
    for (const auto& row : kBlendModeRegistry)
        if (row.itemId == set.itemId)
        {
            showStatus (composeHelpLine ("Mode: " + juce::String (row.name), "mode." + juce::String (row.name)), 150);
            break;
        }
}

void BlendComponent::buildLevels()
{
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);
    for (auto [label, text] : { std::pair { &inLabel, "In" }, std::pair { &outLabel, "Out" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setBorderSize ({});
        addAndMakeVisible (*label);
    }

    for (auto [control, text, art, pid] : { std::tuple { &vol, "Vol", "vol_png", id::outputVolDb },
                                            std::tuple { &clip, "Clip", "clip_png", id::clipCeilingDb } })
    {
        setUpKnob (control->knob, control->label, text);
        auto& props = control->knob.getProperties();
        props.set (FR::key::compactKnobArt, true);
        props.set (FR::key::metallicKnobArt, art);
        props.set (FR::key::metallicKnobShare, 0.82);
        bindKnob (control->knob, pid);
        auto* knob = &control->knob;
        const juce::String parameterId (pid);
        knob->onValueChange = [this, knob, parameterId] {
            if (knob->isMouseOverOrDragging (true))
                showStatus (composeHelpLine (chainValueText (parameterId, knob->getValue()), parameterId), kDialTicks);
        };
    }
}

void BlendComponent::buildChain()
{
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const auto& def = kChainKnobDefs[i];
        auto& control = chain[i];
        setUpKnob (control.knob, control.label, def.label);
        auto& props = control.knob.getProperties();
        props.set (FR::key::knobArt, def.art);
        props.set (FR::key::socketDx, def.dx);
        props.set (FR::key::socketDy, def.dy);
        props.set (FR::key::paintPad, 6.0);
        bindKnob (control.knob, def.parameterId);
        auto* knob = &control.knob;
        const juce::String parameterId (def.parameterId);
        knob->onValueChange = [this, knob, parameterId] {
            if (knob->isMouseOverOrDragging (true))
                showStatus (composeHelpLine (chainValueText (parameterId, knob->getValue()), parameterId), kDialTicks);
        };
    }
}

//==============================================================================
const FR::Scheme& BlendComponent::scheme() const noexcept
{
    return FR::schemeOf (*this);
}

bool BlendComponent::drawsArt() const
{
    return FR::usesKnobArt (scheme(), screenClass()) && FR::skinReady (skin.get());
}

PanelLayoutInputs BlendComponent::layoutInputs() const
{
    PanelLayoutInputs in;
    in.modeComboWidth = modeComboWidth;
    in.modulatorTitleWidth = (int) std::ceil (titleFont().getStringWidthFloat ("MODULATOR"));
    in.scheme = scheme().style;
    in.knobArt = drawsArt();
    in.settingsWidth = settingsOpen ? GearButtonLookAndFeel::labelModeWidth() : 24;
    in.textWidth = [] (const juce::String& text) {
        return (int) std::ceil (FR::makeFont (14.0f).getStringWidthFloat (text)) + 10;
    };
    return in;
}

void BlendComponent::resized()
{
    const auto inputs = layoutInputs();
    layout = screenClass() == ScreenClass::phone ? phonePanelLayout (getLocalBounds(), inputs)
                                                 : desktopPanelLayout (getLocalBounds(), inputs);
    const auto& p = layout;

    mode.modePrev.setBounds (p.modePrev);
    mode.modeCombo.setBounds (p.modeCombo);
    mode.modeNext.setBounds (p.modeNext);
    presetBar.setBounds (p.presetBar);
    spiceLabel.setBounds (p.spiceLabel);
    spiceKnob.setBounds (p.spiceKnob);
    randomButton.setBounds (p.random);
    settingsButton.setBounds (p.settings);

    inMeter.setBounds (p.inMeter);
    outMeter.setBounds (p.outMeter);
    inLabel.setBounds (p.inLabel);
    outLabel.setBounds (p.outLabel);
    vol.knob.setBounds (p.volKnob);
    vol.label.setBounds (p.volLabel);
    clip.knob.setBounds (p.clipKnob);
    clip.label.setBounds (p.clipLabel);
    for (size_t i = 0; i < chain.size(); ++i)
    {
        chain[i].knob.setBounds (p.chainKnobs[i]);
        chain[i].label.setBounds (p.chainLabels[i]);
        chain[i].knob.getProperties().set (FR::key::paintPad, p.dialPaintPad);
    }

    modulator.place (p, screenClass() == ScreenClass::phone, inputs.knobArt && inputs.scheme == 2);

    statusLine.setBounds (p.statusLine);
    presetBar.setDropLimit (p.section (PanelSection::statusRow).getY());
    settingsView.setBounds (p.settingsView);
    configureSettingsView();
    if (! settingsOpen)
        mode.showDials (layout);

    if (dropdown != nullptr && dropdownAnchor != nullptr)
    {
        dropdown->setBounds (getLocalBounds());
        dropdown->setAnchor (dropdownAnchor->getBounds(), 0, p.section (PanelSection::statusRow).getY());
    }
}

void BlendComponent::paint (juce::Graphics& g)
{
    const auto& s = scheme();
    const bool art = drawsArt();
    if (! art || ! skin->drawFaceplate (g, getLocalBounds().toFloat(), s))
        g.fillAll (findColour (juce::ResizableWindow::backgroundColourId));

    if (art && s.style == 1 && ! layout.logoStrip.isEmpty())
        skin->drawLogo (g, layout.logoStrip.toFloat(), s.colour (3).withAlpha (0.75f));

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
        g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 6.0f, 1.0f);

        if (kSectionTitles[i] == nullptr || settingsOpen)
            continue;
        g.setColour (s.colour (3));
        g.setFont (titleFont());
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
    const bool art = drawsArt();
    for (FR::SchemeHolder* holder : { static_cast<FR::SchemeHolder*> (&arrowLookAndFeel),
                                      static_cast<FR::SchemeHolder*> (&gearLookAndFeel),
                                      static_cast<FR::SchemeHolder*> (&flatDotLookAndFeel) })
        holder->setScheme (s);
    for (juce::LookAndFeel_V4* lf : { static_cast<juce::LookAndFeel_V4*> (&arrowLookAndFeel),
                                      static_cast<juce::LookAndFeel_V4*> (&gearLookAndFeel),
                                      static_cast<juce::LookAndFeel_V4*> (&flatDotLookAndFeel),
                                      static_cast<juce::LookAndFeel_V4*> (&noArrowComboLookAndFeel),
                                      static_cast<juce::LookAndFeel_V4*> (&roundedComboLookAndFeel) })
        FR::applyScheme (*lf, s);

    // Chevrons and the gear are drawn in the button text colour; flat while the skin has no images.
    const auto buttonText = FR::buttonTextColour (s, skin.get());
    for (juce::LookAndFeel_V4* lf : { static_cast<juce::LookAndFeel_V4*> (&arrowLookAndFeel),
                                      static_cast<juce::LookAndFeel_V4*> (&gearLookAndFeel) })
    {
        lf->setColour (juce::TextButton::textColourOffId, buttonText);
        lf->setColour (juce::TextButton::textColourOnId, buttonText);
    }

    modulator.setTargetComboLookAndFeel (s.style == 2 ? static_cast<juce::LookAndFeel*> (&roundedComboLookAndFeel)
                                                      : static_cast<juce::LookAndFeel*> (&noArrowComboLookAndFeel));
    modulator.refresh();

    for (auto& entry : mode.entries())
    {
        if (art)
            entry.label->setColour (juce::Label::textColourId, s.inkColour());
        else
            entry.label->removeColour (juce::Label::textColourId);
    }
    std::vector<juce::Label*> printed { &chain[0].label, &chain[1].label, &chain[2].label, &chain[5].label,
                                        &chain[3].label, &chain[4].label, &vol.label, &clip.label, &inLabel, &outLabel };
    for (auto* label : printed)
    {
        if (art && s.style == 2)
            label->setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
        else if (art)
            label->setColour (juce::Label::textColourId, s.inkColour());
        else
            label->removeColour (juce::Label::textColourId);
    }

    const bool showingPersistent = statusTicks == 0 && persistentStatus.isNotEmpty()
                                   && statusLine.getText() == persistentStatus;
    statusLine.setColour (juce::Label::textColourId, showingPersistent ? kPersistentColour : FR::statusTextColour (s));

    sendLookAndFeelChange();
    settingsView.applyTheme();
    resized();
    repaint();
}

//==============================================================================
void BlendComponent::setMeterLevels (float inputLevel, float outputLevel)
{
    // A meter repaints only when its bar moves: at silence the levels decay below the bar's floor and stay.
    for (auto [meter, level] : { std::pair { &inMeter, inputLevel }, std::pair { &outMeter, outputLevel } })
    {
        const float drawn = LevelMeterComponent::fillFraction (meter->level);
        meter->level = meterBallistics (meter->level, level);
        if (LevelMeterComponent::fillFraction (meter->level) != drawn)
            meter->repaint();
    }
}

void BlendComponent::setPersistentStatus (const juce::String& text)
{
    persistentStatus = text;
    if (statusTicks > 0)
        return;
    statusLine.setText (text, juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId, text.isNotEmpty() ? kPersistentColour : FR::statusTextColour (scheme()));
}

void BlendComponent::showStatus (const juce::String& text, int ticks)
{
    statusLine.setText (text, juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId, FR::statusTextColour (scheme()));
    statusTicks = juce::jmax (0, ticks);
    if (ticks <= 0)
        stopTimer();
    else
        startTimerHz (30);
}

void BlendComponent::timerCallback()
{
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
    updateModulationRings (modulator.stepView.isMouseOver (true) || modulator.depthKnob.isMouseOver (true));
}

void BlendComponent::updateModulationRings (bool modulatorEditorHovered)
{
    ModulationRings::View view;
    view.knobFor = [this] (const juce::String& parameterId) { return knobFor (parameterId); };
    view.selectedModulator = modulator.selected();
    view.editorHovered = modulatorEditorHovered;
    auto* modeParameter = parameters.getParameter (id::mode);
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
    spiceKnob.setValue (processor.getSpice(), juce::dontSendNotification);
}

void BlendComponent::spiceChanged()
{
    const int value = juce::jlimit (0, 100, juce::roundToInt (spiceKnob.getValue()));
    processor.setSpice ((float) value);
    showStatus (composeHelpLine ("Spice: " + juce::String (value) + "%", "action.spice"), kDialTicks);
}

void BlendComponent::randomizeAll (juce::Random& random)
{
    const float spiceAmount = juce::jlimit (0.0f, 1.0f, processor.getSpice() / 100.0f);
    const float hot = juce::jlimit (0.0f, 1.0f, 2.0f * spiceAmount - 1.0f);

    mode.randomizeModeAndDials (hot, random);
    for (const auto& change : randomiser::chainValues (hot, random))
        setParameterAsGesture (parameters, change.parameterId, change.value);
    if (auto* master = parameters.getParameter (id::modsEnabled); master != nullptr && master->getValue() > 0.5f)
        modulator.randomizeModulators (random);
    else
        modulator.selectModulator (0);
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
    if (const auto found = knobsById.find (parameterId); found != knobsById.end())
        return found->second;
    if (auto* entry = mode.entryFor (parameterId))
        return entry->knob.get();
    return nullptr;
}

//==============================================================================
std::vector<juce::Component*> BlendComponent::panelControls()
{
    std::vector<juce::Component*> controls { &inMeter, &outMeter, &inLabel, &outLabel, &vol.knob, &vol.label,
                                             &clip.knob, &clip.label };
    for (auto& c : chain)
    {
        controls.push_back (&c.knob);
        controls.push_back (&c.label);
    }
    return controls;
}

void BlendComponent::describeSettingsButton()
{
    settingsButton.setTitle (settingsOpen ? "Back" : "Settings");
    settingsButton.setDescription (settingsOpen ? "Closes the settings page and shows the controls again"
                                                : "Opens the settings page: colour scheme, smoothing shape, build and manual");
}

void BlendComponent::setSettingsOpen (bool open)
{
    if (open == settingsOpen)
        return;
    settingsOpen = open;
    for (auto* c : panelControls())
        c->setVisible (! open);
    modulator.setVisible (! open);
    if (open)
    {
        mode.hideDials();
        configureSettingsView();
    }
    settingsView.setVisible (open);
    gearLookAndFeel.labelMode = open;
    describeSettingsButton();
    resized(); // "Back" needs a wider button than the gear
    updateForMode();
    settingsButton.repaint();
    repaint();
}

void BlendComponent::openDropdown (FR::PanelComboBox& combo, std::vector<DropdownPanel::Item> items, bool showMarks)
{
    if (dropdown != nullptr)
        return; // one list at a time: a second request while one is open is ignored
    dropdownAnchor = &combo;
    dropdown = std::make_unique<DropdownPanel> (scheme(), std::move (items), combo.getSelectedId(),
                                                juce::Justification::centredLeft, showMarks);
    juce::Component::SafePointer<BlendComponent> safeThis (this);
    dropdown->onSelect = [safeThis] (int id) {
        juce::MessageManager::callAsync ([safeThis, id] {
            if (safeThis == nullptr)
                return;
            if (auto* anchor = safeThis->dropdownAnchor.getComponent())
                anchor->setSelectedId (id, juce::sendNotificationSync);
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
    dropdown->setAnchor (combo.getBounds(), 0, layout.section (PanelSection::statusRow).getY());
    dropdown->toFront (true);
    if (isShowing())
        dropdown->grabKeyboardFocus();
}

void BlendComponent::closeDropdown()
{
    if (dropdown != nullptr)
        removeChildComponent (dropdown.get());
    dropdown.reset();
    dropdownAnchor = nullptr;
}

void BlendComponent::closeDialog()
{
    if (dialog == nullptr)
        return;
    removeChildComponent (dialog.get());
    // Dialogs close from inside their own button or key handlers: delete once those have returned.
    juce::MessageManager::callAsync ([retired = std::shared_ptr<InlineDialog> (dialog.release())] {});
}

InlineDialog& BlendComponent::showDialog (const juce::String& title, const juce::String& message)
{
    closeDialog();
    dialog = std::make_unique<InlineDialog> (scheme(), title, message);
    addAndMakeVisible (*dialog);
    dialog->setBounds (getLocalBounds());
    dialog->toFront (true);
    return *dialog;
}

//==============================================================================
void BlendComponent::mouseEnter (const juce::MouseEvent& e)
{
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
