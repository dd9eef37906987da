#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tinplate
{

/** Places a component at the left of a row, up to a width, then skips a gap; both are clipped by what
    is left of the row. */
inline void placeFromLeft (juce::Rectangle<int>& row, juce::Component& c, int width, int gap)
{
    c.setBounds (row.removeFromLeft (std::min (width, row.getWidth())));
    row.removeFromLeft (std::min (gap, row.getWidth()));
}

} // namespace tinplate
