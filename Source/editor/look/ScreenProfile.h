#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tinplate
{

/** The screen the editor lays itself out for; phone and tablet are simulated on a desktop. */
enum class ScreenKind : int
{
    desktop = 0,
    tablet = 1,
    phoneLandscape = 2,
    phonePortrait = 3
};

/** Layout and drawing branch on the class, never on the kind. */
enum class ScreenClass : int
{
    desktop = 0,
    tablet = 1,
    phone = 2
};

struct ScreenProfile
{
    ScreenKind kind = ScreenKind::desktop;
    int width = 0, height = 0;
    int safeTop = 0, safeLeft = 0, safeBottom = 0, safeRight = 0;

    bool operator== (const ScreenProfile& other) const noexcept;
};

/** The kind's own size and safe-area insets. */
ScreenProfile defaultProfile (ScreenKind kind) noexcept;

/** The profile the two environment texts describe (TINPLATE_LAYOUT and TINPLATE_SCREEN). */
ScreenProfile parseScreenProfile (const juce::String& layoutText, const juce::String& screenText);

/** Process-wide profile, read from the environment on first use. */
ScreenProfile currentScreenProfile();

/** Replaces the process-wide profile with the kind's defaults; the environment is not read again. */
void setScreenKind (ScreenKind kind);

ScreenClass screenClass (ScreenKind kind) noexcept;
ScreenClass screenClass();

const char* screenKindName (ScreenKind kind) noexcept;

/** Logical size the panel is laid out in; the reference size picks the phone orientation. */
juce::Point<int> designSize (const ScreenProfile& profile, int referenceWidth, int referenceHeight) noexcept;

struct ResizeLimits
{
    int minWidth, minHeight, maxWidth, maxHeight;
};

/** 0.8x to 2.5x of the design size, each product taken in single precision and truncated. */
ResizeLimits resizeLimitsFor (juce::Point<int> design) noexcept;

/** Uniform scale that fits the design size into the bounds, centred (letter-boxed). */
juce::AffineTransform letterboxTransform (juce::Rectangle<int> bounds, juce::Point<int> design) noexcept;

} // namespace tinplate
