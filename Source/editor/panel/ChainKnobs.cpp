/*
 * Builds the chain's knobs from one definition table. Each row holds a parameter ID, a label, an
 * art index and a socket offset, and its position is the index into the knob array and into the
 * layout's chainKnobs and chainLabels. Knobs attach to the parameter state in the constructor and
 * detach in the destructor. layOut places each knob and label pair from the shared PanelLayout,
 * and applyTheme recolours the labels for the faceplate.
 */
#include "editor/panel/ChainKnobs.h"

#include "editor/look/ArtKeys.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{
namespace
{
// art is stored as the knob's knobArt property, and dx and dy as its socket offsets.
struct ChainKnobDef
{
    const char* parameterId;
    const char* label;
    int art;
    float dx, dy;
};
constexpr ChainKnobDef kChainKnobDefs[(size_t) ChainKnob::count] = {
    { "fxLowCut", "Low Cut", 1, -2.2f, 0.2f },   { "heat", "Tube", 0, -1.6f, 0.1f },
    { "fxHiCut", "High Cut", 2, -1.4f, 0.2f },   { "dynamics", "Dynamics", 0, -0.7f, 0.2f },
    { "dynRelease", "Release", 0, -0.9f, 0.1f }, { "morph", "Mix", 0, -0.5f, 0.0f },
};
} // namespace

void setUpChainKnob (AttachedKnob& knob, juce::Label& label, const juce::String& labelText,
                     juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId, PanelHost& host,
                     juce::LookAndFeel& flatKnobs)
{
    // The look is set before the knob is attached; reportChanges formats the status text with
    // chainValueText for this parameter ID.
    knob.setLookAndFeel (&flatKnobs);
    label.setText (labelText, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centred);
    label.setBorderSize ({});
    knob.attach (parameters, parameterId);
    knob.describe (labelText, parameterId);
    knob.reportChanges (
        host, [parameterId] (double value) { return chainValueText (parameterId, value); }, parameterId);
}

// Removing the colour lets the look-and-feel's label colour show again.
void colourPrintedLabel (juce::Label& label, const FR::Scheme& scheme, bool art)
{
    if (art && scheme.style == 2)
        label.setColour (juce::Label::textColourId, juce::Colours::transparentBlack);
    else if (art)
        label.setColour (juce::Label::textColourId, scheme.inkColour());
    else
        label.removeColour (juce::Label::textColourId);
}

//==============================================================================
ChainKnobs::ChainKnobs (juce::AudioProcessorValueTreeState& parameters, PanelHost& host, juce::LookAndFeel& flatKnobs)
{
    for (size_t i = 0; i < chain.size(); ++i)
    {
        const auto& def = kChainKnobDefs[i];
        auto& control = chain[i];
        setUpChainKnob (control.knob, control.label, def.label, parameters, def.parameterId, host, flatKnobs);
        auto& props = control.knob.getProperties();
        props.set (FR::key::knobArt, def.art);
        props.set (FR::key::socketDx, def.dx);
        props.set (FR::key::socketDy, def.dy);
        // A padding of 6 until the first layOut replaces it with the layout's dialPaintPad.
        props.set (FR::key::paintPad, 6.0);
        addAndMakeVisible (control.knob);
        addAndMakeVisible (control.label);
    }
}

ChainKnobs::~ChainKnobs()
{
    for (auto& control : chain)
    {
        control.knob.detach();
        control.knob.setLookAndFeel (nullptr);
    }
}

AttachedKnob* ChainKnobs::knobFor (const juce::String& parameterId) noexcept
{
    // Linear search of the table by ID; the match's index picks the knob.
    for (size_t i = 0; i < chain.size(); ++i)
        if (parameterId == kChainKnobDefs[i].parameterId)
            return &chain[i].knob;
    return nullptr;
}

void ChainKnobs::addHoverListener (juce::MouseListener& listener)
{
    for (auto& control : chain)
        control.knob.addMouseListener (&listener, true);
}

void ChainKnobs::setControlsVisible (bool shouldShow)
{
    // Hides every child, labels included.
    for (auto* c : getChildren())
        c->setVisible (shouldShow);
}

void ChainKnobs::applyTheme (const FR::Scheme& scheme, bool art)
{
    for (auto& control : chain)
        colourPrintedLabel (control.label, scheme, art);
}

juce::Rectangle<int> ChainKnobs::areaIn (const PanelLayout& p) const
{
    // The section's area covers the three boxes and every knob and label, so none of them falls
    // outside it.
    auto area = p.section (PanelSection::tone)
                    .getUnion (p.section (PanelSection::envelope))
                    .getUnion (p.section (PanelSection::dryWet));
    for (size_t i = 0; i < chain.size(); ++i)
        area = area.getUnion (p.chainKnobs[i]).getUnion (p.chainLabels[i]);
    return area;
}

void ChainKnobs::layOut (const PanelLayout& p)
{
    for (size_t i = 0; i < chain.size(); ++i)
    {
        chain[i].knob.setBounds (local (p.chainKnobs[i]));
        chain[i].label.setBounds (local (p.chainLabels[i]));
        chain[i].knob.getProperties().set (FR::key::paintPad, p.dialPaintPad);
    }
}

} // namespace tinplate
