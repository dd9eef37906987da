#pragma once

#include "plugin/StandaloneStage.h"
#include "standalone/AuditionTransport.h"
#include "standalone/CaptureTap.h"
#include "standalone/TourLeveller.h"

namespace tinplate
{

class FerruleAudioProcessor;

/** The standalone application's audio around the effect: the audition player that feeds it, the tour
    leveller and the capture tap after it, and the application's editor. */
class AuditionStage final : public StandaloneStage
{
public:
    explicit AuditionStage (FerruleAudioProcessor& processor);

    /** Makes a stage and attaches it to processor (message thread, before it plays). */
    static AuditionStage& attachTo (FerruleAudioProcessor& processor);

    /** The stage attached to processor, or nullptr (a plug-in instance has none). */
    static AuditionStage* of (FerruleAudioProcessor& processor) noexcept;

    //==============================================================================
    // Message thread.

    /** Swaps in the file the effect plays; a buffer with samples also sets the sample rate used. */
    void loadSource (const juce::AudioBuffer<float>& buffer, double sampleRate);
    /** Swaps in the second clip, played dry. */
    void loadSecond (const juce::AudioBuffer<float>& buffer, double sampleRate);
    void setTransportMode (int mode) noexcept { auditionTransport.setMode (mode); }
    int getTransportMode() const noexcept { return auditionTransport.getMode(); }
    int sourceLength() const noexcept { return auditionTransport.sourceLength(); }
    AuditionTransport& transport() noexcept { return auditionTransport; }
    TourLeveller& leveller() noexcept { return tourLeveller; }
    /** Installs (or with nullptr removes) the buffer the output is recorded into; not owned. */
    void setCaptureTap (CaptureBuffer* capture) noexcept { captureTap.install (capture); }

    //==============================================================================
    void prepare (int numChannels, int maxBlockSize) override;
    Input renderInput (juce::AudioBuffer<float>& output) noexcept override;
    void finishOutput (juce::AudioBuffer<float>& output, double sampleRate) noexcept override;
    juce::AudioProcessorEditor* createEditor() override;

private:
    FerruleAudioProcessor& processor;
    AuditionTransport auditionTransport;
    TourLeveller tourLeveller;
    CaptureTapSlot captureTap;
};

} // namespace tinplate
