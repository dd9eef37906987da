// Shared pieces of the headless gallery: PNG writing, snapshots and the list of sheets to paint.
#pragma once

#include "editor/look/ScreenProfile.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tinplate::gallery
{
/** File-name stems of the four schemes, by scheme index. */
inline const char* const kSchemeFiles[] = { "light", "dark", "cream", "steel" };

/** Writes an image as PNG, replacing any earlier file; true when it was written. */
bool writePng (const juce::Image& image, const juce::File& file);

/** The component painted at the given pixel scale, with its children. */
juce::Image snapshot (juce::Component& c, float scale = 1.0f);

/** The editor in a scheme (by index) at a multiple of its design size, with live-looking meters, a
    track name and a status message, painted at pixel scale 1. */
juce::Image editorSnapshot (int scheme, float size = 1.0f);

/** File-name stem of a screen class ("desktop", "tablet", "phone-landscape", "phone-portrait"). */
const char* kindFile (ScreenKind kind);

/** A group of pictures: paints its PNGs into the folder and returns how many it wrote. */
using SheetRenderer = std::function<int (const juce::File& dir)>;

/** Adds a group of pictures to the gallery; each source file of the gallery registers its own
    groups with a static `SheetRegistration`, so new pictures need no change elsewhere. */
struct SheetRegistration
{
    SheetRegistration (const char* name, SheetRenderer renderer);
};

/** Runs every registered group in name order; returns the number of images written. */
int renderAllSheets (const juce::File& dir);
} // namespace tinplate::gallery
