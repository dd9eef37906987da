#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tinplate
{

/** The A/B marker: the two letters side by side, the sound on lit in the scheme's accent. A click switches
    (the owner's onClick). Its colours come from the scheme of its look-and-feel at paint time. */
class CompareMarker : public juce::Button
{
public:
    static constexpr int preferredWidth = 46, preferredHeight = 20;

    CompareMarker();

    /** Which sound is on; repaints and renames itself for screen readers when that changes. */
    void setShowsB (bool b);
    bool showsB() const noexcept { return bActive; }

    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void describe();

    bool bActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareMarker)
};

} // namespace tinplate
