#pragma once

#include "engine/ModeFamily.h"

#include <array>
#include <cstddef>

namespace tinplate
{

/** The channels one call runs, for a family that keeps state for at most maxChannels: each output's write
    pointer with the input that feeds it (a mono input feeds every output), and the samples all buffers hold.
    numChannels is 0 when the call has no input, or no output the family was prepared for. */
template <int maxChannels>
struct CallChannels
{
    CallChannels (const FamilyCall& call, int preparedChannels) noexcept
        : numSamples (juce::jmin (call.numSamples, call.output.getNumSamples(), call.input.getNumSamples()))
    {
        const int inputs = call.input.getNumChannels();
        if (inputs <= 0)
            return;

        numChannels = juce::jmax (0, juce::jmin (call.output.getNumChannels(), preparedChannels, maxChannels));
        for (int ch = 0; ch < numChannels; ++ch)
        {
            in[(size_t) ch] = call.input.getReadPointer (juce::jmin (ch, inputs - 1));
            out[(size_t) ch] = call.output.getWritePointer (ch);
        }
    }

    int numChannels = 0;
    int numSamples = 0;
    std::array<const float*, (size_t) maxChannels> in {};
    std::array<float*, (size_t) maxChannels> out {};
};

} // namespace tinplate
