#pragma once

#include "engine/ModeFamily.h"

#include <algorithm>
#include <vector>

namespace tinplate
{

/** How many channels a family built on per-channel delay lines can run in this call: none when the call
    carries no channels or samples, or when the lines were not prepared for every channel it carries. */
template <typename LineChannel>
int runnableLineChannels (const FamilyCall& call, const std::vector<LineChannel>& channels) noexcept
{
    const int numChannels = std::min (call.input.getNumChannels(), call.output.getNumChannels());
    if (numChannels < 1 || call.numSamples < 1 || channels.empty() || channels.front().line.empty()
        || (int) channels.size() < numChannels)
        return 0;

    return numChannels;
}

} // namespace tinplate
