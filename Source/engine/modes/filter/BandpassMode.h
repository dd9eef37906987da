#pragma once

#include <array>
#include <vector>
#include "engine/ModeFamily.h"
#include "engine/dsp/TrapezoidalSvf.h"

namespace tinplate
{

/** Three resonant band-passes that sweep 100 Hz .. 8 kHz at their own rates and drift across the stereo image.
    Tuning and pans are updated every 16 samples. */
class BandpassMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    static constexpr int numBands = 3;
    static constexpr int chunkSize = 16;

    struct BandPhases
    {
        double sweep = 0.0, pan = 0.0;
    };

    std::vector<std::array<TrapezoidalSvf, numBands>> channels;
    std::array<BandPhases, numBands> phases {};
};

} // namespace tinplate
