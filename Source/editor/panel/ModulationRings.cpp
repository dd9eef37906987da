/*
 * Marks, for each running modulator, the knob of the parameter it moves. That is the morph knob
 * for modulator 0, otherwise the knob of the mode's destination target. The mark is slider
 * properties: the live position, and while the knob or the modulator's editor is hovered, the low
 * and high edges of the reachable band. The decorated array remembers which knob each modulator
 * last marked, so a modulator that stops or changes target strips its keys from the old knob
 * before marking a new one. Properties are written, and knobs repainted, only when a value
 * differs; update() returns the repaint count.
 */
#include "editor/panel/ModulationRings.h"

#include "core/Modulators.h"
#include "core/ParameterLayout.h"
#include "core/StepCurve.h"
#include "editor/look/ArtKeys.h"
#include "plugin/PluginProcessor.h"

namespace tinplate
{
namespace
{
// Returns true only when the key was missing or held a different value; an equal value leaves the
// properties untouched so the caller can skip the repaint.
bool setIfChanged (juce::Slider& knob, const juce::Identifier& key, double value)
{
    auto& props = knob.getProperties();
    if (const auto* old = props.getVarPointer (key); old != nullptr && (double) *old == value)
        return false;
    props.set (key, value);
    return true;
}

// Returns true only when the key existed, so an already clean knob reports no change.
bool removeIfPresent (juce::Slider& knob, const juce::Identifier& key)
{
    auto& props = knob.getProperties();
    if (! props.contains (key))
        return false;
    props.remove (key);
    return true;
}

float rawValue (const juce::RangedAudioParameter& parameter)
{
    // Gives the parameter's value in its own units, not the normalised 0..1 that getValue()
    // returns.
    return parameter.convertFrom0to1 (parameter.getValue());
}
} // namespace

int ModulationRings::update (FerruleAudioProcessor& processor, const BlendModeRow& mode, const View& view)
{
    auto& state = processor.getParameterState();
    int repainted = 0;

    for (int k = 0; k < kNumModulators; ++k)
    {
        // Modulator 0 ignores this target and always uses the morph parameter; for the others an
        // empty target leaves targetId empty, so knob and parameter stay null and the modulator
        // counts as inactive.
        const auto target = destinationTarget (k, mode.engineMode, mode.mathOp);
        const juce::String targetId = k == 0             ? juce::String (id::morph)
                                      : target.isEmpty() ? juce::String()
                                                         : juce::String (target.parameterId);
        // A View without a knobFor callback means no knob can be found, so nothing is marked.
        auto* knob = targetId.isEmpty() || ! view.knobFor ? nullptr : view.knobFor (targetId);
        auto* parameter = targetId.isEmpty() ? nullptr : state.getParameter (targetId);
        const bool active = processor.modulation().isActive (k) && knob != nullptr && parameter != nullptr;

        // A reference into decorated, so assigning previous below updates what is remembered for
        // modulator k.
        auto*& previous = decorated[(size_t) k];
        // Clears the old knob when the modulator went inactive or now points at another knob, e.g.
        // after a mode change. previous is reset even when no key was present.
        if (previous != nullptr && (! active || previous != knob))
        {
            bool changed = false;
            for (const auto* key : { &FR::key::modLive, &FR::key::modLo, &FR::key::modHi })
                changed = removeIfPresent (*previous, *key) || changed;
            if (changed)
            {
                previous->repaint();
                ++repainted;
            }
            previous = nullptr;
        }
        if (! active)
            continue;

        previous = knob;
        // Stored as a proportion of the knob's length, so the position follows the slider's own
        // range and skew rather than the parameter's units.
        bool changed = setIfChanged (*knob, FR::key::modLive,
                                     knob->valueToProportionOfLength (processor.modulation().value (k)));

        // The band shows while the pointer is over the knob or its children, or while this
        // modulator is the selected one and its step view or Depth is hovered.
        const bool showBand = knob->isMouseOver (true) || (k == view.selectedModulator && view.editorHovered);
        if (showBand)
        {
            const float base = rawValue (*parameter);
            auto* depthParameter = state.getParameter (modDepthId (k));
            // Depth is read in percent and scaled to a fraction, e.g. 40 gives 0.4; without a
            // depth parameter the band uses full depth 1.
            const float depth = depthParameter != nullptr ? rawValue (*depthParameter) / 100.0f : 1.0f;
            const auto& range = parameter->getNormalisableRange();
            // Maps a modulation value x to the destination value. Modulator 0 uses applyModDepth
            // with bounds 0 to 100; the others use modulatedDestinationValue with the parameter's
            // range. It is evaluated at x = -1 for the low edge and x = 1 for the high edge.
            const auto valueAt = [&] (float x) {
                return k == 0 ? applyModDepth (base, x, depth, 0.0f, 100.0f)
                              : modulatedDestinationValue (k, range, base, x, depth);
            };
            // setIfChanged sits left of || so it always runs; with changed first, the write would
            // be skipped once changed was already true.
            changed = setIfChanged (*knob, FR::key::modLo, knob->valueToProportionOfLength (valueAt (-1.0f)))
                      || changed;
            changed = setIfChanged (*knob, FR::key::modHi, knob->valueToProportionOfLength (valueAt (1.0f))) || changed;
        }
        else
        {
            // Both band keys go when the band is hidden, leaving only the live position.
            changed = removeIfPresent (*knob, FR::key::modLo) || changed;
            changed = removeIfPresent (*knob, FR::key::modHi) || changed;
        }
        if (changed)
        {
            knob->repaint();
            ++repainted;
        }
    }
    // The number of knobs repainted in this pass, counting old knobs that were cleared as well as
    // the knobs now marked.
    return repainted;
}

} // namespace tinplate
