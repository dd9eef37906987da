#pragma once

#include "plugin/PluginProcessor.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/panel/BlendComponent.h"

#include <memory>

namespace tinplate
{

/** The plug-in window: one panel laid out at its design size and scaled uniformly into the window. The
    standalone application's editor builds its tool bar and tabs around the same panel. */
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

    FerruleAudioProcessor& getProcessor() noexcept { return processor; }

    /** Whether this editor runs automation (tours, screenshots, unattended runs): only the standalone
        application's does, and only once one is asked for or offered. */
    virtual bool holdsAutomation() const noexcept { return false; }

protected:
    bool isStandalone() const noexcept;
    juce::Label& hostLabelComponent() noexcept { return hostLabel; }
    PluginLookAndFeel& mainLook() noexcept { return mainLookAndFeel; }
    static void keepKeyboardFocusWithHost (juce::Component&);
    void stopRefreshing() { stopTimer(); }

    /** Called by every refresh tick, before the playhead is placed. */
    virtual void refreshFrame() {}
    /** True while a transport of the editor's own is stopped: the step view then shows no playhead. */
    virtual bool transportStopped() const { return false; }

private:
    void timerCallback() override { refreshFromProcessor(); }
    void refuseAutomationRun();

    FerruleAudioProcessor& processor;
    PluginLookAndFeel mainLookAndFeel;
    BlendComponent panel;
    juce::Label hostLabel;
    juce::String lastHostText;
    uint32_t seenPresetChanges = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FerrulePluginEditor)
};

} // namespace tinplate
