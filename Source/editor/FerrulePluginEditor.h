#pragma once

#include "plugin/PluginProcessor.h"
#include "editor/PluginLookAndFeel.h"
#include "editor/panel/BlendComponent.h"

namespace tinplate
{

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

    /** One tick of the 30 Hz timer: meters, host label, rings and playhead. */
    void refreshFromProcessor();

    /** Re-reads the processor's scheme and recolours everything. */
    void reapplyScheme();

private:
    void timerCallback() override { refreshFromProcessor(); }
    bool isStandalone() const noexcept;
    static void keepKeyboardFocusWithHost (juce::Component&);

    FerruleAudioProcessor& processor;
    PluginLookAndFeel mainLookAndFeel;
    PluginLookAndFeel chromeLookAndFeel; // standalone tool bar and tabs
    BlendComponent panel;
    juce::Label hostLabel;
    juce::String lastHostText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FerrulePluginEditor)
};

} // namespace tinplate
