/*
 * Holds the A/B compare state behind a lock: which slot is active, and a snapshot of the inactive
 * sound, since the active sound lives in the instance. switchSlots captures the live sound through
 * the preset host, swaps it with the held one and applies the incoming sound. copyToOther
 * overwrites the held sound instead. toValueTree writes the active slot's name and the held
 * sound's parameters and steps as two child trees. fromValueTree reads them back, filling missing
 * or non-finite values from the current sound.
 */
#include "plugin/CompareSlots.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginState.h"
#include "presets/PresetHost.h"

#include <cmath>
#include <limits>

namespace tinplate
{
namespace
{
const juce::Identifier activeProperty ("active");
const juce::Identifier parametersType ("Parameters");
const juce::Identifier stepsType ("Steps");

/** A stored number inside [low, high], or the fallback when it is missing or not a finite number. */
float storedWithin (const juce::ValueTree& tree, const juce::Identifier& name, float fallback, double low, double high)
{
    if (! tree.hasProperty (name))
        return fallback;
    const auto value = static_cast<double> (tree.getProperty (name));
    // For example, 1.7 stored for a parameter with range 0..1 reads back as 1.0, and NaN reads
    // back as the fallback.
    return std::isfinite (value) ? static_cast<float> (juce::jlimit (low, high, value)) : fallback;
}
} // namespace

const juce::Identifier CompareSlots::treeType ("Compare");

CompareSlots::State CompareSlots::state() const
{
    // A copy is taken under the lock, so the caller sees a slot and a sound that belong together.
    const juce::ScopedLock sl (lock);
    return current;
}

void CompareSlots::setState (State newState)
{
    const juce::ScopedLock sl (lock);
    current = std::move (newState);
}

CompareSlots::Slot CompareSlots::active() const
{
    const juce::ScopedLock sl (lock);
    return current.active;
}

bool CompareSlots::used() const
{
    const juce::ScopedLock sl (lock);
    return current.used();
}

CompareSlots::Slot CompareSlots::switchSlots (PresetHost& host)
{
    auto s = state();
    const auto live = SoundSnapshot::capture (host);
    // On the first switch there is no held sound, so the incoming one is the live sound: applying
    // it changes nothing, and B starts as a copy of A.
    const auto incoming = s.other.value_or (live);
    s.other = live;
    s.active = otherThan (s.active);
    // The slots change before the sound does, so whoever follows the sound already sees the new slot.
    setState (s);
    // The sound is applied through the host after the lock has been released.
    incoming.applyTo (host);
    return s.active;
}

void CompareSlots::copyToOther (const PresetHost& host)
{
    const auto live = SoundSnapshot::capture (host);
    const juce::ScopedLock sl (lock);
    current.other = live;
}

//==============================================================================
juce::ValueTree CompareSlots::toValueTree() const
{
    const auto s = state();
    if (! s.used())
        return {};

    juce::ValueTree tree (treeType);
    tree.setProperty (activeProperty, nameOf (s.active), nullptr);
    juce::ValueTree parameters (parametersType);
    // Only the parameters the snapshot holds are written, keyed by parameter id, which
    // fromValueTree looks up the same way.
    for (int i = 0; i < param::count; ++i)
        if (SoundSnapshot::holds (i))
            parameters.setProperty (parameterIdAt (i), static_cast<double> (s.other->values[(size_t) i]), nullptr);
    juce::ValueTree steps (stepsType);
    // Every step of every modulator is written under its PluginState property name.
    for (int d = 0; d < kNumModulators; ++d)
        for (int i = 0; i < kNumSteps; ++i)
            steps.setProperty (PluginState::stepPropertyName (d, i),
                               static_cast<double> (s.other->steps[(size_t) SoundSnapshot::stepIndex (d, i)]), nullptr);
    tree.appendChild (parameters, nullptr);
    tree.appendChild (steps, nullptr);
    return tree;
}

CompareSlots::State CompareSlots::fromValueTree (const juce::ValueTree& tree, const ParameterTable& table,
                                                 const SoundSnapshot& currentSound)
{
    State s;
    if (! tree.isValid() || ! tree.hasType (treeType))
        return s;

    // Anything but the exact string "B", including a missing property, means A is active.
    s.active = tree[activeProperty].toString() == "B" ? Slot::b : Slot::a;
    // The held sound starts as the current one, so anything the tree lacks keeps the instance's
    // own value.
    auto other = currentSound;
    const auto parameters = tree.getChildWithName (parametersType);
    for (int i = 0; i < param::count; ++i)
        if (SoundSnapshot::holds (i))
        {
            // Held as the parameter itself would hold it, so a switch sets exactly what it would read back.
            auto& value = other.values[(size_t) i];
            value = storedWithin (parameters, parameterIdAt (i), value, 0.0, 1.0);
            auto& parameter = table.parameter (i);
            // Converting the value into the parameter's range and back gives exactly what the
            // parameter would report after being set to it.
            value = parameter.convertTo0to1 (parameter.convertFrom0to1 (value));
        }
    // Steps take any finite float; the clamp only keeps the double inside the float range before
    // the cast.
    constexpr auto floatMax = static_cast<double> (std::numeric_limits<float>::max());
    const auto steps = tree.getChildWithName (stepsType);
    for (int d = 0; d < kNumModulators; ++d)
        for (int i = 0; i < kNumSteps; ++i)
        {
            auto& step = other.steps[(size_t) SoundSnapshot::stepIndex (d, i)];
            step = storedWithin (steps, PluginState::stepPropertyName (d, i), step, -floatMax, floatMax);
        }
    // A tree of the right type always gives used slots, even when both children are missing.
    s.other = other;
    return s;
}

} // namespace tinplate
