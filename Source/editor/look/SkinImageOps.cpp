/*
 * Implements the skin's pixel work: trimming transparent borders, stepwise downsizing, stretching
 * plates in three slices and tinting silhouettes. downsizeToWidth and downsizeToHeight work out
 * the missing side from the source's aspect ratio and hand off to downsize. downsize halves the
 * image repeatedly, then does one final resample through the private resampled helper. threeSlice
 * brings the source to height with downsizeToHeight, then places its caps with sliceColumns. None
 * of the functions keep state between calls.
 */
#include "editor/look/SkinImageOps.h"

#include <cmath>

namespace tinplate
{
namespace FR
{
namespace skinops
{
namespace
{
// Returns the source itself when it is already at the size; otherwise draws it scaled into a new
// cleared image, with an alpha channel only if the source has one.
juce::Image resampled (const juce::Image& source, int width, int height)
{
    if (source.getWidth() == width && source.getHeight() == height)
        return source;
    const auto format = source.hasAlphaChannel() ? juce::Image::ARGB : juce::Image::RGB;
    juce::Image out (format, width, height, true);
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (source, juce::AffineTransform::scale ((float) width / (float) source.getWidth(),
                                                                  (float) height / (float) source.getHeight()));
    return out;
}
} // namespace

juce::Image trimToAlpha (const juce::Image& source, int threshold)
{
    if (! source.isValid() || ! source.hasAlphaChannel())
        return source;

    const juce::Image::BitmapData data (source, juce::Image::BitmapData::readOnly);
    // The bounds start inverted (left at the width, right at -1) so the first pixel at the
    // threshold sets all four; right still at -1 afterwards means no pixel reached it.
    int left = source.getWidth(), right = -1, top = source.getHeight(), bottom = -1;
    for (int y = 0; y < source.getHeight(); ++y)
    {
        for (int x = 0; x < source.getWidth(); ++x)
        {
            if (data.getPixelColour (x, y).getAlpha() < threshold)
                continue;
            left = juce::jmin (left, x);
            right = juce::jmax (right, x);
            top = juce::jmin (top, y);
            bottom = juce::jmax (bottom, y);
        }
    }
    if (right < 0)
        return source;
    // When the box already covers the whole image, the source is returned without a copy.
    if (left == 0 && top == 0 && right == source.getWidth() - 1 && bottom == source.getHeight() - 1)
        return source;
    // A copy, so the trimmed image owns its pixels rather than sharing the decoded whole.
    return source.getClippedImage ({ left, top, right - left + 1, bottom - top + 1 }).createCopy();
}

juce::Image downsize (const juce::Image& source, int width, int height, bool compareWidth)
{
    if (! source.isValid())
        return {};
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);

    auto current = source;
    // Halving stops once the compared side is under twice the target, so the last resample shrinks
    // by less than half; e.g. a 1000-wide source to width 120 halves to 500, 250 and 125, then
    // resamples 125 to 120. Both sides must be at least 2, so halving never reaches zero.
    const int target = compareWidth ? width : height;
    while ((compareWidth ? current.getWidth() : current.getHeight()) >= 2 * target && current.getWidth() >= 2
           && current.getHeight() >= 2)
        current = resampled (current, current.getWidth() / 2, current.getHeight() / 2);
    return resampled (current, width, height);
}

juce::Image downsizeToWidth (const juce::Image& source, int width)
{
    if (! source.isValid())
        return {};
    width = juce::jmax (1, width);
    // The height follows the width, e.g. a 400×150 source at width 50 gives 18.75, rounded to 19.
    const int height = juce::jmax (1, juce::roundToInt ((double) width * source.getHeight() / source.getWidth()));
    return downsize (source, width, height, true);
}

juce::Image downsizeToHeight (const juce::Image& source, int height, int minWidth)
{
    if (! source.isValid())
        return {};
    height = juce::jmax (1, height);
    const int width = juce::jmax (minWidth,
                                  juce::roundToInt ((double) height * source.getWidth() / source.getHeight()));
    return downsize (source, width, height, false);
}

SliceColumns sliceColumns (int sourceWidth, int targetWidth, int targetHeight, double capRatio) noexcept
{
    SliceColumns s;
    // Capping c at (m - 1) / 2 leaves the middle at least one source column; e.g. m = 60, H = 40,
    // capRatio 0.5 gives c = min(29, 20) = 20, and W = 30 then gives u = min(14, 20) = 14.
    s.sourceCap = juce::jmax (0, juce::jmin ((sourceWidth - 1) / 2, juce::roundToInt (targetHeight * capRatio)));
    s.targetCap = juce::jmax (0, juce::jmin ((targetWidth - 1) / 2, s.sourceCap));
    return s;
}

juce::Image threeSlice (const juce::Image& source, int width, int height, double capRatio)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};
    // A minimum width of 3 leaves room for two caps and one middle column.
    const auto scaled = downsizeToHeight (source, height, 3);
    const int m = scaled.getWidth();
    const auto cols = sliceColumns (m, width, height, capRatio);
    const int c = cols.sourceCap, u = cols.targetCap;

    juce::Image out (juce::Image::ARGB, width, height, true);
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    const auto piece = [&] (int sx, int sw, int dx, int dw) {
        if (sw > 0 && dw > 0)
            g.drawImage (scaled, dx, 0, dw, height, sx, 0, sw, height);
    };
    // The left cap, the right cap, then the middle stretched over the rest; with m = 60, c = 20, W
    // = 30, u = 14, source columns 20..39 squeeze into target columns 14..15.
    piece (0, c, 0, u);
    piece (m - c, c, width - u, u);
    piece (c, m - 2 * c, u, width - 2 * u);
    return out;
}

juce::Image tinted (const juce::Image& source, juce::Colour colour)
{
    if (! source.isValid())
        return {};
    juce::Image out (juce::Image::ARGB, source.getWidth(), source.getHeight(), true);
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        for (int x = 0; x < source.getWidth(); ++x)
            dst.setPixelColour (x, y, colour.withMultipliedAlpha (in.getPixelColour (x, y).getFloatAlpha()));
    return out;
}

int physical (float logical, float scale) noexcept
{
    // Never returns zero, so a tiny logical size still yields a one-pixel image.
    return juce::jmax (1, juce::roundToInt (logical * scale));
}
} // namespace skinops
} // namespace FR
} // namespace tinplate
