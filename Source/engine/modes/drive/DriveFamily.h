#pragma once

#include "engine/ModeFamily.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace tinplate
{

/** Soft, Fold, Fuzz, Roar and Growl: 2x oversampled waveshapers with a shared post stage
    (DC blocker, sample-rate and bit reduction, tone low-pass) at the host rate. */
class DriveFamily final : public ModeFamily
{
public:
    /** Shape indices as the engine writes them into `driveType`. */
    enum Shape
    {
        soft = 0,
        fold = 2,
        fuzz = 3,
        roar = 4,
        growl = 5
    };

    void prepare (const FamilyPrepare& setup, const EngineSettings& settings) override;
    void processBlock (const FamilyCall& call, const EngineSettings& settings) override;

protected:
    void clear() override;

private:
    /** Everything derived from the settings once per call. */
    struct CallParameters
    {
        int shape = soft;
        float k = 0.0f, level = 0.0f;             // drive and L = k / (k + 1)
        float bias = 0.0f, offset = 0.0f;         // Soft c, Fold s
        float blend = 0.0f;                       // Roar r
        float highGain = 0.0f, growlLevel = 1.0f; // Growl G and g
        bool sag = false;
        float sagDepth = 0.0f, biasDepth = 0.0f;
        bool dcOn = false;
        float dcPole = 1.0f;
        bool crushOn = false;
        double levels = 1.0, clockStep = 1.0;
        bool toneOn = false;
        float toneCoef = 1.0f;
    };

    struct ChannelState
    {
        float toneLp = 0.0f, held = 0.0f;
        float dcX = 0.0f, dcY = 0.0f;
        float peakHold = 0.0f;
        float preX = 0.0f, preY = 0.0f;
        float growlLow = 0.0f;
    };

    /** The tone low-pass coefficient, computed again only when the dial or the rate moved: modulated
        calls are 64 samples long, and the other dials move far more often than the tone. */
    struct ToneCache
    {
        float tone = -1.0f;
        double sampleRate = 0.0;
        bool on = false;
        float coef = 1.0f;
    };

    CallParameters deriveParameters (const EngineSettings::Drive& d, double sampleRate) noexcept;
    void fillWork (const juce::AudioBuffer<float>& input, int channels, int n);
    void preFilterFuzz (const CallParameters& p, int channels, int n) noexcept;
    void shape (const CallParameters& p, juce::dsp::AudioBlock<float>& block, int channels) noexcept;
    void shapeFuzzWithSag (const CallParameters& p, juce::dsp::AudioBlock<float>& block, int channels) noexcept;
    void postStage (const CallParameters& p, juce::AudioBuffer<float>& output, int channels, int n) noexcept;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampler;
    juce::AudioBuffer<float> work;
    std::vector<ChannelState> channelStates;

    int preparedChannels = 0, preparedBlock = 0;
    double preparedRate = 44100.0;

    double crushClock = 1.0;
    float envelope = 0.0f;
    bool primed = false;
    int lastShape = -1; // none
    ToneCache toneCache;

    float peakDecay = 0.0f, envAttack = 0.0f, envRelease = 0.0f, preHighPassPole = 0.0f, bandSplit = 0.0f;
};

} // namespace tinplate
