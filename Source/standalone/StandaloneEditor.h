#pragma once

#include "editor/FerrulePluginEditor.h"

#include <memory>

namespace tinplate
{

class AudioTabComponent;
class AuditionStage;
class AutoRunController;
class DemoController;
class ShotController;
struct StandaloneChrome;

/** The standalone application's editor: the plug-in's panel inside the application's tool bar, tabs and
    device frame, with the audition player's controls and the hooks the automation drives. */
class StandaloneEditor : public FerrulePluginEditor
{
public:
    StandaloneEditor (FerruleAudioProcessor& processor, AuditionStage& stage);
    ~StandaloneEditor() override;

    void resized() override;

    AuditionStage& audition() noexcept { return stage; }
    bool isDesktopStandalone() const;
    /** The tab that feeds the processor's main source, and the second clip's. */
    AudioTabComponent* firstAuditionTab() noexcept;
    AudioTabComponent* secondAuditionTab() noexcept;
    StandaloneChrome* standaloneChrome() noexcept { return chrome.get(); }
    void showTransportPlaying (bool playing);
    void setLoopToggle (bool on);
    void showFirstTab();
    void setDemoNames (const juce::StringArray& names);
    juce::String selectedDemoName() const;
    bool selectDemo (const juce::String& name);
    /** Screen kind button: desktop, tablet, phone landscape, phone portrait and round again. */
    void cycleScreenKind();
    /** Lays the window out for a screen kind, as the button does. */
    void showScreenKind (ScreenKind kind);
    /** Window sized by the host (or the application) alone, without the corner resizer. */
    void useHostResizingOnly();

    /** The automation, made when first asked for. */
    DemoController& demoController();
    ShotController& shotController();
    AutoRunController& autoRunController();
    bool holdsAutomation() const noexcept override { return demo != nullptr || shots != nullptr || autoRun != nullptr; }

private:
    void refreshFrame() override;
    bool transportStopped() const override;
    void buildChrome();
    void applyStandaloneSize();
    void toggleTransport();

    AuditionStage& stage;
    PluginLookAndFeel chromeLookAndFeel; // tool bar and tabs
    std::unique_ptr<StandaloneChrome> chrome;
    bool screenSaverDisabled = false;
    std::unique_ptr<DemoController> demo;
    std::unique_ptr<ShotController> shots;
    std::unique_ptr<AutoRunController> autoRun;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneEditor)
};

} // namespace tinplate
