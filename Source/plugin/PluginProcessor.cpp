#include "plugin/PluginProcessor.h"
#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginState.h"
#include "core/StepCurve.h"
#include "editor/FerrulePluginEditor.h"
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

FerruleAudioProcessor::FerruleAudioProcessor() : FerruleAudioProcessor (PresetStore::defaultUserFolder())
{
}

FerruleAudioProcessor::FerruleAudioProcessor (juce::File userPresetFolder)
    : juce::AudioProcessor (makeBuses()),
      parameterState (*this, nullptr, "Tinplate", createParameterLayout()),
      parameterTable (parameterState),
      presets (*this, std::move (userPresetFolder))
{
    presetAppliedCallback = nullptr;
    for (auto& steps : modSteps)
        for (auto& step : steps)
            step = 0.0f;
    for (auto& phase : modPhase)
        phase = 0.0;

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
    if (layouts.getMainOutputChannelSet() != juce::AudioChannelSet::stereo())
        return false;
    const auto input = layouts.getMainInputChannelSet();
    return input.isDisabled() || input == juce::AudioChannelSet::stereo();
}

void FerruleAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    storedSampleRate = sampleRate;
    preparedBlockSize = std::max (1, maximumExpectedSamplesPerBlock);
    const int channels = std::max (1, getTotalNumOutputChannels());
    inputScratch.setSize (std::max (channels, getTotalNumInputChannels()), preparedBlockSize);
    if (isStandalone())
        auditionTransport.prepare (channels, preparedBlockSize);

    modOverrides = {};
    engine.prepare (channels, preparedBlockSize, sampleRate, buildEngineSettings (parameterTable, modOverrides));
}

int FerruleAudioProcessor::currentEngineModeNow() const noexcept
{
    return currentEngineMode (parameterTable.raw (param::mode));
}

void FerruleAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    processedBlocks.fetch_add (1, std::memory_order_relaxed);

    if (! isStandalone())
        processPluginBlock (buffer);
    else if (! processAuditionBlock (buffer))
    {
        refreshIdleModulation();
        engine.reset();
    }

    auto output = isStandalone() ? juce::AudioBuffer<float> (buffer.getArrayOfWritePointers(), buffer.getNumChannels(),
                                                             buffer.getNumSamples())
                                 : getBusBuffer (buffer, false, 0);
    float peak = 0.0f;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        peak = std::max (peak, output.getMagnitude (ch, 0, output.getNumSamples()));
    outputLevel.store (peak, std::memory_order_relaxed);

    tourLeveller.process (output, storedSampleRate);
    captureTap.capture (output, auditionTransport.getSampleCounter());
}

bool FerruleAudioProcessor::processAuditionBlock (juce::AudioBuffer<float>& buffer)
{
    const auto result = auditionTransport.render (buffer);
    inputLevel.store (result.inputLevel, std::memory_order_relaxed);
    secondInputLevel.store (result.secondInputLevel, std::memory_order_relaxed);
    if (! result.runEngine)
        return false;

    const int n = buffer.getNumSamples();
    const int engineMode = currentEngineModeNow();
    const int latency = engine.latencySamples (engineMode, static_cast<int> (parameterTable.raw (param::resolution)));
    if (latency != currentLatency)
    {
        currentLatency = latency;
        setLatencySamples (latency);
    }

    clockModulators (n, TempoSource::fromTransport (result.blockStartCounter, tempo.load()));
    const auto& work = auditionTransport.workBuffer();
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        const int length = std::min (preparedBlockSize, n - offset);
        const juce::AudioBuffer<float> input (const_cast<float* const*> (work.getArrayOfReadPointers()),
                                              work.getNumChannels(), offset, length);
        juce::AudioBuffer<float> out (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), offset, length);
        runEngineInSubBlocks (engineMode, input, out, offset);
    }
    return true;
}

void FerruleAudioProcessor::loadAuditionSource (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auditionTransport.loadSource (buffer);
    if (buffer.getNumSamples() > 0 && sampleRate > 0.0)
        storedSampleRate = sampleRate;
}

void FerruleAudioProcessor::loadAuditionSecond (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auditionTransport.loadSecond (buffer);
    if (buffer.getNumSamples() > 0 && sampleRate > 0.0)
        storedSampleRate = sampleRate;
}

void FerruleAudioProcessor::processPluginBlock (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const bool hasInput = getBusCount (true) > 0 && getChannelCountOfBus (true, 0) > 0;
    const int inputChannels = hasInput ? std::min (getChannelCountOfBus (true, 0), inputScratch.getNumChannels()) : 0;

    float peak = 0.0f;
    for (int ch = 0; ch < inputChannels; ++ch)
        peak = std::max (peak, buffer.getMagnitude (getChannelIndexInProcessBlockBuffer (true, 0, ch), 0, n));
    inputLevel.store (peak, std::memory_order_relaxed);
    secondInputLevel.store (0.0f, std::memory_order_relaxed);

    auto output = getBusBuffer (buffer, false, 0);
    const int engineMode = currentEngineModeNow();

    const int latency = engine.latencySamples (engineMode, static_cast<int> (parameterTable.raw (param::resolution)));
    if (latency != currentLatency)
    {
        currentLatency = latency;
        setLatencySamples (latency);
    }

    if (n < 1)
    {
        engine.reset();
        return;
    }

    clockModulators (n, TempoSource::fromPlayHead (getPlayHead()));

    // Input and output share the host buffer, so the engine reads a copy of the input. Blocks longer
    // than prepared are processed in prepared-size pieces.
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        const int length = std::min (preparedBlockSize, n - offset);
        for (int ch = 0; ch < inputChannels; ++ch)
        {
            const int source = getChannelIndexInProcessBlockBuffer (true, 0, ch);
            if (buffer.hasBeenCleared())
                inputScratch.clear (ch, 0, length);
            else
                inputScratch.copyFrom (ch, 0, buffer, source, offset, length);
        }
        const juce::AudioBuffer<float> input (inputScratch.getArrayOfWritePointers(), inputChannels, 0, length);
        juce::AudioBuffer<float> out (output.getArrayOfWritePointers(), output.getNumChannels(), offset, length);
        runEngineInSubBlocks (engineMode, input, out, offset);
    }
}

//==============================================================================
void FerruleAudioProcessor::copySteps (int modulator, float* destination) const noexcept
{
    // A restored state keeps its steps as stored, which may lie outside -1..1; the curve and the depth
    // law are made for that range, and beyond it a modulated control would leave its own range (or,
    // between two huge steps of opposite sign, become NaN).
    for (int i = 0; i < kNumSteps; ++i)
        destination[i] = juce::jlimit (-1.0f, 1.0f, modSteps[(size_t) modulator][(size_t) i].load (std::memory_order_relaxed));
}

float FerruleAudioProcessor::mixModulatorValue (double phase) const noexcept
{
    float steps[kNumSteps];
    copySteps (0, steps);
    const auto controls = ModulatorControls::read (parameterTable, 0);
    const float x = stepCurveValue (phase, steps, controls.smoothing, currentSmoothShape (parameterTable), 0.0f);
    return applyModDepth (parameterTable.raw (param::morph), x, controls.depth, 0.0f, 100.0f);
}

void FerruleAudioProcessor::clockModulators (int numSamples, const TempoSource& tempoSource) noexcept
{
    for (int d = 0; d < kNumModulators; ++d)
    {
        const auto controls = ModulatorControls::read (parameterTable, d);
        const auto clock = clockModulator (controls, tempoSource, storedSampleRate, modPhase[(size_t) d].load(),
                                           modFreePhase[(size_t) d]);
        blockControls[(size_t) d] = controls;
        blockClocks[(size_t) d] = clock;

        modPhase[(size_t) d] = clock.phase;
        // Kept up to date while synced, so switching to free-running continues from where it stands.
        const double next = clock.phaseAt (numSamples);
        modFreePhase[(size_t) d] = next - std::floor (next);
    }

    modActive[0] = blockControls[0].active;
    modValue[0] = mixModulatorValue (blockClocks[0].phase);
    blockTempo = tempoSource.engineTempo();
}

ModulationRoute FerruleAudioProcessor::routeFor (int destination, const ModulatorControls& controls) const noexcept
{
    ModulationRoute route;
    if (destination < 1 || destination >= kNumModulators)
        return route;

    const int target = destinations.targetIndex (destination, parameterTable.raw (param::mode));
    if (target < 0)
        return route;

    route.destination = destination;
    route.target = target;
    route.range = &parameterTable.parameter (target).getNormalisableRange();
    route.base = parameterTable.raw (target);
    route.normaliseBase();
    copySteps (destination, route.steps.data());
    route.smoothing = controls.smoothing;
    route.depth = controls.depth;
    route.shape = currentSmoothShape (parameterTable);
    return route;
}

ModOverride FerruleAudioProcessor::modEntry (int destination, double phase) const noexcept
{
    if (destination < 1 || destination >= kNumModulators)
        return {};
    return routeFor (destination, ModulatorControls::read (parameterTable, destination)).valueAt (phase);
}

void FerruleAudioProcessor::runEngineInSubBlocks (int engineMode, const juce::AudioBuffer<float>& input,
                                                  juce::AudioBuffer<float>& output, int blockOffset) noexcept
{
    constexpr int subBlockSize = 64;
    const int n = output.getNumSamples();

    bool moving = false;
    for (int d = 1; d < kNumModulators; ++d)
        moving = moving || (blockControls[(size_t) d].active && blockClocks[(size_t) d].increment > 0.0);
    const bool resolutionPending = engine.resolutionChangePending (
        engineMode, static_cast<int> (parameterTable.raw (param::resolution)));
    // Engine coefficients only change between calls, so short calls bound the staircase of moving controls.
    const bool split = moving || resolutionPending;
    const int step = split ? std::min (subBlockSize, n) : n;

    // What each modulator moves is fixed for the block, and so is which of them write their parameter (the
    // first in modulator order for each parameter): the sub-blocks only evaluate those patterns.
    std::array<int, kNumModulators> writers {};
    int numWriters = 0;
    for (int d = 1; d < kNumModulators; ++d)
    {
        auto& route = blockRoutes[(size_t) d];
        route = blockControls[(size_t) d].active ? routeFor (d, blockControls[(size_t) d]) : ModulationRoute {};
        modOverrides[(size_t) d] = {};
        if (route.isEmpty())
            continue;
        bool first = true;
        for (int w = 0; w < numWriters; ++w)
            first = first && blockRoutes[(size_t) writers[(size_t) w]].target != route.target;
        if (first)
            writers[(size_t) numWriters++] = d;
    }

    // Every active route is evaluated, writer or not: the editor shows each modulator's own value.
    const auto evaluate = [&] (int position) noexcept {
        for (int d = 1; d < kNumModulators; ++d)
            if (! blockRoutes[(size_t) d].isEmpty())
                modOverrides[(size_t) d] = blockRoutes[(size_t) d].valueAt (blockClocks[(size_t) d].phaseAt (position));
    };

    const auto& mix = blockControls[0];
    EngineSettings settings;
    // The engine runs the mode part by part and the chain once over the block, in segments where the
    // chain's own settings move.
    const auto runEngine = [&] (int start, int end) noexcept {
        settings.mixMod.mixPhase = blockClocks[0].phaseAt (blockOffset + start);
        engine.processPart (engineMode, input, output, start, end, storedSampleRate, settings);
    };

    // Sub-blocks whose modulated values all equal those of the sub-block before join it in one engine call,
    // so a pattern holding a step costs what a still one does. Not while a resolution change fades (the
    // fade is timed in calls) nor while the Mix modulator moves (the chain takes its phase once per call).
    const bool mayJoin = ! resolutionPending && ! (mix.active && blockClocks[0].increment > 0.0);
    std::array<float, kNumModulators> runValues {};
    const auto rememberRunValues = [&] () noexcept {
        for (int w = 0; w < numWriters; ++w)
            runValues[(size_t) w] = modOverrides[(size_t) writers[(size_t) w]].value;
    };
    int runStart = 0;
    for (int o = 0; o < n; o += step)
    {
        evaluate (blockOffset + o);

        if (o == 0)
        {
            settings = buildEngineSettings (parameterTable, modOverrides);
            auto& mixMod = settings.mixMod;
            mixMod.mixModOn = mix.active ? 1 : 0;
            copySteps (0, mixMod.mixSteps);
            mixMod.mixSmoothing = mix.smoothing;
            mixMod.mixSwing = 0.0f;
            mixMod.mixShape = currentSmoothShape (parameterTable);
            mixMod.mixPhaseInc = blockClocks[0].increment;
            mixMod.mixDepth = mix.depth;
            settings.lead.hostBpm = blockTempo;
            rememberRunValues();
            continue;
        }

        bool same = mayJoin;
        for (int w = 0; w < numWriters && same; ++w)
            same = modOverrides[(size_t) writers[(size_t) w]].value == runValues[(size_t) w];
        if (same)
            continue;

        runEngine (runStart, o);
        runStart = o;
        // Only the modulated fields move between sub-blocks.
        for (int w = 0; w < numWriters; ++w)
        {
            const auto& entry = modOverrides[(size_t) writers[(size_t) w]];
            writeSettingsField (settings, entry.parameterIndex, entry.value);
        }
        rememberRunValues();
    }
    runEngine (runStart, n);
    engine.finishParts();

    for (int d = 1; d < kNumModulators; ++d)
    {
        modActive[(size_t) d] = ! modOverrides[(size_t) d].isEmpty();
        modValue[(size_t) d] = modOverrides[(size_t) d].value;
    }
}

void FerruleAudioProcessor::refreshIdleModulation() noexcept
{
    modOverrides = {};
    modActive[0] = ModulatorControls::read (parameterTable, 0).active;
    modValue[0] = mixModulatorValue (modPhase[0].load());
    for (int d = 1; d < kNumModulators; ++d)
    {
        const auto entry = ModulatorControls::read (parameterTable, d).active ? modEntry (d, modPhase[(size_t) d].load())
                                                                              : ModOverride {};
        modActive[(size_t) d] = ! entry.isEmpty();
        modValue[(size_t) d] = entry.value;
    }
}

juce::AudioProcessorEditor* FerruleAudioProcessor::createEditor()
{
    return new FerrulePluginEditor (*this);
}

void FerruleAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The standalone application keeps no host state.
    if (isStandalone())
        return;
    PluginState::save (*this, destData);
}

void FerruleAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (isStandalone() || ! PluginState::restore (*this, data, sizeInBytes))
        return;
    // A restored sound need not be any preset's any more.
    setCurrentPreset ({}, {});
    stateRestored = true;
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
    ++presetChanges;
}

void FerruleAudioProcessor::restorePreferences (int savedTheme, float savedSpice, double savedTempo,
                                                int savedInputChannelMode) noexcept
{
    theme = savedTheme;
    spice = savedSpice;
    tempo = savedTempo;
    inputChannelMode = savedInputChannelMode;
}

float FerruleAudioProcessor::getStep (int modulator, int step) const noexcept
{
    if (modulator < 0 || modulator >= kNumModulators || step < 0 || step >= kNumSteps)
        return 0.0f;
    return modSteps[(size_t) modulator][(size_t) step].load();
}

void FerruleAudioProcessor::setStep (int modulator, int step, float value) noexcept
{
    if (modulator < 0 || modulator >= kNumModulators || step < 0 || step >= kNumSteps)
        return;
    modSteps[(size_t) modulator][(size_t) step].store (value);
}

} // namespace tinplate

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new tinplate::FerruleAudioProcessor();
}
