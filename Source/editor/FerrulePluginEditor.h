#pragma once

#include "plugin/PluginProcessor.h"
#include "editor/PluginLookAndFeel.h"
#include "editor/panel/BlendComponent.h"

#include <memory>

namespace tinplate
{

class AudioTabComponent;
class AutoRunController;
class DemoController;
class ShotController;
struct StandaloneChrome;

/** The plug-in window: one panel laid out at its design size and scaled uniformly into the window. */
class FerrulePluginEditor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    using PluginLookAndFeel = tinplate::PluginLookAndFeel;

    explicit FerrulePluginEditor (FerruleAudioProcessor&);
    ~FerrulePluginEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    BlendComponent& getPanel() noexcept { return panel; }
    const juce::Label& getHostLabel() const noexcept { return hostLabel; }
    const PluginLookAndFeel& getMainLookAndFeel() const noexcept { return mainLookAndFeel; }

    /** One tick of the 30 Hz timer: meters, host label, rings, playhead and the preset bar following the
        processor's current preset. */
    void refreshFromProcessor();

    /** Re-reads the processor's scheme and recolours everything. */
    void reapplyScheme();

    //==============================================================================
    // Standalone application: tool bar, tabs and the hooks the automation drives.

    FerruleAudioProcessor& getProcessor() noexcept { return processor; }
    bool isDesktopStandalone() const;
    /** The tab that feeds the processor's main source; nullptr in a plug-in. */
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
    bool holdsAutomation() const noexcept { return demo != nullptr || shots != nullptr || autoRun != nullptr; }

private:
    void timerCallback() override { refreshFromProcessor(); }
    bool isStandalone() const noexcept;
    static void keepKeyboardFocusWithHost (juce::Component&);
    void buildStandaloneChrome();
    void applyStandaloneSize();
    void toggleTransport();
    void refreshStandalone();

    FerruleAudioProcessor& processor;
    PluginLookAndFeel mainLookAndFeel;
    PluginLookAndFeel chromeLookAndFeel; // standalone tool bar and tabs
    BlendComponent panel;
    juce::Label hostLabel;
    juce::String lastHostText;
    uint32_t seenPresetChanges = 0;
    std::unique_ptr<StandaloneChrome> chrome;
    bool screenSaverDisabled = false;
    std::unique_ptr<DemoController> demo;
    std::unique_ptr<ShotController> shots;
    std::unique_ptr<AutoRunController> autoRun;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FerrulePluginEditor)
};

} // namespace tinplate
