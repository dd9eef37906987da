#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "core/EngineSettings.h"

namespace tinplate
{

class FftBank;

/** What every family's prepare step receives. */
struct FamilyPrepare
{
    int numChannels = 1;
    int maxBlockSize = 1;
    double sampleRate = 44100.0;
    FftBank* ffts = nullptr; // the engine's FFT engines (orders 3..12)
};

/** One engine call as a family's routine sees it. Input and output never alias. */
struct FamilyCall
{
    int engineMode = 0;
    const juce::AudioBuffer<float>& input;
    juce::AudioBuffer<float>& output;
    int numSamples = 0;
    double sampleRate = 44100.0;
};

/** A mode family: a prepare step, a routine and an optional clear step guarded by a clean flag.
    Everything a family needs is allocated in prepare; the routines never allocate or lock. */
class ModeFamily
{
public:
    virtual ~ModeFamily() = default;

    virtual void prepare (const FamilyPrepare& spec, const EngineSettings& settings) = 0;

    /** Block routine: reads the whole input and writes every output channel. */
    virtual void processBlock (const FamilyCall&, const EngineSettings&) {}

    /** Per-channel routine (Math, Scrub and the spectral modes after their block set-up). */
    virtual void processChannel (int /*channel*/, const float* /*input*/, float* /*output*/, int /*numSamples*/,
                                 const EngineSettings&)
    {
    }

    /** The engine's lazy clear: does the work once after the family stops running. */
    void clearIfDirty()
    {
        if (! clean)
        {
            clear();
            clean = true;
        }
    }

    bool isClean() const noexcept { return clean; }

protected:
    /** Frees delay lines, grains and filter states. Families without a clear step leave it empty. */
    virtual void clear() {}

    void markDirty() noexcept { clean = false; }

    /** Start of a routine that keeps history: a family found clean clears first, so coming back to it
        starts from silence, and it is dirty from now on. */
    void beginRun()
    {
        if (clean)
            clear();
        clean = false;
    }
    void markClean() noexcept { clean = true; }

private:
    bool clean = true;
};

/** A spectral family: runs at a current resolution that changes only through the engine's crossfade. */
class SpectralFamily : public ModeFamily
{
public:
    /** Block set-up at the resolution the crossfade hands out for this call. */
    virtual void setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings) = 0;

    /** The resolution the family runs at now. */
    virtual int currentResolution() const noexcept = 0;

    /** The resolution field of this family's settings group. */
    virtual int requestedResolution (const EngineSettings& settings) const noexcept = 0;
};

/** Copies input channel min(ch, inputs - 1) into destination channels 0 .. channels - 1, so a mono input
    feeds every channel; a silent or channel-less input clears them instead. */
inline void spreadInputChannels (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& destination,
                                 int channels, int numSamples)
{
    const int inputs = input.getNumChannels();
    for (int ch = 0; ch < channels; ++ch)
    {
        if (inputs > 0 && ! input.hasBeenCleared())
            destination.copyFrom (ch, 0, input, juce::jmin (ch, inputs - 1), 0, numSamples);
        else
            destination.clear (ch, 0, numSamples);
    }
}

/** The plain-copy mode stage: every output channel from its input channel. */
inline void copyInputToOutput (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int numSamples)
{
    spreadInputChannels (input, output, output.getNumChannels(), numSamples);
}

} // namespace tinplate
