#include "plugin/PluginState.h"
#include "core/ModeRegistry.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <limits>

namespace tinplate
{
namespace
{
const juce::Identifier paramType ("PARAM");
const juce::Identifier idProperty ("id");
const juce::Identifier valueProperty ("value");
const juce::Identifier stepSequencerType ("StepSequencer");
const juce::Identifier uiPrefsType ("UIPrefs");
const juce::Identifier modeNameType ("ModeName");
const juce::Identifier themeProperty ("theme");
const juce::Identifier spiceProperty ("spice");
const juce::Identifier bpmProperty ("bpm");
const juce::Identifier inputChannelsProperty ("inputChannels");
const juce::Identifier dryTimingProperty ("dryTiming");
const char* const alignedDryText = "aligned";
const juce::Identifier nameProperty ("name");

juce::ValueTree findParam (const juce::ValueTree& tree, const juce::String& paramId)
{
    for (const auto& child : tree)
        if (child.hasType (paramType) && child[idProperty].toString() == paramId)
            return child;
    return {};
}

/** A stored number, or the fallback when it is missing or reads as NaN or infinity (the XML reader
    accepts "nan" and "inf"), so a damaged state can never put a non-finite value into the sound. */
double finiteProperty (const juce::ValueTree& tree, const juce::Identifier& name, double fallback)
{
    const auto value = static_cast<double> (tree.getProperty (name, fallback));
    return std::isfinite (value) ? value : fallback;
}

/** A stored number held inside [low, high] before it narrows to a float or an int, so no cast overflows. */
double propertyWithin (const juce::ValueTree& tree, const juce::Identifier& name, double fallback, double low,
                       double high)
{
    return juce::jlimit (low, high, finiteProperty (tree, name, fallback));
}

constexpr auto floatMax = static_cast<double> (std::numeric_limits<float>::max());
constexpr auto intMin = static_cast<double> (std::numeric_limits<int>::min());
constexpr auto intMax = static_cast<double> (std::numeric_limits<int>::max());

void restoreSteps (FerruleAudioProcessor& processor, const juce::ValueTree& steps)
{
    // Steps are taken as stored; only a number beyond a float's range is held at its edge.
    for (int d = 0; d < kNumModulators; ++d)
        for (int i = 0; i < kNumSteps; ++i)
            processor.setStep (d, i,
                               static_cast<float> (propertyWithin (steps, PluginState::stepPropertyName (d, i), 0.0,
                                                                   -floatMax, floatMax)));
}

void restorePreferences (FerruleAudioProcessor& processor, const juce::ValueTree& prefs)
{
    // The theme is kept as stored (a number no scheme answers to shows the first scheme); numbers are read
    // as doubles, so text far beyond an int holds at its edge instead of wrapping.
    const Preferences defaults;
    Preferences p;
    p.theme = static_cast<int> (propertyWithin (prefs, themeProperty, defaults.theme, intMin, intMax));
    p.spice = static_cast<float> (propertyWithin (prefs, spiceProperty, defaults.spice, Preferences::lowestSpice,
                                                  Preferences::highestSpice));
    p.tempo = propertyWithin (prefs, bpmProperty, defaults.tempo, Preferences::lowestTempo, Preferences::highestTempo);
    p.inputChannelMode = static_cast<int> (propertyWithin (prefs, inputChannelsProperty, defaults.inputChannelMode, 0.0,
                                                           Preferences::highestInputChannelMode));
    // Written only when aligned: a state without it (every state before it existed) keeps the classic timing.
    p.dryTiming = prefs[dryTimingProperty].toString() == alignedDryText ? DryTiming::aligned : DryTiming::classic;
    processor.setPreferences (p);
}

/** A parameter entry whose value is not a finite number counts as missing: the parameter keeps its value.
    One beyond a float's range is held at its edge, so reading it as a float is defined (the parameter
    then limits it to its own range). */
void dropNonFiniteValues (juce::ValueTree& tree)
{
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        auto child = tree.getChild (i);
        if (! child.hasType (paramType))
            continue;
        const auto value = static_cast<double> (child[valueProperty]);
        if (! std::isfinite (value))
            tree.removeChild (i, nullptr);
        else if (std::abs (value) > floatMax)
            child.setProperty (valueProperty, juce::jlimit (-floatMax, floatMax, value), nullptr);
    }
}

/** JUCE's XML reader can run past the end of its text on bytes that are not UTF-8 inside a quoted value, so
    the text of a state block (laid out as copyXmlToBinary writes it) must be valid UTF-8 before it is read. */
bool holdsReadableText (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return true; // too short to hold any text: the reader refuses it by itself
    const auto length = static_cast<int> (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4)));
    return length <= 0
           || juce::CharPointer_UTF8::isValidString (static_cast<const char*> (data) + 8,
                                                     std::min (sizeInBytes - 8, length));
}

/** The XML reader keeps an attribute that appears twice in an element as two properties of one name;
    everything reads the first, but both would be written back, so a damaged state would never settle.
    The copy keeps the first of each name, all through the tree. */
juce::ValueTree withoutRepeatedProperties (const juce::ValueTree& tree)
{
    if (! tree.isValid())
        return {};
    juce::ValueTree copy (tree.getType());
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        if (! copy.hasProperty (name))
            copy.setProperty (name, tree.getProperty (name), nullptr);
    }
    for (const auto& child : tree)
        copy.appendChild (withoutRepeatedProperties (child), nullptr);
    return copy;
}

/** States from before the tube control was renamed, and from before the modulators could run free. */
void migrate (juce::ValueTree& tree)
{
    if (auto warmth = findParam (tree, "warmth"); warmth.isValid())
        warmth.setProperty (idProperty, id::heat, nullptr);

    for (int d = 0; d < kNumModulators; ++d)
    {
        const std::pair<ModControl, double> added[] = { { ModControl::sync, 1.0 }, { ModControl::rate, 0.5 } };
        for (const auto& [control, defaultValue] : added)
        {
            const juce::String paramId (modControlId (d, control));
            if (findParam (tree, paramId).isValid())
                continue;
            juce::ValueTree child (paramType);
            child.setProperty (idProperty, paramId, nullptr);
            child.setProperty (valueProperty, defaultValue, nullptr);
            tree.appendChild (child, nullptr);
        }
    }
}
} // namespace

juce::String PluginState::stepPropertyName (int modulator, int step)
{
    return (modulator == 0 ? juce::String ("s") : "m" + juce::String (modulator) + "s") + juce::String (step);
}

void PluginState::save (FerruleAudioProcessor& processor, juce::MemoryBlock& destination)
{
    auto tree = processor.getParameterState().copyState();

    juce::ValueTree steps (stepSequencerType);
    for (int d = 0; d < kNumModulators; ++d)
        for (int i = 0; i < kNumSteps; ++i)
            steps.setProperty (stepPropertyName (d, i), static_cast<double> (processor.getStep (d, i)), nullptr);
    tree.appendChild (steps, nullptr);

    juce::ValueTree prefs (uiPrefsType);
    const auto p = processor.getPreferences();
    prefs.setProperty (themeProperty, p.theme, nullptr);
    prefs.setProperty (spiceProperty, static_cast<double> (p.spice), nullptr);
    prefs.setProperty (bpmProperty, p.tempo, nullptr);
    prefs.setProperty (inputChannelsProperty, p.inputChannelMode, nullptr);
    // Only when it differs from the classic timing, so every state saved before it existed saves back alike.
    if (p.dryTiming == DryTiming::aligned)
        prefs.setProperty (dryTimingProperty, alignedDryText, nullptr);
    tree.appendChild (prefs, nullptr);

    juce::ValueTree modeName (modeNameType);
    const int choice = modeChoiceFromRaw (processor.getParameterTable().raw (param::mode));
    modeName.setProperty (nameProperty, modeChoiceNames()[choice], nullptr);
    tree.appendChild (modeName, nullptr);

    // Written once the instance has used A/B; an older build keeps the child without reading it.
    if (auto compare = processor.editSession().compare().toValueTree(); compare.isValid())
        tree.appendChild (compare, nullptr);

    if (auto xml = tree.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool PluginState::restore (FerruleAudioProcessor& processor, const void* data, int sizeInBytes)
{
    if (! holdsReadableText (data, sizeInBytes))
        return false;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr)
        return false;

    auto tree = withoutRepeatedProperties (juce::ValueTree::fromXml (*xml));
    if (! tree.isValid())
        return false;

    if (const auto steps = tree.getChildWithName (stepSequencerType); steps.isValid())
        restoreSteps (processor, steps);
    if (const auto prefs = tree.getChildWithName (uiPrefsType); prefs.isValid())
        restorePreferences (processor, prefs);

    const auto modeName = tree.getChildWithName (modeNameType).getProperty (nameProperty).toString();
    const auto compare = tree.getChildWithName (CompareSlots::treeType).createCopy();

    // The first of each counts; any further copy goes too, or it would sit in the parameter state and be
    // read in place of the real one after the next save.
    for (const auto& type : { stepSequencerType, uiPrefsType, modeNameType, CompareSlots::treeType })
        for (auto child = tree.getChildWithName (type); child.isValid(); child = tree.getChildWithName (type))
            tree.removeChild (child, nullptr);

    dropNonFiniteValues (tree);
    migrate (tree);

    // A parameter the state leaves out keeps its current value (the parameter state alone would reset it).
    const auto& table = processor.getParameterTable();
    for (int i = 0; i < param::count; ++i)
    {
        const juce::String paramId (parameterIdAt (i));
        if (findParam (tree, paramId).isValid())
            continue;
        juce::ValueTree child (paramType);
        child.setProperty (idProperty, paramId, nullptr);
        child.setProperty (valueProperty, static_cast<double> (table.raw (i)), nullptr);
        tree.appendChild (child, nullptr);
    }

    processor.getParameterState().replaceState (tree);

    if (modeName.isNotEmpty())
    {
        const int row = registryIndexForName (modeName);
        if (row >= 0 && row != modeChoiceFromRaw (table.raw (param::mode)))
        {
            auto& mode = table.parameter (param::mode);
            mode.setValueNotifyingHost (mode.convertTo0to1 (static_cast<float> (row)));
        }
    }

    // The slots the state holds, or none used: a state from before A/B, or one that never compared.
    auto& slots = processor.editSession().compare();
    slots.setState (CompareSlots::fromValueTree (compare, table, SoundSnapshot::capture (processor)));
    return true;
}

} // namespace tinplate
