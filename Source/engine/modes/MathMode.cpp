/*
 * Passes each channel's samples through unchanged, copying only when input and output are separate
 * buffers; prepare does nothing.
 */
#include "engine/modes/MathMode.h"

namespace tinplate
{

void MathMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void MathMode::processChannel (int, const float* input, float* output, int numSamples, const EngineSettings&)
{
    
    if (input != output)
        std::copy (input, input + numSamples, output);
}

} // namespace tinplate
