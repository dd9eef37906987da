// What the chain's arithmetic costs at the least on this machine, stage by stage, for judging a preset's
// cost against a floor rather than against a guess.
#pragma once

namespace tinplate::bench
{
/** Prints one table: nanoseconds per sample or frame of the chain's recurrences and shaper, and per call of
    the library functions the modulated coefficient designs use and of one modulator's value. */
void printFloorTimes();
} // namespace tinplate::bench
