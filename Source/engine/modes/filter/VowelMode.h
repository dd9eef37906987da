#pragma once

#include <array>
#include <vector>
#include "engine/ModeFamily.h"
#include "engine/dsp/Biquad.h"

namespace tinplate
{

/** Formant filter bank morphing through the vowels: three parallel band-passes after a soft-clipping drive,
    plus an air band above 3.5 kHz. */
class VowelMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    struct ChannelState
    {
        std::array<BiquadState, 3> formants;
        float airLow = 0.0f;
    };

    std::vector<ChannelState> channels;
};

} // namespace tinplate
