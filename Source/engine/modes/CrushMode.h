#pragma once

#include "engine/ModeFamily.h"

#include <juce_core/juce_core.h>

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

    std::vector<ChannelState> channelStates;
    double clock = 1.0, clockStep = 1.0; // doubles: a float clock lands on 1.0 late at some ratios
    juce::Random random;
};

} // namespace tinplate
