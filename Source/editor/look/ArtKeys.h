#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/look/Scheme.h"

namespace tinplate
{
namespace FR
{

/** Drawing hints set as component properties by the panel and read by the look-and-feels. */
namespace key
{
inline const juce::Identifier knobArt { "frKnobArt" };
inline const juce::Identifier knobIsModeDial { "frKnobIsModeDial" };
inline const juce::Identifier compactKnobArt { "frCompactKnobArt" };
inline const juce::Identifier creamKnobArt { "frCreamKnobArt" };
inline const juce::Identifier metallicKnobArt { "frMetallicKnobArt" };
inline const juce::Identifier metallicKnobShare { "frMetallicKnobShare" };
inline const juce::Identifier socketDx { "frSocketDx" };
inline const juce::Identifier socketDy { "frSocketDy" };
inline const juce::Identifier paintPad { "frPaintPad" };
inline const juce::Identifier modLive { "frModLive" };
inline const juce::Identifier modLo { "frModLo" };
inline const juce::Identifier modHi { "frModHi" };
inline const juce::Identifier buttonArt { "frButtonArt" };
inline const juce::Identifier buttonArtOff { "frButtonArtOff" };
inline const juce::Identifier buttonArtText { "frButtonArtText" };
inline const juce::Identifier buttonArtAltText { "frButtonArtAltText" };
inline const juce::Identifier buttonArtAlt { "frButtonArtAlt" };
inline const juce::Identifier buttonArtHeight { "frButtonArtHeight" };
inline const juce::Identifier buttonPressed { "frButtonPressed" };
/** A combo box showing a mark after its text (the preset name of an edited sound): the text makes room. */
inline const juce::Identifier editedMark { "frEditedMark" };
/** The button shows its art in Cream as well as in Steel (Cream has no plate of its own for it). */
inline const juce::Identifier artInCream { "frArtInCream" };
} // namespace key

inline bool hasKey (const juce::Component& c, const juce::Identifier& k)
{
    return c.getProperties().contains (k);
}

inline double numberKey (const juce::Component& c, const juce::Identifier& k, double fallback)
{
    const auto* v = c.getProperties().getVarPointer (k);
    return v != nullptr ? (double) *v : fallback;
}

/** Name of the image a button shows for its current text and state; void when it has none. */
juce::var buttonArtFor (const juce::Button& button);

/** True when the scheme draws the button as its art image: Steel for any button with art, Cream only
    for a button marked with artInCream. */
bool schemeShowsButtonArt (const juce::Button& button, const Scheme& scheme);

/** Centre of the bounds, moved by the knob's socket offsets where the scheme uses them. */
juce::Point<float> socketCentre (juce::Rectangle<float> bounds, const juce::Component& component, const Scheme& scheme,
                                 ScreenClass screen);

} // namespace FR
} // namespace tinplate
