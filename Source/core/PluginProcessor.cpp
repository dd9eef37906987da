/*
 * Runs the engine as a plugin processor. Parameters live in one value-tree state, and a
 * ParameterTable resolved from it lets every block build EngineSettings without string lookups.
 * prepareToPlay sizes the input scratch buffer and primes the engine. processBlock meters the
 * input, updates the reported latency, copies the input aside, runs the engine in pieces of the
 * prepared size and then meters the output. Saved state is the value tree as XML, and restoring it
 * fires presetAppliedCallback.
 */
#include "core/PluginProcessor.h"
#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"

namespace tinplate
{

// Standalone builds get no input bus, so processPluginBlock sees zero input channels there. Every
// other wrapper gets a stereo input that is enabled by default.
juce::AudioProcessor::BusesProperties FerruleAudioProcessor::makeBuses()
{
    BusesProperties buses;
    // The standalone application plays its audition file instead of a device input.
    if (juce::PluginHostType::getPluginLoadedAs() != wrapperType_Standalone)
        buses = buses.withInput ("Input", juce::AudioChannelSet::stereo(), true);
    return buses.withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

// parameterTable resolves every ID from parameterState, so the state must already be built from
// the full layout.
FerruleAudioProcessor::FerruleAudioProcessor()
    : juce::AudioProcessor (makeBuses()),
      parameterState (*this, nullptr, "Tinplate", createParameterLayout()),
      parameterTable (parameterState)
{
    presetAppliedCallback = nullptr;
    for (auto& steps : modSteps)
        for (auto& step : steps)
            step = 0.0f;
    for (auto& phase : modPhase)
        phase = 0.0;
}

FerruleAudioProcessor::~FerruleAudioProcessor()
{
    presetAppliedCallback = nullptr;
}

// The output must be stereo. The input may be off, as in the standalone, or stereo, but never mono
// or wider.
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
    // Clamped to at least 1 so the chunking loop in processPluginBlock always advances, even when
    // a host reports zero.
    preparedBlockSize = std::max (1, maximumExpectedSamplesPerBlock);
    const int channels = std::max (1, getTotalNumOutputChannels());
    // Sized to the larger of the input and output channel counts, with at least one channel, for
    // preparedBlockSize samples. Each piece of input is copied here before the engine runs.
    inputScratch.setSize (std::max (channels, getTotalNumInputChannels()), preparedBlockSize);

    // Overrides are cleared before the engine is primed, so its first settings come from the plain
    // parameter values.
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

    processPluginBlock (buffer);

    // The output peak is taken after processing, across every output channel.
    const auto output = getBusBuffer (buffer, false, 0);
    float peak = 0.0f;
    for (int ch = 0; ch < output.getNumChannels(); ++ch)
        peak = std::max (peak, output.getMagnitude (ch, 0, output.getNumSamples()));
    outputLevel = peak;
}

void FerruleAudioProcessor::processPluginBlock (juce::AudioBuffer<float>& buffer)
{
    const int n = buffer.getNumSamples();
    const bool hasInput = getBusCount (true) > 0 && getChannelCountOfBus (true, 0) > 0;
    // Capped at the scratch buffer's channel count so the copy below never writes past it.
    const int inputChannels = hasInput ? std::min (getChannelCountOfBus (true, 0), inputScratch.getNumChannels()) : 0;

    float peak = 0.0f;
    for (int ch = 0; ch < inputChannels; ++ch)
        peak = std::max (peak, buffer.getMagnitude (getChannelIndexInProcessBlockBuffer (true, 0, ch), 0, n));
    inputLevel = peak;
    secondInputLevel = 0.0f;

    auto output = getBusBuffer (buffer, false, 0);
    const int engineMode = currentEngineModeNow();

    // Latency depends on the mode and on the resolution parameter truncated to an int. The host is
    // told only when it changes.
    const int latency = engine.latencySamples (engineMode, static_cast<int> (parameterTable.raw (param::resolution)));
    if (latency != currentLatency)
    {
        currentLatency = latency;
        setLatencySamples (latency);
    }

    // An empty block resets the engine and skips processing; levels and latency have already been
    // updated.
    if (n < 1)
    {
        engine.reset();
        return;
    }

    // Input and output share the host buffer, so the engine reads a copy of the input. Blocks longer
    // than prepared are processed in prepared-size pieces.
    for (int offset = 0; offset < n; offset += preparedBlockSize)
    {
        // For example, n = 1000 with preparedBlockSize 512 runs pieces of 512 and 488 samples at
        // offsets 0 and 512.
        const int length = std::min (preparedBlockSize, n - offset);
        for (int ch = 0; ch < inputChannels; ++ch)
        {
            const int source = getChannelIndexInProcessBlockBuffer (true, 0, ch);
            // A buffer the host has marked as cleared feeds silence instead of whatever its memory
            // holds.
            if (buffer.hasBeenCleared())
                inputScratch.clear (ch, 0, length);
            else
                inputScratch.copyFrom (ch, 0, buffer, source, offset, length);
        }
        // Both wrappers refer to existing memory without copying. out views the output bus at this
        // piece's offset, while input starts at 0 because the scratch holds only this piece.
        const juce::AudioBuffer<float> input (inputScratch.getArrayOfWritePointers(), inputChannels, 0, length);
        juce::AudioBuffer<float> out (output.getArrayOfWritePointers(), output.getNumChannels(), offset, length);
        runEngine (engineMode, input, out);
    }
}

// Settings are rebuilt for every piece, so parameter changes and modOverrides take effect at piece
// boundaries.
void FerruleAudioProcessor::runEngine (int engineMode, const juce::AudioBuffer<float>& input,
                                       juce::AudioBuffer<float>& output)
{
    auto settings = buildEngineSettings (parameterTable, modOverrides);
    engine.process (engineMode, input, output, storedSampleRate, settings);
}

juce::AudioProcessorEditor* FerruleAudioProcessor::createEditor()
{
    return new FerrulePluginEditor (*this);
}

void FerruleAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameterState.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

// Data that does not decode to XML is ignored, which leaves the current state and skips the
// callback.
void FerruleAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return;
    parameterState.replaceState (juce::ValueTree::fromXml (*xml));
    stateRestored = true;
    if (presetAppliedCallback)
        presetAppliedCallback();
}

// The spin lock pairs with getTrackName, so a reader never sees the string mid-assignment.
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

// Out-of-range indices read as 0 without touching the array; setStep ignores them in the same way.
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
