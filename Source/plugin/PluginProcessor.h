#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/Modulators.h"
#include "core/ParameterTable.h"
#include "core/SettingsSnapshot.h"
#include "engine/BlendEngine.h"
#include "plugin/AuditionTransport.h"
#include "plugin/CaptureTap.h"
#include "plugin/TourLeveller.h"
#include "presets/PresetStore.h"

#include <array>
#include <atomic>
#include <functional>

namespace tinplate
{

/** The plug-in: owns the parameters, the engine and the modulator state, turns host blocks into
    engine calls and publishes levels for the editor. */
class FerruleAudioProcessor : public juce::AudioProcessor
{
public:
    FerruleAudioProcessor();

    /** userPresetFolder holds the user preset file (tests pass a folder of their own). */
    explicit FerruleAudioProcessor (juce::File userPresetFolder);
    ~FerruleAudioProcessor() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Tinplate"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    /** The one program hosts list is named after the current preset, or the product when none is chosen. */
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    void updateTrackProperties (const TrackProperties& properties) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameterState; }
    const ParameterTable& getParameterTable() const noexcept { return parameterTable; }

    juce::String getTrackName() const;

    /** The preset the sound was last loaded from or saved as, whoever did it (preset bar, tour, shot);
        id and name are empty after a state restore and once that preset is deleted. Not saved. */
    juce::String getCurrentPresetName() const;
    juce::String getCurrentPresetId() const;
    void setCurrentPreset (const juce::String& id, const juce::String& name);
    /** Goes up with every setCurrentPreset, from whatever thread: the editor polls it to follow. */
    uint32_t currentPresetChanges() const noexcept { return presetChanges.load(); }

    PresetStore& presetStore() noexcept { return presets; }

    /** The current sound as a preset object, and the way back (message thread). */
    juce::var writePreset() const;
    bool applyPreset (const juce::var& preset);

    float getInputLevel() const noexcept { return inputLevel.load (std::memory_order_relaxed); }
    float getSecondInputLevel() const noexcept { return secondInputLevel.load (std::memory_order_relaxed); }
    float getOutputLevel() const noexcept { return outputLevel.load (std::memory_order_relaxed); }
    int getCurrentLatency() const noexcept { return currentLatency; }
    double getStoredSampleRate() const noexcept { return storedSampleRate; }

    float getStep (int modulator, int step) const noexcept;
    void setStep (int modulator, int step, float value) noexcept;

    int getTheme() const noexcept { return theme.load(); }
    void setTheme (int newTheme) noexcept { theme = juce::jlimit (0, 3, newTheme); }
    float getSpice() const noexcept { return spice.load(); }
    void setSpice (float newSpice) noexcept { spice = newSpice; }
    double getTempo() const noexcept { return tempo.load(); }
    void setTempo (double newTempo) noexcept { tempo = newTempo; }
    int getInputChannelMode() const noexcept { return inputChannelMode.load(); }
    void setInputChannelMode (int newMode) noexcept { inputChannelMode = newMode; }

    /** Preferences as a saved state holds them; the theme is kept as stored (unknown values show Light). */
    void restorePreferences (int savedTheme, float savedSpice, double savedTempo, int savedInputChannelMode) noexcept;

    //==============================================================================
    // Standalone audition (message thread). A plug-in never plays these.

    /** Swaps in the file the effect plays; a buffer with samples also sets the sample rate used. */
    void loadAuditionSource (const juce::AudioBuffer<float>& buffer, double sampleRate);
    /** Swaps in the second clip, played dry. */
    void loadAuditionSecond (const juce::AudioBuffer<float>& buffer, double sampleRate);
    void setTransportMode (int mode) noexcept { auditionTransport.setMode (mode); }
    int getTransportMode() const noexcept { return auditionTransport.getMode(); }
    int getAuditionLength() const noexcept { return auditionTransport.sourceLength(); }
    AuditionTransport& audition() noexcept { return auditionTransport; }
    TourLeveller& leveller() noexcept { return tourLeveller; }

    /** Installs (or with nullptr removes) the buffer the output is recorded into; not owned. */
    void setCaptureTap (CaptureBuffer* capture) noexcept { captureTap.install (capture); }

    /** Counts processed blocks, whoever calls (the headless pump watches it for a running device). */
    const std::atomic<int64_t>& processedBlockCount() const noexcept { return processedBlocks; }

    /** Feedback protection state of the standalone input, shown by the editor. */
    bool isInputMuted() const noexcept { return inputMuted.load(); }
    void setInputMuted (bool muted) noexcept { inputMuted.store (muted); }

    /** Engine mode number of the current `mode` choice. */
    int currentEngineModeNow() const noexcept;

    //==============================================================================
    // Modulation (audio thread, except where noted).

    /** Clocks the twelve patterns for a block of numSamples and publishes their start phases and the
        Mix modulator's value at the block start. */
    void clockModulators (int numSamples, const TempoSource& tempoSource) noexcept;

    /** Runs the engine over a block, in 64-sample sub-blocks while a modulator moves or a spectral
        resolution change is under way. blockOffset is where this piece starts within the clocked block. */
    void runEngineInSubBlocks (int engineMode, const juce::AudioBuffer<float>& input,
                               juce::AudioBuffer<float>& output, int blockOffset = 0) noexcept;

    /** Refreshes the published values from the held phases when no block is processed. */
    void refreshIdleModulation() noexcept;

    /** The value destination d (1..11) gives its target at a phase, or an empty entry when it moves nothing. */
    ModOverride modEntry (int destination, double phase) const noexcept;

    /** Run after a preset or a saved state is applied; the editor refreshes itself from it. */
    std::function<void()> presetAppliedCallback;
    bool stateRestored = false;

    /** Which tab the preset panel opens on (user presets or factory ones); not saved. */
    bool userTab = false;

    // Modulator state, shared with the editor.
    std::array<std::array<std::atomic<float>, kNumSteps>, kNumModulators> modSteps {};
    std::array<std::atomic<double>, kNumModulators> modPhase {};
    std::array<double, kNumModulators> modFreePhase {};
    ModOverrides modOverrides {};
    // Published by the audio thread for the editor's rings; atomics so the polling is not a data race.
    std::array<std::atomic<float>, kNumModulators> modValue {};
    std::array<std::atomic<bool>, kNumModulators> modActive {};

private:
    bool isStandalone() const noexcept { return wrapperType == wrapperType_Standalone; }
    void processPluginBlock (juce::AudioBuffer<float>& buffer);
    bool processAuditionBlock (juce::AudioBuffer<float>& buffer);
    float mixModulatorValue (double phase) const noexcept;
    ModulationRoute routeFor (int destination, const ModulatorControls& controls) const noexcept;
    void copySteps (int modulator, float* destination) const noexcept;
    static BusesProperties makeBuses();

    juce::AudioProcessorValueTreeState parameterState;
    ParameterTable parameterTable;
    PresetStore presets;
    BlendEngine engine;
    DestinationTable destinations;

    std::array<ModulatorControls, kNumModulators> blockControls {};
    std::array<ModulatorClock, kNumModulators> blockClocks {};
    std::array<ModulationRoute, kNumModulators> blockRoutes {};
    double blockTempo = 120.0;

    juce::AudioBuffer<float> inputScratch;
    int preparedBlockSize = 0;

    // Written by the audio thread, polled by the editor: relaxed atomics, a stale value only shows in a meter.
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> secondInputLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };
    int currentLatency = 0;
    std::atomic<double> storedSampleRate { 44100.0 }; // the audition loader may replace it

    std::atomic<int> theme { 3 };
    std::atomic<float> spice { 50.0f };
    std::atomic<double> tempo { 120.0 };
    std::atomic<int> inputChannelMode { 1 };

    juce::String trackName;
    mutable juce::SpinLock trackNameLock;
    // Hosts may ask for the program name from a thread of their own.
    juce::String currentPresetId, currentPresetName;
    mutable juce::SpinLock presetNameLock;
    std::atomic<uint32_t> presetChanges { 0 };

    AuditionTransport auditionTransport;
    TourLeveller tourLeveller;
    CaptureTapSlot captureTap;
    std::atomic<bool> inputMuted { false };
    std::atomic<int64_t> processedBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FerruleAudioProcessor)
};

} // namespace tinplate
