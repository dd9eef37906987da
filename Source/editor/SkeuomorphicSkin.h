#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/Scheme.h"

#include <map>
#include <memory>

namespace tinplate
{
namespace FR
{

/** Owner of the photographic skin images of the Cream and Steel schemes, shared by every
    look-and-feel of the process. A missing image draws nothing. */
class SkeuomorphicSkin
{
public:
    /** The process-wide skin, created when the last holder has let it go. */
    static std::shared_ptr<SkeuomorphicSkin> acquire();

    /** True once the build carries the skin's fixed images; until then the schemes draw flat. */
    bool hasImages();

    bool drawFaceplate (juce::Graphics&, juce::Rectangle<float> bounds, const Scheme&);
    void drawLogo (juce::Graphics&, juce::Rectangle<float> rect, juce::Colour);
    void drawKnobImage (juce::Graphics&, juce::Point<float> centre, float radius, const Scheme&, bool isModeDial, int variant);
    void drawCompactKnob (juce::Graphics&, juce::Rectangle<float> rect);
    void drawCreamKnob (juce::Graphics&, juce::Rectangle<float> rect);
    void drawStepRail (juce::Graphics&, juce::Rectangle<float> rect);
    void drawStepThumb (juce::Graphics&, juce::Rectangle<float> rect, const Scheme&, int index);
    float stepThumbAspect (const Scheme&);
    bool hasArt (const juce::String& name);
    bool drawButtonArt (juce::Graphics&, juce::Button&, const Scheme&, bool highlighted, bool down);
    void drawArt (juce::Graphics&, juce::Rectangle<float> rect, const juce::String& name);
    void drawPlate (juce::Graphics&, juce::Rectangle<float> bounds, const Scheme&, bool highlighted, bool down,
                    bool enabled, bool pressed);
    void drawArrow (juce::Graphics&, juce::Rectangle<float> rect, bool right, bool highlighted, bool down, bool enabled);
    void drawGlowDot (juce::Graphics&, juce::Point<float> centre, float radius, float angle, juce::Colour);

private:
    juce::Image image (const juce::String& resourceName);
    static void drawOverlay (juce::Graphics&, const juce::Image&, juce::Rectangle<float>, float alpha);

    std::map<juce::String, juce::Image> decoded;
};

} // namespace FR
} // namespace tinplate
