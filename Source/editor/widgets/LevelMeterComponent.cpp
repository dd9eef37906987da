/*
 * Draws a vertical bar for the public level field, scaled from -60 dB (empty) to 0 dBFS (full) and
 * painted from the bottom up. meterBallistics is the separate smoothing step a caller applies to
 * block peaks before storing them in level. Scheme style 2 adds a faint wash, a glow above the bar
 * and a horizontal sheen; other styles draw one flat bar.
 */
#include "editor/widgets/LevelMeterComponent.h"

#include "editor/look/Scheme.h"

#include <cmath>

namespace tinplate
{

float LevelMeterComponent::fillFraction (float linearLevel) noexcept
{
    // Levels at or below 0.00001 skip log10 of zero and read as -60 dB. For example, 0.1 gives -20
    // dB and a fill of 40 / 60 ≈ 0.667, while 2.0 (+6 dB) is held at 1.
    const float db = linearLevel > 0.00001f ? juce::jmax (-60.0f, 20.0f * std::log10 (linearLevel)) : -60.0f;
    return juce::jlimit (0.0f, 1.0f, (db + 60.0f) / 60.0f);
}

float meterBallistics (float previous, float blockPeak) noexcept
{
    const float peak = juce::jlimit (0.0f, 4.0f, blockPeak);
    // A higher peak is taken at once; otherwise 82% of the gap stays. For example, previous 0.5
    // and peak 0.1 give 0.4 × 0.82 + 0.1 = 0.428.
    return peak >= previous ? peak : (previous - peak) * 0.82f + peak;
}

void LevelMeterComponent::paint (juce::Graphics& g)
{
    const auto& scheme = FR::schemeOf (*this);
    const auto b = getLocalBounds().toFloat();

    g.setColour (scheme.colour (4));
    g.fillRoundedRectangle (b, 3.0f);
    g.setColour (scheme.colour (5));
    g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (0.0f, b.getWidth() - 1.0f),
                            juce::jmax (0.0f, b.getHeight() - 1.0f), 3.0f, 1.0f);

    const float f = fillFraction (level);
    const auto inner = juce::Rectangle<float> (b.getX() + 2, b.getY() + 2, juce::jmax (0.0f, b.getWidth() - 4),
                                               juce::jmax (0.0f, b.getHeight() - 4));
    const float H = inner.getHeight();
    // An empty meter, or one too small to have an inner area, draws only its frame.
    if (f * H <= 0.0f)
        return;

    const float top = inner.getY() + H * (1.0f - f);
    const auto bar = inner.withTop (top).withHeight (f * H);

    if (scheme.style != 2)
    {
        g.setColour (scheme.colour (6));
        g.fillRoundedRectangle (bar, 2.0f);
        return;
    }

    const juce::Colour amber (0xFFC99A58), cream (0xFFECD6A6);
    g.setColour (amber.withAlpha (0.1f * f));
    g.fillRoundedRectangle (inner, 2.0f);

    // The glow is at most 10 pixels and never rises above the inner area's top.
    const float glow = juce::jmin (10.0f, H - f * H);
    if (glow > 0.0f)
    {
        g.setGradientFill (juce::ColourGradient (amber.withAlpha (0.0f), 0, top - glow, amber.withAlpha (0.4f), 0, top,
                                                 false));
        g.fillRect (juce::Rectangle<float> (inner.getX(), top - glow, inner.getWidth(), glow));
    }

    g.setColour (amber);
    g.fillRoundedRectangle (bar, 2.0f);

    juce::ColourGradient sheen (amber, inner.getX(), 0, amber, inner.getRight(), 0, false);
    sheen.addColour (0.25, cream);
    sheen.addColour (0.75, cream);
    g.setGradientFill (sheen);
    // The sheen is inset by 8% of the inner width on each side.
    g.fillRoundedRectangle (bar.reduced (0.08f * inner.getWidth(), 0), 2.0f);
}

} // namespace tinplate
