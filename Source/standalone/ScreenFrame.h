#pragma once

#include "editor/look/ScreenProfile.h"

namespace tinplate
{

/** Shows the panel inside a simulated device screen: black surround, the screen's content area scaled
    to fit, and the panel laid out for that screen and scaled into it. */
class ScreenFrame : public juce::Component
{
public:
    explicit ScreenFrame (juce::Component& panel);

    /** Content size of the current screen profile: its size minus the insets, or the design size. */
    static juce::Point<int> contentSize();

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::Component& panel;
};

} // namespace tinplate
