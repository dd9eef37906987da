/*
 * Declares the lead chain: work carries the signal through each in-place stage, send holds the
 * reverb feed, and channelStates keeps one set of filter memories per channel between blocks.
 */
#pragma once

#include "engine/ModeFamily.h"
#include "engine/dsp/Biquad.h"
#include "engine/modes/lead/LeadDynamics.h"
#include "engine/modes/lead/LeadEcho.h"
#include "engine/modes/lead/LeadVibrato.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <vector>

namespace tinplate
{

/** Lead guitar chain: dynamics, vibrato, pre-EQ, a 4x oversampled two-stage preamp, cabinet and tone,
    then a tempo-synced echo and a reverb on the highs. */
class LeadMode final : public ModeFamily
{
public:
    void prepare (const FamilyPrepare& setup, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    static constexpr int cabinetStages = 7;

    // preEq holds the high-pass and then the mid peak; cabinet has one state per cabinet stage, in
    // stage order; the float fields carry the preamp DC-blocker, low-pass and send memories.
    struct ChannelState
    {
        std::array<BiquadState, 2> preEq;
        std::array<BiquadState, cabinetStages> cabinet;
        float preampX = 0.0f, preampY = 0.0f, preampLp = 0.0f;
        float sendLp = 0.0f;
    };

    void fillWork (const juce::AudioBuffer<float>& input, int channels, int n);
    void runPreEq (float drive, double sampleRate, int channels, int n) noexcept;
    void runPreamp (float drive, int channels, int n) noexcept;
    void runCabinet (float drive, float tone, double sampleRate, int channels, int n) noexcept;
    int runReverb (float space, int channels, int n) noexcept;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    juce::AudioBuffer<float> work, send;
    std::vector<ChannelState> channelStates;
    LeadDynamics dynamics;
    LeadVibrato vibrato;
    LeadEcho echo;
    juce::Reverb reverb;
    // Whether the reverb ran in the last block; turning it on again resets the reverb first.
    bool reverbOn = false;

    // Set by prepare; processBlock refuses more channels or longer blocks than these.
    int preparedChannels = 0, preparedBlock = 0;
    float preampLowPass = 1.0f, preampDcPole = 1.0f, sendCoef = 1.0f;
};

} // namespace tinplate
