#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/look/Scheme.h"
#include "editor/look/SkinCaches.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tinplate
{
namespace FR
{

/** Where the skin finds its images: two named resource sets (data and byte count by name; null for
    an unknown name). The first holds the fixed images and the Cream faceplate, the second the art the
    panel names and the Steel faceplate. */
struct SkinResourceSets
{
    using Lookup = std::function<const char*(const char* name, int& size)>;
    Lookup first, second;

    /** The two sets compiled into the plug-in (empty lookups for a set the build lacks). */
    static SkinResourceSets compiledIn();
};

/** Owner of the photographic skin images of the Cream and Steel schemes, shared by every
    look-and-feel of the process. Every operation measures its target in physical pixels and draws a
    downsized copy kept in a small bounded cache, so an unchanged size never resamples a source again.
    A missing image draws nothing. Message thread only (apart from `acquire`). */
class SkeuomorphicSkin
{
public:
    /** The process-wide skin, created when the last holder has let it go. */
    static std::shared_ptr<SkeuomorphicSkin> acquire();

    SkeuomorphicSkin();
    explicit SkeuomorphicSkin (SkinResourceSets resources);

    /** True when the build carries the skin's fixed images; without them the schemes draw flat. */
    bool hasImages();

    /** Draws the scheme's faceplate over the bounds; false when there is nothing to draw. */
    bool drawFaceplate (juce::Graphics&, juce::Rectangle<float> bounds, const Scheme&);
    void drawLogo (juce::Graphics&, juce::Rectangle<float> rect, juce::Colour);
    void drawKnobImage (juce::Graphics&, juce::Point<float> centre, float radius, const Scheme&, bool isModeDial,
                        int variant);
    void drawCompactKnob (juce::Graphics&, juce::Rectangle<float> rect);
    void drawCreamKnob (juce::Graphics&, juce::Rectangle<float> rect);
    void drawStepRail (juce::Graphics&, juce::Rectangle<float> rect);
    void drawStepThumb (juce::Graphics&, juce::Rectangle<float> rect, const Scheme&, int index);
    float stepThumbAspect (const Scheme&);
    bool hasArt (const juce::String& name);
    /** The button's art image where the scheme shows it (schemeShowsButtonArt); false, drawing nothing,
        elsewhere or when the image is missing. */
    bool drawButtonArt (juce::Graphics&, juce::Button&, const Scheme&, bool highlighted, bool down);
    void drawArt (juce::Graphics&, juce::Rectangle<float> rect, const juce::String& name);
    void drawPlate (juce::Graphics&, juce::Rectangle<float> bounds, const Scheme&, bool highlighted, bool down,
                    bool enabled, bool pressed);
    void drawArrow (juce::Graphics&, juce::Rectangle<float> rect, bool right, bool highlighted, bool down,
                    bool enabled);
    void drawGlowDot (juce::Graphics&, juce::Point<float> centre, float radius, float angle, juce::Colour);

    /** Position in the indexed dial list: gold 0..2 for mode dials, copper 3..5 otherwise. */
    static int dialIndex (bool isModeDial, int variant) noexcept;
    /** Position of the Steel step-slider image for a step: 6..8. */
    static int stepSliderIndex (int step) noexcept;
    /** Resource names of the indexed dial list (second set), in order. */
    static const std::array<const char*, 9> indexedDials;

    /** Cap ratios of the three-slice plates. */
    static constexpr double creamCapRatio = 0.33690658;
    static constexpr double steelCapRatio = 0.49846154;

    //==============================================================================
    /** What the caches hold, for tests and the bench. */
    enum class Cache
    {
        faceplateCream,
        faceplateSteel,
        fixed,
        dials,
        art,
        logo
    };
    struct CachedImage
    {
        juce::String source;
        int width = 0, height = 0;
    };
    std::vector<CachedImage> cached (Cache) const;
    /** How many times the faceplate of a style (1 Cream, 2 Steel) has been rendered. */
    int faceplateRenders (int style) const noexcept;

private:
    enum class Set
    {
        first,
        second
    };
    juce::Image fixedImage (Set, const char* name);
    juce::Image trimmedImage (Set, const juce::String& name);
    juce::Image creamPlateSource();
    juce::Image arrowSource (bool right);
    juce::Image fixedSized (const char* name, int width, int height, bool compareWidth);
    juce::Image trimmedByWidth (const juce::String& name, int width);

    SkinResourceSets resources;
    std::map<juce::String, juce::Image> trimmed;
    std::map<juce::String, juce::Image> cropped;

    std::array<FaceplateCache, 2> faceplates;
    std::map<juce::String, SizeCache<std::pair<int, int>>> fixedCaches; // one per source, 12 sizes each
    SizeCache<std::pair<juce::String, int>> dialCache { 36 };           // indexed dials and named art
    SizeCache<std::tuple<juce::String, int, int>> artCache { 48 };      // button art, plates, arrows
    SizeCache<std::pair<int, juce::uint32>> logoCache { 4 };
};

} // namespace FR
} // namespace tinplate
