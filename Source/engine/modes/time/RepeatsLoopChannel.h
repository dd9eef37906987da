#pragma once

#include "engine/dsp/FractionalDelayLine.h"

#include <cmath>

namespace tinplate
{

/** How a repeats loop treats what comes round, fixed for one block: the tone one-poles' coefficients,
    the drive into the soft clip and the feedback gain. */
struct RepeatsLoopShape
{
    float lowPass = 1.0f;
    float highPass = 0.0f;
    float drive = 1.0f;
    float feedback = 0.0f;
};

/** One channel of a saturated feedback delay: its line and the tone one-poles inside the loop. The write
    index lives with the caller, so that every channel's line shares one. */
struct RepeatsLoopChannel
{
    FractionalDelayLine line;
    float low = 0.0f, high = 0.0f;

    /** Tones and soft-clips what the read heads picked up, writes it back over the dry input and returns
        the repeat. Dividing by the drive keeps quiet repeats at unity gain however hard the loop is driven. */
    float closeLoop (int writeIndex, float picked, float input, const RepeatsLoopShape& shape) noexcept
    {
        low += shape.lowPass * (picked - low);
        high += shape.highPass * (low - high);
        const float repeat = std::tanh ((low - high) * shape.drive) / shape.drive;
        line.write (writeIndex, repeat * shape.feedback + input);
        return repeat;
    }

    void clear() noexcept
    {
        line.clear();
        low = high = 0.0f;
    }
};

} // namespace tinplate
