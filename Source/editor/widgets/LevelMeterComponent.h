#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tinplate
{

/** Vertical bar meter of one linear level on a 60 dB scale. */
class LevelMeterComponent : public juce::Component
{
public:
    float level = 0.0f;

    /** Share of the meter the bar fills: 0 at -60 dB and below, 1 at 0 dBFS and above. */
    static float fillFraction (float linearLevel) noexcept;

    void paint (juce::Graphics&) override;
};

/** The panel's meter ballistics: instant rise, 0.82 decay per 30 Hz tick, input clamped to 0..4. */
float meterBallistics (float previous, float blockPeak) noexcept;

} // namespace tinplate
