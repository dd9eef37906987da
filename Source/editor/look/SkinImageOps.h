#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tinplate
{
namespace FR
{
/** Image operations of the skin: trimming, sharp downsizing and the three-slice stretch of plates. */
namespace skinops
{
/** Crops to the bounding box of the pixels whose alpha is at least the threshold; an image with no
    such pixel (or no alpha) is returned whole. */
juce::Image trimToAlpha (const juce::Image& source, int threshold = 9);

/** Halves the image (both sides, high quality) while the compared side is at least twice the
    target, then resamples once to exactly width × height. Null in, null out; sizes below 1 are
    raised to 1. */
juce::Image downsize (const juce::Image& source, int width, int height, bool compareWidth);

/** Downsizing to a target width; the height follows the source's aspect ratio (rounded, at least 1). */
juce::Image downsizeToWidth (const juce::Image& source, int width);

/** Downsizing to a target height; the width follows the source's aspect ratio (at least minWidth). */
juce::Image downsizeToHeight (const juce::Image& source, int height, int minWidth = 1);

/** Column split of a three-slice stretch: the caps' source width and their width in the target. */
struct SliceColumns
{
    int sourceCap = 0; // c: columns taken from each end of the source
    int targetCap = 0; // u: columns each cap covers in the target
};

/** c = min((m - 1) / 2, round(H × capRatio)), u = min((W - 1) / 2, c), for a source m wide
    already brought to the target height H, and a target W wide. */
SliceColumns sliceColumns (int sourceWidth, int targetWidth, int targetHeight, double capRatio) noexcept;

/** Stretches a plate to width × height keeping its round ends: the source is brought to the target
    height, its end caps copied, its middle stretched. */
juce::Image threeSlice (const juce::Image& source, int width, int height, double capRatio);

/** The image as a one-colour silhouette: every pixel becomes the colour, its alpha multiplied by the
    pixel's alpha. */
juce::Image tinted (const juce::Image& source, juce::Colour colour);

/** A logical length in physical pixels: rounded, at least 1. */
int physical (float logical, float scale) noexcept;
} // namespace skinops
} // namespace FR
} // namespace tinplate
