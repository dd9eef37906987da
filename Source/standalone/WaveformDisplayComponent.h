#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <optional>

namespace tinplate
{

/** Overview of a loaded audio buffer with a play-position line. */
class WaveformDisplayComponent : public juce::Component
{
public:
    explicit WaveformDisplayComponent (juce::AudioFormatManager& formats);

    void setBuffer (const juce::AudioBuffer<float>& buffer, double sampleRate);
    void setPosition (double fractionOfLength) noexcept { position = fractionOfLength; }

    bool isLoaded() const noexcept { return loaded; }
    double getPosition() const noexcept { return position; }

    /** x of the play line for a position, or nothing when no line is drawn. */
    std::optional<float> playLineX (double fractionOfLength) const noexcept;

    void paint (juce::Graphics&) override;

private:
    juce::AudioThumbnailCache cache { 5 };
    juce::AudioThumbnail thumbnail;
    bool loaded = false;
    double position = 0.0;
};

} // namespace tinplate
