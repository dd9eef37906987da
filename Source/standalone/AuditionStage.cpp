/*
 * Connects the standalone application's audio around the effect. A stage is made by attachTo and
 * owned by the processor, and of() finds it again. Loads from the message thread go to the
 * transport. On the audio thread, renderInput fills the engine's input from the transport, and
 * finishOutput levels the result and then records it.
 */
#include "standalone/AuditionStage.h"

#include "plugin/PluginProcessor.h"
#include "standalone/StandaloneEditor.h"

namespace tinplate
{

AuditionStage::AuditionStage (FerruleAudioProcessor& p) : processor (p) {}

AuditionStage& AuditionStage::attachTo (FerruleAudioProcessor& processor)
{
    auto stage = std::make_unique<AuditionStage> (processor);
    auto& attached = *stage;
    // Ownership passes to the processor; the returned reference stays valid for as long as the
    // processor keeps the stage.
    processor.attachStandaloneStage (std::move (stage));
    return attached;
}

AuditionStage* AuditionStage::of (FerruleAudioProcessor& processor) noexcept
{
    // Returns nullptr when the processor has no stage or has a stage of another kind.
    return dynamic_cast<AuditionStage*> (processor.standaloneStage());
}

void AuditionStage::loadSource (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auditionTransport.loadSource (buffer);
    // An empty buffer or a rate of zero leaves the processor's stored sample rate as it was.
    if (buffer.getNumSamples() > 0 && sampleRate > 0.0)
        processor.setStoredSampleRate (sampleRate);
}

void AuditionStage::loadSecond (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    auditionTransport.loadSecond (buffer);
    if (buffer.getNumSamples() > 0 && sampleRate > 0.0)
        processor.setStoredSampleRate (sampleRate);
}

void AuditionStage::prepare (int numChannels, int maxBlockSize)
{
    auditionTransport.prepare (numChannels, maxBlockSize);
}

StandaloneStage::Input AuditionStage::renderInput (juce::AudioBuffer<float>& output) noexcept
{
    const auto result = auditionTransport.render (output);
    Input input;
    input.runEngine = result.runEngine;
    input.inputLevel = result.inputLevel;
    input.secondInputLevel = result.secondInputLevel;
    input.blockStartCounter = result.blockStartCounter;
    // Points at the transport's work buffer, which render fills only in processed mode.
    input.engineInput = &auditionTransport.workBuffer();
    return input;
}

void AuditionStage::finishOutput (juce::AudioBuffer<float>& output, double sampleRate) noexcept
{
    // Levelling runs before capture, so the capture records the levelled output, stamped with the
    // transport's running sample count.
    tourLeveller.process (output, sampleRate);
    captureTap.capture (output, auditionTransport.getSampleCounter());
}

juce::AudioProcessorEditor* AuditionStage::createEditor()
{
    return new StandaloneEditor (processor, *this);
}

} // namespace tinplate
