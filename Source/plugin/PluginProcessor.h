#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/ParameterTable.h"
#include "core/Preferences.h"
#include "plugin/EditSession.h"
#include "plugin/ModulationScheduler.h"
#include "plugin/SoundChangeGate.h"
#include "plugin/StandaloneStage.h"
#include "presets/PresetHost.h"
#include "presets/PresetStore.h"

#include <atomic>
#include <functional>
#include <memory>

namespace tinplate
{

class SwitchingEngine;

/** The plug-in: owns the parameters, the engine and the modulator state, turns host blocks into
    engine calls and publishes levels for the editor. */
class FerruleAudioProcessor : public juce::AudioProcessor, public PresetHost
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

    /** The host's bypass: the input as it came, or, with the aligned dry timing, held back by the reported
        latency, so that bypassing keeps the timing the host compensates for. */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Tinplate"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    /** How long the output can go on after the input stops, for the current mode and settings (its own
        memory, the latency and the shared chain's ring, with modulated controls at their worst); infinite
        where the mode's feedback can sustain itself. Worked out when asked, from any thread: JUCE gives a
        plug-in no way to tell a host the tail has changed, so a host reads it afresh whenever it asks. */
    double getTailLengthSeconds() const override;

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
    const ParameterTable& getParameterTable() const noexcept override { return parameterTable; }

    juce::String getTrackName() const;

    /** The preset the sound was last loaded from or saved as, whoever did it (preset bar, tour, shot);
        id and name are empty after a state restore and once that preset is deleted. Not saved. */
    juce::String getCurrentPresetName() const override;
    juce::String getCurrentPresetId() const override;
    void setCurrentPreset (const juce::String& id, const juce::String& name) override;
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

    float getStep (int modulator, int step) const noexcept override { return scheduler.getStep (modulator, step); }
    void setStep (int modulator, int step, float value) noexcept override
    {
        scheduler.setStep (modulator, step, value);
    }

    int getTheme() const noexcept { return preferences.theme.load(); }
    void setTheme (int newTheme) noexcept { preferences.theme = juce::jlimit (0, 3, newTheme); }
    float getSpice() const noexcept { return preferences.spice.load(); }
    void setSpice (float newSpice) noexcept { preferences.spice = newSpice; }
    double getTempo() const noexcept { return preferences.tempo.load(); }
    void setTempo (double newTempo) noexcept { preferences.tempo = newTempo; }
    int getInputChannelMode() const noexcept { return preferences.inputChannelMode.load(); }
    void setInputChannelMode (int newMode) noexcept { preferences.inputChannelMode = newMode; }
    DryTiming getDryTiming() const noexcept { return preferences.dryTiming.load(); }
    void setDryTiming (DryTiming timing) noexcept { preferences.dryTiming = timing; }

    /** The preferences as a unit, as the state saves them; set takes them as given (the theme unclamped). */
    Preferences getPreferences() const noexcept { return preferences.get(); }
    void setPreferences (const Preferences& p) noexcept { preferences.set (p); }

    //==============================================================================
    // The standalone application's part, attached by the application only.

    /** Message thread, before the processor plays: the stage the standalone application adds. */
    void attachStandaloneStage (std::unique_ptr<StandaloneStage> newStage);
    StandaloneStage* standaloneStage() noexcept { return stage.get(); }

    /** The rate the standalone's audition files play at, when they bring one of their own. */
    void setStoredSampleRate (double sampleRate) noexcept { storedSampleRate = sampleRate; }

    /** Counts processed blocks, whoever calls (the headless pump watches it for a running device). */
    const std::atomic<int64_t>& processedBlockCount() const noexcept { return processedBlocks; }

    /** Feedback protection state of the standalone input, shown by the editor. */
    bool isInputMuted() const noexcept { return inputMuted.load(); }
    void setInputMuted (bool muted) noexcept { inputMuted.store (muted); }

    /** Engine mode number of the current `mode` choice. */
    int currentEngineModeNow() const noexcept;

    /** The modulators: their steps, and the phases and values the editor shows. */
    ModulationScheduler& modulation() noexcept { return scheduler; }
    const ModulationScheduler& modulation() const noexcept { return scheduler; }

    /** A/B, the undo history and the edited-preset mark: the instance's, kept while the editor closes. */
    EditSession& editSession() noexcept { return session; }

    /** Run after a preset or a saved state is applied; the editor refreshes itself from it. */
    std::function<void()> presetAppliedCallback;
    void presetApplying() override { soundChanges.begin (SoundChangeGate::Kind::preset); }
    /** Message thread: another whole sound going in outside a preset load (an A/B switch) holds the sound
        until it is in place, then fades to it, as a preset load does. */
    void beginWholeSoundChange() noexcept { soundChanges.begin (SoundChangeGate::Kind::preset); }
    void endWholeSoundChange() noexcept { soundChanges.end(); }
    void presetApplied() override
    {
        soundChanges.end();
        session.presetApplied();
        if (presetAppliedCallback)
            presetAppliedCallback();
    }
    bool stateRestored = false;

    /** Which tab the preset panel opens on (user presets or factory ones); not saved. */
    bool userTab = false;

private:
    bool isStandalone() const noexcept { return wrapperType == wrapperType_Standalone; }
    void processPluginBlock (juce::AudioBuffer<float>& buffer);
    bool processStandaloneBlock (juce::AudioBuffer<float>& buffer);
    void publishOutputLevel (const juce::AudioBuffer<float>& output) noexcept;
    void reportLatency (int engineMode);
    /** Before a block: what the message thread did to the sound, and how late the dry signal is to be. */
    void beginEngineBlock();
    static BusesProperties makeBuses();

    juce::AudioProcessorValueTreeState parameterState;
    ParameterTable parameterTable;
    PresetStore presets;
    std::unique_ptr<SwitchingEngine> engine;
    SoundChangeGate soundChanges;
    ModulationScheduler scheduler;

    juce::AudioBuffer<float> inputScratch;
    int preparedBlockSize = 0;

    // Written by the audio thread, polled by the editor: relaxed atomics, a stale value only shows in a meter.
    std::atomic<float> inputLevel { 0.0f };
    std::atomic<float> secondInputLevel { 0.0f };
    std::atomic<float> outputLevel { 0.0f };
    int currentLatency = 0;
    std::atomic<double> storedSampleRate { 44100.0 }; // the standalone's audition files may bring their own

    SharedPreferences preferences;

    juce::String trackName;
    mutable juce::SpinLock trackNameLock;
    // Hosts may ask for the program name from a thread of their own.
    juce::String currentPresetId, currentPresetName;
    mutable juce::SpinLock presetNameLock;
    std::atomic<uint32_t> presetChanges { 0 };

    // After everything it reads: the parameters, the steps, the preset name and the preferences.
    EditSession session { *this };

    std::unique_ptr<StandaloneStage> stage;
    std::atomic<bool> inputMuted { false };
    std::atomic<int64_t> processedBlocks { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FerruleAudioProcessor)
};

} // namespace tinplate
