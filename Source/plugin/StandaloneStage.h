#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>

namespace tinplate
{

/** What the standalone application adds around the effect: it plays its audition files in place of a
    device input, treats the output after the meters (levelling, recording) and makes the editor with its
    tool bar and tabs. The application attaches one to its processor; a plug-in instance has none, so
    nothing of it is built or run inside a host. */
class StandaloneStage
{
public:
    virtual ~StandaloneStage() = default;

    /** One block's input, as the stage rendered it. */
    struct Input
    {
        bool runEngine = false;                           // engineInput holds the block's source
        float inputLevel = 0.0f, secondInputLevel = 0.0f; // peaks for the meters
        int64_t blockStartCounter = 0;                    // transport sample counter of the first sample
        const juce::AudioBuffer<float>* engineInput = nullptr;
    };

    /** Message thread, before the audio thread uses the stage: sizes everything a block needs. */
    virtual void prepare (int numChannels, int maxBlockSize) = 0;

    /** Audio thread: plays into output (dry) or fills the engine's input. */
    virtual Input renderInput (juce::AudioBuffer<float>& output) noexcept = 0;

    /** Audio thread: the block's output after the meters have read it. */
    virtual void finishOutput (juce::AudioBuffer<float>& output, double sampleRate) noexcept = 0;

    /** The application's editor for this stage's processor. */
    virtual juce::AudioProcessorEditor* createEditor() = 0;
};

} // namespace tinplate
