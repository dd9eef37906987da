/*
 * Converts between the host's sound and a preset JSON object. writePreset reads each stored
 * parameter through the host's table and sorts it into a group, and it writes each switched-on
 * modulator as a member holding its controls and its comma-joined steps. applyPreset goes the
 * other way. Values leave through encodedValue and come back through setFromValue, so switches
 * travel as booleans, choices as names and floats as rounded numbers. applyPreset sets the mode
 * first, then resets every other parameter except the routing switch to its default and every step
 * to 0. It then lays the preset's values over that, between the host's presetApplying and
 * presetApplied calls.
 */
#include "presets/PresetFormat.h"
#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "presets/PresetHost.h"

#include <cmath>

namespace tinplate
{
namespace
{
// Indexed by destination d from 0 to kNumModulators - 1; the same key names a modulator's member
// when writing and finds it again when applying.
constexpr const char* kPresetKeys[kNumModulators] = { "Mix",    "Tube",   "Dynamics", "Dial 1", "Dial 2", "Dial 3",
                                                      "Dial 4", "Dial 5", "Release",  "LowCut", "HiCut",  "Volume" };

// Names of the smoothing-shape choice by raw value 0 to 2; writePreset clamps the raw value into
// that range before indexing.
constexpr const char* kShapeNames[] = { "Linear", "Curved", "Rhythmic" };

// Group objects in the order writePreset's group numbers index them: 0 the current mode's dials, 1
// tone, 2 mix, 3 levels; applyPreset reads them in this order too.
constexpr const char* kGroups[] = { "modeDials", "tone", "mix", "levels" };

bool isModulatorParameter (int index) noexcept
{
    // Modulator controls form one run of indices ending where the dials begin; group writing and
    // group reading both skip them, since modulator members carry them.
    return index >= param::firstModulatorControl && index < param::firstDial;
}

/** A number as a preset reads it, held inside [low, high] while it is still a double: text that reads as
    no number, "nan" included, counts as 0, so a hand-edited file can never put NaN into a control or a
    step, and a huge or infinite number never reaches a narrowing cast (which would be undefined). */
double numberWithin (double number, double low, double high)
{
    // jlimit also pulls infinities to the bounds, so 1e300 with bounds -1 and 1 gives 1.
    return juce::jlimit (low, high, std::isnan (number) ? 0.0 : number);
}

double roundedToFourDecimals (float value)
{
    // The scale, the rounding and the scale back all happen in double, so 0.123456 becomes
    // 1234.56, rounds to 1235 and returns 0.1235.
    return std::round (static_cast<double> (value) * 10000.0) / 10000.0;
}

/** A parameter's value as a preset stores it: switches as booleans, choices by name, floats as numbers. */
juce::var encodedValue (const juce::RangedAudioParameter& parameter, float raw)
{
    // Switches threshold at 0.5, so a raw 0.7 is written as true.
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
        return raw >= 0.5f;
    // The raw value is truncated to an index and clamped into the list, so a raw 2.9 with three
    // choices picks the third name, and an out-of-range raw value picks the first or the last
    // name.
    if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
        return choice->choices[juce::jlimit (0, choice->choices.size() - 1, static_cast<int> (raw))];
    return roundedToFourDecimals (raw);
}

/** Sets a parameter from a JSON value, converting values of the wrong type as best it can. */
void setFromValue (juce::RangedAudioParameter& parameter, const juce::var& value)
{
    // Every branch only works out the denormalised value; the single host-notifying set at the end
    // converts it through the parameter's own range.
    float denormalised = 0.0f;
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        denormalised = static_cast<bool> (value) ? 1.0f : 0.0f;
    }
    else if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
    {
        // A choice name is matched first; failing that, a number stands for the index and is
        // clamped into the list, so 5 with three choices picks index 2.
        int index = choice->choices.indexOf (value.toString());
        if (index < 0)
            index = static_cast<int> (numberWithin (static_cast<double> (value), 0.0, choice->choices.size() - 1));
        denormalised = static_cast<float> (index);
    }
    else
    {
        const auto& range = parameter.getNormalisableRange();
        // Floats are clamped to the range's start and end while still double, before the cast to
        // float.
        denormalised = static_cast<float> (numberWithin (static_cast<double> (value), range.start, range.end));
    }
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (denormalised));
}

// One modulator's member: each control is encoded like any parameter, and its kNumSteps steps are
// formatted and joined with commas.
juce::var modulatorMember (const PresetHost& host, int d)
{
    const auto& table = host.getParameterTable();
    const auto control = [&] (ModControl c) {
        const int index = modControlIndex (d, c);
        return encodedValue (table.parameter (index), table.raw (index));
    };

    juce::StringArray steps;
    for (int s = 0; s < kNumSteps; ++s)
        steps.add (formatStepValue (host.getStep (d, s)));

    auto* member = new juce::DynamicObject();
    member->setProperty ("on", control (ModControl::on));
    member->setProperty ("sync", control (ModControl::sync));
    member->setProperty ("rate", control (ModControl::rate));
    member->setProperty ("bars", control (ModControl::bars));
    member->setProperty ("divider", control (ModControl::divider));
    // Depth is addressed through modDepthIndex, not as a ModControl, so it needs its own line here
    // and its own entry in applyModulator.
    member->setProperty ("depth", encodedValue (table.parameter (modDepthIndex (d)), table.raw (modDepthIndex (d))));
    member->setProperty ("smoothing", control (ModControl::smoothing));
    member->setProperty ("steps", steps.joinIntoString (","));
    return juce::var (member);
}

// Only keys present in the member set their parameter; absent keys keep the defaults that
// applyPreset has just restored.
void applyModulator (PresetHost& host, int d, const juce::var& member)
{
    const auto& table = host.getParameterTable();
    const std::pair<const char*, int> controls[] = {
        { "on", modControlIndex (d, ModControl::on) },
        { "sync", modControlIndex (d, ModControl::sync) },
        { "rate", modControlIndex (d, ModControl::rate) },
        { "bars", modControlIndex (d, ModControl::bars) },
        { "divider", modControlIndex (d, ModControl::divider) },
        { "depth", modDepthIndex (d) },
        { "smoothing", modControlIndex (d, ModControl::smoothing) },
    };
    for (const auto& [key, index] : controls)
        if (member.hasProperty (key))
            setFromValue (table.parameter (index), member[key]);

    // An absent or empty "steps" leaves every step of this modulator at the 0 that applyPreset
    // set.
    const auto stepsText = member["steps"].toString();
    if (stepsText.isEmpty())
        return;
    // Tokens beyond kNumSteps are ignored, and missing tokens leave the later steps at 0; each
    // token is trimmed, read as a number and clamped to -1..1, so "1.7" sets 1.
    const auto tokens = juce::StringArray::fromTokens (stepsText, ",", {});
    for (int s = 0; s < std::min (kNumSteps, tokens.size()); ++s)
        host.setStep (d, s, static_cast<float> (numberWithin (tokens[s].trim().getDoubleValue(), -1.0, 1.0)));
}
} // namespace

const char* presetKeyForDestination (int destination) noexcept
{
    // An out-of-range destination gets an empty string rather than a read past the table.
    return (destination >= 0 && destination < kNumModulators) ? kPresetKeys[destination] : "";
}

juce::String formatStepValue (float value)
{
    // The value is rounded to hundredths in double first, so 0.456 gives 0.46; -0.004 rounds to a
    // negative zero, which the magnitude test writes as "0" rather than "-0".
    const double rounded = std::round (static_cast<double> (value) * 100.0) / 100.0;
    if (std::abs (rounded) < 0.005)
        return "0";
    // Written with two decimals, then trailing zeros and a bare point are trimmed, so 0.5 goes
    // "0.50" to "0.5" and 1.0 goes "1.00" to "1".
    auto text = juce::String (rounded, 2);
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::var writePreset (const PresetHost& host)
{
    const auto& table = host.getParameterTable();
    // The current mode decides which parameters count as dials: five layout positions, each an
    // empty slot (-1) or a parameter's index.
    const auto& mode = registryRowForChoice (modeChoiceFromRaw (table.raw (param::mode)));

    int dialIndices[5];
    for (int position = 0; position < 5; ++position)
    {
        const auto slot = modeDialLayout (mode.engineMode, mode.mathOp, position);
        dialIndices[position] = slot.isEmpty() ? -1 : parameterIndexOf (slot.parameterId);
    }
    const auto isDial = [&] (int index) {
        return std::find (std::begin (dialIndices), std::end (dialIndices), index) != std::end (dialIndices);
    };

    auto* preset = new juce::DynamicObject();
    // The object is wrapped in a var at once, so the reference-counted result owns it from here
    // on.
    juce::var result (preset);
    preset->setProperty ("version", 1);
    preset->setProperty ("mode", encodedValue (table.parameter (param::mode), table.raw (param::mode)));
    preset->setProperty ("modulatorsOn",
                         encodedValue (table.parameter (param::modsEnabled), table.raw (param::modsEnabled)));
    // The raw shape value is cast to int and clamped to 0..2 before it indexes kShapeNames.
    preset->setProperty ("smoothingShape",
                         kShapeNames[juce::jlimit (0, 2, static_cast<int> (table.raw (param::smoothShape)))]);

    juce::DynamicObject::Ptr groups[4];
    for (auto& group : groups)
        group = new juce::DynamicObject();

    for (int i = 0; i < param::count; ++i)
    {
        // The mode, the modulator switch and the shape are written above, the routing switch is
        // never stored, and modulator controls go under "modulators".
        if (i == param::mode || i == param::modsEnabled || i == param::smoothShape || i == param::direction
            || isModulatorParameter (i))
            continue;

        // Only parameters that fall in a group are written; a dial belonging to another mode stays
        // at -1 and is left out, so on load it returns to its default.
        int group = -1;
        if (i == param::fxLowCut || i == param::heat || i == param::fxHiCut)
            group = 1;
        else if (i == param::morph || i == param::dynamics || i == param::dynRelease)
            group = 2;
        else if (i == param::outputVolDb || i == param::clipCeilingDb)
            group = 3;
        else if (isDial (i))
            group = 0;
        if (group >= 0)
            groups[group]->setProperty (parameterIdAt (i), encodedValue (table.parameter (i), table.raw (i)));
    }
    // Empty groups are left out of the preset altogether.
    for (int g = 0; g < 4; ++g)
        if (! groups[g]->getProperties().isEmpty())
            preset->setProperty (kGroups[g], juce::var (groups[g].get()));

    auto* modulators = new juce::DynamicObject();
    juce::var modulatorsVar (modulators);
    // Only modulators whose on switch reads as set (raw at or above 0.5) are stored; an off one
    // loads back as defaults with zero steps.
    for (int d = 0; d < kNumModulators; ++d)
        if (table.raw (modControlIndex (d, ModControl::on)) >= 0.5f)
            modulators->setProperty (kPresetKeys[d], modulatorMember (host, d));
    if (! modulators->getProperties().isEmpty())
        preset->setProperty ("modulators", modulatorsVar);

    return result;
}

bool applyPreset (PresetHost& host, const juce::var& preset)
{
    // Arrays count as objects to var; a preset must be a real object.
    if (preset.getDynamicObject() == nullptr)
        return false;

    // presetApplying comes before the first value changes and presetApplied after the last, so
    // they bracket every set below.
    host.presetApplying();
    const auto& table = host.getParameterTable();
    auto& mode = table.parameter (param::mode);
    // The mode is set before anything else; a preset without "mode" gets the default mode, and the
    // reset loop below skips the mode so this choice survives.
    if (preset.hasProperty ("mode"))
        setFromValue (mode, preset["mode"]);
    else
        mode.setValueNotifyingHost (mode.getDefaultValue());

    // The routing switch is a property of the user's setup, never of a sound.
    for (int i = 0; i < param::count; ++i)
        if (i != param::direction && i != param::mode)
            table.parameter (i).setValueNotifyingHost (table.parameter (i).getDefaultValue());

    // Steps are cleared to 0 so that a modulator the preset does not name ends with empty steps.
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            host.setStep (d, s, 0.0f);

    if (preset.hasProperty ("modulatorsOn"))
        setFromValue (table.parameter (param::modsEnabled), preset["modulatorsOn"]);
    if (preset.hasProperty ("smoothingShape"))
        setFromValue (table.parameter (param::smoothShape), preset["smoothingShape"]);

    for (const auto* groupKey : kGroups)
    {
        auto* group = preset[groupKey].getDynamicObject();
        if (group == nullptr)
            continue;
        for (const auto& member : group->getProperties())
        {
            // Members are matched by parameter id in any group; unknown ids (a negative index),
            // the routing switch and modulator controls are skipped.
            const int index = parameterIndexOf (member.name.toString());
            if (index < 0 || index == param::direction || isModulatorParameter (index))
                continue;
            setFromValue (table.parameter (index), member.value);
        }
    }

    // A "modulators" value that is not an object is ignored, and only the destinations present in
    // it are applied.
    if (const auto modulators = preset["modulators"]; modulators.getDynamicObject() != nullptr)
        for (int d = 0; d < kNumModulators; ++d)
            if (modulators.hasProperty (kPresetKeys[d]))
                applyModulator (host, d, modulators[kPresetKeys[d]]);

    host.presetApplied();
    return true;
}

} // namespace tinplate
