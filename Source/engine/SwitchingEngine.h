#pragma once

#include "core/Preferences.h"
#include "engine/BlendEngine.h"
#include "engine/DryDelay.h"
#include "engine/ModeCrossfade.h"

#include <array>

namespace tinplate
{

/** The engine as the plug-in runs it: two BlendEngines, of which one plays, and the dry signal held back
    to the reported latency when asked to.

    When the sound changes while audio runs (the engine mode or math operation moves, or the caller says a
    preset has been loaded), the other engine starts fresh on the new sound and the one that played goes
    on, with the mode and settings it had, for the few milliseconds of a crossfade from its output to the
    new one (ModeCrossfade). A change that comes during a fade waits for it to end, the playing engine
    holding its sound meanwhile. Nothing fades before the first call after prepare or reset (a sound set
    before audio starts), nor when the caller says to cut (a restored host state, as it always did): the
    playing engine then simply takes the new mode, as a lone BlendEngine does.

    Both engines, the fade's buffer and the delay line are sized in prepare; no call allocates. */
class SwitchingEngine
{
public:
    /** What the caller knows about the sound, told once per block before its parts. */
    enum class Change
    {
        none, // anything that moved is a mode change of the user's or the host's: it fades
        hold, // a preset is being put in place: the sound stays as it was until it is done
        fade, // a preset has been put in place: fade to it, even where the mode stayed the same
        cut   // a saved state has been put in place: no fade, as always
    };

    SwitchingEngine() = default;

    void prepare (int numChannels, int maxBlockSize, double sampleRate, const EngineSettings& settings);

    /** Clears both engines; nothing is playing any more, so the next change does not fade. */
    void reset();

    /** Before a block's parts: what changed, the dry timing and the latency the host is told of (the aligned
        timing holds the dry signal back by it, the classic one not at all). */
    void beginBlock (Change change, DryTiming timing, int latencySamples) noexcept;

    /** As BlendEngine::processPart; the parts of a block follow one another from its start, and the last
        reaches the end of the output. */
    void processPart (int engineMode, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                      int start, int end, double sampleRate, const EngineSettings& settings);

    /** Runs what waits, then the outgoing engine over the block and the fade. */
    void finishParts() noexcept;

    /** The host's bypass: the input channels pass held back as the dry signal is (so the bypassed signal
        keeps the timing the host compensates for, or, at delay 0, untouched but for the signal guard); other
        channels are silent. The engines do not run. */
    void processBypassed (juce::AudioBuffer<float>& buffer, int inputChannels, int n, DryTiming timing,
                          int latencySamples) noexcept;

    bool resolutionChangePending (int engineMode, int requestedResolution) const noexcept;
    int latencySamples (int engineMode, int resolution) const noexcept;

    /** The longest latency any mode reports at the prepared rate (the delay line's length). */
    int largestLatency() const noexcept { return dry.maxDelay(); }

    bool isFading() const noexcept { return fade.isRunning(); }
    const DryDelay& dryDelay() const noexcept { return dry; }
    const BlendEngine& playing() const noexcept { return engines[(size_t) live]; }

private:
    void startFade() noexcept;
    void setDryTiming (DryTiming timing, int latencySamples) noexcept;
    static int modeKey (int engineMode, const EngineSettings& settings) noexcept;

    std::array<BlendEngine, 2> engines;
    int live = 0;
    bool running = false;

    // What the playing engine ran last, which the outgoing engine keeps during a fade. The settings are
    // taken from a block's last part only: a fade starts at a block's first.
    int lastMode = 0;
    EngineSettings lastSettings;
    bool haveLast = false;

    Change change = Change::none;
    bool fadeWaiting = false; // a preset was put in place during a fade
    bool firstPart = true;
    bool heldThisBlock = false;

    ModeCrossfade fade;
    int outgoingMode = 0;
    EngineSettings outgoingSettings;
    juce::AudioBuffer<float> outgoingOutput;

    // The block the parts belong to.
    const juce::AudioBuffer<float>* blockInput = nullptr;
    juce::AudioBuffer<float>* blockOutput = nullptr;
    int blockStart = 0, blockEnd = 0;
    double blockRate = 44100.0;
    const juce::AudioBuffer<float>* blockDry = nullptr;

    DryDelay dry;

    JUCE_DECLARE_NON_COPYABLE (SwitchingEngine)
};

} // namespace tinplate
