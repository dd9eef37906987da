#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tinplate
{

enum class PanelSection : int
{
    topBar = 0,
    modeControls,
    levels,
    tone,
    envelope,
    dryWet,
    modulator,
    statusRow,
    count
};

/** Chain knobs in panel order. */
enum class ChainKnob : int
{
    lowCut = 0,
    tube,
    highCut,
    dynamics,
    release,
    mix,
    count
};

/** Every rectangle of the panel, in panel coordinates. */
struct PanelLayout
{
    std::array<juce::Rectangle<int>, (size_t) PanelSection::count> sections;

    juce::Rectangle<int> modePrev, modeCombo, modeNext, presetBar, spiceLabel, spiceKnob, random, settings;
    std::array<juce::Rectangle<int>, 5> dialKnobs, dialLabels;
    juce::Rectangle<int> inMeter, outMeter, inLabel, outLabel, volKnob, volLabel, clipKnob, clipLabel;
    std::array<juce::Rectangle<int>, (size_t) ChainKnob::count> chainKnobs, chainLabels;

    juce::Rectangle<int> masterOn, destPrev, destList, destNext, modOn, shiftLeft, shiftRight, flip, clear, shape,
        modRandom, stepView, sync, barsLabel, barsList, divLabel, divList, smoothingKnob, smoothingLabel, depthKnob,
        depthLabel, logoStrip;

    juce::Rectangle<int> statusLine, settingsView;
    float dialPaintPad = 6.0f;

    juce::Rectangle<int>& section (PanelSection s) { return sections[(size_t) s]; }
    const juce::Rectangle<int>& section (PanelSection s) const { return sections[(size_t) s]; }
};

/** What the layout depends on besides the bounds. */
struct PanelLayoutInputs
{
    int modeComboWidth = 160;                           // widest mode name in the panel font + 40, clamped to 120..200
    int modulatorTitleWidth = 76;                       // "MODULATOR" in the title font, rounded up
    int scheme = 0;                                     // style: 0 flat, 1 cream, 2 steel
    bool knobArt = false;                               // the scheme paints its faceplate and image knobs here
    int settingsWidth = 24;                             // the gear; wider while it reads "Back" on the settings page
    std::function<int (const juce::String&)> textWidth; // label widths for the art bottom row
};

/** Width of the mode selector for the widest display name (in pixels, rounded up). */
int modeComboWidthFor (int widestNameWidth) noexcept;

PanelLayout desktopPanelLayout (juce::Rectangle<int> bounds, const PanelLayoutInputs&);
PanelLayout phonePanelLayout (juce::Rectangle<int> bounds, const PanelLayoutInputs&);

} // namespace tinplate
