/*
 * Holds the four fixed colour schemes and the helpers that map a scheme and a screen class to
 * drawing choices. A scheme is picked by index and stored in a SchemeHolder look-and-feel.
 * applyScheme copies the scheme's numbered colours into JUCE colour IDs, and components read the
 * scheme back through schemeOf. The style field (0 flat, 1 Cream, 2 Steel) decides which skinned
 * branches run elsewhere.
 */
#include "editor/look/Scheme.h"

namespace tinplate
{
namespace FR
{

// clang-format off
const Scheme kDarkScheme { "Dark", true,
                           { 0xFF323E44, 0xFF202036, 0xFF404060, 0xFF8A8AB8, 0xFF3A3A5C, 0xFF555577, 0xFF00D4FF, 0xFFC8C8D8 },
                           0, 0xFFC8C8D8, 0xFFC8C8D8 };
// Fields in order: name, dark base, the eight numbered colours, style (0 here, flat), ink colour,
// pointer colour.
const Scheme kLightScheme { "Light", false,
                            { 0xFFFFFFFF, 0xFFFFFFFF, 0xFFA8B8D4, 0xFF204878, 0xFFFFFFFF, 0xFF7090B8, 0xFF2070D0, 0xFF1F3A5C },
                            0, 0xFF1F3A5C, 0xFF1F3A5C };
const Scheme kCreamScheme { "Cream", true,
                            { 0xFF8D8076, 0xFF373130, 0xFF27221F, 0xFFECD4BE, 0xFF4A423E, 0xFF6E635B, 0xFFE8893A, 0xFFECD4BE },
                            1, 0xFF2A231E, 0xFFECD4BE };
// Style 2 makes Steel the only scheme that uses socket offsets and the darkened status text.
const Scheme kSteelScheme { "Steel", true,
                            { 0xFFA9A499, 0xFF3B362E, 0xFF22201B, 0xFFECE7DC, 0xFF4A453D, 0xFF6F685D, 0xFFE39A3B, 0xFFF0DFB4 },
                            2, 0xFF1C1A17, 0xFFFFAE3C };
// clang-format on

const Scheme& schemeForIndex (int index) noexcept
{
    // Index 0 and any out-of-range value, negative included, give Light.
    switch (index)
    {
        case 1: return kDarkScheme;
        case 2: return kCreamScheme;
        case 3: return kSteelScheme;
        default: return kLightScheme;
    }
}

bool usesKnobArt (const Scheme& scheme, ScreenClass screen) noexcept
{
    // Phones never draw knob art, even in a skinned scheme.
    return scheme.style != 0 && screen != ScreenClass::phone;
}

bool usesSocketOffsets (const Scheme& scheme, ScreenClass screen) noexcept
{
    return scheme.style == 2 && screen != ScreenClass::phone;
}

juce::Colour darkerBy (juce::Colour c, float amount) noexcept
{
    // Example: amount 0.1 gives f = 1/1.1 ≈ 0.909, so a channel of 200 becomes (uint8) 181.8 =
    // 181.
    const float f = 1.0f / (1.0f + amount);
    return juce::Colour ((juce::uint8) ((float) c.getRed() * f), (juce::uint8) ((float) c.getGreen() * f),
                         (juce::uint8) ((float) c.getBlue() * f), c.getAlpha());
}

juce::Colour statusTextColour (const Scheme& scheme) noexcept
{
    // Only Steel darkens its status text, by 0.1 through darkerBy.
    return scheme.style == 2 ? darkerBy (scheme.colour (7), 0.1f) : scheme.colour (7);
}

void applyScheme (juce::LookAndFeel_V4& lf, const Scheme& s)
{
    // Starts from JUCE's dark or light base, so colour IDs not set below still match the scheme's
    // brightness.
    lf.setColourScheme (s.darkBase ? juce::LookAndFeel_V4::getDarkColourScheme()
                                   : juce::LookAndFeel_V4::getLightColourScheme());

    const auto text = s.colour (7);
    // Skinned schemes give text buttons the ink colour, for text drawn on the plates; flat schemes
    // reuse colour 7.
    const auto buttonText = s.style != 0 ? s.inkColour() : text;

    lf.setColour (juce::ResizableWindow::backgroundColourId, s.colour (0));
    for (int id : { (int) juce::Label::textColourId, (int) juce::ComboBox::textColourId,
                    (int) juce::ToggleButton::textColourId, (int) juce::PopupMenu::textColourId })
        lf.setColour (id, text);
    lf.setColour (juce::TextButton::textColourOnId, buttonText);
    lf.setColour (juce::TextButton::textColourOffId, buttonText);
    lf.setColour (juce::TextButton::buttonColourId, s.colour (4));
    lf.setColour (juce::TextButton::buttonOnColourId, s.colour (4));
    lf.setColour (juce::ComboBox::backgroundColourId, s.colour (4));
    lf.setColour (juce::ComboBox::outlineColourId, s.colour (5));
    lf.setColour (juce::ScrollBar::thumbColourId, s.colour (5));
    // A transparent track and background leave only the scroll bar thumb visible.
    lf.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    lf.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    lf.setColour (juce::PopupMenu::backgroundColourId, s.colour (1));
    lf.setColour (juce::PopupMenu::headerTextColourId, s.colour (3));
    lf.setColour (juce::PopupMenu::highlightedBackgroundColourId, s.colour (6));
    // Highlighted menu text is derived from the accent by contrasting, so it stays readable
    // whatever the accent is.
    lf.setColour (juce::PopupMenu::highlightedTextColourId, s.colour (6).contrasting (0.8f));
}

juce::Font makeFont (float height, int styleFlags)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), height, styleFlags);
}

const Scheme& schemeOf (const juce::Component& component) noexcept
{
    // A look-and-feel that is not a SchemeHolder yields Light, the same as SchemeHolder's own
    // default.
    if (auto* holder = dynamic_cast<const SchemeHolder*> (&component.getLookAndFeel()))
        return holder->scheme();
    return kLightScheme;
}

} // namespace FR
} // namespace tinplate
