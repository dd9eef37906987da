/*
 * Tracks the transform resolution and passes each channel through unchanged. prepare seeds the
 * resolution from the requested one clamped to the class limits; setupBlock then stores whatever
 * resolution it is handed.
 */
#include "engine/modes/VocoderMode.h"

namespace tinplate
{

void VocoderMode::prepare (const FamilyPrepare&, const EngineSettings& settings)
{
    resolutionNow = juce::jlimit (minResolution, maxResolution, requestedResolution (settings));
}

void VocoderMode::setupBlock (int resolution, const FamilyCall&, const EngineSettings&)
{
    resolutionNow = resolution;
}

void VocoderMode::processChannel (int, const float* input, float* output, int numSamples, const EngineSettings&)
{
    if (input != output)
        std::copy (input, input + numSamples, output);
}

} // namespace tinplate
