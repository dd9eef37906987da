/*
 * Builds the short names that the undo history and status line use for a parameter edit, and the
 * Undo/Redo menu and status texts around them.
 */
#include "editor/panel/EditLabels.h"

#include "core/ParameterLayout.h"
#include "editor/panel/ModulatorSection.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{
namespace
{
// One word per modulator control, in the order each slot's six controls follow one another.
const char* const kModControlWords[] = { "on", "sync", "rate", "bars", "div", "smoothing" };
} // namespace

juce::String editLabelFor (int index, const BlendModeRow& mode, const juce::String& dialName)
{
    const juce::String parameterId (parameterIdAt (index));
    if (parameterId.isEmpty())
        return {};
    // A parameter with chain value text is named by the part of that text before the colon, probed
    // at value 0.
    if (const auto text = chainValueText (parameterId, 0.0); text.isNotEmpty())
        return text.upToFirstOccurrenceOf (":", false, false);

    switch (index)
    {
        case param::mode: return "Mode";
        case param::modsEnabled: return "Modulators";
        case param::smoothShape: return "Smoothing shape";
        case param::direction: return "Routing";
        default: break;
    }

    if (index >= param::firstModulatorControl && index < param::firstDial)
    {
        const bool depth = index >= param::firstModulatorDepth;
        // Controls run six per slot and depths one per slot: firstModulatorControl + 8 is slot 1,
        // and word 8 % 6 = 2 is "rate".
        const int slot = depth ? index - param::firstModulatorDepth : (index - param::firstModulatorControl) / 6;
        const int destination = kModRegistrationOrder[slot];
        auto target = destinationLabel (destination, mode);
        // A destination the mode does not label falls back to its generic name.
        if (target.isEmpty())
            target = destinationName (destination);
        return target + " modulator "
               + (depth ? "depth" : kModControlWords[(index - param::firstModulatorControl) % 6]);
    }

    // A dial by its label, or by its parameter's name without the family ("Delay - Time" is "Time").
    if (dialName.isNotEmpty())
        return dialName.fromLastOccurrenceOf (" - ", false, false);
    // With no label of any kind, the raw parameter ID is used.
    return parameterId;
}

juce::String undoItemText (bool redo, const juce::String& label)
{
    const juce::String verb (redo ? "Redo" : "Undo");
    return label.isEmpty() ? verb : verb + " " + label;
}

juce::String undoStatusText (bool redo, const juce::String& label)
{
    if (label.isEmpty())
        return redo ? "Nothing to redo" : "Nothing to undo";
    return (redo ? "Redone: " : "Undone: ") + label;
}

} // namespace tinplate
