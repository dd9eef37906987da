/*
 * Unit tests for the editor's colour-scheme layer. They cover lookup of schemes by index, which
 * screen classes use knob art or socket offsets, how applyScheme fills a JUCE LookAndFeel's colour
 * ids, how a button's component properties pick its art, where a knob's socket centre lands, and
 * the fixed text size and steel plate text area of PluginLookAndFeel. The knob tests render an
 * 80x80 rotary slider through FlatDotLookAndFeel using helpers in an anonymous namespace, then
 * either compare pixels exactly or count pixels near a scheme colour. Each test builds its own
 * components and look-and-feel, so no state is shared between tests.
 */
#include <gtest/gtest.h>

#include "editor/look/ArtKeys.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/look/Scheme.h"
#include "editor/panel/PanelLookAndFeels.h"

using namespace tinplate;

// Indices 0 to 3 name the four schemes, and out-of-range indices on either side fall back to Light
// rather than wrapping: 7 would wrap to Steel, yet it gives Light.
TEST (EditorScheme, LookupByIndex)
{
    EXPECT_STREQ (FR::schemeForIndex (0).name, "Light");
    EXPECT_STREQ (FR::schemeForIndex (1).name, "Dark");
    EXPECT_STREQ (FR::schemeForIndex (2).name, "Cream");
    EXPECT_STREQ (FR::schemeForIndex (3).name, "Steel");
    EXPECT_STREQ (FR::schemeForIndex (7).name, "Light");
    EXPECT_STREQ (FR::schemeForIndex (-1).name, "Light");

    // One scheme can answer differently per screen class. In these cases Cream uses knob art on a
    // tablet but not on a phone, and Steel uses socket offsets on desktop but not on a phone.
    EXPECT_TRUE (FR::usesKnobArt (FR::kCreamScheme, ScreenClass::tablet));
    EXPECT_FALSE (FR::usesKnobArt (FR::kCreamScheme, ScreenClass::phone));
    EXPECT_FALSE (FR::usesKnobArt (FR::kDarkScheme, ScreenClass::desktop));
    EXPECT_TRUE (FR::usesSocketOffsets (FR::kSteelScheme, ScreenClass::desktop));
    EXPECT_FALSE (FR::usesSocketOffsets (FR::kCreamScheme, ScreenClass::desktop));
    EXPECT_FALSE (FR::usesSocketOffsets (FR::kSteelScheme, ScreenClass::phone));
}

TEST (EditorScheme, StatusColourDarkensSteelOnly)
{
    // Dark's status colour is checked against a fixed value, while Steel's is derived by darkening
    // each channel, as the next comment traces.
    EXPECT_EQ (FR::statusTextColour (FR::kDarkScheme), juce::Colour (0xFFC8C8D8));
    // 0xF0 / 1.1 = 218.18 -> 0xDA, 0xDF -> 0xCA, 0xB4 -> 0xA3.
    EXPECT_EQ (FR::statusTextColour (FR::kSteelScheme), juce::Colour (0xFFDACAA3));
}

// Cream is skinned, so text buttons take its ink colour. The other text ids take colour 7, fills
// take 4, outlines and scroll thumbs take 5, and popup highlights take 6 with text contrasting
// against it.
TEST (EditorScheme, ApplySchemeSetsEveryColourId)
{
    // A plain LookAndFeel_V4 starts on its own default scheme, so each match shows that
    // applyScheme overwrote that id.
    juce::LookAndFeel_V4 lf;
    FR::applyScheme (lf, FR::kCreamScheme);
    const auto& s = FR::kCreamScheme;
    EXPECT_EQ (lf.findColour (juce::ResizableWindow::backgroundColourId), s.colour (0));
    for (int id : { (int) juce::Label::textColourId, (int) juce::ComboBox::textColourId,
                    (int) juce::ToggleButton::textColourId, (int) juce::PopupMenu::textColourId })
        EXPECT_EQ (lf.findColour (id), s.colour (7));
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOffId), s.inkColour()); // skinned: ink
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOnId), s.inkColour());
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonColourId), s.colour (4));
    EXPECT_EQ (lf.findColour (juce::TextButton::buttonOnColourId), s.colour (4));
    EXPECT_EQ (lf.findColour (juce::ComboBox::backgroundColourId), s.colour (4));
    EXPECT_EQ (lf.findColour (juce::ComboBox::outlineColourId), s.colour (5));
    EXPECT_EQ (lf.findColour (juce::ScrollBar::thumbColourId), s.colour (5));
    // The scroll bar track and background come out transparent rather than from any scheme colour.
    EXPECT_EQ (lf.findColour (juce::ScrollBar::trackColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lf.findColour (juce::ScrollBar::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), s.colour (1));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::headerTextColourId), s.colour (3));
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedBackgroundColourId), s.colour (6));
    // The highlighted text is the colour contrasting with colour 6 by amount 0.8, so it follows
    // the highlight rather than a fixed scheme slot.
    EXPECT_EQ (lf.findColour (juce::PopupMenu::highlightedTextColourId), s.colour (6).contrasting (0.8f));

    // Applying Light over Cream checks that a second call overwrites the first. Flat schemes put
    // colour 7 on buttons, and the underlying LookAndFeel_V4 scheme is compared to JUCE's own
    // light scheme.
    FR::applyScheme (lf, FR::kLightScheme);
    EXPECT_EQ (lf.findColour (juce::TextButton::textColourOffId), FR::kLightScheme.colour (7)); // flat: colour 7
    // The light base scheme replaces the dark one underneath.
    EXPECT_EQ (lf.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::windowBackground),
               juce::LookAndFeel_V4::getLightColourScheme().getUIColour (
                   juce::LookAndFeel_V4::ColourScheme::windowBackground));
}

// buttonArtFor returns a void var when no art rule applies. A toggling button with buttonArtOff
// uses that art while off and buttonArt while on, and text-matched rules beat the toggle state.
TEST (EditorScheme, ButtonArtChoice)
{
    juce::TextButton plain ("Flip");
    EXPECT_TRUE (FR::buttonArtFor (plain).isVoid());
    plain.getProperties().set (FR::key::buttonArt, "flip_png");
    EXPECT_EQ (FR::buttonArtFor (plain).toString(), "flip_png");

    juce::TextButton toggle ("On");
    toggle.setClickingTogglesState (true);
    toggle.getProperties().set (FR::key::buttonArt, "lit_png");
    toggle.getProperties().set (FR::key::buttonArtOff, "unlit_png");
    // The toggle starts off, so the off art is chosen.
    EXPECT_EQ (FR::buttonArtFor (toggle).toString(), "unlit_png");
    toggle.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (FR::buttonArtFor (toggle).toString(), "lit_png");

    juce::TextButton sync ("Sync");
    sync.setClickingTogglesState (true);
    sync.getProperties().set (FR::key::buttonArt, "sync_png");
    sync.getProperties().set (FR::key::buttonArtText, "Sync");
    sync.getProperties().set (FR::key::buttonArtAlt, "free_png");
    sync.getProperties().set (FR::key::buttonArtAltText, "Free");
    EXPECT_EQ (FR::buttonArtFor (sync).toString(), "sync_png"); // text rules win over the toggle state
    sync.setButtonText ("Free");
    EXPECT_EQ (FR::buttonArtFor (sync).toString(), "free_png");
    sync.setButtonText ("Other");
    // Once text rules are set, text that matches neither rule gives void instead of falling back
    // to buttonArt.
    EXPECT_TRUE (FR::buttonArtFor (sync).isVoid());
}

// The socketDx and socketDy properties are added to the bounds' centre: (20, 20) + (-2, 0.5) =
// (18, 20.5). On a phone, or under a scheme without socket offsets, the plain centre (20, 20)
// comes back.
TEST (EditorScheme, SocketCentreOnlyForSteelOffScreensOtherThanPhone)
{
    juce::Slider knob;
    knob.getProperties().set (FR::key::socketDx, -2.0);
    knob.getProperties().set (FR::key::socketDy, 0.5);
    const juce::Rectangle<float> b (0, 0, 40, 40);
    EXPECT_EQ (FR::socketCentre (b, knob, FR::kSteelScheme, ScreenClass::desktop), juce::Point<float> (18.0f, 20.5f));
    EXPECT_EQ (FR::socketCentre (b, knob, FR::kSteelScheme, ScreenClass::phone), juce::Point<float> (20.0f, 20.0f));
    EXPECT_EQ (FR::socketCentre (b, knob, FR::kCreamScheme, ScreenClass::desktop), juce::Point<float> (20.0f, 20.0f));
}

// Every font getter ignores the component's own size, so a 20 px label font still yields 14. A
// fresh PluginLookAndFeel holds Light, checked by address because schemes are shared constants.
TEST (EditorScheme, PluginLookAndFeelUsesFourteenPixelText)
{
    PluginLookAndFeel lf;
    juce::Label label ({}, "Big");
    label.setFont (juce::Font (20.0f));
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 14.0f);
    juce::ComboBox combo;
    EXPECT_FLOAT_EQ (lf.getComboBoxFont (combo).getHeight(), 14.0f);
    juce::TextButton button;
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 40).getHeight(), 14.0f);
    EXPECT_FLOAT_EQ (lf.getPopupMenuFont().getHeight(), 14.0f);
    EXPECT_EQ (&lf.scheme(), &FR::kLightScheme);
}

// steelTextArea trims a 22-high bounds to y 1..19 and keeps equal gaps on both sides. The side
// inset is 6 when there is room, smaller when the text would not fit, and 0 when the bounds are
// narrower than the text.
TEST (EditorScheme, SteelPlateTextKeepsItsInsetsButNeverLosesANarrowLabel)
{
    const auto font = FR::makeFont (14.0f);
    struct Case
    {
        int width;
        const char* text;
        // A negative value means only "less than 6" is checked, since the exact inset depends on
        // the glyph width.
        int side; // expected left and right inset
    };
    const Case cases[] = {
        { 80, "Random", 6 }, // room to spare: the plate's usual insets
        { 22, "+", -1 },     // a stepper button: less at the sides, the whole sign shows
        { 22, "-", 6 },
        { 6, "+", 0 }, // narrower than the text: no inset at all
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text + juce::String (" in ") + juce::String (c.width));
        const juce::Rectangle<int> bounds (0, 0, c.width, 22);
        const float textWidth = font.getStringWidthFloat (c.text);
        const auto area = PluginLookAndFeel::steelTextArea (bounds, textWidth);
        EXPECT_EQ (area.getY(), 1);
        EXPECT_EQ (area.getBottom(), 19);
        // Equal left and right gaps show that the area is centred in the bounds.
        EXPECT_EQ (area.getX(), bounds.getRight() - area.getRight()) << "centred";
        if (c.side >= 0)
        {
            EXPECT_EQ (area.getX(), c.side);
        }
        else
        {
            EXPECT_LT (area.getX(), 6);
        }
        // The whole text is required to fit only when the bounds are at least one pixel wider than
        // the text; at width 6 it cannot fit.
        if (c.width >= textWidth + 1.0f)
        {
            EXPECT_GE ((float) area.getWidth(), textWidth);
        }
    }
}

namespace
{
// Renders the knob as an 80x80 vertical-drag rotary with no text box and range 0..1, snapshotted
// at scale 1. The look-and-feel is a local, so it is detached before returning; otherwise the
// slider would keep a pointer to a destroyed object.
juce::Image paintKnob (juce::Slider& knob, const FR::Scheme& scheme)
{
    FlatDotLookAndFeel lf;
    lf.setScheme (scheme);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    knob.setRange (0.0, 1.0);
    knob.setLookAndFeel (&lf);
    knob.setBounds (0, 0, 80, 80);
    auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
    knob.setLookAndFeel (nullptr);
    return image;
}

// Compares every pixel, using a's size for both images, which holds for snapshots taken by
// paintKnob.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// Counts pixels with alpha above 200 whose summed RGB distance from colour is under 30. A pixel
// off by 10 in each channel has distance 30 and is not counted. This is how the tests measure how
// much of a colour a knob shows.
int countNear (const juce::Image& image, juce::Colour colour)
{
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                        + std::abs (p.getBlue() - colour.getBlue())
                    < 30
                && p.getAlpha() > 200)
                ++n;
        }
    return n;
}
} // namespace

// In Dark, colour 6 is the dot and colour 5 the rim. More than 20 dot pixels confirms the baseline
// knob draws at all.
TEST (EditorKnobs, ModulationDecorations)
{
    const auto& s = FR::kDarkScheme;
    juce::Slider plain;
    plain.setValue (0.3);
    const auto base = paintKnob (plain, s);
    EXPECT_GT (countNear (base, s.colour (6)), 20); // the dot

    // Lo without Live draws neither arc nor tick.
    juce::Slider loOnly;
    loOnly.getProperties().set (FR::key::modLo, 0.1);
    loOnly.getProperties().set (FR::key::modHi, 0.9);
    loOnly.setValue (0.3);
    // Lo and Hi without Live must leave the image pixel-identical to the undecorated knob.
    EXPECT_TRUE (sameImage (paintKnob (loOnly, s), base));

    // A wide range draws the arc; a range under 0.02 rad draws only the tick beside the dot.
    juce::Slider wide, narrow;
    for (auto* k : { &wide, &narrow })
    {
        k->getProperties().set (FR::key::modLive, 0.3);
        k->setValue (0.3);
    }
    wide.getProperties().set (FR::key::modLo, 0.1);
    wide.getProperties().set (FR::key::modHi, 0.9);
    narrow.getProperties().set (FR::key::modLo, 0.3);
    // This range spans 0.001 of value, starting at the knob's own value, so only the tick should
    // appear.
    narrow.getProperties().set (FR::key::modHi, 0.301);
    const auto wideImage = paintKnob (wide, s);
    const auto narrowImage = paintKnob (narrow, s);
    EXPECT_FALSE (sameImage (narrowImage, base));                                    // tick
    EXPECT_GT (countNear (base, s.colour (5)), countNear (wideImage, s.colour (5))); // arc covers the rim
    // The arc must hide more than three times as many rim pixels as the tick does, which tells arc
    // and tick apart by size and not just by presence.
    EXPECT_GT (countNear (base, s.colour (5)) - countNear (wideImage, s.colour (5)),
               3 * (countNear (base, s.colour (5)) - countNear (narrowImage, s.colour (5))));
}

// A knob with no modulation or art properties paints flat in each of the four schemes, with its
// dot in colour 6 and its body at (40, 60) in colour 4. Alpha is forced to 255 so that only RGB is
// compared.
TEST (EditorKnobs, PropertyFreeKnobDrawsFlatInEveryScheme)
{
    for (int i = 0; i < 4; ++i)
    {
        const auto& s = FR::schemeForIndex (i);
        juce::Slider knob;
        knob.setValue (0.5);
        const auto image = paintKnob (knob, s);
        EXPECT_GT (countNear (image, s.colour (6)), 20) << s.name;
        EXPECT_EQ (image.getPixelAt (40, 60).withAlpha ((juce::uint8) 255), s.colour (4)) << s.name; // body
    }
}
