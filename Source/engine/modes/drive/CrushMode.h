#pragma once

#include "engine/ModeFamily.h"

#include <juce_core/juce_core.h>

#include <limits>
#include <vector>

namespace tinplate
{

/** Sample-rate and bit reduction with a jittered sample clock and a tone tilt. */
class CrushMode final : public ModeFamily
{
public:
    /** Fixed seed so every prepared instance jitters the same way. */
    static constexpr juce::int64 randomSeed = 487365447;

    void prepare (const FamilyPrepare& setup, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    struct ChannelState
    {
        float held = 0.0f, lp = 0.0f, hp = 0.0f;
    };

    /** What the bits and tone dials work out to, kept while they hold (NaN never holds). */
    struct Design
    {
        float bitsDial = std::numeric_limits<float>::quiet_NaN(), toneDial = std::numeric_limits<float>::quiet_NaN();
        double sampleRate = 0.0, levels = 1.0;
        float lpCoef = 0.0f, hpCoef = 0.0f;
        bool lowPassOn = false;
    };

    std::vector<ChannelState> channelStates;
    Design design;
    double clock = 1.0, clockStep = 1.0; // doubles: a float clock lands on 1.0 late at some ratios
    juce::Random random;
};

} // namespace tinplate
