#pragma once

#include "engine/ModeFamily.h"
#include "engine/dsp/FractionalDelayLine.h"

#include <vector>

namespace tinplate
{

/** Tuned comb resonator with loop-gain compensation. */
class ResonatorMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& spec, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

    /** How long the loop, tuned as these dials tune it, rings on after its input stops: seconds for a level
        of `start` to fall below `floor`. Each resonance of the loop (the fundamental and its harmonics up
        to Nyquist) keeps the feedback times the loop filters' gain of itself per round; the feedback makes
        up the filters' loss at the fundamental only, so a harmonic, which loses less, can ring far longer
        than the decay time says, and the slowest of them sets the figure. */
    static double ringSeconds (const EngineSettings::Resonator& dials, double sampleRate, double start,
                               double floor) noexcept;

protected:
    void clear() override;

private:
    struct ChannelState
    {
        FractionalDelayLine line;
        float damping = 0.0f, highPass = 0.0f;
        double currentDelay = -1.0; // samples; negative until the first call sets it
        double targetDelay = 0.0;
        float feedback = 0.0f;
    };

    std::vector<ChannelState> channels;
    int writeIndex = 0;
    double sampleRate = 44100.0;
    double glideCoefficient = 0.0;
    double highPassCoefficient = 0.0;
};

} // namespace tinplate
