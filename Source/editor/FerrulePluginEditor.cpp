#include "editor/FerrulePluginEditor.h"

#include "automation/AutoRunController.h"
#include "automation/DemoController.h"
#include "automation/ShotController.h"
#include "core/ParameterLayout.h"
#include "editor/StandaloneChrome.h"

namespace tinplate
{

FerrulePluginEditor::FerrulePluginEditor (FerruleAudioProcessor& p)
    : AudioProcessorEditor (p), processor (p), panel (p)
{
    setLookAndFeel (&mainLookAndFeel);
    chromeLookAndFeel.setScheme (FR::kDarkScheme);
    FR::applyScheme (chromeLookAndFeel, FR::kDarkScheme);
    reapplyScheme();

    setResizable (true, isStandalone());
    const auto design = designSize (currentScreenProfile(), getWidth(), getHeight());
    const auto limits = resizeLimitsFor (design);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio ((double) design.x / (double) design.y);

    hostLabel.setJustificationType (juce::Justification::centredRight);
    hostLabel.setBorderSize ({});
    hostLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF808080));
    hostLabel.setVisible (! isStandalone());
    addChildComponent (hostLabel);

    if (isStandalone())
        buildStandaloneChrome();
    else
        addAndMakeVisible (panel);
    hostLabel.toFront (false); // the panel paints its whole area; the label sits in its top margin

    processor.presetAppliedCallback = [this] {
        panel.selectFirstActiveModulator();
        panel.refreshSteps();
        panel.syncSpiceFromProcessor();
        reapplyScheme();
    };
    panel.onThemeChosen = [this] (int index) {
        processor.setTheme (juce::jlimit (0, 3, index));
        reapplyScheme();
    };

    if (isStandalone())
        applyStandaloneSize();
    else
        setSize (design.x, design.y);
    reapplyScheme();
    keepKeyboardFocusWithHost (*this);
    startTimerHz (30);

    // The automation is built only where a run is asked for (or, below, a tour is offered), so an editor
    // in a host carries none of it; one that is asked still says why it refuses.
    const auto config = AutoRunConfig::fromEnvironment();
    if (config.tool.isNotEmpty())
        autoRunController().start (config);
}

DemoController& FerrulePluginEditor::demoController()
{
    if (demo == nullptr)
        demo = std::make_unique<DemoController> (*this);
    return *demo;
}

ShotController& FerrulePluginEditor::shotController()
{
    if (shots == nullptr)
        shots = std::make_unique<ShotController> (*this);
    return *shots;
}

AutoRunController& FerrulePluginEditor::autoRunController()
{
    if (autoRun == nullptr)
        autoRun = std::make_unique<AutoRunController> (*this, demoController(), shotController());
    return *autoRun;
}

void FerrulePluginEditor::buildStandaloneChrome()
{
    chrome = std::make_unique<StandaloneChrome> (panel);
    for (auto* c : chrome->chromeComponents())
        c->setLookAndFeel (&chromeLookAndFeel);
    // The panel sits inside the dark chrome's tabs but keeps the chosen scheme.
    panel.setLookAndFeel (&mainLookAndFeel);
    for (auto* c : std::initializer_list<juce::Component*> { &chrome->play, &chrome->loop, &chrome->viewLabel,
                                                             &chrome->screenKind, &chrome->tourLabel, &chrome->demoSelector, &chrome->demo,
                                                             &chrome->tabs })
        addAndMakeVisible (c);

    setDemoNames (demoController().tourNames());
    chrome->loop.setToggleState (processor.audition().isLooping(), juce::dontSendNotification);
    chrome->loop.onClick = [this] { processor.audition().setLooping (chrome->loop.getToggleState()); };
    chrome->play.onClick = [this] { toggleTransport(); };
    chrome->screenKind.onClick = [this] { cycleScreenKind(); };
    chrome->demo.onClick = [this] { demoController().start(); };

    const auto wire = [this] (AudioTabComponent& tab, int playMode, bool source) {
        tab.onPlay = [this, &tab, playMode] {
            auto& other = &tab == &chrome->firstTab ? chrome->secondTab : chrome->firstTab;
            other.showStopped();
            processor.setTransportMode (playMode);
            chrome->play.setButtonText ("Play");
        };
        tab.onStop = [this] { processor.setTransportMode (AuditionTransport::stopped); };
        tab.onBufferLoaded = [this, source] (const juce::AudioBuffer<float>& buffer, double rate) {
            if (source)
                processor.loadAuditionSource (buffer, rate);
            else
                processor.loadAuditionSecond (buffer, rate);
        };
        tab.setPlaybackRate (processor.getStoredSampleRate());
    };
    wire (chrome->firstTab, AuditionTransport::sourceDry, true);
    wire (chrome->secondTab, AuditionTransport::secondDry, false);
    chrome->firstTab.loadByName ("Full_Drums_120");
    if (juce::JUCEApplicationBase::getInstance() != nullptr)
        chrome->pump = std::make_unique<HeadlessAudioPump> (processor, processor.processedBlockCount());
}

void FerrulePluginEditor::applyStandaloneSize()
{
    const auto size = StandaloneChrome::windowSize();
    setResizeLimits ((int) ((float) size.x * 0.75f), (int) ((float) size.y * 0.75f), (int) ((float) size.x * 2.5f),
                     (int) ((float) size.y * 2.5f));
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (0.0);
    setSize (size.x, size.y);
}

bool FerrulePluginEditor::isDesktopStandalone() const
{
    return isStandalone() && chrome != nullptr && screenClass() == ScreenClass::desktop;
}

AudioTabComponent* FerrulePluginEditor::firstAuditionTab() noexcept
{
    return chrome != nullptr ? &chrome->firstTab : nullptr;
}

AudioTabComponent* FerrulePluginEditor::secondAuditionTab() noexcept
{
    return chrome != nullptr ? &chrome->secondTab : nullptr;
}

void FerrulePluginEditor::showTransportPlaying (bool playing)
{
    if (chrome != nullptr)
        chrome->play.setButtonText (playing ? "Stop" : "Play");
}

void FerrulePluginEditor::setLoopToggle (bool on)
{
    if (chrome != nullptr)
        chrome->loop.setToggleState (on, juce::dontSendNotification);
}

void FerrulePluginEditor::showFirstTab()
{
    if (chrome != nullptr)
        chrome->tabs.setCurrentTabIndex (0);
}

void FerrulePluginEditor::setDemoNames (const juce::StringArray& names)
{
    if (chrome == nullptr)
        return;
    chrome->demoSelector.clear (juce::dontSendNotification);
    chrome->demoSelector.addItemList (names, 1);
    if (! names.isEmpty())
        chrome->demoSelector.setSelectedItemIndex (0, juce::dontSendNotification);
}

juce::String FerrulePluginEditor::selectedDemoName() const
{
    return chrome != nullptr ? chrome->demoSelector.getText() : juce::String();
}

bool FerrulePluginEditor::selectDemo (const juce::String& name)
{
    if (chrome == nullptr)
        return false;
    for (int i = 0; i < chrome->demoSelector.getNumItems(); ++i)
        if (chrome->demoSelector.getItemText (i) == name)
        {
            chrome->demoSelector.setSelectedItemIndex (i, juce::dontSendNotification);
            return true;
        }
    return false;
}

void FerrulePluginEditor::toggleTransport()
{
    if (processor.getTransportMode() == AuditionTransport::processed)
    {
        processor.setTransportMode (AuditionTransport::stopped);
        showTransportPlaying (false);
    }
    else
    {
        chrome->firstTab.showStopped();
        chrome->secondTab.showStopped();
        processor.setTransportMode (AuditionTransport::processed);
        showTransportPlaying (true);
    }
}

void FerrulePluginEditor::cycleScreenKind()
{
    showScreenKind (static_cast<ScreenKind> ((static_cast<int> (currentScreenProfile().kind) + 1) % 4));
}

void FerrulePluginEditor::showScreenKind (ScreenKind kind)
{
    setScreenKind (kind);
    if (chrome != nullptr)
        chrome->screenKind.setButtonText (screenKindName (kind));
    panel.resized();
    applyStandaloneSize();
    resized();
}

void FerrulePluginEditor::useHostResizingOnly()
{
    setResizable (true, false);
}

FerrulePluginEditor::~FerrulePluginEditor()
{
    processor.presetAppliedCallback = nullptr;
    panel.onThemeChosen = nullptr;
    stopTimer();
    if (chrome != nullptr)
        chrome->pump.reset();
    if (screenSaverDisabled)
        juce::Desktop::setScreenSaverEnabled (true);
    autoRun.reset();
    shots.reset();
    demo.reset();
    if (chrome != nullptr)
        for (auto* c : chrome->chromeComponents())
            c->setLookAndFeel (nullptr);
    panel.setLookAndFeel (nullptr);
    hostLabel.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    if (chrome != nullptr)
        processor.setTransportMode (AuditionTransport::stopped);
    chrome.reset();
}

bool FerrulePluginEditor::isStandalone() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void FerrulePluginEditor::keepKeyboardFocusWithHost (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setWantsKeyboardFocus (false);
        keepKeyboardFocusWithHost (*child);
    }
}

void FerrulePluginEditor::reapplyScheme()
{
    const auto& scheme = FR::schemeForIndex (processor.getTheme());
    mainLookAndFeel.setScheme (scheme);
    FR::applyScheme (mainLookAndFeel, scheme);
    sendLookAndFeelChange();
    panel.applyTheme();
    repaint();
}

void FerrulePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (isStandalone() ? FR::kDarkScheme.colour (0)
                              : mainLookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
}

void FerrulePluginEditor::resized()
{
    if (chrome != nullptr)
    {
        chrome->layOut (getLocalBounds());
        return;
    }
    const auto b = getLocalBounds();
    const auto design = designSize (currentScreenProfile(), b.getWidth(), b.getHeight());
    hostLabel.setBounds (design.x - 228, 0, 220, 14);
    panel.setBounds (0, 0, design.x, design.y);

    const auto transform = letterboxTransform (b, design);
    panel.setTransform (transform);
    hostLabel.setTransform (transform);
}

void FerrulePluginEditor::refreshFromProcessor()
{
    panel.setMeterLevels (processor.getInputLevel(), processor.getOutputLevel());

    const auto track = processor.getTrackName();
    const auto hostText = track.isNotEmpty() ? "on: " + track : juce::String();
    if (hostText != lastHostText)
    {
        lastHostText = hostText;
        hostLabel.setText (hostText, juce::dontSendNotification);
    }

    panel.updateModulationRings();

    // A preset loaded by a tour, a shot or a host restore shows in the bar as one chosen there does.
    if (const auto changes = processor.currentPresetChanges(); changes != seenPresetChanges)
    {
        seenPresetChanges = changes;
        panel.presetBarComponent().showPreset (processor.getCurrentPresetId());
    }

    if (chrome != nullptr)
        refreshStandalone();

    auto& state = processor.getParameterState();
    const int k = panel.selectedModulator();
    const bool modsOn = state.getRawParameterValue (id::modsEnabled)->load() > 0.5f;
    bool modulatorOn = false;
    if (k >= 0 && k < kNumModulators)
        if (auto* enabled = state.getRawParameterValue (modControlId (k, ModControl::on)))
            modulatorOn = enabled->load() > 0.5f;
    const bool transportIdle = chrome != nullptr && processor.getTransportMode() == AuditionTransport::stopped;
    if (transportIdle)
        panel.setPlayhead (-1.0);
    else if (modsOn && modulatorOn)
        panel.setPlayhead (processor.modulation().phase (k));
    else
        panel.setPlayhead (-1.0);
}

void FerrulePluginEditor::refreshStandalone()
{
    const int mode = processor.getTransportMode();
    const auto fraction = [] (int position, int length) { return length > 0 ? (double) position / (double) length : 0.0; };
    const int position = processor.audition().getPosition();
    const double sourceFraction = fraction (position, processor.audition().sourceLength());
    const double secondFraction = fraction (position, processor.audition().secondLength());
    chrome->firstTab.setPosition (mode == AuditionTransport::processed || mode == AuditionTransport::sourceDry ? sourceFraction : 0.0);
    chrome->secondTab.setPosition (mode == AuditionTransport::processed ? sourceFraction
                                   : mode == AuditionTransport::secondDry ? secondFraction
                                                                          : 0.0);
    if (mode == AuditionTransport::stopped)
    {
        chrome->play.setButtonText ("Play");
        chrome->firstTab.showStopped();
        chrome->secondTab.showStopped();
    }

    // A device opened at another rate: hand the files on again at the new rate.
    chrome->firstTab.setPlaybackRate (processor.getStoredSampleRate());
    chrome->secondTab.setPlaybackRate (processor.getStoredSampleRate());

    // Only a window on a real display can hold the screen saver off; an editor painted into images
    // (headless renders) has no display connection to ask.
    const bool wantAwake = ! processor.isInputMuted() && getPeer() != nullptr;
    if (wantAwake != screenSaverDisabled)
    {
        juce::Desktop::setScreenSaverEnabled (! wantAwake);
        screenSaverDisabled = wantAwake;
    }
}

//==============================================================================
// The processor's editor is made here, so the processor's own files need nothing of the editor's.
juce::AudioProcessorEditor* FerruleAudioProcessor::createEditor()
{
    return new FerrulePluginEditor (*this);
}

} // namespace tinplate
