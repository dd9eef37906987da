#pragma once

#include "editor/widgets/LevelMeterComponent.h"
#include "editor/look/Scheme.h"
#include "editor/panel/AttachedKnob.h"
#include "editor/panel/PanelSectionComponent.h"

namespace tinplate
{

/** The LEVELS box: the input and output meters, and the output volume and clip ceiling knobs. */
class LevelsSection : public PanelSectionComponent
{
public:
    LevelsSection (juce::AudioProcessorValueTreeState&, PanelHost&, juce::LookAndFeel& flatKnobs);
    ~LevelsSection() override;

    /** One 30 Hz tick of the meters' ballistics; a meter repaints only when its bar moves. */
    void setMeterLevels (float inputLevel, float outputLevel);
    float meterLevel (bool output) const noexcept { return output ? outMeter.level : inMeter.level; }

    /** The Vol or Clip knob of a parameter; null for other IDs. */
    AttachedKnob* knobFor (const juce::String& parameterId) noexcept;
    void addHoverListener (juce::MouseListener&);
    void setControlsVisible (bool shouldShow);
    /** Printed labels: ink on a faceplate, none on steel (its art carries them), the look-and-feel's otherwise. */
    void applyTheme (const FR::Scheme&, bool art);

protected:
    juce::Rectangle<int> areaIn (const PanelLayout&) const override;
    void layOut (const PanelLayout&) override;

private:
    LevelMeterComponent inMeter, outMeter;
    juce::Label inLabel, outLabel;
    LabelledKnob vol, clip;

    JUCE_DECLARE_NON_COPYABLE (LevelsSection)
};

} // namespace tinplate
