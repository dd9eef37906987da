/*
 * Draws the editor's buttons and fonts on top of JUCE's V4 look-and-feel. Button backgrounds go to
 * the shared skin when its images are present, and to the stock drawing otherwise. The FR helpers
 * choose between art, plate and flat drawing: drawSkinnedButtonBackground tries the button's art
 * first, then a plate for skinned schemes. drawButtonText follows the same order, so a button
 * whose art carries the label gets no text. The skin comes from acquire. The constructor pushes
 * the holder's scheme, which starts as Light, into the colour table.
 */
#include "editor/look/PluginLookAndFeel.h"

#include "editor/look/ArtKeys.h"

namespace tinplate
{
namespace FR
{
bool skinReady (SkeuomorphicSkin* skin)
{
    return skin != nullptr && skin->hasImages();
}

juce::Colour buttonTextColour (const Scheme& scheme, SkeuomorphicSkin* skin)
{
    return scheme.style != 0 && skinReady (skin) ? scheme.inkColour() : scheme.colour (7);
}

bool drawSkinnedButtonBackground (juce::Graphics& g, juce::Button& button, const Scheme& scheme, SkeuomorphicSkin* skin,
                                  bool highlighted, bool down)
{
    // Without skin images every scheme, skinned or not, returns false so the caller draws the
    // stock background and the button stays visible.
    if (! skinReady (skin))
        return false;
    // Art replaces the plate entirely; drawButtonArt returns false when the scheme shows no art
    // for this button or the image is missing.
    if (skin->drawButtonArt (g, button, scheme, highlighted, down))
        return true;
    if (scheme.style != 0)
    {
        // The buttonPressed key lets a Steel plate show its pressed image even when the mouse is
        // not down.
        skin->drawPlate (g, button.getLocalBounds().toFloat(), scheme, highlighted, down, button.isEnabled(),
                         hasKey (button, key::buttonPressed));
        return true;
    }
    // False on a flat scheme hands the background back to LookAndFeel_V4.
    return false;
}
} // namespace FR

PluginLookAndFeel::PluginLookAndFeel() : sharedSkin (FR::SkeuomorphicSkin::acquire())
{
    FR::applyScheme (*this, scheme());
}

void PluginLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                              bool highlighted, bool down)
{
    if (! FR::drawSkinnedButtonBackground (g, button, scheme(), sharedSkin.get(), highlighted, down))
        LookAndFeel_V4::drawButtonBackground (g, button, colour, highlighted, down);
}

juce::Font PluginLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return FR::makeFont (14.0f);
}

void PluginLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    if (scheme().style != 0 && ! FR::skinReady (sharedSkin.get()))
    {
        // Flat buttons of a skinned scheme: the plate's ink would vanish on the dark body colour.
        const auto id = button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId;
        // A colour set on the button itself wins; otherwise colour 7 is used, because the
        // look-and-feel's button text colour is the ink that applyScheme meant for plates.
        const auto colour = button.isColourSpecified (id) ? button.findColour (id) : scheme().colour (7);
        g.setFont (FR::makeFont (14.0f));
        g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
        // Example for a 60x24 button: yIndent = min(4, round(7.2) = 7) = 4 and indent = min(8, 2 +
        // 24/4) = 8. That leaves a 44x16 box for up to two lines.
        const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        const int indent = juce::jmin (8, 2 + juce::jmin (button.getHeight(), button.getWidth()) / 4);
        g.drawFittedText (button.getButtonText(), indent, yIndent, button.getWidth() - 2 * indent,
                          button.getHeight() - 2 * yIndent, juce::Justification::centred, 2);
        return;
    }
    // Text is skipped only when the image actually exists, so the label still shows if an art name
    // is set but its resource is absent.
    const auto art = FR::buttonArtFor (button);
    if (FR::schemeShowsButtonArt (button, scheme()) && FR::skinReady (sharedSkin.get())
        && sharedSkin->hasArt (art.toString()))
        return; // the image carries the label

    // Flat and Cream schemes use the stock centred text; only Steel computes its own inset area.
    if (scheme().style != 2)
    {
        LookAndFeel_V4::drawButtonText (g, button, highlighted, down);
        return;
    }

    const auto colourId = button.getToggleState() ? juce::TextButton::textColourOnId
                                                  : juce::TextButton::textColourOffId;
    g.setFont (FR::makeFont (14.0f));
    g.setColour (button.findColour (colourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    const auto text = button.getButtonText();
    // One line at a minimum horizontal scale of 1.0, so the text is never squashed; steelTextArea
    // widens the box instead.
    g.drawFittedText (text, steelTextArea (button.getLocalBounds(), g.getCurrentFont().getStringWidthFloat (text)),
                      juce::Justification::centred, 1, 1.0f);
}

juce::Rectangle<int> PluginLookAndFeel::steelTextArea (juce::Rectangle<int> bounds, float textWidth) noexcept
{
    // Example: text 20.3 px wide gives needed = 22. On a 30 px plate side = jlimit(0, 6, 4) = 4.
    // On a 100 px plate side caps at 6. Text wider than the plate gives side 0.
    const int needed = (int) std::ceil (textWidth) + 1;
    const int side = juce::jlimit (0, 6, (bounds.getWidth() - needed) / 2);
    return bounds.withTrimmedLeft (side).withTrimmedTop (1).withTrimmedRight (side).withTrimmedBottom (3);
}

juce::Font PluginLookAndFeel::getPopupMenuFont()
{
    return FR::makeFont (14.0f);
}

juce::Component* PluginLookAndFeel::getParentComponentForMenuOptions (const juce::PopupMenu::Options& options)
{
    // Uses only the parent set in the options, which may be null, with no other lookup.
    return options.getParentComponent();
}

juce::Font PluginLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return FR::makeFont (14.0f);
}

juce::Font PluginLookAndFeel::getLabelFont (juce::Label&)
{
    return FR::makeFont (14.0f);
}

juce::Font PluginLookAndFeel::getTabButtonFont (juce::TabBarButton&, float)
{
    return FR::makeFont (14.0f);
}

} // namespace tinplate
