#pragma once

#include "editor/look/Scheme.h"
#include "editor/panel/AttachedKnob.h"
#include "editor/panel/PanelSectionComponent.h"

#include <array>

namespace tinplate
{

/** The chain's knobs in the TONE, ENVELOPE FOLLOWER and DRY / WET boxes: Low Cut, Tube, High Cut,
    Dynamics, Release and Mix. */
class ChainKnobs : public PanelSectionComponent
{
public:
    ChainKnobs (juce::AudioProcessorValueTreeState&, PanelHost&, juce::LookAndFeel& flatKnobs);
    ~ChainKnobs() override;

    /** The knob of a chain parameter; null for other IDs. */
    AttachedKnob* knobFor (const juce::String& parameterId) noexcept;
    void addHoverListener (juce::MouseListener&);
    void setControlsVisible (bool shouldShow);
    void applyTheme (const FR::Scheme&, bool art);

protected:
    juce::Rectangle<int> areaIn (const PanelLayout&) const override;
    void layOut (const PanelLayout&) override;

private:
    std::array<LabelledKnob, (size_t) ChainKnob::count> chain;

    JUCE_DECLARE_NON_COPYABLE (ChainKnobs)
};

/** A chain or level knob with its label under it: the panel's knob look, its title, its parameter, and the
    chain's value text ("Low Cut: 120 Hz") on the status line while it is handled. */
void setUpChainKnob (AttachedKnob&, juce::Label&, const juce::String& labelText, juce::AudioProcessorValueTreeState&,
                     const juce::String& parameterId, PanelHost&, juce::LookAndFeel& flatKnobs);

/** A label printed on the faceplate: ink on a scheme with art, transparent on steel (its art carries the
    words), the look-and-feel's colour without art. */
void colourPrintedLabel (juce::Label&, const FR::Scheme&, bool art);

} // namespace tinplate
