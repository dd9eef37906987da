/*
 * Lays out and runs the LEVELS box: input and output meters with In/Out captions, and knobs for
 * output volume and clip ceiling. The constructor binds each knob to its parameter through
 * setUpChainKnob and marks it with art properties. layOut places every child from the shared panel
 * layout. Each setMeterLevels call advances both meters' stored levels through meterBallistics.
 */
#include "editor/panel/LevelsSection.h"

#include "core/ParameterIds.h"
#include "editor/look/ArtKeys.h"
#include "editor/panel/ChainKnobs.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{

LevelsSection::LevelsSection (juce::AudioProcessorValueTreeState& parameters, PanelHost& host,
                              juce::LookAndFeel& flatKnobs)
{
    addAndMakeVisible (inMeter);
    addAndMakeVisible (outMeter);
    for (auto [label, text] : { std::pair { &inLabel, "In" }, std::pair { &outLabel, "Out" } })
    {
        // Captions get no border, so their text fills the rectangles the layout gives them.
        label->setText (text, juce::dontSendNotification);
        label->setJustificationType (juce::Justification::centred);
        label->setBorderSize ({});
        addAndMakeVisible (*label);
    }

    // Each tuple holds the knob and label pair, its caption, its art name and its parameter ID.
    for (auto [control, text, art, pid] : { std::tuple { &vol, "Vol", "vol_png", id::outputVolDb },
                                            std::tuple { &clip, "Clip", "clip_png", id::clipCeilingDb } })
    {
        setUpChainKnob (control->knob, control->label, text, parameters, pid, host, flatKnobs);
        auto& props = control->knob.getProperties();
        props.set (FR::key::compactKnobArt, true);
        props.set (FR::key::metallicKnobArt, art);
        props.set (FR::key::metallicKnobShare, 0.82);
        addAndMakeVisible (control->knob);
        addAndMakeVisible (control->label);
    }
}

LevelsSection::~LevelsSection()
{
    // Each knob is detached from its parameter and drops the borrowed look-and-feel before the
    // members are destroyed.
    for (auto* knob : { &vol.knob, &clip.knob })
    {
        knob->detach();
        knob->setLookAndFeel (nullptr);
    }
}

juce::Rectangle<int> LevelsSection::areaIn (const PanelLayout& p) const
{
    // The union with every control's rectangle keeps any control that reaches past the box inside
    // this component's bounds.
    auto area = p.section (PanelSection::levels);
    for (const auto& r :
         { p.inMeter, p.outMeter, p.inLabel, p.outLabel, p.volKnob, p.volLabel, p.clipKnob, p.clipLabel })
        area = area.getUnion (r);
    return area;
}

void LevelsSection::layOut (const PanelLayout& p)
{
    inMeter.setBounds (local (p.inMeter));
    outMeter.setBounds (local (p.outMeter));
    inLabel.setBounds (local (p.inLabel));
    outLabel.setBounds (local (p.outLabel));
    vol.knob.setBounds (local (p.volKnob));
    vol.label.setBounds (local (p.volLabel));
    clip.knob.setBounds (local (p.clipKnob));
    clip.label.setBounds (local (p.clipLabel));
}

void LevelsSection::setMeterLevels (float inputLevel, float outputLevel)
{
    for (auto [meter, level] : { std::pair { &inMeter, inputLevel }, std::pair { &outMeter, outputLevel } })
    {
        // The bar's fill fraction is compared before and after the ballistics step, so a level
        // change too small to move the bar costs no repaint.
        const float drawn = LevelMeterComponent::fillFraction (meter->level);
        meter->level = meterBallistics (meter->level, level);
        if (LevelMeterComponent::fillFraction (meter->level) != drawn)
            meter->repaint();
    }
}

AttachedKnob* LevelsSection::knobFor (const juce::String& parameterId) noexcept
{
    // Only these two IDs map to knobs here; the meters have no parameters.
    if (parameterId == id::outputVolDb)
        return &vol.knob;
    if (parameterId == id::clipCeilingDb)
        return &clip.knob;
    return nullptr;
}

void LevelsSection::addHoverListener (juce::MouseListener& listener)
{
    // true also delivers mouse events from the knob's children.
    vol.knob.addMouseListener (&listener, true);
    clip.knob.addMouseListener (&listener, true);
}

void LevelsSection::setControlsVisible (bool shouldShow)
{
    // Hides or shows every child, meters and captions included, not just the knobs.
    for (auto* c : getChildren())
        c->setVisible (shouldShow);
}

void LevelsSection::applyTheme (const FR::Scheme& scheme, bool art)
{
    for (auto* label : { &vol.label, &clip.label, &inLabel, &outLabel })
        colourPrintedLabel (*label, scheme, art);
}

} // namespace tinplate
