#pragma once

#include "core/Modulators.h"
#include "core/ParameterTable.h"

#include <array>
#include <atomic>

namespace tinplate
{

class BlendEngine;
class SwitchingEngine;

/** The twelve step modulators at work: clocks them for every block, runs the engine over the block in
    64-sample sub-blocks while one moves, and publishes their phases and values for the editor. Holds the
    192 steps. Audio-thread calls never allocate or lock. */
class ModulationScheduler
{
public:
    explicit ModulationScheduler (const ParameterTable& parameters);

    //==============================================================================
    // Steps (any thread).
    float getStep (int modulator, int step) const noexcept;
    void setStep (int modulator, int step, float value) noexcept;

    //==============================================================================
    // Audio thread.

    /** Forgets the overrides of the last block (before the engine is prepared). */
    void resetOverrides() noexcept { overrides = {}; }

    /** Clocks the twelve patterns for a block of numSamples and publishes their start phases and the
        Mix modulator's value at the block start. */
    void clock (int numSamples, const TempoSource& tempoSource, double sampleRate) noexcept;

    /** Runs the engine over a block, in 64-sample sub-blocks while a modulator moves or a spectral
        resolution change is under way. blockOffset is where this piece starts within the clocked block. */
    void run (BlendEngine& engine, int engineMode, const juce::AudioBuffer<float>& input,
              juce::AudioBuffer<float>& output, int blockOffset, double sampleRate) noexcept;
    void run (SwitchingEngine& engine, int engineMode, const juce::AudioBuffer<float>& input,
              juce::AudioBuffer<float>& output, int blockOffset, double sampleRate) noexcept;

    /** Refreshes the published values from the held phases when no block is processed. */
    void refreshIdle() noexcept;

    //==============================================================================
    // What the editor shows, and what tests read.

    /** The value destination d (1..11) gives its target at a phase, or an empty entry when it moves nothing. */
    ModOverride entry (int destination, double phase) const noexcept;

    double phase (int modulator) const noexcept { return phases[index (modulator)].load(); }
    double freePhase (int modulator) const noexcept { return freePhases[index (modulator)]; }
    float value (int modulator) const noexcept { return values[index (modulator)].load(); }
    bool isActive (int modulator) const noexcept { return active[index (modulator)].load(); }
    const ModOverrides& lastOverrides() const noexcept { return overrides; }

    /** Puts a modulator's play position somewhere (the gallery and tests draw a pattern mid-way). */
    void setPhase (int modulator, double newPhase) noexcept { phases[index (modulator)] = newPhase; }

private:
    friend struct ModulationTestAccess; // editor tests stand in for the audio thread's publishing

    static size_t index (int modulator) noexcept { return (size_t) juce::jlimit (0, kNumModulators - 1, modulator); }
    float mixModulatorValue (double phase) const noexcept;
    ModulationRoute routeFor (int destination, const ModulatorControls& controls) const noexcept;
    void copySteps (int modulator, float* destination) const noexcept;
    template <typename Engine>
    void runOn (Engine& engine, int engineMode, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                int blockOffset, double sampleRate) noexcept;

    const ParameterTable& parameterTable;
    DestinationTable destinations;

    std::array<std::array<std::atomic<float>, kNumSteps>, kNumModulators> steps {};
    std::array<std::atomic<double>, kNumModulators> phases {};
    std::array<double, kNumModulators> freePhases {};
    ModOverrides overrides {};
    // Published by the audio thread for the editor's rings; atomics so the polling is not a data race.
    std::array<std::atomic<float>, kNumModulators> values {};
    std::array<std::atomic<bool>, kNumModulators> active {};

    std::array<ModulatorControls, kNumModulators> blockControls {};
    std::array<ModulatorClock, kNumModulators> blockClocks {};
    std::array<ModulationRoute, kNumModulators> blockRoutes {};
    double blockTempo = 120.0;
};

} // namespace tinplate
