#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/look/ScreenProfile.h"

#include <array>

namespace tinplate
{
namespace FR
{

/** One colour scheme. Colours by number: 0 window, 1 section fill and popups, 2 section outline,
    3 headings, 4 control body, 5 control outline, 6 accent, 7 text. */
struct Scheme
{
    const char* name;
    bool darkBase;
    std::array<juce::uint32, 8> colours;
    int style; // 0 flat, 1 cream skin, 2 steel skin
    juce::uint32 ink;
    juce::uint32 pointer;

    juce::Colour colour (int index) const noexcept
    {
        return juce::Colour (colours[(size_t) juce::jlimit (0, 7, index)]);
    }
    juce::Colour inkColour() const noexcept { return juce::Colour (ink); }
    juce::Colour pointerColour() const noexcept { return juce::Colour (pointer); }
    bool isSkinned() const noexcept { return style != 0; }
};

extern const Scheme kDarkScheme;
extern const Scheme kLightScheme;
extern const Scheme kCreamScheme;
extern const Scheme kSteelScheme;

/** 1 Dark, 2 Cream, 3 Steel, anything else Light. */
const Scheme& schemeForIndex (int index) noexcept;

bool usesKnobArt (const Scheme& scheme, ScreenClass screen) noexcept;
bool usesSocketOffsets (const Scheme& scheme, ScreenClass screen) noexcept;
juce::Colour statusTextColour (const Scheme& scheme) noexcept;

/** Darkens by dividing red, green and blue by (1 + amount), truncating; alpha is kept. */
juce::Colour darkerBy (juce::Colour colour, float amount) noexcept;

/** Pushes a scheme into a look-and-feel's colour table. */
void applyScheme (juce::LookAndFeel_V4& lookAndFeel, const Scheme& scheme);

/** The default sans-serif face; JUCE 7 fonts already measure with the legacy typeface metrics. */
juce::Font makeFont (float height, int styleFlags = juce::Font::plain);

/** Mix-in for look-and-feels that carry a scheme. */
class SchemeHolder
{
public:
    const Scheme& scheme() const noexcept { return *current; }
    void setScheme (const Scheme& newScheme) noexcept { current = &newScheme; }

private:
    const Scheme* current = &kLightScheme;
};

/** The scheme of a component's look-and-feel, Light when it carries none. */
const Scheme& schemeOf (const juce::Component& component) noexcept;

} // namespace FR
} // namespace tinplate
