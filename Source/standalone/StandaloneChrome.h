#pragma once

#include "standalone/AudioTabComponent.h"
#include "standalone/ScreenFrame.h"
#include "standalone/HeadlessAudioPump.h"

#include <memory>

namespace tinplate
{

/** The standalone application's own widgets around the panel: the tool bar, the "Blend" and "Audio"
    tabs, the device frame and the two audition tabs. A plug-in editor has none of them. */
struct StandaloneChrome
{
    explicit StandaloneChrome (juce::Component& panel);

    /** The window size for the current screen profile: its content plus the tool bar. */
    static juce::Point<int> windowSize();

    /** Lays out the tool bar row and the tabs inside bounds. */
    void layOut (juce::Rectangle<int> bounds);

    /** The ten tool-bar and tab components, for look-and-feel and focus handling. */
    std::vector<juce::Component*> chromeComponents();

    juce::AudioFormatManager formats;
    AudioTabComponent firstTab, secondTab;
    ScreenFrame frame;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    juce::TextButton play { "Play" };
    juce::ToggleButton loop { "Loop" };
    juce::Label viewLabel { {}, "View" };
    juce::TextButton screenKind;
    juce::Label tourLabel { {}, "Tour" };
    juce::ComboBox demoSelector;
    juce::TextButton demo { "Demo" };

    /** Runs the transport when no audio device does (only inside the application itself). */
    std::unique_ptr<HeadlessAudioPump> pump;
};

} // namespace tinplate
