// Editor repaint cost: milliseconds of CPU per repaint of the whole editor, caches warm.
#pragma once

namespace tinplate::bench
{
/** Prints one table: a flat scheme and the two skins, at 100 % and 200 % window size. */
void printRepaintTimes();
} // namespace tinplate::bench
