/*
 * Reads the drawing hints the panel stores as component properties and turns them into decisions:
 * which image a button shows, whether the current scheme draws that image, and where a knob's
 * socket centre sits. These functions only read properties, so the panel must set them before
 * painting.
 */
#include "editor/look/ArtKeys.h"

namespace tinplate
{
namespace FR
{

juce::var buttonArtFor (const juce::Button& button)
{
    const auto& p = button.getProperties();
    const auto text = button.getButtonText();

    if (p.contains (key::buttonArtAltText) && p[key::buttonArtAltText].toString() == text)
        return p[key::buttonArtAlt];

    // Once a text key is set, a text mismatch yields void (no art) rather than falling through to
    // the toggle branch below.
    if (p.contains (key::buttonArtText))
        return p[key::buttonArtText].toString() == text ? p[key::buttonArt] : juce::var();

    if (button.getClickingTogglesState())
        return button.getToggleState() ? p[key::buttonArt] : p[key::buttonArtOff];

    return p[key::buttonArt];
}

bool schemeShowsButtonArt (const juce::Button& button, const Scheme& scheme)
{
    const bool style = scheme.style == 2 || (scheme.style == 1 && hasKey (button, key::artInCream));
    return style && ! buttonArtFor (button).isVoid();
}

juce::Point<float> socketCentre (juce::Rectangle<float> bounds, const juce::Component& component, const Scheme& scheme,
                                 ScreenClass screen)
{
    auto centre = bounds.getCentre();
    if (usesSocketOffsets (scheme, screen))
        centre += { (float) numberKey (component, key::socketDx, 0.0),
                    (float) numberKey (component, key::socketDy, 0.0) };
    return centre;
}

} // namespace FR
} // namespace tinplate
