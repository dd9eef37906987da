/*
 * Draws the photographic skin from images embedded in the build. Each image is decoded by resource
 * name on first use and cached in a map held by one shared skin instance. The image-based draw
 * methods look their image up through that cache and draw nothing when it is invalid or the target
 * is empty; drawFaceplate and drawButtonArt also report through their return value whether they
 * drew. Scheme style 2 switches most methods to a separate set of resource names. Hover and press
 * states are shown by painting the same image again as a translucent black overlay.
 */
#include "editor/SkeuomorphicSkin.h"

#include "editor/ArtKeys.h"

#if TINPLATE_HAS_RESOURCES
 #include "BinaryData.h"
#endif

#include <cmath>
#include <mutex>

namespace tinplate
{
namespace FR
{
namespace
{
juce::Image decodeResource (const juce::String& name)
{
#if TINPLATE_HAS_RESOURCES
    // In a build without resources this always yields an invalid image, which the cache stores
    // like any other.
    int size = 0;
    // A null pointer or a zero size means there is no resource of that name; undecodable data also
    // yields an invalid image.
    if (const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size); data != nullptr && size > 0)
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
#else
    juce::ignoreUnused (name);
#endif
    return {};
}

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle) noexcept
{
    // The angle is in radians, measured clockwise from straight up (screen y grows downward).
    // Angle 0 gives the point radius above the centre, and pi/2 gives the point radius to its
    // right.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace

std::shared_ptr<SkeuomorphicSkin> SkeuomorphicSkin::acquire()
{
    // The weak pointer does not keep the skin alive. Once every holder lets go, the next acquire
    // creates a fresh skin with an empty cache. The lock makes the check-and-create step atomic,
    // so two callers racing here get the same instance.
    static juce::SpinLock lock;
    static std::weak_ptr<SkeuomorphicSkin> shared;

    const juce::SpinLock::ScopedLockType guard (lock);
    auto skin = shared.lock();
    if (skin == nullptr)
    {
        skin = std::make_shared<SkeuomorphicSkin>();
        shared = skin;
    }
    return skin;
}

juce::Image SkeuomorphicSkin::image (const juce::String& resourceName)
{
    // Failed decodes are cached too, as invalid images, so a missing resource is searched for only
    // once per skin.
    auto found = decoded.find (resourceName);
    if (found == decoded.end())
        found = decoded.emplace (resourceName, decodeResource (resourceName)).first;
    return found->second;
}

bool SkeuomorphicSkin::hasImages()
{
    // The presence of this one image stands in for the whole set.
    return image ("knob_png").isValid();
}

void SkeuomorphicSkin::drawOverlay (juce::Graphics& g, const juce::Image& img, juce::Rectangle<float> r, float alpha)
{
    if (alpha <= 0.0f)
        return;
    g.setColour (juce::Colours::black.withAlpha (alpha));
    // The last argument uses the image's alpha as a mask filled with the current colour, so the
    // black darkens only the image's own shape.
    g.drawImage (img, r, juce::RectanglePlacement::stretchToFit, true);
}

bool SkeuomorphicSkin::drawFaceplate (juce::Graphics& g, juce::Rectangle<float> bounds, const Scheme& scheme)
{
    const auto img = image (scheme.style == 2 ? "steel_faceplate_png" : "faceplate_png");
    if (! img.isValid() || bounds.isEmpty())
        return false;
    g.drawImage (img, bounds, juce::RectanglePlacement::stretchToFit);
    return true;
}

void SkeuomorphicSkin::drawLogo (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour)
{
    const auto img = image ("tinplate_logo_png");
    if (! img.isValid() || rect.isEmpty())
        return;
    // d is the image's width-to-height ratio. A rect wider than d is height-bound, otherwise the
    // image is width-bound. For example, a 400x100 image (d = 4) in a 200x100 rect gives 200x50.
    const float d = (float) img.getWidth() / (float) img.getHeight();
    const auto size = rect.getWidth() / rect.getHeight() > d ? juce::Point<float> (d * rect.getHeight(), rect.getHeight())
                                                             : juce::Point<float> (rect.getWidth(), rect.getWidth() / d);
    g.setColour (colour);
    // The logo is left-aligned and centred vertically, and it is painted in the given colour
    // through its alpha mask.
    g.drawImage (img, { rect.getX(), rect.getCentreY() - size.y / 2, size.x, size.y },
                 juce::RectanglePlacement::stretchToFit, true);
}

void SkeuomorphicSkin::drawKnobImage (juce::Graphics& g, juce::Point<float> centre, float radius, const Scheme& scheme,
                                      bool isModeDial, int variant)
{
    if (radius <= 0.0f)
        return;
    juce::Image img;
    if (scheme.style == 2)
    {
        static const char* const dials[] = { "big_dial_gold_1_png", "big_dial_gold_2_png", "big_dial_gold_3_png",
                                             "big_dial_copper_1_png", "big_dial_copper_2_png", "big_dial_copper_3_png" };
        // Mode dials take the first three names and other dials the last three; the variant wraps
        // even when negative. Variant -1 gives 2, so a mode dial uses index 2 and any other dial
        // uses index 5.
        img = image (dials[((variant % 3) + 3) % 3 + (isModeDial ? 0 : 3)]);
    }
    else
    {
        img = image ("knob_png");
    }
    if (! img.isValid())
        return;
    // The width is fixed at twice the radius and the height follows the image's aspect, so a
    // non-square image reaches past the radius vertically while staying centred on it.
    const float h = 2.0f * radius * (float) img.getHeight() / (float) img.getWidth();
    g.drawImage (img, { centre.x - radius, centre.y - h / 2, 2.0f * radius, h }, juce::RectanglePlacement::stretchToFit);
}

void SkeuomorphicSkin::drawCompactKnob (juce::Graphics& g, juce::Rectangle<float> rect)
{
    // The height is forced to equal the width, which draws a square at the top of rect whatever
    // rect's height.
    if (const auto img = image ("compact_dark_knob_png"); img.isValid() && ! rect.isEmpty())
        g.drawImage (img, rect.withHeight (rect.getWidth()), juce::RectanglePlacement::stretchToFit);
}

void SkeuomorphicSkin::drawCreamKnob (juce::Graphics& g, juce::Rectangle<float> rect)
{
    if (const auto img = image ("small_cream_knob_png"); img.isValid() && ! rect.isEmpty())
        g.drawImage (img, rect.withHeight (rect.getWidth()), juce::RectanglePlacement::stretchToFit);
}

void SkeuomorphicSkin::drawStepRail (juce::Graphics& g, juce::Rectangle<float> rect)
{
    if (const auto img = image ("metal_step_rail_png"); img.isValid() && ! rect.isEmpty())
    {
        // The rail is drawn at 80% opacity. Opacity is then restored, because it persists in the
        // graphics context and would fade later drawing.
        g.setOpacity (0.8f);
        g.drawImage (img, rect, juce::RectanglePlacement::stretchToFit);
        g.setOpacity (1.0f);
    }
}

void SkeuomorphicSkin::drawStepThumb (juce::Graphics& g, juce::Rectangle<float> rect, const Scheme& scheme, int index)
{
    // In style 2 the index cycles through three thumb images numbered 1..3; for example, index 4
    // gives ((4 % 3) + 3) % 3 + 1 = 2, so v2.
    const auto name = scheme.style == 2 ? "step_slider_square_v" + juce::String (((index % 3) + 3) % 3 + 1) + "_png"
                                        : juce::String ("metal_step_thumb_png");
    if (const auto img = image (name); img.isValid() && ! rect.isEmpty())
        g.drawImage (img, rect, juce::RectanglePlacement::stretchToFit);
}

float SkeuomorphicSkin::stepThumbAspect (const Scheme& scheme)
{
    // For style 2 the aspect is measured on the first variant only.
    const auto img = image (scheme.style == 2 ? "step_slider_square_v1_png" : "metal_step_thumb_png");
    if (img.isValid())
        return (float) img.getHeight() / (float) img.getWidth();
    // This fixed fallback ratio applies only when the image is missing.
    return scheme.style == 2 ? 1.0f : 110.0f / 168.0f;
}

bool SkeuomorphicSkin::hasArt (const juce::String& name)
{
    // An empty name returns before the cache lookup, so no entry is made for it.
    return name.isNotEmpty() && image (name).isValid();
}

bool SkeuomorphicSkin::drawButtonArt (juce::Graphics& g, juce::Button& button, const Scheme& scheme, bool highlighted,
                                      bool down)
{
    const auto art = buttonArtFor (button);
    // Art is drawn only for style 2 and a button with non-void art. Otherwise false leaves the
    // drawing to the caller.
    if (scheme.style != 2 || art.isVoid())
        return false;
    const auto img = image (art.toString());
    if (! img.isValid())
        return false;

    const auto b = button.getLocalBounds().toFloat();
    // The height is the button height times a per-button factor (default 1.0). The width follows
    // the image's aspect but is capped at the button width, so a narrow button squashes the art.
    // For example, a 40 px button with factor 0.5 gives m = 20, and a 200x100 image then gives w =
    // 40.
    const float m = b.getHeight() * (float) numberKey (button, key::buttonArtHeight, 1.0);
    const float w = juce::jmin (m * (float) img.getWidth() / (float) img.getHeight(), b.getWidth());
    const auto target = juce::Rectangle<float> (w, m).withCentre (b.getCentre());

    // Disabled art is drawn at 35% and gets no hover or press overlay.
    g.setOpacity (button.isEnabled() ? 1.0f : 0.35f);
    g.drawImage (img, target, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
    if (button.isEnabled())
        drawOverlay (g, img, target, down ? 0.18f : (highlighted ? 0.07f : 0.0f));
    return true;
}

void SkeuomorphicSkin::drawArt (juce::Graphics& g, juce::Rectangle<float> rect, const juce::String& name)
{
    if (const auto img = image (name); img.isValid() && ! rect.isEmpty())
        g.drawImage (img, rect, juce::RectanglePlacement::stretchToFit);
}

void SkeuomorphicSkin::drawPlate (juce::Graphics& g, juce::Rectangle<float> bounds, const Scheme& scheme,
                                  bool highlighted, bool down, bool enabled, bool pressed)
{
    const auto img = scheme.style == 2 ? image (enabled && (down || pressed) ? "metallic_button_plate_pressed_png"
                                                                             : "metallic_button_plate_normal_png")
                                       : image ("button_flip_png");
    if (! img.isValid() || bounds.isEmpty())
        return;
    g.setOpacity (enabled ? 1.0f : 0.45f);
    g.drawImage (img, bounds, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
    if (! enabled)
        return;
    // In style 2 the pressed plate image already shows the press, so there the overlay adds only
    // the hover tint. Everywhere else, down darkens by 0.18 and hover by 0.07.
    const bool steelPressed = scheme.style == 2 && enabled && (down || pressed);
    drawOverlay (g, img, bounds, steelPressed ? (highlighted ? 0.07f : 0.0f)
                                              : (down ? 0.18f : (highlighted ? 0.07f : 0.0f)));
}

void SkeuomorphicSkin::drawArrow (juce::Graphics& g, juce::Rectangle<float> rect, bool right, bool highlighted,
                                  bool down, bool enabled)
{
    const auto img = image (right ? "arrow_right_png" : "arrow_left_png");
    if (! img.isValid() || rect.isEmpty())
        return;
    g.setOpacity (enabled ? 1.0f : 0.45f);
    g.drawImage (img, rect, juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
    if (enabled)
        drawOverlay (g, img, rect, down ? 0.18f : (highlighted ? 0.07f : 0.0f));
}

void SkeuomorphicSkin::drawGlowDot (juce::Graphics& g, juce::Point<float> centre, float radius, float angle,
                                    juce::Colour colour)
{
    // The dot sits halfway out along the angle.
    const auto dot = polar (centre, radius * 0.5f, angle);
    // The size unit s scales with the radius but never drops below 1.5 px: a radius of 10 gives
    // 1.5, and a radius of 30 gives 3.
    const float s = juce::jmax (1.5f, 0.1f * radius);

    // The radial gradient runs from 80% alpha at the dot to transparent at 2.6 s, and the filled
    // ellipse has that same radius, so the glow fades out exactly at its edge.
    juce::ColourGradient glow (colour.withAlpha (0.8f), dot, colour.withAlpha (0.0f), dot.translated (2.6f * s, 0), true);
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (5.2f * s, 5.2f * s).withCentre (dot));

    // The core is a smaller radial fill of radius s: white at the centre, a fixed intermediate
    // colour at 55%, and the given colour at the rim.
    juce::ColourGradient core (juce::Colours::white, dot, colour, dot.translated (s, 0), true);
    core.addColour (0.55, juce::Colour (0xFFFFE6A0));
    g.setGradientFill (core);
    g.fillEllipse (juce::Rectangle<float> (2.0f * s, 2.0f * s).withCentre (dot));
}

} // namespace FR
} // namespace tinplate
