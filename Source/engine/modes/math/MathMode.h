#pragma once

#include <vector>
#include "engine/ModeFamily.h"

namespace tinplate
{

/** Seven arithmetic combinations of the signal with a second copy of itself (delayed, or the previous sample),
    with tilt, balance and drive on the copies and a tame ceiling and rectifier on the result.
    Its state is kept across mode changes. */
class MathMode final : public ModeFamily
{
public:
    /** `mathOp` values. */
    enum Operation
    {
        squared = 1,
        subtract = 2,
        divide = 3,
        max = 5,
        exclusiveOr = 6,
        absoluteDifference = 7,
        signMultiply = 8
    };

    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processChannel (int channel, const float* input, float* output, int numSamples,
                         const EngineSettings& settings) override;

private:
    struct ChannelState
    {
        int writeIndex = 0;
        float previous = 0.0f;
        float tiltLowA = 0.0f, tiltLowB = 0.0f;
    };

    double sampleRate = 44100.0;
    int lineLength = 0;
    std::vector<float> lines; // one 50 ms line per channel, back to back
    std::vector<ChannelState> channels;
};

} // namespace tinplate
