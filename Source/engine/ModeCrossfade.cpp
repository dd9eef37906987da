/*
 * Runs a linear gain fade across calls, blending the incoming signal in place with the outgoing
 * one until fadeLength samples are done.
 */
#include "engine/ModeCrossfade.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

void ModeCrossfade::prepare (double sampleRate) noexcept
{
    // For example, at 48 kHz this gives 240 samples.
    fadeLength = std::max (1, (int) std::lround (kSeconds * sampleRate));
    done = fadeLength;
}

int ModeCrossfade::mix (float* const* incoming, const float* const* outgoing, int numChannels, int n) noexcept
{
    // A negative n, or no fade running, gives 0.
    const int count = std::clamp (n, 0, remaining());
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float* in = incoming[ch];
        const float* out = outgoing[ch];
        for (int i = 0; i < count; ++i)
        {
            // The gain is indexed from done, so a fade split over several calls continues
            // smoothly.
            const float g = incomingGain (done + i);
            in[i] = g * in[i] + (1.0f - g) * out[i];
        }
    }
    // Advanced once after all channels, so every channel uses the same gains.
    done += count;
    return count;
}

} // namespace tinplate
