#include "editor/panel/BlendComponent.h"

#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "editor/ArtKeys.h"
#include "editor/HelpTable.h"
#include "editor/PluginLookAndFeel.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{
namespace
{
constexpr int kDialTicks = 60;
const juce::Colour kPersistentColour { 0xFFFF4040 };

const char* const kSectionTitles[] = { nullptr, "MODE CONTROLS", "LEVELS", "TONE", "ENVELOPE FOLLOWER", "DRY / WET",
                                       "MODULATOR", nullptr };

struct SlotArt
{
    int art;
    float dx, dy;
};
constexpr SlotArt kDialSlotArt[5] = { { 1, -1.8f, -1.1f }, { 0, -2.2f, -1.0f }, { 2, -1.2f, -0.8f },
                                      { 0, -1.0f, -0.9f }, { 0, -0.6f, -0.9f } };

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

std::vector<DropdownPanel::Item> itemsOf (juce::ComboBox& combo)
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
} // namespace

//==============================================================================
void ReservedSlotComponent::paint (juce::Graphics& g)
{
    if (! drawWell)
        return;
    const auto& s = FR::schemeOf (*this);
    const auto r = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (s.colour (4).withMultipliedAlpha (0.6f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (s.colour (5).withMultipliedAlpha (0.6f));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    g.setColour (s.colour (5).withMultipliedAlpha (0.35f));
    const float mid = r.getCentreY();
    g.drawHorizontalLine ((int) mid, r.getX() + 6, r.getRight() - 6);
}

//==============================================================================
BlendComponent::BlendComponent (FerruleAudioProcessor& p)
    : processor (p), parameters (p.getParameterState()), skin (FR::SkeuomorphicSkin::acquire())
{
    arrowLookAndFeel.setSkin (skin);
    gearLookAndFeel.setSkin (skin);
    flatDotLookAndFeel.setSkin (skin);

    buildTopBar();
    buildSettingsView();
    buildModeDials();
    buildLevels();
    buildChain();
    buildModulator();

    statusLine.setJustificationType (juce::Justification::centredLeft);
    statusLine.setMinimumHorizontalScale (0.0f);
    statusLine.setBorderSize ({});
    addAndMakeVisible (statusLine);

    showModeDials();
    applyTheme();
    showModeDials();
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
    for (auto* b : { &modePrev, &modeNext })
    {
        b->setLookAndFeel (&arrowLookAndFeel);
        addAndMakeVisible (*b);
    }
    setArt (modePrev, "mode_previous_png");
    setArt (modeNext, "mode_next_png");

    juce::String section;
    for (const auto& row : kBlendModeRegistry)
    {
        if (section != row.category)
        {
            section = row.category;
            modeCombo.addSectionHeading (section);
        }
        modeCombo.addItem (row.name, row.itemId);
    }
    modeCombo.setLookAndFeel (&roundedComboLookAndFeel);
    modeCombo.openPanel = [this] { openDropdown (modeCombo, itemsOf (modeCombo), false); };
    addAndMakeVisible (modeCombo);

    juce::Font font = FR::makeFont (14.0f);
    int widest = 0;
    for (const auto& row : kBlendModeRegistry)
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (row.name)));
    modeComboWidth = modeComboWidthFor (widest);

    if (auto* modeParameter = parameters.getParameter (id::mode))
    {
        modeAttachment = std::make_unique<juce::ParameterAttachment> (*modeParameter, [this] (float value) {
            const auto& row = registryRowForChoice (juce::roundToInt (value));
            if (modeCombo.getSelectedId() != row.itemId)
            {
                const juce::ScopedValueSetter<bool> ignore (ignoreModeChange, true);
                modeCombo.setSelectedId (row.itemId, juce::sendNotificationSync);
            }
            showModeDials();
        });
        modeCombo.onChange = [this] {
            if (ignoreModeChange)
                return;
            for (int i = 0; i < kNumRegistryModes; ++i)
                if (kBlendModeRegistry[i].itemId == modeCombo.getSelectedId())
                {
                    modeAttachment->setValueAsCompleteGesture ((float) i);
                    showStatus (composeHelpLine ("Mode: " + juce::String (kBlendModeRegistry[i].name),
                                                 "mode." + juce::String (kBlendModeRegistry[i].name)),
                                150);
                    return;
                }
        };
        modeAttachment->sendInitialUpdate();
    }
    modePrev.onClick = [this] { selectModeItem (-1); };
    modeNext.onClick = [this] { selectModeItem (1); };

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
    spiceKnob.onValueChange = [this] {
        processor.setSpice ((float) spiceKnob.getValue());
        if (spiceKnob.isMouseOverOrDragging (true))
            showStatus (composeHelpLine ("Spice: " + juce::String ((int) spiceKnob.getValue()) + "%", "action.spice"),
                        kDialTicks);
    };
    addAndMakeVisible (spiceKnob);

    setArt (randomButton, "random_png2");
    addAndMakeVisible (randomButton);

    settingsButton.setLookAndFeel (&gearLookAndFeel);
    setArt (settingsButton, "settings_png");
    settingsButton.onClick = [this] { setSettingsOpen (! settingsOpen); };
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
    settingsView.onSmoothingChosen = [this] (int index) {
        if (auto* shape = parameters.getParameter (id::smoothShape))
        {
            shape->beginChangeGesture();
            shape->setValueNotifyingHost (shape->convertTo0to1 ((float) index));
            shape->endChangeGesture();
        }
    };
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

void BlendComponent::selectModeItem (int direction)
{
    const int count = modeCombo.getNumItems();
    if (count == 0)
        return;
    const int index = modeCombo.getSelectedItemIndex();
    const int next = index < 0 ? 0 : (index + direction + count) % count;
    modeCombo.setSelectedItemIndex (next, juce::sendNotificationSync);
}

void BlendComponent::setUpKnob (juce::Slider& knob, juce::Label& label, const juce::String& labelText)
{
    knob.setLookAndFeel (&flatDotLookAndFeel);
    knob.setMouseDragSensitivity (120);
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
    knob.addMouseListener (this, true);
    knobsById[parameterId] = &knob;
}

void BlendComponent::buildModeDials()
{
#define TINPLATE_ADD_MODE_DIAL(pid, ...) modeDials.push_back ({ #pid, std::make_unique<juce::Slider>(), std::make_unique<juce::Label>() });
    TINPLATE_DIAL_PARAMETERS (TINPLATE_ADD_MODE_DIAL)
#undef TINPLATE_ADD_MODE_DIAL

    for (auto& entry : modeDials)
    {
        auto& knob = *entry.knob;
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        setUpKnob (knob, *entry.label, {});
        knob.setVisible (false);
        entry.label->setVisible (false);
        knob.getProperties().set (FR::key::knobIsModeDial, true);
        bindKnob (knob, entry.parameterId);
        knob.onValueChange = [this, &knob, &entry] {
            if (knob.isMouseOverOrDragging (true))
                showStatus (composeHelpLine (entry.label->getText() + ": " + knob.getTextFromValue (knob.getValue()),
                                             entry.parameterId),
                            kDialTicks);
        };
    }
}

void BlendComponent::showModeDials()
{
    if (settingsOpen || modeDials.empty())
        return;

    // The parameter object, not the raw value: listeners run before the value tree's own copy updates.
    auto* modeParameter = parameters.getParameter (id::mode);
    if (modeParameter == nullptr)
        return;
    const auto& row = registryRowForChoice (
        modeChoiceFromRaw (modeParameter->convertFrom0to1 (modeParameter->getValue())));
    for (auto& entry : modeDials)
    {
        entry.knob->setVisible (false);
        entry.label->setVisible (false);
    }
    for (int slot = 0; slot < 5; ++slot)
    {
        const auto dial = modeDialLayout (row.engineMode, row.mathOp, slot);
        if (dial.isEmpty())
            continue;
        for (auto& entry : modeDials)
        {
            if (entry.parameterId != dial.parameterId)
                continue;
            auto& props = entry.knob->getProperties();
            props.set (FR::key::knobArt, kDialSlotArt[slot].art);
            props.set (FR::key::socketDx, kDialSlotArt[slot].dx);
            props.set (FR::key::socketDy, kDialSlotArt[slot].dy);
            props.set (FR::key::paintPad, layout.dialPaintPad);
            entry.knob->setBounds (layout.dialKnobs[(size_t) slot]);
            entry.label->setBounds (layout.dialLabels[(size_t) slot]);
            entry.label->setText (dial.label, juce::dontSendNotification);
            entry.knob->setVisible (true);
            entry.label->setVisible (true);
            break;
        }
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

void BlendComponent::buildModulator()
{
    masterOn.setClickingTogglesState (true);
    setArt (masterOn, "modulator_on_red_lit_png", "modulator_on_red_unlit_png");
    masterOn.getProperties().set (FR::key::buttonArtHeight, 0.93);
    masterOn.onStateChange = [this] { masterOn.setButtonText (masterOn.getToggleState() ? "On" : "Off"); };
    if (auto* parameter = parameters.getParameter (id::modsEnabled))
    {
        masterOnAttachment = std::make_unique<juce::ButtonParameterAttachment> (*parameter, masterOn, parameters.undoManager);
        masterOnAttachment->sendInitialUpdate();
    }

    modOn.setClickingTogglesState (true);
    setArt (modOn, "modulator_on_cream_lit_png", "modulator_on_cream_unlit_png");
    modOn.getProperties().set (FR::key::buttonArtHeight, 0.93);
    modOn.onStateChange = [this] { modOn.setButtonText (modOn.getToggleState() ? "On" : "Off"); };

    for (auto [button, art] : { std::pair { &destPrev, "target_previous_png" }, std::pair { &destNext, "target_next_png" },
                                std::pair { &shiftLeft, "shift_left_png" }, std::pair { &shiftRight, "shift_right_png" } })
    {
        button->setLookAndFeel (&arrowLookAndFeel);
        setArt (*button, art);
    }
    setArt (flipButton, "flip_png");
    setArt (clearButton, "clear_png");
    setArt (shapeButton, "shape_png");
    setArt (modRandom, "random_png");

    syncButton.setClickingTogglesState (true);
    syncButton.setToggleState (true, juce::dontSendNotification);
    syncButton.getProperties().set (FR::key::buttonArt, "sync_png");
    syncButton.getProperties().set (FR::key::buttonArtText, "Sync");
    syncButton.getProperties().set (FR::key::buttonArtAlt, "free_png");
    syncButton.getProperties().set (FR::key::buttonArtAltText, "Free");
    syncButton.onStateChange = [this] { syncButton.setButtonText (syncButton.getToggleState() ? "Sync" : "Free"); };

    for (auto* b : { &masterOn, &destPrev, &destNext, &modOn, &shiftLeft, &shiftRight, &flipButton, &clearButton,
                     &shapeButton, &modRandom, &syncButton })
        addAndMakeVisible (*b);

    for (int k = 0; k < kNumModulators; ++k)
        destList.addItem (destinationName (k), k + 1);
    destList.setSelectedId (selectedModulator + 1, juce::dontSendNotification);
    destList.openPanel = [this] { openDropdown (destList, itemsOf (destList), true); };

    const juce::StringArray bars { "1", "2", "3", "4", "5", "6", "8", "12", "16" };
    for (int i = 0; i < bars.size(); ++i)
        barsList.addItem (bars[i], i + 1);
    for (int i = 1; i <= 8; ++i)
        divList.addItem (juce::String (i), i);
    barsList.setSelectedId (1, juce::dontSendNotification);
    divList.setSelectedId (1, juce::dontSendNotification);
    barsList.openPanel = [this] { openDropdown (barsList, itemsOf (barsList), false); };
    divList.openPanel = [this] { openDropdown (divList, itemsOf (divList), false); };
    for (auto* combo : { &barsList, &divList })
    {
        combo->setLookAndFeel (&noArrowComboLookAndFeel);
        combo->setJustificationType (juce::Justification::centred);
    }
    for (auto* combo : { &destList, &barsList, &divList })
        addAndMakeVisible (*combo);

    for (auto [label, text] : { std::pair { &barsLabel, "Bars" }, std::pair { &divLabel, "Div" }, std::pair { &rateLabel, "Rate" } })
    {
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centredLeft);
        label->setBorderSize ({ 1, 5, 1, 5 });
        addAndMakeVisible (*label);
    }
    rateLabel.setVisible (false);
    rateStepper.setRange (0.001, 20.0, 0.001);
    rateStepper.format = "%.3f";
    addChildComponent (rateStepper);

    for (auto [control, text, art] : { std::tuple { &depth, "Depth", "depth_png" },
                                       std::tuple { &smoothing, "Smoothing", "smoothing_png" } })
    {
        setUpKnob (control->knob, control->label, text);
        control->label.setJustificationType (juce::Justification::centredRight);
        control->label.setBorderSize ({ 1, 5, 1, 5 });
        control->knob.setRange (0.0, 100.0, 1.0);
        auto& props = control->knob.getProperties();
        props.set (FR::key::creamKnobArt, true);
        props.set (FR::key::metallicKnobArt, art);
        props.set (FR::key::metallicKnobShare, 0.825);
    }
    depth.knob.addMouseListener (this, true);

    addAndMakeVisible (stepView);
    stepView.addMouseListener (this, true);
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

    modePrev.setBounds (p.modePrev);
    modeCombo.setBounds (p.modeCombo);
    modeNext.setBounds (p.modeNext);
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

    masterOn.setBounds (p.masterOn);
    destPrev.setBounds (p.destPrev);
    destList.setBounds (p.destList);
    destNext.setBounds (p.destNext);
    modOn.setBounds (p.modOn);
    shiftLeft.setBounds (p.shiftLeft);
    shiftRight.setBounds (p.shiftRight);
    flipButton.setBounds (p.flip);
    clearButton.setBounds (p.clear);
    shapeButton.setBounds (p.shape);
    modRandom.setBounds (p.modRandom);
    stepView.setBounds (p.stepView);
    syncButton.setBounds (p.sync);
    barsLabel.setBounds (p.barsLabel);
    barsList.setBounds (p.barsList);
    divLabel.setBounds (p.divLabel);
    divList.setBounds (p.divList);
    rateLabel.setBounds (p.barsLabel);
    rateStepper.setBounds (p.barsList.getUnion (p.divList));
    smoothing.knob.setBounds (p.smoothingKnob);
    smoothing.label.setBounds (p.smoothingLabel);
    depth.knob.setBounds (p.depthKnob);
    depth.label.setBounds (p.depthLabel);

    const juce::BorderSize<int> labelBorder = screenClass() == ScreenClass::phone ? juce::BorderSize<int> { 1, 2, 1, 2 }
                                                                                 : juce::BorderSize<int> { 1, 5, 1, 5 };
    for (auto* label : { &barsLabel, &divLabel, &rateLabel, &depth.label, &smoothing.label })
        label->setBorderSize (labelBorder);

    statusLine.setBounds (p.statusLine);
    presetBar.setDropLimit (p.section (PanelSection::statusRow).getY());
    settingsView.setBounds (p.settingsView);
    configureSettingsView();
    showModeDials();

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

    destList.setLookAndFeel (s.style == 2 ? static_cast<juce::LookAndFeel*> (&roundedComboLookAndFeel)
                                          : static_cast<juce::LookAndFeel*> (&noArrowComboLookAndFeel));

    for (auto& entry : modeDials)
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
    inMeter.level = meterBallistics (inMeter.level, inputLevel);
    outMeter.level = meterBallistics (outMeter.level, outputLevel);
    inMeter.repaint();
    outMeter.repaint();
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
    // The modulator editor decorates the knob its modulator moves; until then no knob carries a ring.
}

void BlendComponent::setPlayhead (double phase)
{
    playheadPhase = phase;
}

void BlendComponent::refreshSteps()
{
    stepView.repaint();
}

void BlendComponent::selectFirstActiveModulator()
{
    destList.setSelectedId (selectedModulator + 1, juce::dontSendNotification);
}

void BlendComponent::syncSpiceFromProcessor()
{
    spiceKnob.setValue (processor.getSpice(), juce::dontSendNotification);
}

juce::Slider* BlendComponent::knobFor (const juce::String& parameterId)
{
    const auto found = knobsById.find (parameterId);
    return found != knobsById.end() ? found->second : nullptr;
}

//==============================================================================
std::vector<juce::Component*> BlendComponent::panelControls()
{
    std::vector<juce::Component*> controls { &inMeter, &outMeter, &inLabel, &outLabel, &vol.knob, &vol.label,
                                             &clip.knob, &clip.label, &masterOn, &destPrev, &destList, &destNext,
                                             &modOn, &shiftLeft, &shiftRight, &flipButton, &clearButton,
                                             &shapeButton, &modRandom, &syncButton, &barsLabel, &barsList,
                                             &divLabel, &divList, &depth.knob, &depth.label, &smoothing.knob,
                                             &smoothing.label, &stepView };
    for (auto& c : chain)
    {
        controls.push_back (&c.knob);
        controls.push_back (&c.label);
    }
    return controls;
}

void BlendComponent::setSettingsOpen (bool open)
{
    if (open == settingsOpen)
        return;
    settingsOpen = open;
    for (auto* c : panelControls())
        c->setVisible (! open);
    if (open)
    {
        for (auto& entry : modeDials)
        {
            entry.knob->setVisible (false);
            entry.label->setVisible (false);
        }
        rateLabel.setVisible (false);
        rateStepper.setVisible (false);
    }
    if (open)
        configureSettingsView();
    settingsView.setVisible (open);
    gearLookAndFeel.labelMode = open;
    showModeDials();
    settingsButton.repaint();
    repaint();
}

void BlendComponent::openDropdown (FR::PanelComboBox& combo, std::vector<DropdownPanel::Item> items, bool showMarks)
{
    closeDropdown();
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
