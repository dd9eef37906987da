// The skinned schemes: the editor in Cream and Steel beside a flat scheme at 100 % and 200 %, the phone
// layouts, and every skin image drawn at the size the panel uses, in each of its states.
#include "editor/look/ArtKeys.h"
#include "editor/look/SkeuomorphicSkin.h"

#include "GallerySupport.h"

#include <cmath>

namespace tinplate::gallery
{
namespace
{
/** Images side by side on a neutral ground. */
juce::Image besideEachOther (const std::vector<juce::Image>& images)
{
    // Width starts at an 8-pixel margin and adds each image plus 8; height is the tallest image
    // plus 16. Images of 100×50 and 80×60 give 204×76; an empty list gives 8×0.
    int w = 8, h = 0;
    for (const auto& i : images)
    {
        w += i.getWidth() + 8;
        h = juce::jmax (h, i.getHeight() + 16);
    }
    juce::Image out (juce::Image::RGB, w, h, true);
    juce::Graphics g (out);
    g.fillAll (juce::Colour (0xFF2A2A2A));
    int x = 8;
    for (const auto& i : images)
    {
        g.drawImageAt (i, x, 8);
        x += i.getWidth() + 8;
    }
    return out;
}

int renderSkinnedEditors (const juce::File& dir)
{
    int written = 0;
    setScreenKind (ScreenKind::desktop);
    // The first pass uses the design size; the second doubles the editor's size while still
    // painting at pixel scale 1.
    for (auto [size, stem] : { std::pair { 1.0f, "100" }, std::pair { 2.0f, "200" } })
    {
        std::vector<juce::Image> row;
        // Scheme 1 is painted only for the comparison row and never saved alone; cream and steel
        // are saved at both sizes.
        for (int scheme : { 1, 2, 3 })
        {
            auto image = editorSnapshot (scheme, size);
            if (scheme != 1)
                written += writePng (image, dir.getChildFile (juce::String ("skin-") + kSchemeFiles[scheme] + "-" + stem
                                                              + ".png"));
            row.push_back (image);
        }
        // The comparison row is saved only in the first pass, so the 200 % pictures exist only as
        // single files.
        if (size == 1.0f)
            written += writePng (besideEachOther (row), dir.getChildFile ("skin-beside-flat-100.png"));
    }
    // Each phone class gets one row of light, cream and steel editors, bringing this function's
    // total to at most seven images.
    for (auto kind : { ScreenKind::phoneLandscape, ScreenKind::phonePortrait })
    {
        setScreenKind (kind);
        written += writePng (besideEachOther ({ editorSnapshot (0, 1.0f), editorSnapshot (2, 1.0f),
                                                editorSnapshot (3, 1.0f) }),
                             dir.getChildFile (juce::String ("skin-") + kindFile (kind) + ".png"));
    }
    setScreenKind (ScreenKind::desktop);
    return written;
}

//==============================================================================
/** Every skin image of one scheme at its panel size, with captions; drawn at pixel scale 2. */
class SkinPieces : public juce::Component
{
public:
    explicit SkinPieces (const FR::Scheme& s) : scheme (s)
    {
        // Style 2 gets the larger canvas because it also paints six dials, four art knobs and the
        // button art grid.
        setSize (s.style == 2 ? 900 : 760, s.style == 2 ? 600 : 330);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (scheme.colour (0));
        // holder keeps the shared skin alive for the component's lifetime, so this reference stays
        // valid while painting.
        auto& skin = *holder;
        int y = 10;
        const auto caption = [&] (const juce::String& text, float x, float top, float w) {
            g.setColour (scheme.inkColour());
            g.setFont (FR::makeFont (10.0f));
            g.drawText (text, juce::Rectangle<float> (x, top, w, 12), juce::Justification::centred, true);
        };

        // Knobs, as the panel sizes them, with their pointers at 40 %.
        const float angle = 7.0f * juce::MathConstants<float>::pi / 6.0f
                            + 0.4f * 5.0f * juce::MathConstants<float>::pi / 3.0f;
        // The angle above is 40 % of a sweep that starts at 7π/6 and spans 5π/3: 7π/6 + 0.4 × 5π/3
        // = 11π/6, 30° left of straight up.
        float x = 10;
        // Style 2 draws six knob images, with i < 3 and i % 3 splitting them into two sets of
        // three captioned gold and copper 1–3; other styles draw one.
        const int dials = scheme.style == 2 ? 6 : 1;
        for (int i = 0; i < dials; ++i)
        {
            const juce::Point<float> c (x + 36, (float) y + 34);
            skin.drawKnobImage (g, c, 30.75f, scheme, i < 3, i % 3);
            if (scheme.style == 2)
                skin.drawGlowDot (g, c, 30.75f, angle, scheme.pointerColour());
            else
                pointerLine (g, c, 31.9f, angle);
            caption (scheme.style == 2 ? juce::String (i < 3 ? "gold " : "copper ") + juce::String (i % 3 + 1) : "knob",
                     x, (float) y + 72, 72);
            x += 80;
        }
        skin.drawCompactKnob (g, { x + 18, (float) y + 16, 36, 36 });
        caption ("compact", x, (float) y + 72, 72);
        x += 80;
        skin.drawCreamKnob (g, { x + 21, (float) y + 19, 30, 30 });
        caption ("cream", x, (float) y + 72, 72);
        x += 80;
        if (scheme.style == 2)
        {
            // Each art knob is drawn as a square 2u wide with u = 18 × share; vol at 0.82 gives u
            // = 14.76 and a 29.52-pixel square, with the glow dot on the same radius.
            for (auto [name, share] : { std::pair { "vol_png", 0.82f }, std::pair { "clip_png", 0.82f },
                                        std::pair { "depth_png", 0.825f }, std::pair { "smoothing_png", 0.825f } })
            {
                const float u = 18.0f * share;
                const juce::Point<float> c (x + 36, (float) y + 34);
                skin.drawArt (g, juce::Rectangle<float> (2 * u, 2 * u).withCentre (c), name);
                skin.drawGlowDot (g, c, u, angle, scheme.pointerColour());
                caption (juce::String (name).upToFirstOccurrenceOf ("_", false, false), x, (float) y + 72, 72);
                x += 60;
            }
        }
        y += 92;

        // Step sliders: a rail and thumbs at three values.
        x = 10;
        for (int i = 0; i < 6; ++i)
        {
            const auto rail = juce::Rectangle<float> (x + 13, (float) y, 8, 78);
            if (scheme.style != 2)
                skin.drawStepRail (g, rail);
            const float w = scheme.style == 2 ? 30.0f : 27.0f;
            const float h = w * skin.stepThumbAspect (scheme);
            const float v = (float) (i - 2) / 3.0f;
            const float travel = 39 - h / 2; // the thumb stays on its rail
            // Thumbs take v = (i − 2)/3, from −2/3 to 1; at v = 1 the top is y + 39 − (39 − h/2) −
            // h/2 = y, the rail's top edge.
            skin.drawStepThumb (g, { x + 17 - w / 2, (float) y + 39 - v * travel - h / 2, w, h }, scheme, i);
            x += 40;
        }
        caption ("step sliders", 10, (float) y + 82, 240);
        y += 100;

        // Plates and arrows in their states: normal, hover, down, disabled, pressed.
        x = 10;
        const char* const states[] = { "normal", "hover", "down", "disabled", "pressed" };
        for (int i = 0; i < 5; ++i)
        {
            // Flags follow the states row: hover for i = 1, down for 2, disabled only for 3,
            // pressed for 4; the disabled plate's text is drawn at half alpha.
            skin.drawPlate (g, { x, (float) y, 62, 24 }, scheme, i == 1, i == 2, i != 3, i == 4);
            g.setColour (scheme.inkColour().withMultipliedAlpha (i == 3 ? 0.5f : 1.0f));
            g.setFont (FR::makeFont (14.0f));
            g.drawText ("Random", juce::Rectangle<float> (x + 6, (float) y + 1, 50, 20), juce::Justification::centred);
            skin.drawArrow (g, { x + 68, (float) y, 24, 24 }, i % 2 == 1, i == 1, i == 2, i != 3);
            caption (states[i], x, (float) y + 28, 92);
            x += 104;
        }
        y += 50;

        if (scheme.style == 2)
            paintButtonArt (g, skin, y, caption);
        else
            skin.drawLogo (g, { 10, (float) y, 400, 21 }, scheme.colour (3).withAlpha (0.75f));
    }

private:
    template <typename Caption>
    void paintButtonArt (juce::Graphics& g, FR::SkeuomorphicSkin& skin, int y, Caption&& caption)
    {
        struct Art
        {
            const char* name;
            int w, h;
        };
        const Art arts[] = { { "clear_png", 58, 26 },
                             { "flip_png", 58, 26 },
                             { "shape_png", 58, 26 },
                             { "random_png", 64, 26 },
                             { "random_png2", 62, 24 },
                             { "sync_png", 58, 26 },
                             { "free_png", 58, 26 },
                             { "shift_left_png", 26, 29 },
                             { "shift_right_png", 26, 29 },
                             { "target_previous_png", 26, 29 },
                             { "target_next_png", 26, 29 },
                             { "minus_png", 26, 29 },
                             { "plus_png", 26, 29 },
                             { "modulator_on_red_lit_png", 43, 29 },
                             { "modulator_on_red_unlit_png", 43, 29 },
                             { "modulator_on_cream_lit_png", 42, 29 },
                             { "modulator_on_cream_unlit_png", 42, 29 },
                             { "mode_previous_png", 24, 24 },
                             { "mode_next_png", 24, 24 },
                             { "preset_previous_png", 24, 24 },
                             { "preset_next_png", 24, 24 },
                             { "save_png", 43, 24 },
                             { "edit_png", 43, 24 },
                             { "settings_png", 25, 24 } };
        float x = 10;
        for (const auto& art : arts)
        {
            // Wraps to a new row 80 pixels lower when the art would pass the 10-pixel right
            // margin; on the 900-pixel canvas that is x + w > 890.
            if (x + (float) art.w > (float) getWidth() - 10)
            {
                x = 10;
                y += 80;
            }
            // Each art is drawn twice, the second copy 2 pixels below the first with the last flag
            // set, so both of its states appear.
            for (int state = 0; state < 2; ++state)
            {
                // drawButtonArt takes a button, so a throwaway one sized to the art carries the
                // art name in its properties.
                juce::TextButton button;
                button.setBounds (0, 0, art.w, art.h);
                button.getProperties().set (FR::key::buttonArt, art.name);
                const juce::Graphics::ScopedSaveState save (g);
                g.setOrigin (juce::roundToInt (x), y + state * (art.h + 2));
                skin.drawButtonArt (g, button, scheme, false, state == 1);
            }
            // Captions drop the 4-character suffix, so clear_png reads clear, and reach 6 pixels
            // past each side of the art.
            caption (juce::String (art.name).dropLastCharacters (4), x - 6, (float) y + 2 * art.h + 3,
                     (float) art.w + 12);
            // Narrow arts still advance by at least 72 pixels, max(26, 62) + 10 for a 26-wide art,
            // leaving room for their captions.
            x += (float) juce::jmax (art.w, 62) + 10;
        }
    }

    // Draws a pointer from 30 % to 88 % of radius t at angle a, clockwise from straight up; with t
    // = 31.9 that spans about 9.6 to 28.1 pixels, 2.55 wide (0.08t, never under 1.5).
    void pointerLine (juce::Graphics& g, juce::Point<float> c, float t, float a)
    {
        const auto along = [&] (float r) { return c + juce::Point<float> (r * std::sin (a), -r * std::cos (a)); };
        juce::Path p;
        p.startNewSubPath (along (0.30f * t));
        p.lineTo (along (0.88f * t));
        const float w = juce::jmax (1.5f, 0.08f * t);
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        // A 45 % black copy shifted down by 0.03t (at least 0.6; about 0.96 for t = 31.9) is
        // stroked first, so the coloured stroke lies on it as a shadow.
        g.strokePath (p, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform::translation (0, juce::jmax (0.6f, 0.03f * t)));
        g.setColour (scheme.pointerColour());
        g.strokePath (p, juce::PathStrokeType (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const FR::Scheme& scheme;
    std::shared_ptr<FR::SkeuomorphicSkin> holder = FR::SkeuomorphicSkin::acquire();
};

int renderSkinPieces (const juce::File& dir)
{
    int written = 0;
    // Only cream and steel are painted, each at pixel scale 2, so a 900 × 600 sheet becomes an
    // 1800 × 1200 image.
    for (int scheme : { 2, 3 })
    {
        SkinPieces pieces (FR::schemeForIndex (scheme));
        written += writePng (snapshot (pieces, 2.0f),
                             dir.getChildFile (juce::String ("skin-pieces-") + kSchemeFiles[scheme] + ".png"));
    }
    return written;
}

const SheetRegistration skinEditors ("skin-editors", renderSkinnedEditors);
const SheetRegistration skinPieces ("skin-pieces", renderSkinPieces);
} // namespace
} // namespace tinplate::gallery
