/*
 * Wraps the plug-in editor with the standalone chrome. It wires the tool bar and both audition
 * tabs to the AuditionStage's transport and creates the demo, shot and auto-run controllers on
 * first use. It switches screen kinds and resizes to match. refreshFrame mirrors the transport's
 * mode, position and rate onto the widgets and holds off the screen saver while input is live.
 */
#include "standalone/StandaloneEditor.h"

#include "standalone/AuditionStage.h"
#include "standalone/StandaloneChrome.h"
#include "standalone/automation/AutoRunController.h"
#include "standalone/automation/DemoController.h"
#include "standalone/automation/ShotController.h"

namespace tinplate
{

StandaloneEditor::StandaloneEditor (FerruleAudioProcessor& p, AuditionStage& s) : FerrulePluginEditor (p), stage (s)
{
    chromeLookAndFeel.setScheme (FR::kDarkScheme);
    FR::applyScheme (chromeLookAndFeel, FR::kDarkScheme);
    buildChrome();
    // Brought to the front after the chrome is built so the host label is not hidden behind it.
    hostLabelComponent().toFront (false);

    applyStandaloneSize();
    reapplyScheme();
    keepKeyboardFocusWithHost (*this);

    // The automation is built only where a run is asked for (or, above, a tour is offered).
    const auto config = AutoRunConfig::fromEnvironment();
    // Automation runs only when the environment names a tool.
    if (config.tool.isNotEmpty())
        autoRunController().start (config);
}

StandaloneEditor::~StandaloneEditor()
{
    // Teardown order: refreshing stops first, then the pump thread is stopped so it no longer
    // calls processBlock, and the screen saver is restored. autoRun, built from the demo and shot
    // controllers, goes before them. The chrome components drop chromeLookAndFeel, and playback
    // stops before the chrome is destroyed.
    stopRefreshing();
    chrome->pump.reset();
    if (screenSaverDisabled)
        juce::Desktop::setScreenSaverEnabled (true);
    autoRun.reset();
    shots.reset();
    demo.reset();
    for (auto* c : chrome->chromeComponents())
        c->setLookAndFeel (nullptr);
    stage.setTransportMode (AuditionTransport::stopped);
    chrome.reset();
}

DemoController& StandaloneEditor::demoController()
{
    // Built on first use; buildChrome already calls this, so a demo controller exists from
    // construction.
    if (demo == nullptr)
        demo = std::make_unique<DemoController> (*this);
    return *demo;
}

ShotController& StandaloneEditor::shotController()
{
    if (shots == nullptr)
        shots = std::make_unique<ShotController> (*this);
    return *shots;
}

AutoRunController& StandaloneEditor::autoRunController()
{
    // Creating the auto-run controller also creates the demo and shot controllers it is handed.
    if (autoRun == nullptr)
        autoRun = std::make_unique<AutoRunController> (*this, demoController(), shotController());
    return *autoRun;
}

void StandaloneEditor::buildChrome()
{
    auto& content = getPanel();
    chrome = std::make_unique<StandaloneChrome> (content);
    for (auto* c : chrome->chromeComponents())
        c->setLookAndFeel (&chromeLookAndFeel);
    // The panel sits inside the dark chrome's tabs but keeps the chosen scheme.
    content.setLookAndFeel (&mainLook());
    // Only the tool bar widgets and the tabs become children; the frame and firstTab are shown as
    // tab pages, and secondTab is not added here.
    for (auto* c : std::initializer_list<juce::Component*> { &chrome->play, &chrome->loop, &chrome->viewLabel,
                                                             &chrome->screenKind, &chrome->tourLabel,
                                                             &chrome->demoSelector, &chrome->demo, &chrome->tabs })
        addAndMakeVisible (c);

    setDemoNames (demoController().tourNames());
    chrome->loop.setToggleState (stage.transport().isLooping(), juce::dontSendNotification);
    chrome->loop.onClick = [this] { stage.transport().setLooping (chrome->loop.getToggleState()); };
    chrome->play.onClick = [this] { toggleTransport(); };
    chrome->screenKind.onClick = [this] { cycleScreenKind(); };
    chrome->demo.onClick = [this] { demoController().start(); };

    const auto wire = [this] (AudioTabComponent& tab, int playMode, bool source) {
        // Playing from one tab shows the other as stopped, switches the transport to this tab's
        // dry mode, and resets the Play button, since processed play has ended.
        tab.onPlay = [this, &tab, playMode] {
            auto& other = &tab == &chrome->firstTab ? chrome->secondTab : chrome->firstTab;
            other.showStopped();
            stage.setTransportMode (playMode);
            chrome->play.setButtonText ("Play");
        };
        tab.onStop = [this] { stage.setTransportMode (AuditionTransport::stopped); };
        // source routes the decoded buffer to the source or to the second clip.
        tab.onBufferLoaded = [this, source] (const juce::AudioBuffer<float>& buffer, double rate) {
            if (source)
                stage.loadSource (buffer, rate);
            else
                stage.loadSecond (buffer, rate);
        };
        tab.setPlaybackRate (getProcessor().getStoredSampleRate());
    };
    wire (chrome->firstTab, AuditionTransport::sourceDry, true);
    wire (chrome->secondTab, AuditionTransport::secondDry, false);
    chrome->firstTab.loadByName ("Full_Drums_120");
    // The pump is made only inside a running application, so editors built without one start no
    // thread.
    if (juce::JUCEApplicationBase::getInstance() != nullptr)
        chrome->pump = std::make_unique<HeadlessAudioPump> (getProcessor(), getProcessor().processedBlockCount());
}

void StandaloneEditor::applyStandaloneSize()
{
    const auto size = StandaloneChrome::windowSize();
    // Resizing is held between 0.75 and 2.5 times the profile's size with no fixed aspect:
    // 800×1666 allows 600×1249 up to 2000×4165.
    setResizeLimits ((int) ((float) size.x * 0.75f), (int) ((float) size.y * 0.75f), (int) ((float) size.x * 2.5f),
                     (int) ((float) size.y * 2.5f));
    if (auto* sizeConstrainer = getConstrainer())
        sizeConstrainer->setFixedAspectRatio (0.0);
    setSize (size.x, size.y);
}

void StandaloneEditor::resized()
{
    chrome->layOut (getLocalBounds());
}

bool StandaloneEditor::isDesktopStandalone() const
{
    return isStandalone() && screenClass() == ScreenClass::desktop;
}

AudioTabComponent* StandaloneEditor::firstAuditionTab() noexcept
{
    return &chrome->firstTab;
}

AudioTabComponent* StandaloneEditor::secondAuditionTab() noexcept
{
    return &chrome->secondTab;
}

void StandaloneEditor::showTransportPlaying (bool playing)
{
    chrome->play.setButtonText (playing ? "Stop" : "Play");
}

void StandaloneEditor::setLoopToggle (bool on)
{
    chrome->loop.setToggleState (on, juce::dontSendNotification);
}

void StandaloneEditor::showFirstTab()
{
    chrome->tabs.setCurrentTabIndex (0);
}

void StandaloneEditor::setDemoNames (const juce::StringArray& names)
{
    chrome->demoSelector.clear (juce::dontSendNotification);
    chrome->demoSelector.addItemList (names, 1);
    // Items are numbered from 1, and the first is selected without notifying listeners.
    if (! names.isEmpty())
        chrome->demoSelector.setSelectedItemIndex (0, juce::dontSendNotification);
}

juce::String StandaloneEditor::selectedDemoName() const
{
    return chrome->demoSelector.getText();
}

bool StandaloneEditor::selectDemo (const juce::String& name)
{
    // Returns false and keeps the current choice when no item matches.
    for (int i = 0; i < chrome->demoSelector.getNumItems(); ++i)
        if (chrome->demoSelector.getItemText (i) == name)
        {
            chrome->demoSelector.setSelectedItemIndex (i, juce::dontSendNotification);
            return true;
        }
    return false;
}

void StandaloneEditor::toggleTransport()
{
    // Any mode other than processed, dry ones included, switches to processed play.
    if (stage.getTransportMode() == AuditionTransport::processed)
    {
        stage.setTransportMode (AuditionTransport::stopped);
        showTransportPlaying (false);
    }
    else
    {
        chrome->firstTab.showStopped();
        chrome->secondTab.showStopped();
        stage.setTransportMode (AuditionTransport::processed);
        showTransportPlaying (true);
    }
}

void StandaloneEditor::cycleScreenKind()
{
    // Steps through kinds 0 to 3, wrapping 3 back to 0.
    showScreenKind (static_cast<ScreenKind> ((static_cast<int> (currentScreenProfile().kind) + 1) % 4));
}

void StandaloneEditor::showScreenKind (ScreenKind kind)
{
    // The panel is laid out for the new kind before the window is resized and the chrome laid out
    // again.
    setScreenKind (kind);
    chrome->screenKind.setButtonText (screenKindName (kind));
    getPanel().resized();
    applyStandaloneSize();
    resized();
}

void StandaloneEditor::useHostResizingOnly()
{
    setResizable (true, false);
}

bool StandaloneEditor::transportStopped() const
{
    return stage.getTransportMode() == AuditionTransport::stopped;
}

void StandaloneEditor::refreshFrame()
{
    const int mode = stage.getTransportMode();
    // Gives the playback fraction, or 0 for an empty buffer: position 22050 of 88200 gives 0.25.
    const auto fraction = [] (int position, int length) {
        return length > 0 ? (double) position / (double) length : 0.0;
    };
    const int position = stage.transport().getPosition();
    const double sourceFraction = fraction (position, stage.transport().sourceLength());
    const double secondFraction = fraction (position, stage.transport().secondLength());
    chrome->firstTab.setPosition (mode == AuditionTransport::processed || mode == AuditionTransport::sourceDry
                                      ? sourceFraction
                                      : 0.0);
    // In processed mode both tabs follow the source position.
    chrome->secondTab.setPosition (mode == AuditionTransport::processed   ? sourceFraction
                                   : mode == AuditionTransport::secondDry ? secondFraction
                                                                          : 0.0);
    // A stopped transport resets the Play button and both tabs.
    if (mode == AuditionTransport::stopped)
    {
        chrome->play.setButtonText ("Play");
        chrome->firstTab.showStopped();
        chrome->secondTab.showStopped();
    }

    // A device opened at another rate: hand the files on again at the new rate.
    const auto rate = getProcessor().getStoredSampleRate();
    chrome->firstTab.setPlaybackRate (rate);
    chrome->secondTab.setPlaybackRate (rate);

    // Only a window on a real display can hold the screen saver off; an editor painted into images
    // (headless renders) has no display connection to ask.
    const bool wantAwake = ! getProcessor().isInputMuted() && getPeer() != nullptr;
    // The screen saver is changed only when the wanted state differs from the current one.
    if (wantAwake != screenSaverDisabled)
    {
        juce::Desktop::setScreenSaverEnabled (! wantAwake);
        screenSaverDisabled = wantAwake;
    }
}

} // namespace tinplate
