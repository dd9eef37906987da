/*
 * Tests the image helpers that trim, downsize and three-slice skin images, and the
 * SkeuomorphicSkin that draws faceplates, dials, plates, arrows, logos and button art from those
 * images into per-size caches. The helpers in the anonymous namespace draw onto a Canvas at a
 * chosen pixel scale, then read back the summed alpha and brightness, or the sizes and counts held
 * in the skin's caches. Most tests build their own Skin so that cache counts start empty. Tests
 * that go through the editor or a look-and-feel use Skin::acquire instead.
 */
#include <gtest/gtest.h>

#include "editor/FerrulePluginEditor.h"
#include "editor/look/ArtKeys.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/look/SkeuomorphicSkin.h"
#include "editor/look/SkinImageOps.h"

using namespace tinplate;
using Skin = FR::SkeuomorphicSkin;
using Cache = Skin::Cache;

namespace
{
/** A canvas to draw into at a given physical pixel scale (logical size width × height). */
struct Canvas
{
    // The image is allocated at the physical size, rounded, so a 200 × 160 canvas at scale 2 is
    // 400 × 320 pixels. Callers still pass logical coordinates.
    Canvas (int width, int height, float scale = 1.0f)
        : image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true),
          g (image)
    {
        // The skin reads the physical scale through this transform.
        // PixelScaleTwoCachesTwiceTheLogicalSize relies on it to get caches twice the logical
        // size.
        g.addTransform (juce::AffineTransform::scale (scale));
    }

    /** Sum of alpha over the canvas: zero when nothing was drawn. */
    double coverage() const
    {
        // Adds each pixel's alpha in [0, 1]. A fully opaque 58 × 26 canvas gives 1508, so tests
        // can compare against fractions of the area.
        double sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    }

    // Each pixel's brightness is weighted by its alpha, so transparent pixels add nothing. Darker
    // or fainter drawing gives a smaller sum.
    double brightness() const
    {
        double sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                sum += image.getPixelAt (x, y).getPerceivedBrightness() * image.getPixelAt (x, y).getFloatAlpha();
        return sum;
    }

    // Must stay declared before g: members are initialised in declaration order, and g binds to
    // image in the constructor's initialiser list.
    juce::Image image;
    juce::Graphics g;
};

// Keeps the skin's own order of entries. FaceplateKeepsTheTwoMostRecentSizes shows that order runs
// from least to most recently used.
std::vector<juce::Point<int>> sizesIn (const Skin& skin, Cache which)
{
    std::vector<juce::Point<int>> sizes;
    for (const auto& e : skin.cached (which))
        sizes.push_back ({ e.width, e.height });
    return sizes;
}

// Totals the entries of the six caches listed here. Tests use it to show that a repaint or an
// empty target adds nothing.
size_t entriesIn (const Skin& skin)
{
    size_t n = 0;
    for (auto c : { Cache::faceplateCream, Cache::faceplateSteel, Cache::fixed, Cache::dials, Cache::art, Cache::logo })
        n += skin.cached (c).size();
    return n;
}

// The image starts cleared and is then filled with one colour, so an opaque colour leaves no
// transparent pixel for trimming to remove.
juce::Image filled (int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}
} // namespace

//==============================================================================
TEST (SkinImageOps, TrimKeepsPixelsFromAlphaNine)
{
    // Only the width and height of expected are checked. Its position shows where the block lies.
    struct Case
    {
        juce::uint8 alpha;
        juce::Rectangle<int> expected;
    };
    // A 40 × 30 image, transparent but for a block at (5, 7, 10, 4) of the given alpha and one faint
    // pixel (alpha 8) far outside it, which trimming must ignore.
    for (const auto& c : { Case { 9, { 5, 7, 10, 4 } }, Case { 255, { 5, 7, 10, 4 } }, Case { 8, { 0, 0, 40, 30 } } })
    {
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        for (int y = 7; y < 11; ++y)
            for (int x = 5; x < 15; ++x)
                image.setPixelAt (x, y, juce::Colour::fromRGBA (255, 0, 0, c.alpha));
        // Alpha 8 is one below the threshold, so this pixel must never widen the trim. In the
        // alpha-8 case no pixel reaches 9 and the whole 40 × 30 image is kept.
        image.setPixelAt (35, 25, juce::Colour::fromRGBA (0, 0, 255, 8));

        const auto trimmed = FR::skinops::trimToAlpha (image);
        EXPECT_EQ (trimmed.getBounds().getWidth(), c.expected.getWidth()) << "alpha " << (int) c.alpha;
        EXPECT_EQ (trimmed.getBounds().getHeight(), c.expected.getHeight()) << "alpha " << (int) c.alpha;
        // The origin check applies only when the block survived. In the alpha-8 case pixel (0, 0)
        // is still the transparent corner.
        if (c.alpha >= 9)
        {
            EXPECT_EQ (trimmed.getPixelAt (0, 0).getAlpha(), c.alpha); // the block's corner is the new origin
        }
    }
    // With no transparent border the image comes back at its full width of 12.
    EXPECT_EQ (FR::skinops::trimToAlpha (filled (12, 8, juce::Colours::green)).getWidth(), 12);
    // An invalid image in gives an invalid image out, not a crash.
    EXPECT_FALSE (FR::skinops::trimToAlpha ({}).isValid());
}

TEST (SkinImageOps, DownsizingKeepsAspectAndReachesExactSize)
{
    const auto wide = filled (1000, 250, juce::Colours::white);
    struct Case
    {
        int target;
        bool byWidth;
        int w, h;
    };
    // Height follows the width's ratio, rounded: 250 × 333 / 1000 = 83.25 gives 83, and 250 × 3 /
    // 1000 = 0.75 gives 1. By height, 50 gives a width of 200. A target of 0 still yields 1 × 1.
    for (const auto& c : { Case { 100, true, 100, 25 }, Case { 333, true, 333, 83 }, Case { 3, true, 3, 1 },
                           Case { 50, false, 200, 50 }, Case { 0, true, 1, 1 } })
    {
        const auto out = c.byWidth ? FR::skinops::downsizeToWidth (wide, c.target)
                                   : FR::skinops::downsizeToHeight (wide, c.target);
        EXPECT_EQ (out.getWidth(), c.w) << c.target;
        EXPECT_EQ (out.getHeight(), c.h) << c.target;
    }
    // Halving averages fine detail instead of skipping it: one-pixel stripes become an even grey.
    juce::Image stripes (juce::Image::RGB, 512, 512, true);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; x += 2)
            stripes.setPixelAt (x, y, juce::Colours::white);
    // Going from 512 to 16 columns, each output pixel covers alternating white and black columns.
    // An average lands near 128, where skipping would give 0 or 255.
    const auto small = FR::skinops::downsizeToWidth (stripes, 16);
    for (int x = 0; x < 16; ++x)
        EXPECT_NEAR (small.getPixelAt (x, 8).getRed(), 128, 12) << x;
    EXPECT_FALSE (FR::skinops::downsizeToWidth ({}, 10).isValid());
}

TEST (SkinImageOps, ThreeSliceColumns)
{
    struct Case
    {
        int m, W, H;
        double ratio;
        int c, u;
    };
    // Worked numbers: 22 × 0.3369 = 7.41 rounds to 7. With m = 3, (3 − 1) / 2 = 1. The expected
    // target caps of 7 and 0 for widths 15 and 1 equal half the target width rounded down.
    for (const auto& t : { Case { 60, 200, 24, 0.49846154, 12, 12 }, // c = round(24 × 0.498) = 12
                           Case { 60, 15, 24, 0.49846154, 12, 7 },   // a narrow target squeezes the caps
                           Case { 9, 200, 40, 0.49846154, 4, 4 },    // c limited by (m − 1) / 2
                           Case { 80, 100, 22, 0.33690658, 7, 7 }, Case { 3, 1, 22, 0.33690658, 1, 0 } })
    {
        const auto s = FR::skinops::sliceColumns (t.m, t.W, t.H, t.ratio);
        EXPECT_EQ (s.sourceCap, t.c) << t.m << " " << t.W << " " << t.H;
        EXPECT_EQ (s.targetCap, t.u) << t.m << " " << t.W << " " << t.H;
    }
}

TEST (SkinImageOps, ThreeSliceCopiesCapsAndStretchesTheMiddle)
{
    // Source 40 × 10: red left cap, blue right cap (5 columns each), green middle.
    juce::Image source (juce::Image::ARGB, 40, 10, true);
    {
        juce::Graphics g (source);
        g.setColour (juce::Colours::red);
        g.fillRect (0, 0, 5, 10);
        g.setColour (juce::Colours::lime);
        g.fillRect (5, 0, 30, 10);
        g.setColour (juce::Colours::blue);
        g.fillRect (35, 0, 5, 10);
    }
    // With height 10 and ratio 0.5, the cap is round(10 × 0.5) = 5 columns. That matches the
    // 5-column red and blue blocks, so each cap is copied whole and only the lime middle is
    // stretched to 190 columns.
    const auto out = FR::skinops::threeSlice (source, 200, 10, 0.5);
    ASSERT_EQ (out.getWidth(), 200);
    ASSERT_EQ (out.getHeight(), 10);
    EXPECT_EQ (out.getPixelAt (1, 5).getRed(), 255);
    EXPECT_EQ (out.getPixelAt (198, 5).getBlue(), 255);
    for (int x : { 10, 100, 189 })
        EXPECT_EQ (out.getPixelAt (x, 5).getGreen(), 255) << x; // a stretched whole image would be red or blue here
    // A zero target width gives an invalid image.
    EXPECT_FALSE (FR::skinops::threeSlice (source, 0, 10, 0.5).isValid());
}

//==============================================================================
TEST (SkeuomorphicSkin, OneSharedInstanceWhileHeld)
{
    // acquire hands out the one live instance while any shared_ptr to it exists.
    auto a = Skin::acquire();
    auto b = Skin::acquire();
    EXPECT_EQ (a.get(), b.get());
    // A weak_ptr tracks the instance without owning it. Its expiry after both resets shows that
    // nothing else keeps the skin alive.
    std::weak_ptr<Skin> weak = a;
    a.reset();
    b.reset();
    EXPECT_TRUE (weak.expired()); // the last holder let it go
    // Once the previous instance has gone, a new one is built on demand.
    EXPECT_NE (Skin::acquire(), nullptr);
}

TEST (SkeuomorphicSkin, BuildCarriesEveryImageOfBothSets)
{
    // The default constructor loads both resource sets.
    Skin skin;
    EXPECT_TRUE (skin.hasImages());
    for (const auto* name : { "clear_png",
                              "flip_png",
                              "shape_png",
                              "random_png",
                              "random_png2",
                              "sync_png",
                              "free_png",
                              "shift_left_png",
                              "shift_right_png",
                              "target_previous_png",
                              "target_next_png",
                              "minus_png",
                              "plus_png",
                              "modulator_on_red_lit_png",
                              "modulator_on_red_unlit_png",
                              "modulator_on_cream_lit_png",
                              "modulator_on_cream_unlit_png",
                              "mode_previous_png",
                              "mode_next_png",
                              "preset_previous_png",
                              "preset_next_png",
                              "save_png",
                              "edit_png",
                              "settings_png",
                              "vol_png",
                              "clip_png",
                              "depth_png",
                              "smoothing_png",
                              "faceplate_png",
                              "metallic_button_plate_normal_png",
                              "metallic_button_plate_pressed_png" })
        EXPECT_TRUE (skin.hasArt (name)) << name;
    // The indexed dial names count as art too.
    for (const auto* name : Skin::indexedDials)
        EXPECT_TRUE (skin.hasArt (name)) << name;
    EXPECT_FALSE (skin.hasArt ("knob_png")); // first-set images are not art
    EXPECT_FALSE (skin.hasArt ("no_such_png"));
}

TEST (SkeuomorphicSkin, FaceplateKeepsTheTwoMostRecentSizes)
{
    Skin skin;
    // Each draw uses a fresh canvas, so only the skin's caches carry state from call to call.
    const auto draw = [&] (int w, int h) {
        Canvas c (w, h);
        EXPECT_TRUE (skin.drawFaceplate (c.g, { 0, 0, (float) w, (float) h }, FR::kSteelScheme));
    };
    for (int i = 0; i < 4; ++i)
    {
        draw (360, 286);
        draw (500, 397);
    }
    // Eight draws over two sizes render each size once. The argument 2 counts the Steel faceplate
    // here, as the Cream test further down uses 1.
    EXPECT_EQ (skin.faceplateRenders (2), 2); // resizing back and forth renders each size once

    // The eviction check goes like this. After the loop, 500 × 397 was drawn last, so 360 × 286 is
    // the least recently used. Adding 600 × 477 pushes 360 × 286 out, which is why drawing it
    // again renders a fourth time while 500 × 397 is still a hit.
    draw (600, 477); // a third size drops the least recently used (360 × 286)
    EXPECT_EQ (skin.faceplateRenders (2), 3);
    EXPECT_EQ (sizesIn (skin, Cache::faceplateSteel), (std::vector<juce::Point<int>> { { 500, 397 }, { 600, 477 } }));
    draw (500, 397);
    EXPECT_EQ (skin.faceplateRenders (2), 3);
    draw (360, 286);
    EXPECT_EQ (skin.faceplateRenders (2), 4);

    // Lists are per style: Cream starts its own.
    EXPECT_TRUE (sizesIn (skin, Cache::faceplateCream).empty());
}

TEST (SkeuomorphicSkin, CreamFaceplateSitsLowWithItsTopBand)
{
    Skin skin;
    Canvas c (720, 600);
    ASSERT_TRUE (skin.drawFaceplate (c.g, { 0, 0, 720, 600 }, FR::kCreamScheme));
    // The scheme's first colour is what the canvas shows where the plate does not reach.
    const auto background = FR::kCreamScheme.colour (0);
    // Scaled by width the plate is 568 px high and drawn 3.85 px low: below 572 lies the background...
    EXPECT_EQ (c.image.getPixelAt (360, 590), background);
    EXPECT_NE (c.image.getPixelAt (360, 560), background);
    // ...while the band above the plate is filled from its top rows.
    for (int x : { 40, 360, 700 })
        EXPECT_NE (c.image.getPixelAt (x, 1), background) << x;
}

TEST (SkeuomorphicSkin, EmptyTargetsDrawAndCacheNothing)
{
    // Each call below gets a zero width or height, or a knob argument of zero or below. None of
    // them may draw a pixel or create a cache entry.
    Skin skin;
    Canvas c (100, 100);
    juce::TextButton button ("Flip");
    button.getProperties().set (FR::key::buttonArt, "flip_png");
    // A zero-width button takes drawButtonArt down the same empty path.
    button.setBounds (0, 0, 0, 22);

    EXPECT_FALSE (skin.drawFaceplate (c.g, { 0, 0, 0, 80 }, FR::kSteelScheme));
    EXPECT_FALSE (skin.drawFaceplate (c.g, { 0, 0, 80, 0 }, FR::kCreamScheme));
    skin.drawKnobImage (c.g, { 50, 50 }, 0.0f, FR::kSteelScheme, true, 0);
    skin.drawKnobImage (c.g, { 50, 50 }, -3.0f, FR::kCreamScheme, true, 0);
    skin.drawCompactKnob (c.g, { 10, 10, 0, 30 });
    skin.drawCreamKnob (c.g, { 10, 10, 30, 0 });
    skin.drawStepRail (c.g, { 10, 10, 8, 0 });
    skin.drawStepThumb (c.g, { 10, 10, 0, 8 }, FR::kSteelScheme, 1);
    skin.drawArt (c.g, { 10, 10, 0, 0 }, "vol_png");
    skin.drawPlate (c.g, { 0, 0, 0, 22 }, FR::kSteelScheme, false, false, true, false);
    skin.drawArrow (c.g, { 0, 0, 24, 0 }, true, false, false, true);
    skin.drawLogo (c.g, { 0, 0, 0, 21 }, juce::Colours::red);
    skin.drawButtonArt (c.g, button, FR::kSteelScheme, false, false);

    EXPECT_EQ (entriesIn (skin), 0u);
    EXPECT_EQ (c.coverage(), 0.0);
}

TEST (SkeuomorphicSkin, PixelScaleTwoCachesTwiceTheLogicalSize)
{
    Skin skin;
    // At scale 2: the faceplate's 100 × 80 becomes 200 × 160, the compact knob's 36 becomes 72,
    // the plate's 62 × 24 becomes 124 × 48, and a knob argument of 20 caches an 80-pixel dial.
    Canvas c (200, 160, 2.0f);
    skin.drawKnobImage (c.g, { 50, 50 }, 20.0f, FR::kSteelScheme, true, 0);
    skin.drawFaceplate (c.g, { 0, 0, 100, 80 }, FR::kSteelScheme);
    skin.drawCompactKnob (c.g, { 0, 0, 36, 36 });
    skin.drawPlate (c.g, { 0, 0, 62, 24 }, FR::kCreamScheme, false, false, true, false);

    ASSERT_EQ (skin.cached (Cache::dials).size(), 1u);
    EXPECT_EQ (skin.cached (Cache::dials)[0].width, 80);
    EXPECT_EQ (sizesIn (skin, Cache::faceplateSteel), (std::vector<juce::Point<int>> { { 200, 160 } }));
    EXPECT_EQ (sizesIn (skin, Cache::fixed), (std::vector<juce::Point<int>> { { 72, 72 } }));
    EXPECT_EQ (sizesIn (skin, Cache::art), (std::vector<juce::Point<int>> { { 124, 48 } }));
    EXPECT_GT (c.coverage(), 0.0);
}

TEST (SkeuomorphicSkin, IndexedDialVariants)
{
    struct Case
    {
        bool modeDial;
        int variant, index;
    };
    // Expected indices for each mode flag and variant: mode dials give 0, 1, 2 for variants 0, 4,
    // −1; the others give 5, 3, 4 for −1, 3, −5. Step sliders give 6, 7, 8 for 0, 4, −1.
    for (const auto& c : { Case { true, 0, 0 }, Case { true, 4, 1 }, Case { true, -1, 2 }, Case { false, -1, 5 },
                           Case { false, 3, 3 }, Case { false, -5, 4 } })
        EXPECT_EQ (Skin::dialIndex (c.modeDial, c.variant), c.index) << c.modeDial << " " << c.variant;
    for (const auto& [step, index] : { std::pair { 0, 6 }, std::pair { 4, 7 }, std::pair { -1, 8 } })
        EXPECT_EQ (Skin::stepSliderIndex (step), index) << step;

    // What gets drawn: Steel variant −1 takes the third image of each set; Cream its one knob.
    Skin skin;
    Canvas c (100, 100);
    skin.drawKnobImage (c.g, { 50, 50 }, 30.0f, FR::kSteelScheme, true, -1);
    skin.drawKnobImage (c.g, { 50, 50 }, 31.0f, FR::kSteelScheme, false, -1);
    skin.drawStepThumb (c.g, { 0, 0, 30, 30 }, FR::kSteelScheme, 5);
    std::vector<juce::String> names;
    for (const auto& e : skin.cached (Cache::dials))
        names.push_back (e.source);
    // Sorted so the check does not depend on the cache's order of entries.
    std::sort (names.begin(), names.end());
    EXPECT_EQ (names, (std::vector<juce::String> { "big_dial_copper_3_png", "big_dial_gold_3_png",
                                                   "step_slider_square_v3_png" }));
    // The Cream scheme ignores the variant of 2 and caches its single knob image in the fixed
    // cache.
    skin.drawKnobImage (c.g, { 50, 50 }, 30.0f, FR::kCreamScheme, true, 2);
    ASSERT_EQ (skin.cached (Cache::fixed).size(), 1u);
    EXPECT_EQ (skin.cached (Cache::fixed)[0].source, "knob_png");
}

TEST (SkeuomorphicSkin, RepaintAtAnUnchangedSizeHitsTheCaches)
{
    Skin skin;
    Canvas c (300, 300);
    // The same targets twice in a row. The second pass must find every image already cached.
    const auto paintAll = [&] {
        skin.drawFaceplate (c.g, { 0, 0, 300, 240 }, FR::kCreamScheme);
        skin.drawKnobImage (c.g, { 50, 50 }, 30.0f, FR::kSteelScheme, false, 1);
        skin.drawKnobImage (c.g, { 50, 50 }, 30.0f, FR::kCreamScheme, false, 1);
        skin.drawArt (c.g, { 0, 0, 40, 40 }, "vol_png");
        skin.drawPlate (c.g, { 0, 0, 56, 22 }, FR::kSteelScheme, true, false, true, false);
        skin.drawArrow (c.g, { 0, 0, 24, 24 }, false, false, false, true);
        skin.drawLogo (c.g, { 0, 0, 200, 21 }, juce::Colours::white);
        skin.drawStepRail (c.g, { 0, 0, 8, 80 });
    };
    paintAll();
    const auto before = entriesIn (skin);
    paintAll();
    EXPECT_EQ (entriesIn (skin), before);
    // Only one Cream faceplate render happened across both passes.
    EXPECT_EQ (skin.faceplateRenders (1), 1);
}

TEST (SkeuomorphicSkin, FullCachesEmptyBeforeGrowing)
{
    Skin skin;
    Canvas c (100, 100);
    // 36 different sizes of clip_png fill the dials cache exactly.
    for (int w = 10; w < 10 + 36; ++w)
        skin.drawArt (c.g, { 0, 0, (float) w, (float) w }, "clip_png");
    EXPECT_EQ (skin.cached (Cache::dials).size(), 36u);
    // One size more does not evict a single entry. It clears the cache, which then holds only the
    // new size.
    skin.drawArt (c.g, { 0, 0, 99, 99 }, "clip_png");
    EXPECT_EQ (skin.cached (Cache::dials).size(), 1u);

    for (int w = 10; w < 10 + 12; ++w)
        skin.drawCompactKnob (c.g, { 0, 0, (float) w, (float) w });
    EXPECT_EQ (skin.cached (Cache::fixed).size(), 12u);
    skin.drawCompactKnob (c.g, { 0, 0, 60, 60 });
    EXPECT_EQ (skin.cached (Cache::fixed).size(), 1u);

    for (int w = 10; w < 10 + 5; ++w)
        skin.drawLogo (c.g, { 0, 0, (float) w * 10, 40 }, juce::Colours::red);
    EXPECT_EQ (skin.cached (Cache::logo).size(), 1u); // four fit; the fifth empties the cache first
}

TEST (SkeuomorphicSkin, LogoIsOneColourLeftAlignedAndCentred)
{
    Skin skin;
    Canvas c (700, 60);
    // Alpha 0.75 × 255 = 191.25, which is why no pixel may pass 192.
    const auto tint = juce::Colour (0xFFECD4BE).withAlpha (0.75f);
    skin.drawLogo (c.g, { 20, 0, 680, 60 }, tint);
    int left = 700, top = 60, bottom = -1, right = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 700; ++x)
        {
            const auto p = c.image.getPixelAt (x, y);
            if (p.getAlpha() == 0)
                continue;
            EXPECT_LE (p.getAlpha(), 192);
            if (p.getAlpha() > 150)
            {
                // getPixelAt returns the unpremultiplied colour, so dense pixels must read the
                // tint's own red of 0xEC.
                EXPECT_NEAR (p.getRed(), 0xEC, 3); // unpremultiplied: the tint colour itself
            }
            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    ASSERT_GE (right, 0);
    // The rectangle starts at x = 20, so a left-aligned logo begins by column 21.
    EXPECT_LE (left, 21);
    EXPECT_LT (right, 690); // fitted by height, so it ends short of the wide rectangle's right edge
    // Rows run from 0 to 59, so a vertically centred logo has top + bottom near 59.
    EXPECT_LE (std::abs ((top + bottom) - 59), 2);
}

TEST (SkeuomorphicSkin, ButtonArtStatesDarkenAndDisabledFades)
{
    Skin skin;
    juce::TextButton button ("Flip");
    button.setBounds (0, 0, 58, 26);
    button.getProperties().set (FR::key::buttonArt, "flip_png");

    // Each state draws on a new canvas and returns the brightness and coverage of that canvas.
    const auto render = [&] (bool highlighted, bool down, bool enabled) {
        button.setEnabled (enabled);
        Canvas c (58, 26);
        EXPECT_TRUE (skin.drawButtonArt (c.g, button, FR::kSteelScheme, highlighted, down));
        return std::pair { c.brightness(), c.coverage() };
    };
    const auto normal = render (false, false, true);
    const auto hover = render (true, false, true);
    const auto down = render (false, true, true);
    const auto disabled = render (false, false, false);
    EXPECT_LT (hover.first, normal.first);
    EXPECT_LT (down.first, hover.first);
    // A disabled button keeps the same shape at 35 % of the coverage, within 3 % of the normal
    // coverage.
    EXPECT_NEAR (disabled.second, normal.second * 0.35, normal.second * 0.03);

    // Only Steel draws art, and only for a name the second set carries.
    Canvas c (58, 26);
    EXPECT_FALSE (skin.drawButtonArt (c.g, button, FR::kCreamScheme, false, false));
    button.getProperties().set (FR::key::buttonArt, "no_such_png");
    // An unknown art name draws nothing and returns false, so the canvas stays empty.
    EXPECT_FALSE (skin.drawButtonArt (c.g, button, FR::kSteelScheme, false, false));
    EXPECT_EQ (c.coverage(), 0.0);
}

TEST (SkeuomorphicSkin, RateStepperButtonsShowTheirArtInBothSkinnedSchemes)
{
    auto skin = Skin::acquire();
    FerruleAudioProcessor processor (juce::File {});
    // Paints the button through its component, whatever look-and-feel the editor gave it, for
    // comparison with a direct drawButtonArt.
    const auto paintedButton = [] (juce::Button& button) {
        Canvas c (button.getWidth(), button.getHeight());
        button.paintEntireComponent (c.g, true);
        return c.image;
    };
    const auto sameImage = [] (const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return a.getBounds() == b.getBounds();
    };

    // Each theme builds a new editor from the processor, with the theme set first.
    for (const int theme : { 2, 3, 1 })
    {
        processor.setTheme (theme);
        FerrulePluginEditor editor (processor);
        const auto& scheme = FR::schemeForIndex (theme);
        auto& stepper = editor.getPanel().modulatorSection().rateControl();
        std::vector<juce::Image> painted;
        for (const int direction : { -1, 1 })
        {
            auto& button = stepper.stepButton (direction);
            ASSERT_GT (button.getWidth(), 0);
            painted.push_back (paintedButton (button));
            Canvas art (button.getWidth(), button.getHeight());
            const bool drawn = skin->drawButtonArt (art.g, button, scheme, false, false);
            // drawButtonArt succeeds exactly when the scheme reports itself skinned. Only then
            // does the painted button have to match the art pixel for pixel.
            EXPECT_EQ (drawn, scheme.isSkinned()) << scheme.name;
            if (drawn)
            {
                EXPECT_TRUE (sameImage (painted.back(), art.image))
                    << scheme.name << " paints the art and nothing else";
            }
        }
        // The down and up steppers must paint differently in every theme.
        EXPECT_FALSE (sameImage (painted[0], painted[1])) << scheme.name << ": the two buttons tell themselves apart";
    }
}

TEST (SkeuomorphicSkin, MissingArtNameFallsBackToPlateAndText)
{
    auto skin = Skin::acquire();
    PluginLookAndFeel lf;
    lf.setScheme (FR::kSteelScheme);
    FR::applyScheme (lf, FR::kSteelScheme);
    juce::TextButton button ("Shape");
    button.setLookAndFeel (&lf);
    button.setBounds (0, 0, 58, 26);
    button.getProperties().set (FR::key::buttonArt, "no_such_png");

    Canvas plateOnly (58, 26);
    lf.drawButtonBackground (plateOnly.g, button, {}, false, false);
    // The plate covers more than half the 1508-pixel area even though the art name is unknown.
    EXPECT_GT (plateOnly.coverage(), 0.5 * 58 * 26); // the metal plate stands in for the art

    Canvas withText (58, 26);
    lf.drawButtonBackground (withText.g, button, {}, false, false);
    lf.drawButtonText (withText.g, button, false, false);
    // The text must lower the summed brightness by more than 5.
    EXPECT_LT (withText.brightness(), plateOnly.brightness() - 5.0); // dark ink printed on the plate
    // Detaches the look-and-feel from the button before the test's locals are destroyed.
    button.setLookAndFeel (nullptr);
}

TEST (SkeuomorphicSkin, BuildWithoutImagesDrawsNothing)
{
    // Empty resource sets give a skin with no images at all.
    Skin skin (FR::SkinResourceSets {});
    EXPECT_FALSE (skin.hasImages());
    EXPECT_FALSE (skin.hasArt ("vol_png"));
    juce::TextButton button ("Flip");
    button.setBounds (0, 0, 58, 26);
    button.getProperties().set (FR::key::buttonArt, "flip_png");

    Canvas c (200, 200);
    // Both schemes go through the same calls, and none may draw or cache anything.
    for (const auto* scheme : { &FR::kCreamScheme, &FR::kSteelScheme })
    {
        EXPECT_FALSE (skin.drawFaceplate (c.g, { 0, 0, 200, 160 }, *scheme));
        skin.drawKnobImage (c.g, { 50, 50 }, 30.0f, *scheme, true, 0);
        skin.drawStepThumb (c.g, { 0, 0, 30, 20 }, *scheme, 0);
        skin.drawPlate (c.g, { 0, 0, 56, 22 }, *scheme, true, true, true, true);
        EXPECT_FALSE (skin.drawButtonArt (c.g, button, *scheme, false, false));
    }
    skin.drawLogo (c.g, { 0, 0, 200, 21 }, juce::Colours::white);
    skin.drawCompactKnob (c.g, { 0, 0, 36, 36 });
    skin.drawCreamKnob (c.g, { 0, 0, 36, 36 });
    skin.drawStepRail (c.g, { 0, 0, 8, 80 });
    skin.drawArt (c.g, { 0, 0, 40, 40 }, "vol_png");
    skin.drawArrow (c.g, { 0, 0, 24, 24 }, true, false, false, true);
    EXPECT_EQ (c.coverage(), 0.0);
    EXPECT_EQ (entriesIn (skin), 0u);
    // stepThumbAspect still returns a positive ratio without images.
    EXPECT_GT (skin.stepThumbAspect (FR::kSteelScheme), 0.0f); // layout still gets a usable proportion
}
