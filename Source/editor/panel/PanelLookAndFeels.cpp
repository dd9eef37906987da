/*
 * Draws the panel's arrow buttons, settings button, knobs and combo boxes, preferring skin artwork
 * when FR::skinReady accepts the skin and the scheme's style is non-zero, and otherwise falling
 * back to flat vector drawing or to LookAndFeel_V4. Knob drawing reads per-slider properties such
 * as the live modulated value, the modulation range, the art keys and the padding, so each
 * slider's properties choose which branch paints it. PanelLooks fans one skin out to the three
 * looks that draw art, and pushes one scheme into all five looks, then sets the button text colour
 * on the arrow and gear looks.
 */
#include "editor/panel/PanelLookAndFeels.h"

#include "editor/look/ArtKeys.h"
#include "editor/look/PluginLookAndFeel.h"

#include <cmath>

namespace tinplate
{
namespace
{
constexpr float kPi = juce::MathConstants<float>::pi;

// Angles run clockwise from twelve o'clock because screen y grows downward. Angle 0 gives (c.x,
// c.y - radius), straight up, and angle pi/2 gives (c.x + radius, c.y), to the right, matching the
// rotary slider angles JUCE passes in.
juce::Point<float> polar (juce::Point<float> c, float radius, float angle) noexcept
{
    return { c.x + radius * std::sin (angle), c.y - radius * std::cos (angle) };
}

// Strokes the part of the ray at the given angle that lies between radius from and radius to,
// which is how pointers and ticks are drawn.
void strokeRadialLine (juce::Graphics& g, juce::Point<float> c, float angle, float from, float to, float width,
                       juce::PathStrokeType::EndCapStyle cap)
{
    juce::Path p;
    p.startNewSubPath (polar (c, from, angle));
    p.lineTo (polar (c, to, angle));
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, cap));
}

void strokeArc (juce::Graphics& g, juce::Point<float> c, float radius, float a0, float a1, float width,
                juce::PathStrokeType::EndCapStyle cap)
{
    juce::Path p;
    // Passing the smaller angle first makes the arc draw the same whichever order a0 and a1 arrive
    // in, so a modulation range whose lo exceeds hi still shows.
    p.addCentredArc (c.x, c.y, radius, radius, 0.0f, juce::jmin (a0, a1), juce::jmax (a0, a1), true);
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, cap));
}

// lo and hi are normalised positions that the knob code maps onto the sweep as start + value *
// sweep.
struct ModRange
{
    bool shown = false;
    float lo = 0, hi = 0;
};

ModRange modRangeOf (const juce::Slider& s)
{
    // A range is shown only when the slider carries both the live key and the low key. The high
    // end defaults to lo, giving a zero-width range, and the callers skip drawing the arc for that
    // case through their 0.02 radian test.
    if (! FR::hasKey (s, FR::key::modLive) || ! FR::hasKey (s, FR::key::modLo))
        return {};
    const auto lo = (float) FR::numberKey (s, FR::key::modLo, 0.0);
    return { true, lo, (float) FR::numberKey (s, FR::key::modHi, lo) };
}

void drawRoundedComboBody (juce::Graphics& g, juce::ComboBox& box, int width, int height, float corner)
{
    // The half-pixel inset keeps the 1-pixel outline inside the component bounds.
    const auto r = juce::Rectangle<float> (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f);
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRoundedRectangle (r, corner);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRoundedRectangle (r, corner, 1.0f);
}
} // namespace

//==============================================================================
void ArrowButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                                   bool highlighted, bool down)
{
    // Order of preference: the skin's button art, then a skin-drawn arrow when the style is
    // non-zero, then the stock V4 background when no skin is ready.
    auto* activeSkin = getSkin();
    if (FR::skinReady (activeSkin))
    {
        if (activeSkin->drawButtonArt (g, button, scheme(), highlighted, down))
            return;
        if (scheme().style != 0)
        {
            // Only the text ">" yields a right-pointing arrow; any other text, "<" included, draws
            // a left one.
            activeSkin->drawArrow (g, button.getLocalBounds().toFloat(), button.getButtonText() == ">", highlighted,
                                   down, button.isEnabled());
            return;
        }
    }
    LookAndFeel_V4::drawButtonBackground (g, button, colour, highlighted, down);
}

void ArrowButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // In this case the background has already drawn the arrow or the art, so drawing the chevron
    // too would double it.
    if (scheme().style != 0 && FR::skinReady (getSkin()))
        return;

    const auto b = button.getLocalBounds().toFloat();
    // f is the chevron height, capped at 9 px. For a 16 px tall button it is 6.4, and gx, the
    // half-width, is 1.76.
    const float f = juce::jmin (9.0f, 0.4f * b.getHeight());
    const float gx = 0.275f * f;
    const auto c = b.getCentre();
    const float dir = button.getButtonText() == ">" ? 1.0f : -1.0f;

    juce::Path chevron;
    // dir mirrors x, so for ">" the tip sits at c.x + gx and points right.
    chevron.startNewSubPath (c.x - dir * gx, c.y - f / 2);
    chevron.lineTo (c.x + dir * gx, c.y);
    chevron.lineTo (c.x - dir * gx, c.y + f / 2);
    g.setColour (button.findColour (juce::TextButton::textColourOffId));
    g.strokePath (chevron, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

//==============================================================================
void GearButtonLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                                                  bool highlighted, bool down)
{
    auto* activeSkin = getSkin();
    if (FR::skinReady (activeSkin))
    {
        // Button art is tried only outside label mode, on style 2, and when the button names an
        // art key. Otherwise a non-zero style gets a plain skinned plate, with the gear or label
        // drawn over it by drawButtonText.
        if (! labelMode && scheme().style == 2 && ! FR::buttonArtFor (button).isVoid()
            && activeSkin->drawButtonArt (g, button, scheme(), highlighted, down))
            return;
        if (scheme().style != 0)
        {
            activeSkin->drawPlate (g, button.getLocalBounds().toFloat(), scheme(), highlighted, down,
                                   button.isEnabled(), false);
            return;
        }
    }
    LookAndFeel_V4::drawButtonBackground (g, button, colour, highlighted, down);
}

juce::Path GearButtonLookAndFeel::gearPath (juce::Rectangle<float> b)
{
    // e is the outer tooth radius: half the shorter side less a 4 px margin. A button too small
    // for that gets an empty path.
    const float e = juce::jmin (b.getWidth(), b.getHeight()) / 2 - 4.0f;
    const auto c = b.getCentre();
    juce::Path gear;
    if (e <= 0.0f)
        return gear;
    // Bit 1 of i alternates pairs of points between the outer radius and 0.62 of it. Points 0 and
    // 1 are outer, 2 and 3 inner, and so on, giving 8 flat-topped teeth from 32 vertices.
    for (int i = 0; i < 32; ++i)
    {
        const auto p = polar (c, (i & 2) == 0 ? e : 0.62f * e, 2.0f * kPi * (float) i / 32.0f);
        if (i == 0)
            gear.startNewSubPath (p);
        else
            gear.lineTo (p);
    }
    gear.closeSubPath();
    // The centre hole has a diameter of 0.68 e.
    gear.addEllipse (juce::Rectangle<float> (0.68f * e, 0.68f * e).withCentre (c));
    // Even-odd filling turns the inner ellipse into a hole instead of filling it along with the
    // outline.
    gear.setUsingNonZeroWinding (false);
    return gear;
}

juce::Font GearButtonLookAndFeel::labelFont()
{
    return FR::makeFont (13.0f, juce::Font::bold);
}

int GearButtonLookAndFeel::labelModeWidth()
{
    // The width is the measured "Back" plus 7 px on each side, never less than 24. A text width of
    // 30.2 gives 31 + 14 = 45.
    return juce::jmax (24, (int) std::ceil (labelFont().getStringWidthFloat ("Back")) + 14);
}

void GearButtonLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (juce::TextButton::textColourOffId));
    if (labelMode)
    {
        g.setFont (labelFont());
        g.drawText ("Back", button.getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    const auto art = FR::buttonArtFor (button);
    // When style 2 art exists for this button, the background has painted it, so the gear is left
    // out.
    if (scheme().style == 2 && ! art.isVoid() && FR::skinReady (getSkin()) && getSkin()->hasArt (art.toString()))
        return;
    g.fillPath (gearPath (button.getLocalBounds().toFloat()));
}

//==============================================================================
void FlatDotLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float position,
                                           float startAngle, float endAngle, juce::Slider& slider)
{
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat();
    // live is the modulated position when the slider publishes one, else the plain position.
    // Pointers follow live, while the cream dot and the range tick follow the base position.
    const float live = FR::hasKey (slider, FR::key::modLive) ? (float) FR::numberKey (slider, FR::key::modLive, 0.0)
                                                             : position;
    const auto& s = scheme();
    auto* activeSkin = getSkin();
    // Branches are tried in order: image knob, metallic knob, compact knob, cream knob, and flat
    // knob as the fallback. The metallic branch tests style 2 directly instead of skinned.
    const bool skinned = s.style != 0 && FR::skinReady (activeSkin);
    const float sweep = endAngle - startAngle;
    const float r = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2;

    if (skinned && FR::hasKey (slider, FR::key::knobArt))
    {
        drawImageKnob (g, bounds, position, live, startAngle, endAngle, slider);
    }
    else if (s.style == 2 && FR::skinReady (activeSkin) && FR::hasKey (slider, FR::key::metallicKnobArt))
    {
        const auto centre = FR::socketCentre (bounds, slider, s, screenClass());
        // u is the metallic knob's radius, a share of the half-size r that defaults to 0.8.
        const float u = r * (float) FR::numberKey (slider, FR::key::metallicKnobShare, 0.8);
        activeSkin->drawArt (g, juce::Rectangle<float> (2 * u, 2 * u).withCentre (centre),
                             slider.getProperties()[FR::key::metallicKnobArt].toString());
        activeSkin->drawGlowDot (g, centre, u, startAngle + live * sweep, s.pointerColour());
    }
    else if (skinned && FR::hasKey (slider, FR::key::compactKnobArt))
    {
        activeSkin->drawCompactKnob (g, bounds);
        // Only this branch clamps live to 0..1, so its pointer never passes the ends of the sweep.
        const float a = startAngle + juce::jlimit (0.0f, 1.0f, live) * sweep;
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        // A half-opacity copy 0.6 px lower is drawn first as a shadow, then the coloured pointer
        // goes over it.
        strokeRadialLine (g, bounds.getCentre().translated (0, 0.6f), a, 0.24f * r, 0.76f * r, 2.0f,
                          juce::PathStrokeType::rounded);
        g.setColour (s.colour (3));
        strokeRadialLine (g, bounds.getCentre(), a, 0.24f * r, 0.76f * r, 2.0f, juce::PathStrokeType::rounded);
    }
    else if (skinned && FR::hasKey (slider, FR::key::creamKnobArt))
    {
        activeSkin->drawCreamKnob (g, bounds);
        g.setColour (s.inkColour());
        const auto dot = polar (bounds.getCentre(), 0.3f * r, startAngle + position * sweep);
        g.fillEllipse (juce::Rectangle<float> (0.24f * r, 0.24f * r).withCentre (dot));
    }
    else
    {
        drawFlatKnob (g, bounds, position, live, startAngle, endAngle, slider);
    }
}

void FlatDotLookAndFeel::drawImageKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float position, float live,
                                        float start, float end, juce::Slider& slider)
{
    const auto& s = scheme();
    const auto screen = screenClass();
    const auto centre = FR::socketCentre (bounds, slider, s, screen);
    // R is the half-size less the slider's paint padding, measured from the socket centre that
    // FR::socketCentre picks.
    const float R = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2
                    - (float) FR::numberKey (slider, FR::key::paintPad, 0.0);

    // k scales the knob image inside R. When the screen uses knob art, the slider's own angles are
    // replaced by 7pi/6 to 17pi/6, a 5pi/3 sweep, so live = 0.5 gives 7pi/6 + 5pi/6 = 2pi,
    // pointing straight up.
    float k = 0.86f;
    if (FR::usesKnobArt (s, screen))
    {
        k = s.style == 2 ? 0.82f : 0.85f;
        start = 7.0f * kPi / 6.0f;
        end = 17.0f * kPi / 6.0f;
    }
    const float sweep = end - start;
    const float t = R * k;
    // The knobArt value is cast to an int and passed with the mode-dial flag, so the skin picks
    // the image from them.
    getSkin()->drawKnobImage (g, centre, t, s, FR::hasKey (slider, FR::key::knobIsModeDial),
                              (int) FR::numberKey (slider, FR::key::knobArt, 0.0));

    const float a = start + live * sweep;
    if (s.style == 2)
    {
        getSkin()->drawGlowDot (g, centre, t, a, s.pointerColour());
    }
    else
    {
        // The pointer is at least 1.5 px wide, and its shadow sits at least 0.6 px below it.
        const float width = juce::jmax (1.5f, 0.08f * t);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        strokeRadialLine (g, centre.translated (0, juce::jmax (0.6f, 0.03f * t)), a, 0.30f * t, 0.88f * t, width,
                          juce::PathStrokeType::rounded);
        g.setColour (s.pointerColour());
        strokeRadialLine (g, centre, a, 0.30f * t, 0.88f * t, width, juce::PathStrokeType::rounded);
    }

    const auto range = modRangeOf (slider);
    if (! range.shown)
        return;

    const auto ring = s.style == 2 ? juce::Colour (0xFFB87333) : s.colour (6);
    // E is the distance from the socket centre to the nearest edge of the bounds, less half a
    // pixel. The centre need not be the middle of the bounds, so this keeps the ring from being
    // clipped.
    const float E = juce::jmin (juce::jmin (centre.x - bounds.getX(), bounds.getRight() - centre.x),
                                juce::jmin (centre.y - bounds.getY(), bounds.getBottom() - centre.y))
                    - 0.5f;
    // G is the ring's outer radius, slightly beyond the knob but never past E. H is the ring
    // thickness, at least 3 px.
    const float G = juce::jmin (E, 1.04f * R);
    const float H = juce::jmax (3.0f, 0.11f * R);
    const float aLo = start + range.lo * sweep;
    const float aHi = start + range.hi * sweep;
    if (std::abs (aHi - aLo) > 0.02f)
    {
        // Three passes with widths 2.6H, 1.7H and H at rising opacity. Each is centred at G -
        // mH/2, so every band spans from G - mH to G. All outer edges meet at G, and the ring is
        // densest at its rim, fading inward.
        for (auto [m, q] : { std::pair { 2.6f, 0.14f }, std::pair { 1.7f, 0.26f }, std::pair { 1.0f, 0.6f } })
        {
            g.setColour (ring.withAlpha (q));
            strokeArc (g, centre, G - m * H / 2, aLo, aHi, m * H, juce::PathStrokeType::rounded);
        }
    }
    // The base-value tick runs 3H inward from the ring's outer edge, capped at E, with square
    // ends. It follows position, not live, so the unmodulated value stays visible.
    const float outer = juce::jmin (E, H + G);
    g.setColour (ring);
    strokeRadialLine (g, centre, start + position * sweep, outer - 3 * H, outer, juce::jmax (4.0f, 0.11f * R),
                      juce::PathStrokeType::butt);
}

void FlatDotLookAndFeel::drawFlatKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float position, float live,
                                       float start, float end, juce::Slider& slider)
{
    const auto& s = scheme();
    // The padding is the slider's paint pad plus 4 px, capped at half of each side so the reduced
    // area cannot invert.
    const float p = (float) FR::numberKey (slider, FR::key::paintPad, 0.0) + 4.0f;
    const auto area = bounds.reduced (juce::jmin (p, bounds.getWidth() / 2), juce::jmin (p, bounds.getHeight() / 2));
    const auto c = area.getCentre();
    const float r = juce::jmin (area.getWidth(), area.getHeight()) / 2;
    const float sweep = end - start;

    const auto circle = juce::Rectangle<float> (2 * r, 2 * r).withCentre (c);
    g.setColour (s.colour (4));
    g.fillEllipse (circle);
    g.setColour (s.colour (5));
    g.drawEllipse (circle, 1.5f);

    // The range arc lies on the rim of the face. The tick runs from 0.86 r to 1.1 r, crossing the
    // outline.
    if (const auto range = modRangeOf (slider); range.shown)
    {
        const float aLo = start + range.lo * sweep;
        const float aHi = start + range.hi * sweep;
        if (std::abs (aHi - aLo) > 0.02f)
        {
            g.setColour (s.colour (6).withAlpha (0.4f));
            strokeArc (g, c, r, aLo, aHi, 3.5f, juce::PathStrokeType::butt);
        }
        g.setColour (s.colour (6).withAlpha (0.85f));
        strokeRadialLine (g, c, start + position * sweep, 0.86f * r, 1.1f * r, 4.0f, juce::PathStrokeType::butt);
    }

    g.setColour (s.colour (6));
    // The dot has a diameter of 0.44 r and sits 0.7 r out from the centre along the live angle.
    g.fillEllipse (
        juce::Rectangle<float> (0.44f * r, 0.44f * r).withCentre (polar (c, 0.7f * r, start + live * sweep)));
}

//==============================================================================
void NoArrowComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                            juce::ComboBox& box)
{
    // Only the body is drawn; no arrow is drawn at all.
    drawRoundedComboBody (g, box, width, height, 3.0f);
}

juce::Font NoArrowComboLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return FR::makeFont (14.0f);
}

void NoArrowComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label fills the box inside its 1 px outline, since no space is set aside for an arrow.
    label.setBounds (1, 1, box.getWidth() - 2, box.getHeight() - 2);
    label.setFont (getComboBoxFont (box));
}

void RoundedComboLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                            juce::ComboBox& box)
{
    drawRoundedComboBody (g, box, width, height, 6.0f);
    // height / 2 is integer division, so the chevron snaps to a whole-pixel row.
    const float h2 = (float) (height / 2);
    juce::Path chevron;
    // The chevron is 14 px wide and 5 px tall, with its tip 20 px in from the right edge. It is
    // drawn at 0.2 opacity when the box is disabled.
    chevron.startNewSubPath ((float) width - 27.0f, h2 - 2.0f);
    chevron.lineTo ((float) width - 20.0f, h2 + 3.0f);
    chevron.lineTo ((float) width - 13.0f, h2 - 2.0f);
    g.setColour (box.findColour (juce::ComboBox::arrowColourId).withAlpha (box.isEnabled() ? 0.9f : 0.2f));
    g.strokePath (chevron, juce::PathStrokeType (2.0f));
}

juce::Font RoundedComboLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return FR::makeFont (14.0f);
}

void RoundedComboLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    LookAndFeel_V4::positionComboBoxText (box, label);
    // This runs after the V4 layout. A true editedMark trims 15 px off the label's right side,
    // leaving room for the mark before the chevron.
    if ((bool) box.getProperties()[FR::key::editedMark])
        label.setBounds (label.getBounds().withTrimmedRight (15));
}

//==============================================================================
void PanelLooks::setSkin (const std::shared_ptr<FR::SkeuomorphicSkin>& skin)
{
    // The combo looks draw no skin art, so only these three receive the skin.
    arrows.setSkin (skin);
    gear.setSkin (skin);
    flatDot.setSkin (skin);
}

void PanelLooks::applyScheme (const FR::Scheme& s, FR::SkeuomorphicSkin* skin)
{
    // Only the arrow, gear and knob looks are SchemeHolders, so only they receive the scheme
    // object itself.
    for (FR::SchemeHolder* holder : { static_cast<FR::SchemeHolder*> (&arrows), static_cast<FR::SchemeHolder*> (&gear),
                                      static_cast<FR::SchemeHolder*> (&flatDot) })
        holder->setScheme (s);
    for (juce::LookAndFeel_V4* lf :
         { static_cast<juce::LookAndFeel_V4*> (&arrows), static_cast<juce::LookAndFeel_V4*> (&gear),
           static_cast<juce::LookAndFeel_V4*> (&flatDot), static_cast<juce::LookAndFeel_V4*> (&noArrowCombo),
           static_cast<juce::LookAndFeel_V4*> (&roundedCombo) })
        FR::applyScheme (*lf, s);

    // This runs after FR::applyScheme, so these text colours are the ones that stay for the arrow
    // and gear buttons if that call set the same ids.
    const auto buttonText = FR::buttonTextColour (s, skin);
    for (juce::LookAndFeel_V4* lf :
         { static_cast<juce::LookAndFeel_V4*> (&arrows), static_cast<juce::LookAndFeel_V4*> (&gear) })
    {
        lf->setColour (juce::TextButton::textColourOffId, buttonText);
        lf->setColour (juce::TextButton::textColourOnId, buttonText);
    }
}

} // namespace tinplate
