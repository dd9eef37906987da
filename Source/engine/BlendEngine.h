#pragma once

#include "core/EngineSettings.h"
#include "core/ModeRegistry.h"
#include "engine/FftBank.h"
#include "engine/ModeFamily.h"
#include "engine/ResolutionCrossfade.h"
#include "engine/SharedChain.h"
#include "engine/dsp/Biquad.h"
#include "engine/modes/filter/BandpassMode.h"
#include "engine/modes/granular/CloudMode.h"
#include "engine/modes/drive/CrushMode.h"
#include "engine/modes/time/DelayMode.h"
#include "engine/modes/spectral/DistortedVocoderMode.h"
#include "engine/modes/drive/DriveFamily.h"
#include "engine/modes/granular/HailMode.h"
#include "engine/modes/time/HelixMode.h"
#include "engine/modes/lead/LeadMode.h"
#include "engine/modes/filter/LowpassMode.h"
#include "engine/modes/math/MathMode.h"
#include "engine/modes/spectral/PhaseSwapMode.h"
#include "engine/modes/granular/RainMode.h"
#include "engine/modes/time/ResonatorMode.h"
#include "engine/modes/time/ScrubMode.h"
#include "engine/modes/spectral/SpectralGateMode.h"
#include "engine/modes/spectral/VocoderMode.h"
#include "engine/modes/filter/VowelMode.h"

#include <array>
#include <vector>

namespace tinplate
{

/** The audio engine: one processing mode per call, its trim, then the shared chain (DC blocker, low cut,
    heat, high cut, dynamics-weighted morph, soft clip, volume). Allocates only in prepare. */
class BlendEngine
{
public:
    BlendEngine();

    void prepare (int numChannels, int maxBlockSize, double sampleRate, const EngineSettings& settings);

    /** Input and output are separate buffers of the same length, at most maxBlockSize samples. */
    void process (int engineMode, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                  double sampleRate, const EngineSettings& settings);

    /** The same over samples [start, end) of a block, whose input and output are given whole, for a block
        run in parts whose settings differ. The chain over a part waits, so that the parts of a block share
        one pass of it, in segments where its own settings moved between parts (it carries its state from
        sample to sample, so the output is the same); finishParts runs whatever waits and must come before
        the block's buffers are let go.

        delayedDry, when given, is what the chain mixes in as the dry signal and what the dynamics follow,
        in place of the input as it arrives: the trusted input held back to line up with the mode's latency,
        at the same positions as the block, with as many channels as the input. It must outlive finishParts. */
    void processPart (int engineMode, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                      int start, int end, double sampleRate, const EngineSettings& settings,
                      const juce::AudioBuffer<float>* delayedDry = nullptr);
    void finishParts() noexcept;

    /** Clears every family that has a clear step. */
    void reset();

    /** As if nothing had played since prepare: every family with a clear step cleared, the chain's filters,
        its morph smoothers and the dynamics envelope at rest, no resolution change under way and nothing
        waiting. Allocates nothing. */
    void startFresh();

    bool resolutionChangePending (int engineMode, int requestedResolution) const noexcept;
    int latencySamples (int engineMode, int resolution) const noexcept;

    /** The input of the last part as the signal guard left it, at the part's positions (written by every part
        that has an output; a silent input leaves it cleared). */
    const juce::AudioBuffer<float>& guardedInput() const noexcept { return dryCopy; }

    int getPreparedChannels() const noexcept { return preparedChannels; }
    int getMaxBlockSize() const noexcept { return maxBlock; }

    /** How the engine reaches a mode: its registry row, the family that runs it and the kind of routine. */
    struct ModeEntry
    {
        int engineMode = 0;
        Routine kind = Routine::block;
        ModeFamily* family = nullptr;
        bool hasClearStep = false;
        const BlendModeRow* row = nullptr;
    };

    /** The mode table entry for an engine mode, or nullptr (plain copy). */
    const ModeEntry* findMode (int engineMode) const noexcept;

private:
    /** Copies the input into the dry copy; true when it held untrusted samples and the copy was rewritten. */
    bool copyDry (const juce::AudioBuffer<float>& input, int start, int n);
    void followDynamics (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& dry,
                         const SharedChain::Coefficients& c, int start, int n) noexcept;
    void runPendingChain() noexcept;
    void runModeBlockStep (const ModeEntry* entry, const FamilyCall& call, const EngineSettings& s);
    void clearIdleFamilies (const ModeEntry* current);
    ModeFamily* familyFor (FamilyId id) noexcept;

    // Mode families, each owned by value.
    DriveFamily drive;
    CrushMode crush;
    LeadMode lead;
    DelayMode delay;
    ResonatorMode resonator;
    HelixMode helix;
    ScrubMode scrub;
    LowpassMode lowpass;
    VowelMode vowel;
    BandpassMode bandpass;
    VocoderMode vocoder;
    DistortedVocoderMode distortedVocoder;
    SpectralGateMode spectralGate;
    PhaseSwapMode phaseSwap;
    MathMode math;
    RainMode rain;
    CloudMode cloud;
    HailMode hail;

    std::array<ModeEntry, kNumEngineModes> modeTable;
    std::array<const ModeEntry*, kEngineModeLimit> entryByMode {}; // modeTable's entries by engine mode number
    const ModeFamily* runningFamily = nullptr; // the family of the last call, once every other one is clean
    bool idleFamiliesClean = false;
    EngineSettings driveSettings; // the drive group with the shape of the current drive mode

    FftBank ffts;
    ResolutionCrossfade crossfade;

    int preparedChannels = 0;
    int maxBlock = 0;
    double preparedSampleRate = 44100.0;

    juce::AudioBuffer<float> dryCopy;
    bool dryIsClear = false;
    juce::AudioBuffer<float> trustedInput; // refers to the dry copy when the input had to be rewritten
    SharedChain chain;
    std::vector<float*> chainOutputs;
    std::vector<const float*> chainDry;
    std::vector<float> envelopeValues; // per sample of the block
    float envelope = 0.0f;

    // The chain waiting over parts of a block: samples [pendingStart, pendingStart + pendingCount).
    int pendingStart = 0, pendingCount = 0, pendingChannels = 0, pendingInputs = 0;
    const float* pendingOutput = nullptr; // channel 0 of the block the parts belong to
    EngineSettings::Chain pendingChain;
    EngineSettings::MixModulator pendingMix;
    // Where a setting the chain computes with moved between parts, the wait goes on in a new segment.
    static constexpr int kMaxSegments = 64;
    std::vector<SharedChain::Segment> segments;
    int numSegments = 0;

    // The mode table points into this engine's own families.
    JUCE_DECLARE_NON_COPYABLE (BlendEngine)
};

} // namespace tinplate
