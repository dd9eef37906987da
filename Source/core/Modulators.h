#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "core/SettingsSnapshot.h"

#include <array>
#include <cstdint>

namespace tinplate
{

class ParameterTable;

/** Where the modulators take their time from at the start of a block. */
struct TempoSource
{
    bool standalone = false;

    // Plug-in: what the host play head reports, with the defaults used when it reports nothing.
    int numerator = 4;
    int denominator = 4;
    double bpm = 120.0;
    double ppqPosition = -1.0;
    bool playing = false;

    // Standalone: the transport's sample position of the block's first sample and the internal tempo.
    int64_t sampleCounter = 0;
    double internalBpm = 120.0;

    /** The host's position, or the 4/4, 120 bpm, stopped defaults for whatever it leaves out. */
    static TempoSource fromPlayHead (juce::AudioPlayHead* playHead);
    static TempoSource fromTransport (int64_t sampleCounter, double internalBpm) noexcept;

    /** The tempo the engine is handed. */
    double engineTempo() const noexcept { return standalone ? internalBpm : bpm; }
};

/** One modulator's controls as the audio path reads them. */
struct ModulatorControls
{
    bool active = false; // master switch and own switch both on
    bool sync = true;
    float rate = 0.5f; // pattern cycles per second when free-running
    int bars = 1;
    int divider = 1;
    float smoothing = 1.0f; // 0..1
    float depth = 1.0f;     // 0..1

    static ModulatorControls read (const ParameterTable& params, int destination) noexcept;
};

/** Start phase of a block and advance per sample, in pattern cycles. */
struct ModulatorClock
{
    double phase = 0.0;
    double increment = 0.0;

    double phaseAt (int sampleOffset) const noexcept { return phase + sampleOffset * increment; }
};

/** Clocks one modulator for a block. heldPhase is where a stopped synced pattern stays; freePhase is
    where a free-running one continues from. */
ModulatorClock clockModulator (const ModulatorControls& controls, const TempoSource& tempo, double sampleRate,
                               double heldPhase, double freePhase) noexcept;

/** Smoothing shape as the modulators use it: the `smoothShape` choice clamped to 0..2. */
int currentSmoothShape (const ParameterTable& params) noexcept;

/** The parameter every destination moves in every mode, resolved once to registration indices so the
    audio thread never compares strings. */
class DestinationTable
{
public:
    DestinationTable();

    /** Registration index of the parameter destination d moves in the given `mode` choice, or -1. */
    int targetIndex (int destination, float rawModeValue) const noexcept;

private:
    std::array<std::array<int, kNumModulators>, kNumRegistryModes> targets {};
};

/** A destination's value at pattern value x. Low Cut and High Cut swing in their skewed normalised
    domain so the movement sounds even; everything else swings linearly across its range. */
float modulatedDestinationValue (int destination, const juce::NormalisableRange<float>& range, float base, float x,
                                 float depth) noexcept;

/** What one destination moves during a block, resolved once at the block start so that each sub-block
    only evaluates the pattern. An empty route (no target) moves nothing. */
struct ModulationRoute
{
    int destination = 0;
    int target = -1; // registration index of the moved parameter
    const juce::NormalisableRange<float>* range = nullptr;
    float base = 0.0f; // the parameter's own value
    /** The cut destinations move in the range's 0..1 proportion: the base's proportion, worked out once
        by normaliseBase for a route that is evaluated many times, and otherwise at every evaluation. */
    float baseProportion = -1.0f;
    std::array<float, kNumSteps> steps {};
    float smoothing = 1.0f, depth = 1.0f;
    int shape = 0;

    bool isEmpty() const noexcept { return target < 0 || range == nullptr; }

    /** The override at a pattern phase; an empty entry for an empty route. */
    ModOverride valueAt (double phase) const noexcept;

    /** Works out baseProportion from range and base. */
    void normaliseBase() noexcept;
};

} // namespace tinplate
