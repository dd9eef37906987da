/*
 * Loads the skin's PNG resources from up to two compiled-in lookup tables and draws them at the
 * physical pixel size of each target. Every scaled result is kept in a cache so repaints reuse it.
 * Sources are decoded either through JUCE's ImageCache (fixedImage) or once, trimmed to their
 * alpha bounds (trimmedImage). The draw methods downsize, slice or tint those sources into
 * per-size caches, then blit them at logical bounds. acquire hands out one shared instance for as
 * long as any holder keeps it. When a set is not compiled in, its lookups yield invalid images;
 * the draw methods then return without drawing, or report false so callers can fall back.
 */
#include "editor/look/SkeuomorphicSkin.h"

#include "editor/look/ArtKeys.h"
#include "editor/look/SkinImageOps.h"

#if TINPLATE_HAS_RESOURCES
#include "BinaryData.h"
#endif
#if TINPLATE_HAS_SKIN_ART
#include "SkinArtData.h"
#endif

#include <cmath>

namespace tinplate
{
namespace FR
{
namespace
{
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle) noexcept
{
    // The angle is in radians, clockwise from straight up because screen y grows downward; angle 0
    // puts the point radius above the centre.
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}

float physicalScale (juce::Graphics& g)
{
    // Ratio of device pixels to logical units; the caches below are keyed by sizes multiplied
    // through this factor.
    return g.getInternalContext().getPhysicalPixelScaleFactor();
}

/** Draws an image stretched into the target at the given opacity. */
void blit (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, float opacity = 1.0f,
           bool highQuality = false)
{
    if (! image.isValid())
        return;
    // The saved state undoes the quality and opacity changes once drawing ends.
    const juce::Graphics::ScopedSaveState state (g);
    if (highQuality)
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, target, juce::RectanglePlacement::stretchToFit);
}

/** Darkens the image's own shape: the image used as an alpha mask filled with black. */
void overlay (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, float alpha)
{
    if (alpha <= 0.0f || ! image.isValid())
        return;
    const juce::Graphics::ScopedSaveState state (g);
    g.setColour (juce::Colours::black.withAlpha (alpha));
    // The final true fills the image's alpha with the current brush, so only the image's opaque
    // parts darken.
    g.drawImage (image, target, juce::RectanglePlacement::stretchToFit, true);
}

/** Pressed and hover shading of the Cream plate, the arrows and the button art. */
float stateOverlay (bool highlighted, bool down) noexcept
{
    // Pressing outranks hovering: both true gives 0.18.
    if (down)
        return 0.18f;
    return highlighted ? 0.07f : 0.0f;
}

juce::Image decode (const SkinResourceSets::Lookup& lookup, const char* name, bool throughImageCache)
{
    // An absent lookup (set not compiled in) or an unknown name gives an invalid image, which
    // callers here check before use.
    if (! lookup)
        return {};
    int size = 0;
    const auto* data = lookup (name, size);
    if (data == nullptr || size <= 0)
        return {};
    // ImageCache shares decoded images across calls; the direct load is used for images this skin
    // keeps in its own trimmed map.
    return throughImageCache ? juce::ImageCache::getFromMemory (data, size)
                             : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}
} // namespace

// Steel image names by index: 0-2 are mode dials, 3-5 other dials and 6-8 step slider thumbs.
// dialIndex and stepSliderIndex map into these ranges.
const std::array<const char*, 9> SkeuomorphicSkin::indexedDials {
    "big_dial_gold_1_png",       "big_dial_gold_2_png",       "big_dial_gold_3_png",
    "big_dial_copper_1_png",     "big_dial_copper_2_png",     "big_dial_copper_3_png",
    "step_slider_square_v1_png", "step_slider_square_v2_png", "step_slider_square_v3_png"
};

SkinResourceSets SkinResourceSets::compiledIn()
{
    SkinResourceSets sets;
#if TINPLATE_HAS_RESOURCES
    // first is the main resource set and second the skin-art set; each stays empty when its build
    // flag is off.
    sets.first = [] (const char* name, int& size) { return BinaryData::getNamedResource (name, size); };
#endif
#if TINPLATE_HAS_SKIN_ART
    sets.second = [] (const char* name, int& size) { return SkinArtData::getNamedResource (name, size); };
#endif
    return sets;
}

std::shared_ptr<SkeuomorphicSkin> SkeuomorphicSkin::acquire()
{
    // The weak pointer lets the skin be freed when its last holder drops it; the next acquire then
    // builds a fresh one.
    static juce::SpinLock lock;
    static std::weak_ptr<SkeuomorphicSkin> shared;

    // The lock keeps two concurrent first calls from each creating a skin.
    const juce::SpinLock::ScopedLockType guard (lock);
    auto skin = shared.lock();
    if (skin == nullptr)
    {
        skin = std::make_shared<SkeuomorphicSkin>();
        shared = skin;
    }
    return skin;
}

SkeuomorphicSkin::SkeuomorphicSkin() : SkeuomorphicSkin (SkinResourceSets::compiledIn()) {}

SkeuomorphicSkin::SkeuomorphicSkin (SkinResourceSets sets) : resources (std::move (sets)) {}

//==============================================================================
juce::Image SkeuomorphicSkin::fixedImage (Set set, const char* name)
{
    return decode (set == Set::first ? resources.first : resources.second, name, true);
}

juce::Image SkeuomorphicSkin::trimmedImage (Set set, const juce::String& name)
{
    // The key carries the set, so the same name in both sets is cached separately.
    const auto key = juce::String (set == Set::first ? "1:" : "2:") + name;
    auto found = trimmed.find (key);
    if (found == trimmed.end())
    {
        const auto image = decode (set == Set::first ? resources.first : resources.second, name.toRawUTF8(), false);
        // The result is stored whatever it is, so the decode and trim run once per name and set.
        found = trimmed.emplace (key, skinops::trimToAlpha (image)).first;
    }
    return found->second;
}

juce::Image SkeuomorphicSkin::creamPlateSource()
{
    auto found = cropped.find ("button_flip_png");
    if (found == cropped.end())
    {
        const auto image = fixedImage (Set::first, "button_flip_png");
        // Cuts 120 px from each side and 70 px from the top and bottom. An image too small for
        // that, or an invalid one, gives an empty area and caches an invalid image.
        const auto area = juce::Rectangle<int> (120, 70, image.getWidth() - 240, image.getHeight() - 140);
        found = cropped
                    .emplace ("button_flip_png", image.isValid() && ! area.isEmpty()
                                                     ? image.getClippedImage (area).createCopy()
                                                     : juce::Image())
                    .first;
    }
    return found->second;
}

juce::Image SkeuomorphicSkin::arrowSource (bool right)
{
    const char* name = right ? "arrow_right_png" : "arrow_left_png";
    auto found = cropped.find (name);
    if (found == cropped.end())
    {
        const auto image = fixedImage (Set::first, name);
        // Arrows lose a 4 px border all round before use.
        const auto area = image.getBounds().reduced (4);
        found = cropped
                    .emplace (name, image.isValid() && ! area.isEmpty() ? image.getClippedImage (area).createCopy()
                                                                        : juce::Image())
                    .first;
    }
    return found->second;
}

juce::Image SkeuomorphicSkin::fixedSized (const char* name, int width, int height, bool compareWidth)
{
    // One cache per image name, created the first time that name is requested.
    auto& cache = fixedCaches.try_emplace (name, 12).first->second;
    // The decode and downsize run only on a cache miss for this width and height.
    return cache.get ({ width, height },
                      [&] { return skinops::downsize (fixedImage (Set::first, name), width, height, compareWidth); });
}

juce::Image SkeuomorphicSkin::trimmedByWidth (const juce::String& name, int width)
{
    // Reads only from the second set; an absent source returns before the cache is touched.
    const auto source = trimmedImage (Set::second, name);
    if (! source.isValid())
        return {};
    return dialCache.get ({ name, width }, [&] { return skinops::downsizeToWidth (source, width); });
}

bool SkeuomorphicSkin::hasImages()
{
    // The knob image stands for the whole first set: its presence is what skinReady tests.
    return fixedImage (Set::first, "knob_png").isValid();
}

bool SkeuomorphicSkin::hasArt (const juce::String& name)
{
    // Checks the second set, where button art lives; an empty name is never art.
    return name.isNotEmpty() && fixedImage (Set::second, name.toRawUTF8()).isValid();
}

int SkeuomorphicSkin::dialIndex (bool isModeDial, int variant) noexcept
{
    // The double modulo keeps negative variants in range: variant -1 gives ((-1 % 3) + 3) % 3 = 2,
    // so index 2 for a mode dial and 5 otherwise.
    return ((variant % 3) + 3) % 3 + (isModeDial ? 0 : 3);
}

int SkeuomorphicSkin::stepSliderIndex (int step) noexcept
{
    // Example: step 4 gives 6 + 1 = 7, and step -2 gives ((-2 % 3) + 3) % 3 = 1, also 7.
    return 6 + ((step % 3) + 3) % 3;
}

//==============================================================================
bool SkeuomorphicSkin::drawFaceplate (juce::Graphics& g, juce::Rectangle<float> bounds, const Scheme& scheme)
{
    // Flat schemes and empty bounds return false so the caller paints its own background.
    if (scheme.style == 0 || bounds.getWidth() <= 0.0f || bounds.getHeight() <= 0.0f)
        return false;
    const bool steel = scheme.style == 2;
    const auto source = steel ? fixedImage (Set::second, "faceplate_png") : fixedImage (Set::first, "faceplate_png");
    if (! source.isValid())
        return false;

    const float scale = physicalScale (g);
    const int w = skinops::physical (bounds.getWidth(), scale);
    const int h = skinops::physical (bounds.getHeight(), scale);

    // The whole faceplate is rendered once per physical size into an opaque image, with Cream and
    // Steel cached apart. The transform maps the logical bounds onto that pixel grid.
    const auto image = faceplates[steel ? 1 : 0].get (w, h, [&] {
        juce::Image out (juce::Image::RGB, w, h, false);
        juce::Graphics pg (out);
        // The window colour fills any pixels the plate art does not cover.
        pg.fillAll (scheme.colour (0));
        pg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        pg.addTransform (juce::AffineTransform::translation (-bounds.getX(), -bounds.getY())
                             .scaled ((float) w / bounds.getWidth(), (float) h / bounds.getHeight()));
        if (steel)
        {
            // Steel stretches to the exact bounds, ignoring the source aspect.
            pg.drawImage (skinops::downsize (source, w, h, true), bounds, juce::RectanglePlacement::stretchToFit);
            return out;
        }
        // Cream: uniform scale by width, 3.85 px low; the plate's top rows fill the band above it.
        const float s = bounds.getWidth() / (float) source.getWidth();
        const auto small = skinops::downsizeToWidth (source, w);
        const float drop = 3.85f;
        pg.drawImage (small, { bounds.getX(), bounds.getY() + drop, bounds.getWidth(), (float) source.getHeight() * s },
                      juce::RectanglePlacement::stretchToFit);
        // The top band is 7 source rows scaled to the downsized height, at least 1 row. For
        // example, a 1400 px tall source downsized to 600 gives 3 rows, stretched over 7*s + 3.85
        // logical units.
        const int topRows = juce::jlimit (1, small.getHeight(),
                                          juce::roundToInt (7.0 * small.getHeight() / source.getHeight()));
        pg.drawImage (small.getClippedImage ({ 0, 0, small.getWidth(), topRows }),
                      { bounds.getX(), bounds.getY(), bounds.getWidth(), 7.0f * s + drop },
                      juce::RectanglePlacement::stretchToFit);
        return out;
    });
    blit (g, image, bounds);
    return true;
}

void SkeuomorphicSkin::drawLogo (juce::Graphics& g, juce::Rectangle<float> rect, juce::Colour colour)
{
    if (rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
        return;
    const auto source = trimmedImage (Set::first, "tinplate_logo_png");
    if (! source.isValid())
        return;
    // Fits the logo's aspect into rect, limited by height when rect is relatively wider; e.g.
    // aspect 4 in a 200x20 rect gives 80x20. The logo is left-aligned and vertically centred.
    const float d = (float) source.getWidth() / (float) source.getHeight();
    const auto size = rect.getWidth() / rect.getHeight() > d
                          ? juce::Point<float> (d * rect.getHeight(), rect.getHeight())
                          : juce::Point<float> (rect.getWidth(), rect.getWidth() / d);
    const auto target = juce::Rectangle<float> (rect.getX(), rect.getCentreY() - size.y / 2, size.x, size.y);
    const int w = skinops::physical (size.x, physicalScale (g));
    // Cached by physical width and tint colour, so each colour gets its own tinted copy.
    const auto image = logoCache.get ({ w, colour.getARGB() },
                                      [&] { return skinops::tinted (skinops::downsizeToWidth (source, w), colour); });
    blit (g, image, target);
}

void SkeuomorphicSkin::drawKnobImage (juce::Graphics& g, juce::Point<float> centre, float radius, const Scheme& scheme,
                                      bool isModeDial, int variant)
{
    if (radius <= 0.0f)
        return;
    // Knobs are sized by their diameter in physical pixels; the height follows the source aspect.
    const int w = skinops::physical (2.0f * radius, physicalScale (g));
    juce::Image image;
    float aspect = 1.0f;
    if (scheme.style == 2)
    {
        const juce::String name (indexedDials[(size_t) dialIndex (isModeDial, variant)]);
        const auto source = trimmedImage (Set::second, name);
        if (! source.isValid())
            return;
        // The aspect comes from the trimmed source, so the drawn height matches the proportions of
        // the trimmed image.
        aspect = (float) source.getHeight() / (float) source.getWidth();
        image = trimmedByWidth (name, w);
    }
    else
    {
        const auto source = fixedImage (Set::first, "knob_png");
        if (! source.isValid())
            return;
        aspect = (float) source.getHeight() / (float) source.getWidth();
        image = fixedSized ("knob_png", w, juce::jmax (1, juce::roundToInt ((float) w * aspect)), true);
    }
    const float h = 2.0f * radius * aspect;
    // Centred on centre both ways, with height 2*radius*aspect.
    blit (g, image, { centre.x - radius, centre.y - h / 2, 2.0f * radius, h });
}

void SkeuomorphicSkin::drawCompactKnob (juce::Graphics& g, juce::Rectangle<float> rect)
{
    if (rect.isEmpty() || ! fixedImage (Set::first, "compact_dark_knob_png").isValid())
        return;
    // The cache entry is square, taken from the width alone, and is stretched to rect even when
    // rect is not square.
    const int t = skinops::physical (rect.getWidth(), physicalScale (g));
    blit (g, fixedSized ("compact_dark_knob_png", t, t, true), rect);
}

void SkeuomorphicSkin::drawCreamKnob (juce::Graphics& g, juce::Rectangle<float> rect)
{
    if (rect.isEmpty() || ! fixedImage (Set::first, "small_cream_knob_png").isValid())
        return;
    const int t = skinops::physical (rect.getWidth(), physicalScale (g));
    blit (g, fixedSized ("small_cream_knob_png", t, t, true), rect);
}

void SkeuomorphicSkin::drawStepRail (juce::Graphics& g, juce::Rectangle<float> rect)
{
    const auto source = fixedImage (Set::first, "metal_step_rail_png");
    if (rect.isEmpty() || ! source.isValid())
        return;
    const int h = skinops::physical (rect.getHeight(), physicalScale (g));
    // The rail is sized by height and keeps the source aspect: physical height 20 on a 400x40
    // source gives width 200. It is drawn at 0.8 opacity.
    const int w = juce::jmax (1, juce::roundToInt ((double) h * source.getWidth() / source.getHeight()));
    blit (g, fixedSized ("metal_step_rail_png", w, h, false), rect, 0.8f);
}

void SkeuomorphicSkin::drawStepThumb (juce::Graphics& g, juce::Rectangle<float> rect, const Scheme& scheme, int index)
{
    if (rect.isEmpty())
        return;
    const int w = skinops::physical (rect.getWidth(), physicalScale (g));
    if (scheme.style == 2)
    {
        // Steel thumbs come from indices 6-8 of indexedDials, with the index wrapping modulo 3.
        blit (g, trimmedByWidth (indexedDials[(size_t) stepSliderIndex (index)], w), rect);
        return;
    }
    const auto source = fixedImage (Set::first, "metal_step_thumb_png");
    if (! source.isValid())
        return;
    const int h = juce::jmax (1, juce::roundToInt ((double) w * source.getHeight() / source.getWidth()));
    blit (g, fixedSized ("metal_step_thumb_png", w, h, true), rect);
}

float SkeuomorphicSkin::stepThumbAspect (const Scheme& scheme)
{
    // Height over width of the thumb, so layout can size it before drawing; Steel measures the
    // first step-slider image.
    const auto image = scheme.style == 2 ? trimmedImage (Set::second, indexedDials[6])
                                         : fixedImage (Set::first, "metal_step_thumb_png");
    if (image.isValid())
        return (float) image.getHeight() / (float) image.getWidth();
    // Fixed ratios used when the image is absent.
    return scheme.style == 2 ? 1.0f : 110.0f / 168.0f;
}

bool SkeuomorphicSkin::drawButtonArt (juce::Graphics& g, juce::Button& button, const Scheme& scheme, bool highlighted,
                                      bool down)
{
    if (! schemeShowsButtonArt (button, scheme))
        return false;
    const auto name = buttonArtFor (button).toString();
    const auto source = fixedImage (Set::second, name.toRawUTF8());
    if (! source.isValid())
        return false;

    const auto b = button.getLocalBounds().toFloat();
    // buttonArtHeight scales the art's height as a fraction of the button height; the default of 1
    // fills it.
    const float m = b.getHeight() * (float) numberKey (button, key::buttonArtHeight, 1.0);
    // The width follows the source aspect but never exceeds the button. The height stays m, so a
    // narrow button squeezes the art.
    const float w = juce::jmin (m * (float) source.getWidth() / (float) source.getHeight(), b.getWidth());
    const auto target = juce::Rectangle<float> (w, m).withCentre (b.getCentre());
    // An empty target still returns true, so the caller draws neither a plate nor a fallback.
    if (target.isEmpty())
        return true;

    const float scale = physicalScale (g);
    const int pw = skinops::physical (w, scale), ph = skinops::physical (m, scale);
    // Keyed by name and physical size in a cache shared with plates and arrows, whose keys are
    // prefixed or named differently.
    const auto image = artCache.get ({ name, pw, ph }, [&] { return skinops::downsize (source, pw, ph, true); });

    const bool enabled = button.isEnabled();
    // Disabled art is drawn at 35% opacity with no hover or press shading.
    blit (g, image, target, enabled ? 1.0f : 0.35f);
    if (enabled)
        overlay (g, image, target, stateOverlay (highlighted, down));
    return true;
}

void SkeuomorphicSkin::drawArt (juce::Graphics& g, juce::Rectangle<float> rect, const juce::String& name)
{
    if (rect.isEmpty() || name.isEmpty())
        return;
    blit (g, trimmedByWidth (name, skinops::physical (rect.getWidth(), physicalScale (g))), rect);
}

void SkeuomorphicSkin::drawPlate (juce::Graphics& g, juce::Rectangle<float> bounds, const Scheme& scheme,
                                  bool highlighted, bool down, bool enabled, bool pressed)
{
    if (scheme.style == 0 || bounds.isEmpty())
        return;
    const bool steel = scheme.style == 2;
    // Only Steel has a pressed image. It shows while the mouse is down or the buttonPressed key is
    // set, and never when the button is disabled.
    const bool pressedImage = steel && enabled && (down || pressed);
    const juce::String name = ! steel ? "button_flip_png"
                                      : (pressedImage ? "metallic_button_plate_pressed_png"
                                                      : "metallic_button_plate_normal_png");
    // Steel plates come trimmed from the second set; Cream uses the cropped centre of the first
    // set's flip image.
    const auto source = steel ? trimmedImage (Set::second, name) : creamPlateSource();
    if (! source.isValid())
        return;

    const float scale = physicalScale (g);
    const int w = skinops::physical (bounds.getWidth(), scale), h = skinops::physical (bounds.getHeight(), scale);
    // The three-slice keeps the end caps at their cap ratio while the middle stretches. The
    // "plate:" prefix keeps these entries apart from art of the same name.
    const auto image = artCache.get ({ "plate:" + name, w, h }, [&] {
        return skinops::threeSlice (source, w, h, steel ? steelCapRatio : creamCapRatio);
    });

    blit (g, image, bounds, enabled ? 1.0f : 0.45f);
    if (! enabled)
        return;
    // The pressed image already looks pressed, so it gets only hover shading; other plates get the
    // full press or hover overlay.
    if (pressedImage)
        overlay (g, image, bounds, highlighted ? 0.07f : 0.0f);
    else
        overlay (g, image, bounds, stateOverlay (highlighted, down));
}

void SkeuomorphicSkin::drawArrow (juce::Graphics& g, juce::Rectangle<float> rect, bool right, bool highlighted,
                                  bool down, bool enabled)
{
    if (rect.isEmpty())
        return;
    const auto source = arrowSource (right);
    if (! source.isValid())
        return;
    const float scale = physicalScale (g);
    const int w = skinops::physical (rect.getWidth(), scale), h = skinops::physical (rect.getHeight(), scale);
    const auto image = artCache.get ({ right ? "arrow_right_png" : "arrow_left_png", w, h },
                                     [&] { return skinops::downsize (source, w, h, true); });
    // Only arrows ask blit for high-quality resampling.
    blit (g, image, rect, enabled ? 1.0f : 0.45f, true);
    if (enabled)
        overlay (g, image, rect, stateOverlay (highlighted, down));
}

void SkeuomorphicSkin::drawGlowDot (juce::Graphics& g, juce::Point<float> centre, float radius, float angle,
                                    juce::Colour colour)
{
    // The dot sits halfway along the radius at the given angle.
    const auto dot = polar (centre, radius * 0.5f, angle);
    // The unit s grows with the radius but is at least 1.5: radius 20 gives s = 2, a glow 10.4
    // wide and a core 4 wide.
    const float s = juce::jmax (1.5f, 0.1f * radius);

    // A radial gradient fades from 0.8 alpha at the dot to clear at 2.6*s, matching the radius of
    // the filled circle.
    juce::ColourGradient glow (colour.withAlpha (0.8f), dot, colour.withAlpha (0.0f), dot.translated (2.6f * s, 0),
                               true);
    g.setGradientFill (glow);
    g.fillEllipse (juce::Rectangle<float> (5.2f * s, 5.2f * s).withCentre (dot));

    // The core runs from white at the centre, through a fixed stop at 0.55, to the given colour at
    // radius s.
    juce::ColourGradient core (juce::Colours::white, dot, colour, dot.translated (s, 0), true);
    core.addColour (0.55, juce::Colour (0xFFFFE6A0));
    g.setGradientFill (core);
    g.fillEllipse (juce::Rectangle<float> (2.0f * s, 2.0f * s).withCentre (dot));
}

//==============================================================================
std::vector<SkeuomorphicSkin::CachedImage> SkeuomorphicSkin::cached (Cache which) const
{
    // Lists the names and pixel sizes each cache holds, for inspection; nothing is rendered.
    std::vector<CachedImage> out;
    switch (which)
    {
        case Cache::faceplateCream:
        case Cache::faceplateSteel:
            // Index 0 holds Cream faceplates and index 1 Steel, matching drawFaceplate.
            for (const auto& e : faceplates[which == Cache::faceplateSteel ? 1 : 0].contents())
                out.push_back ({ "faceplate_png", e.image.getWidth(), e.image.getHeight() });
            break;
        case Cache::fixed:
            for (const auto& [name, cache] : fixedCaches)
                for (const auto& [key, image] : cache.contents())
                    out.push_back ({ name, image.getWidth(), image.getHeight() });
            break;
        case Cache::dials:
            for (const auto& [key, image] : dialCache.contents())
                out.push_back ({ key.first, image.getWidth(), image.getHeight() });
            break;
        case Cache::art:
            for (const auto& [key, image] : artCache.contents())
                out.push_back ({ std::get<0> (key), image.getWidth(), image.getHeight() });
            break;
        case Cache::logo:
            for (const auto& [key, image] : logoCache.contents())
                out.push_back ({ "tinplate_logo_png", image.getWidth(), image.getHeight() });
            break;
    }
    return out;
}

int SkeuomorphicSkin::faceplateRenders (int style) const noexcept
{
    // Reports the render count of the faceplate cache for style 2 or 1; any other style returns 0.
    return style == 2 ? faceplates[1].renderCount() : (style == 1 ? faceplates[0].renderCount() : 0);
}

} // namespace FR
} // namespace tinplate
