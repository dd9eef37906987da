/*
 * Each resolve call advances a fade state. A new resolution first ramps the gain down to 0 at the
 * current resolution. On the next call, with the gain at 0, it switches to the requested
 * resolution and ramps back up to 1, then returns to idle. rampValues holds the per-sample gains
 * for the caller to apply.
 */
#include "engine/ResolutionCrossfade.h"

#include <algorithm>

namespace tinplate
{

void ResolutionCrossfade::prepare (int maxBlockSize, double sampleRate)
{
    rampValues.assign (static_cast<size_t> (std::max (1, maxBlockSize)), 1.0f);
    // A 5 ms ramp; for example, 1/240 per sample at 48 kHz.
    step = static_cast<float> (1.0 / std::max (1.0, 0.005 * sampleRate));
    reset();
}

void ResolutionCrossfade::reset() noexcept
{
    phase = Phase::idle;
    gain = 1.0f;
    apply = false;
    std::fill (rampValues.begin(), rampValues.end(), 1.0f);
}

void ResolutionCrossfade::setIdle() noexcept
{
    phase = Phase::idle;
    gain = 1.0f;
    apply = false;
}

int ResolutionCrossfade::resolve (int requested, int current, int low, int high, int numSamples) noexcept
{
    requested = std::clamp (requested, low, high);
    int result = current;

    // The switch happens only at the start of a call, so the old resolution finishes its fade-out
    // within its own call.
    if (phase == Phase::fadingOut && gain <= 0.0f)
    {
        phase = Phase::fadingIn;
        apply = true;
        result = requested;
    }
    else if (current == requested)
    {
        apply = phase != Phase::idle;
        if (phase == Phase::idle)
            return current;
    }
    else
    {
        phase = Phase::fadingOut;
        apply = true;
    }

    // Only up to the prepared block size is filled.
    const int count = std::min (numSamples, rampLength());
    for (int i = 0; i < count; ++i)
    {
        if (phase == Phase::fadingOut)
        {
            gain = std::max (gain - step, 0.0f);
        }
        else
        {
            gain = std::min (gain + step, 1.0f);
            if (gain >= 1.0f)
                phase = Phase::idle;
        }
        rampValues[(size_t) i] = gain;
    }
    return result;
}

} // namespace tinplate
