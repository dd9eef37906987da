/*
 * Runs the audio side of the instance: it offers stereo buses, sends each block through either the
 * host buffer or the standalone stage, and drives the engine through the modulation scheduler. For
 * each processed block it reports latency from the engine mode and resolution, opens the engine
 * block with any pending sound change, and clocks the modulators once for the whole block. The
 * scheduler then runs the engine in pieces no longer than the prepared size. Input and output
 * peaks go to relaxed atomics for the editor, and the current preset id and name sit under a spin
 * lock and notify the edit session.
 */
#include "plugin/PluginProcessor.h"
#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginState.h"
#include "plugin/TailReport.h"
#include "engine/SwitchingEngine.h"
#include "presets/PresetFormat.h"

namespace tinplate
{

juce::AudioProcessor::BusesProperties FerruleAudioProcessor::makeBuses()
{
    BusesProperties buses;
    // The standalone application plays its audition file instead of a device input.
    if (juce::PluginHostType::getPluginLoadedAs() != wrapperType_Standalone)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// Delegates with the default user folder; the other constructor takes a folder of the caller's
// choosing.
FerruleAudioProcessor::FerruleAudioProcessor() : FerruleAudioProcessor (PresetStore::defaultUserFolder()) {}

FerruleAudioProcessor::FerruleAudioProcessor (juce::File userPresetFolder)
    : juce::AudioProcessor (makeBuses()), parameterState (*this, nullptr, "Tinplate", createParameterLayout()),
      parameterTable (parameterState), presets (*this, std::move (userPresetFolder)),
      engine (std::make_unique<SwitchingEngine>()), scheduler (parameterTable)
{
    presetAppliedCallback = nullptr;

    // A new instance starts on the first factory preset.
    presets.load (0);
}

juce::var FerruleAudioProcessor::writePreset() const
{
    return tinplate::writePreset (*this);
}

bool FerruleAudioProcessor::applyPreset (const juce::var& preset)
{
    return tinplate::applyPreset (*this, preset);
}

FerruleAudioProcessor::~FerruleAudioProcessor()
{
    presetAppliedCallback = nullptr;
}

bool FerruleAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only stereo out is accepted; the input may be stereo or absent, and the standalone layout
    // has no input bus.
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == juce::AudioChannelSet::stereo();
}

void FerruleAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    storedSampleRate = sampleRate;
    // Kept at least one, so the piecewise loops in processing always advance.
    preparedBlockSize = std::max (1, maximumExpectedSamplesPerBlock);
    const int channels = std::max (1, getTotalNumOutputChannels());
    // At least as many channels as either side, so the per-channel copy in processPluginBlock
    // always fits.
    inputScratch.setSize (std::max (channels, getTotalNumInputChannels()), preparedBlockSize);
    if (stage != nullptr)
        stage->prepare (channels, preparedBlockSize);

    // Overrides are cleared first, so the engine is prepared from the plain parameter values
    // rather than the last block's modulated ones.
    scheduler.resetOverrides();
    engine->prepare (channels, preparedBlockSize, sampleRate,
                     buildEngineSettings (parameterTable, scheduler.lastOverrides()));
}

int FerruleAudioProcessor::currentEngineModeNow() const noexcept
{
    return currentEngineMode (parameterTable.raw (param::mode));
}

void FerruleAudioProcessor::attachStandaloneStage (std::unique_ptr<StandaloneStage> newStage)
{
    // The stage is prepared outside the callback lock, so the audio thread waits only for the
    // pointer swap. If play has not been prepared yet, prepareToPlay prepares it later.
    if (newStage != nullptr && preparedBlockSize > 0)
        newStage->prepare (std::max (1, getTotalNumOutputChannels()), preparedBlockSize);
    // Hosts and JUCE's standalone player call processBlock under this lock.
    const juce::ScopedLock lock (getCallbackLock());
    // The previous stage moves into newStage and is destroyed after the lock is released.
    stage = std::move (newStage);
}

void FerruleAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    processedBlocks.fetch_add (1, std::memory_order_relaxed);

    if (! isStandalone())
    {
        processPluginBlock (buffer);
        publishOutputLevel (getBusBuffer (buffer, false, 0));
        return;
    }

    // When the engine does not run, the published modulator values still follow the held phases,
    // and the engine is reset so it does not resume from stale state.
    if (! processStandaloneBlock (buffer))
    {
        scheduler.refreshIdle();
        engine->reset();
    }
    // A view over every channel of the host buffer, so the level and the stage's finishing see
    // what the engine wrote.
    auto output = juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                            buffer.getNumSamples());
    publishOutputLevel (output);
    if (stage != nullptr)
        stage->finishOutput (output, storedSampleRate);
}

void FerruleAudioProcessor::publishOutputLevel (const juce::AudioBuffer<float>& output) noexcept
{
    float peak = 0.0f;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        peak = std::max (peak, output.getMagnitude (ch, 0, output.getNumSamples()));
    outputLevel.store (peak, std::memory_order_relaxed);
}

bool FerruleAudioProcessor::processStandaloneBlock (juce::AudioBuffer<float>& buffer)
{
    if (stage == nullptr)
    {
        // Nothing to play until the application attaches its stage.
        buffer.clear();
        inputLevel.store (0.0f, std::memory_order_relaxed);
        secondInputLevel.store (0.0f, std::memory_order_relaxed);
        return false;
    }

    const auto input = stage->renderInput (buffer);
    inputLevel.store (input.inputLevel, std::memory_order_relaxed);
    secondInputLevel.store (input.secondInputLevel, std::memory_order_relaxed);
    // The stage can meter its inputs without asking for the engine; false then sends processBlock
    // down the idle path.
    if (! input.runEngine || input.engineInput == nullptr)
        return false;

    const int n = buffer.getNumSamples();
    const int engineMode = currentEngineModeNow();
    reportLatency (engineMode);
    beginEngineBlock();

    // Clocked once for the whole block, so all pieces share one set of phases. With n = 1000 and a
    // prepared size of 512, the scheduler runs at offset 0 for 512 samples and at offset 512 for
    // 488.
    scheduler.clock (n, TempoSource::fromTransport (input.blockStartCounter, getTempo()), storedSampleRate);
    const auto& work = *input.engineInput;
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        const int length = std::min (preparedBlockSize, n - offset);
        // The cast only lets a read-only view be built over the stage's input; it is not written.
        const juce::AudioBuffer<float> in (const_cast<float* const*> (work.getArrayOfReadPointers()),
                                           work.getNumChannels(), offset, length);
        juce::AudioBuffer<float> out (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        scheduler.run (*engine, engineMode, in, out, offset, storedSampleRate);
    }
    return true;
}

void FerruleAudioProcessor::processPluginBlock (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const bool hasInput = getBusCount (true) > 0 && getChannelCountOfBus (true, 0) > 0;
    // Limited to the scratch's channels, in case the bus reports more than were prepared.
    const int inputChannels = hasInput ? std::min (getChannelCountOfBus (true, 0), inputScratch.getNumChannels()) : 0;

    float peak = 0.0f;
    for (int ch = 0; ch < inputChannels; ++ch)
        peak = std::max (peak, buffer.getMagnitude (getChannelIndexInProcessBlockBuffer (true, 0, ch), 0, n));
    inputLevel.store (peak, std::memory_order_relaxed);
    secondInputLevel.store (0.0f, std::memory_order_relaxed);

    auto output = getBusBuffer (buffer, false, 0);
    const int engineMode = currentEngineModeNow();
    reportLatency (engineMode);

    // An empty block resets the engine and skips the clocking, so the modulator phases do not
    // advance.
    if (n < 1)
    {
        engine->reset();
        return;
    }
    beginEngineBlock();

    scheduler.clock (n, TempoSource::fromPlayHead (getPlayHead()), storedSampleRate);

    // Input and output share the host buffer, so the engine reads a copy of the input. Blocks longer
    // than prepared are processed in prepared-size pieces.
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        const int length = std::min (preparedBlockSize, n - offset);
        for (int ch = 0; ch < inputChannels; ++ch)
        {
            const int source = getChannelIndexInProcessBlockBuffer (true, 0, ch);
            // A buffer the host marked as cleared is taken as silence instead of being read.
            if (buffer.hasBeenCleared())
                inputScratch.clear (ch, 0, length);
            else
                inputScratch.copyFrom (ch, 0, buffer, source, offset, length);
        }
        // Each piece's input starts at scratch position 0, because the scratch is refilled for
        // every piece.
        const juce::AudioBuffer<float> input (inputScratch.getArrayOfWritePointers(), inputChannels, 0, length);
        juce::AudioBuffer<float> out (output.getArrayOfWritePointers(), output.getNumChannels(), offset, length);
        scheduler.run (*engine, engineMode, input, out, offset, storedSampleRate);
    }
}

void FerruleAudioProcessor::reportLatency (int engineMode)
{
    const int latency = engine->latencySamples (engineMode, static_cast<int> (parameterTable.raw (param::resolution)));
    // The host is told only when the latency changes, not on every block.
    if (latency != currentLatency)
    {
        currentLatency = latency;
        setLatencySamples (latency);
    }
}

void FerruleAudioProcessor::beginEngineBlock()
{
    engine->beginBlock (soundChanges.poll(), getDryTiming(), currentLatency);
}

void FerruleAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    reportLatency (currentEngineModeNow());
    const bool hasInput = getBusCount (true) > 0 && getChannelCountOfBus (true, 0) > 0;
    // The engine handles bypass itself, given the input channel count and the same dry timing and
    // latency used while processing.
    engine->processBypassed (buffer, hasInput ? getChannelCountOfBus (true, 0) : 0, buffer.getNumSamples(),
                             getDryTiming(), currentLatency);
}

double FerruleAudioProcessor::getTailLengthSeconds() const
{
    return reportedTailSeconds (parameterTable, scheduler, storedSampleRate.load());
}

//==============================================================================
void FerruleAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The standalone application keeps no host state.
    if (isStandalone())
        return;
    PluginState::save (*this, destData);
}

void FerruleAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (isStandalone())
        return;
    // A restored state cuts to its sound, as it always has: no fade from what played before.
    soundChanges.begin (SoundChangeGate::Kind::restore);
    // end runs whether or not the restore succeeded, so the restore gate is always closed again.
    const bool restored = PluginState::restore (*this, data, sizeInBytes);
    soundChanges.end();
    if (! restored)
        return;
    // A restored sound need not be any preset's any more, and the editor's history is of another sound.
    setCurrentPreset ({}, {});
    session.stateRestored();
    stateRestored = true;
    // The editor is notified only after the history has been cleared and the flag has been set.
    if (presetAppliedCallback)
        presetAppliedCallback();
}

void FerruleAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    const juce::SpinLock::ScopedLockType lock (trackNameLock);
    trackName = properties.name.isNotEmpty() ? properties.name : juce::String();
}

juce::String FerruleAudioProcessor::getTrackName() const
{
    const juce::SpinLock::ScopedLockType lock (trackNameLock);
    return trackName;
}

const juce::String FerruleAudioProcessor::getProgramName (int index)
{
    // Only program 0 exists; it takes the current preset's name and falls back to the plugin's
    // name.
    if (index != 0)
        return {};
    const auto name = getCurrentPresetName();
    return name.isNotEmpty() ? name : getName();
}

juce::String FerruleAudioProcessor::getCurrentPresetName() const
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    return currentPresetName;
}

juce::String FerruleAudioProcessor::getCurrentPresetId() const
{
    const juce::SpinLock::ScopedLockType lock (presetNameLock);
    return currentPresetId;
}

void FerruleAudioProcessor::setCurrentPreset (const juce::String& id, const juce::String& name)
{
    {
        const juce::SpinLock::ScopedLockType lock (presetNameLock);
        currentPresetId = id;
        currentPresetName = name;
    }
    // Called outside the spin lock, because presetChosen reads the id back through
    // getCurrentPresetId, which takes the same lock.
    session.presetChosen();
    ++presetChanges;
}

} // namespace tinplate
