/*
 * Tracks the transform resolution and passes each channel through unchanged. prepare seeds the
 * resolution from the requested one clamped to the class limits; setupBlock then stores whatever
 * resolution it is handed.
 */
#include "engine/modes/PhaseSwapMode.h"

namespace tinplate
{

void PhaseSwapMode::prepare (const FamilyPrepare&, const EngineSettings& settings)
{
    resolutionNow = juce::jlimit (minResolution, maxResolution, requestedResolution (settings));
}

void PhaseSwapMode::setupBlock (int resolution, const FamilyCall&, const EngineSettings&)
{
    resolutionNow = resolution;
}

void PhaseSwapMode::processChannel (int, const float* input, float* output, int numSamples, const EngineSettings&)
{
    if (input != output)
        std::copy (input, input + numSamples, output);
}

} // namespace tinplate
