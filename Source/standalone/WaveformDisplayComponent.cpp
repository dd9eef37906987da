/*
 * Draws an overview of one in-memory audio buffer through a JUCE AudioThumbnail and overlays a
 * play line. setBuffer replaces the thumbnail's contents and marks it loaded, setPosition only
 * stores a fraction that the next paint reads, and paint and playLineX share the same 4-pixel
 * inset.
 */
#include "standalone/WaveformDisplayComponent.h"

#include "editor/look/Scheme.h"

namespace tinplate
{

WaveformDisplayComponent::WaveformDisplayComponent (juce::AudioFormatManager& formats) : thumbnail (512, formats, cache)
{
}

void WaveformDisplayComponent::setBuffer (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    // The thumbnail is reset to the buffer's channel count, rate and length before the whole
    // buffer is added as one block at sample 0.
    thumbnail.reset (buffer.getNumChannels(), sampleRate, buffer.getNumSamples());
    thumbnail.addBlock (0, buffer, 0, buffer.getNumSamples());
    loaded = true;
    repaint();
}

std::optional<float> WaveformDisplayComponent::playLineX (double p) const noexcept
{
    // No line at position 0 or outside (0, 1]; with width 208, position 0.5 maps to 4 + 200 × 0.5
    // = 104.
    if (! loaded || p <= 0.0 || p > 1.0)
        return std::nullopt;
    return (float) (4.0 + (getWidth() - 8) * p);
}

void WaveformDisplayComponent::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds();
    g.fillAll (FR::darkerBy (findColour (juce::ResizableWindow::backgroundColourId), 0.3f));

    const auto area = juce::Rectangle<int> (b.getX() + 4, b.getY() + 4, juce::jmax (0, b.getWidth() - 8),
                                            juce::jmax (0, b.getHeight() - 8));
    if (loaded && thumbnail.getTotalLength() > 0.0)
    {
        g.setColour (juce::Colour (0xFF00D4FF));
        thumbnail.drawChannels (g, area, 0.0, thumbnail.getTotalLength(), 1.0f);
    }
    else
    {
        g.setColour (juce::Colour (0xFF808080));
        g.setFont (FR::makeFont (14.0f));
        g.drawText ("No waveform loaded", b, juce::Justification::centred, true);
    }

    if (const auto x = playLineX (position))
    {
        const float top = (float) b.getY() + 4.0f;
        // The line collapses to a point when the component is 8 pixels tall or less.
        const float bottom = b.getHeight() - 8 > 0 ? top + (float) (b.getHeight() - 8) : top;
        g.setColour (juce::Colours::white);
        g.drawLine ((float) b.getX() + *x, top, (float) b.getX() + *x, bottom, 1.5f);
    }

    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawRect (b, 1);
}

} // namespace tinplate
