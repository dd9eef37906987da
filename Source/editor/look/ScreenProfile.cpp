/*
 * Works out which screen the editor lays itself out for, either from the TINPLATE_LAYOUT and
 * TINPLATE_SCREEN environment texts or from an explicit kind. It turns that into safe-area insets,
 * a logical design size, resize limits and a letterbox transform. The profile lives in one
 * mutex-guarded store: the first currentScreenProfile call parses the environment. setScreenKind
 * overwrites the profile and marks it initialised, so after it the environment is never read. The
 * remaining functions compute their results from a profile or size alone.
 */
#include "editor/look/ScreenProfile.h"

#include <cmath>
#include <mutex>

namespace tinplate
{
namespace
{
struct SizeText
{
    int width = 0, height = 0;
};

// "WxH" before the first ':'; W is the integer before the first x (either case), H the one after it.
SizeText parseSize (const juce::String& screenText)
{
    // Example: "874x402:0,62,21,62" gives the size part "874x402", x = 3, width 874 and height
    // 402.
    const auto sizePart = screenText.upToFirstOccurrenceOf (":", false, false);
    const int x = sizePart.indexOfIgnoreCase ("x");
    // With no 'x' only a width is read and the height stays 0, which parseScreenProfile treats as
    // no usable size.
    if (x < 0)
        return { sizePart.getIntValue(), 0 };
    return { sizePart.substring (0, x).getIntValue(), sizePart.substring (x + 1).getIntValue() };
}

ScreenProfile insetsForSize (ScreenKind kind, int width, int height) noexcept
{
    ScreenProfile p;
    p.kind = kind;
    p.width = width;
    p.height = height;
    // Tablets get top and bottom insets whatever their size. Phones choose by orientation:
    // portrait when width < height, so a square phone counts as landscape. Desktop keeps all
    // insets at zero.
    if (kind == ScreenKind::tablet)
    {
        p.safeTop = 24;
        p.safeBottom = 20;
    }
    else if (screenClass (kind) == ScreenClass::phone)
    {
        if (width < height)
        {
            p.safeTop = 62;
            p.safeBottom = 34;
        }
        else
        {
            p.safeLeft = 62;
            p.safeBottom = 21;
            p.safeRight = 62;
        }
    }
    return p;
}

// The single process-wide profile; initialised stays false until the environment is parsed or a
// kind is set.
struct ProfileStore
{
    std::mutex lock;
    bool initialised = false;
    ScreenProfile profile;
};

ProfileStore& store()
{
    // A function-local static, so the store and its mutex are built on first use with thread-safe
    // initialisation.
    static ProfileStore instance;
    return instance;
}
} // namespace

bool ScreenProfile::operator== (const ScreenProfile& o) const noexcept
{
    return kind == o.kind && width == o.width && height == o.height && safeTop == o.safeTop && safeLeft == o.safeLeft
           && safeBottom == o.safeBottom && safeRight == o.safeRight;
}

ScreenProfile defaultProfile (ScreenKind kind) noexcept
{
    // Desktop has no default size and returns an all-zero profile.
    switch (kind)
    {
        case ScreenKind::tablet: return insetsForSize (kind, 1194, 834);
        case ScreenKind::phoneLandscape: return insetsForSize (kind, 874, 402);
        case ScreenKind::phonePortrait: return insetsForSize (kind, 402, 874);
        case ScreenKind::desktop: break;
    }
    return {};
}

ScreenProfile parseScreenProfile (const juce::String& layoutText, const juce::String& screenText)
{
    const auto layout = layoutText.trim();
    const auto screen = screenText.trim();
    const auto size = parseSize (screen);

    // A phone is landscape only when both dimensions parsed and height < width; a missing size
    // falls back to portrait.
    auto kind = ScreenKind::desktop;
    if (layout == "tablet")
        kind = ScreenKind::tablet;
    else if (layout == "phone")
        kind = (size.width > 0 && size.height > 0 && size.height < size.width) ? ScreenKind::phoneLandscape
                                                                               : ScreenKind::phonePortrait;

    auto profile = defaultProfile (kind);
    // Without a usable size the kind's defaults stand, and any insets after ':' are ignored.
    if (screen.isEmpty() || size.width <= 0 || size.height <= 0)
        return profile;

    // The given size replaces the default, and the insets are recomputed for it; for example,
    // phone "874x402" gives left and right 62 and bottom 21.
    profile = insetsForSize (kind, size.width, size.height);
    if (kind == ScreenKind::desktop)
        profile.safeTop = profile.safeLeft = profile.safeBottom = profile.safeRight = 0;

    const auto insetText = screen.fromFirstOccurrenceOf (":", false, false);
    if (insetText.isNotEmpty())
    {
        juce::StringArray tokens;
        tokens.addTokens (insetText, ",", {});
        // Insets are read as top, left, bottom, right only when exactly four comma-separated
        // values follow ':'. Any other count keeps the computed insets, and a non-numeric token
        // reads as 0.
        if (tokens.size() == 4)
        {
            profile.safeTop = tokens[0].trim().getIntValue();
            profile.safeLeft = tokens[1].trim().getIntValue();
            profile.safeBottom = tokens[2].trim().getIntValue();
            profile.safeRight = tokens[3].trim().getIntValue();
        }
    }
    return profile;
}

ScreenProfile currentScreenProfile()
{
    auto& s = store();
    const std::lock_guard<std::mutex> guard (s.lock);
    // The first call decides; later calls return the stored copy without reading the environment
    // again.
    if (! s.initialised)
    {
        s.profile = parseScreenProfile (juce::SystemStats::getEnvironmentVariable ("TINPLATE_LAYOUT", {}),
                                        juce::SystemStats::getEnvironmentVariable ("TINPLATE_SCREEN", {}));
        s.initialised = true;
    }
    return s.profile;
}

void setScreenKind (ScreenKind kind)
{
    auto& s = store();
    const std::lock_guard<std::mutex> guard (s.lock);
    // Overwrites any profile, including one parsed from the environment, and sets initialised so
    // the environment is never read afterwards.
    s.profile = defaultProfile (kind);
    s.initialised = true;
}

ScreenClass screenClass (ScreenKind kind) noexcept
{
    switch (kind)
    {
        case ScreenKind::tablet: return ScreenClass::tablet;
        case ScreenKind::phoneLandscape:
        case ScreenKind::phonePortrait: return ScreenClass::phone;
        case ScreenKind::desktop: break;
    }
    return ScreenClass::desktop;
}

ScreenClass screenClass()
{
    return screenClass (currentScreenProfile().kind);
}

const char* screenKindName (ScreenKind kind) noexcept
{
    switch (kind)
    {
        case ScreenKind::tablet: return "iPad";
        case ScreenKind::phoneLandscape: return "iPhone landscape";
        case ScreenKind::phonePortrait: return "iPhone portrait";
        case ScreenKind::desktop: break;
    }
    return "Desktop";
}

juce::Point<int> designSize (const ScreenProfile& profile, int referenceWidth, int referenceHeight) noexcept
{
    // Desktop and tablet share one fixed design size.
    if (screenClass (profile.kind) != ScreenClass::phone)
        return { 720, 572 };

    // With a reference size, a wider-than-tall reference picks landscape. Otherwise the height
    // follows the reference's aspect at width 402: 402x874 gives 874, limited to 778, and
    // 1000x1800 gives round(723.6) = 724.
    if (referenceWidth > 0 && referenceHeight > 0)
    {
        if (referenceWidth > referenceHeight)
            return { 750, 381 };
        const auto h = (int) std::lround (402.0 * referenceHeight / referenceWidth);
        return { 402, juce::jlimit (674, 778, h) };
    }
    // Without a reference, the profile's own size picks the orientation; an all-zero profile
    // counts as portrait.
    return profile.width > profile.height ? juce::Point<int> { 750, 381 } : juce::Point<int> { 402, 778 };
}

ResizeLimits resizeLimitsFor (juce::Point<int> design) noexcept
{
    // Example: design 720x572 gives a minimum of 576x457 (457.6 truncated) and a maximum of
    // 1800x1430.
    const auto scaled = [] (int v, float f) { return (int) ((float) v * f); };
    return { scaled (design.x, 0.8f), scaled (design.y, 0.8f), scaled (design.x, 2.5f), scaled (design.y, 2.5f) };
}

juce::AffineTransform letterboxTransform (juce::Rectangle<int> b, juce::Point<int> design) noexcept
{
    // A non-positive design size gives the identity transform and avoids dividing by zero.
    if (design.x <= 0 || design.y <= 0)
        return {};
    // Example: bounds 0,0,1000x600 and design 720x572 give s = min(1.049, 1.389) ≈ 1.049. The
    // scaled width is round(755.2) = 755, so dx = (1000 - 755) / 2 = 122 and dy = 0.
    const float s = juce::jmin ((float) b.getHeight() / (float) design.y, (float) b.getWidth() / (float) design.x);
    const int dx = b.getX() + (b.getWidth() - juce::roundToInt (s * (float) design.x)) / 2;
    const int dy = b.getY() + (b.getHeight() - juce::roundToInt (s * (float) design.y)) / 2;
    // Scaling comes first and the offset second, so design coordinates land inside the centred box
    // in pixels.
    return juce::AffineTransform::scale (s).translated ((float) dx, (float) dy);
}

} // namespace tinplate
