/*
 * Tracks the current resolution and copies each channel's input to its output unchanged.
 */
#include "engine/modes/DistortedVocoderMode.h"

namespace tinplate
{

void DistortedVocoderMode::prepare (const FamilyPrepare&, const EngineSettings& settings)
{
    // Clamped into minResolution to maxResolution; a request above the maximum becomes the
    // maximum.
    resolutionNow = juce::jlimit (minResolution, maxResolution, requestedResolution (settings));
}

void DistortedVocoderMode::setupBlock (int resolution, const FamilyCall&, const EngineSettings&)
{
    // Stored as given, without the clamp prepare applies.
    resolutionNow = resolution;
}

void DistortedVocoderMode::processChannel (int, const float* input, float* output, int numSamples, const EngineSettings&)
{
    // In-place calls share one buffer, so the copy is skipped.
    if (input != output)
        std::copy (input, input + numSamples, output);
}

} // namespace tinplate
