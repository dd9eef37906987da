#pragma once

#include "core/EngineSettings.h"
#include "engine/ModeTrim.h"
#include "engine/dsp/Biquad.h"

#include <vector>

namespace tinplate
{

/** The chain every output sample passes after the mode: DC blocker, low cut, heat (two shelves and a
    waveshaper), high cut, dynamics-weighted morph, soft clip and volume. The mode's trim comes with the
    coefficients; the engine applies it to the mode's output, so that one pass of the chain can cover all of
    a block's calls of the mode, in segments where the chain's own settings move.

    Which stages run is decided once per call, or per segment. The filter stages carry state from sample to
    sample, so they run the channels of a pair together in SIMD registers, two biquads in a row sharing one
    register; the stateless stages (the heat shaper, the weighting, the mix and the clip) run over whole
    blocks, four or eight samples at a time. Each channel's arithmetic is the same, operation for operation,
    as running the stages one sample and one channel at a time. Allocates only in prepare. */
class SharedChain
{
public:
    struct Coefficients
    {
        float trim = 1.0f, dcPole = 0.0f;
        bool lowCutOn = false, heatOn = false, highCutOn = false, dynamicsOn = false;
        BiquadCoefficients lowCut, heatLow, heatHigh, highCut;
        float heatDrive = 1.0f, heatBias = 0.0f, heatBiasOffset = 0.0f, heatNorm = 1.0f;
        float dyn = 0.0f, attack = 0.0f, release = 0.0f;
        float ceiling = 1.0f, volume = 1.0f;
    };

    /** Sizes the per-channel state and the work arrays; zeroes the filters and resets the morph smoothers. */
    void prepare (int numChannels, int maxBlockSize);

    /** Zeroes the filters and resets the morph smoothers, as prepare left them, without sizing anything. */
    void clearState() noexcept;

    /** The coefficients of this call. Only the groups whose settings (or the sample rate or mode) changed
        since the last call are computed again, with the same formulas, so modulated sub-blocks pay only
        for what moved. */
    const Coefficients& update (int engineMode, double sampleRate, const EngineSettings& s) noexcept;

    /** True when the coefficients the chain runs with were computed from these settings at this rate: the
        chain of an earlier call may then go on over more samples. Neither the trim nor the dynamics
        release is the chain's to apply. */
    bool sameSettings (double sampleRate, const EngineSettings::Chain& settings) const noexcept;

    /** Runs the chain in place over n samples of each of numChannels output channels, which come trimmed.
        dry[k] is channel k's dry signal; envelope holds the dynamics envelope per sample. Channel k keeps
        its state in slot firstSlot + k; channels past the prepared slots share the last one, one after the
        other. */
    void process (float* const* outputs, const float* const* dry, int numChannels, int n, const float* envelope,
                  const EngineSettings::Chain& settings, const EngineSettings::MixModulator& mix,
                  int firstSlot = 0) noexcept;

    /** A run of samples whose chain coefficients were computed together: from sample start of a call
        to the next segment's start. */
    struct Segment
    {
        int start = 0;
        Coefficients coefficients;
    };

    /** The same over segments with coefficients of their own (in order, the first starting at 0), in one
        call: the filters run from segment to segment without starting over. The Mix modulator's targets
        and the morph are the whole call's. */
    void process (float* const* outputs, const float* const* dry, int numChannels, int n, const float* envelope,
                  const EngineSettings::Chain& settings, const EngineSettings::MixModulator& mix,
                  const Segment* segments, int numSegments, int firstSlot = 0) noexcept;

    const Coefficients& coefficients() const noexcept { return c; }

private:
    struct ChannelState
    {
        float dcX1 = 0.0f, dcY1 = 0.0f;
        BiquadState lowCut, heatLow, heatHigh, highCut;
        float morphStart = -1.0f, morphTarget = 0.0f;
        int morphCountdown = 0;
    };

    /** What the coefficients were last computed from. */
    struct Inputs
    {
        TrimInputs trim;
        double sampleRate = 0.0;
        EngineSettings::Chain chain;
    };

    void runSingleChannel (float* samples, ChannelState& state, const Segment& segment, int n) noexcept;
    const float* morphFor (ChannelState& state, const float* targets, float m, int n, float& constant) noexcept;

    Coefficients c;
    BiquadCoefficients::ShelfCorner heatLowCorner, heatHighCorner;
    Inputs last;
    bool coefficientsValid = false;

    std::vector<ChannelState> states;
    ChannelState spareState;       // partner of an unpaired channel
    std::vector<float> spare;      // its samples
    std::vector<float> weights;    // dynamics weight per sample of this call
    std::vector<float> mixTargets; // Mix modulator's morph target per sample of this call
    std::vector<float> morph;      // one channel's smoothed morph per sample
};

} // namespace tinplate
