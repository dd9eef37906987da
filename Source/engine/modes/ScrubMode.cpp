/*
 * Marks its state dirty on each channel call and copies input to output when they are separate
 * buffers; prepare and clear do nothing.
 */
#include "engine/modes/ScrubMode.h"

namespace tinplate
{

void ScrubMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void ScrubMode::processChannel (int, const float* input, float* output, int numSamples, const EngineSettings&)
{
    markDirty();
    if (input != output)
        std::copy (input, input + numSamples, output);
}

void ScrubMode::clear()
{
}

} // namespace tinplate
