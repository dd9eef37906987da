#pragma once

#include "presets/SoundSnapshot.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace tinplate
{

class PresetHost;

/** Two sounds to compare, A and B. The active one is the instance's own sound (its parameters and steps), so
    only the other is held here: none until the slots are first used, when the first switch to B starts B as a
    copy of A. Switching and copying run on the message thread; a host may save or restore the state from a
    thread of its own, so every access takes the lock (never the audio thread's business). */
class CompareSlots
{
public:
    enum class Slot
    {
        a,
        b
    };

    struct State
    {
        Slot active = Slot::a;
        std::optional<SoundSnapshot> other; // the inactive sound; none until A/B is first used

        bool used() const noexcept { return other.has_value(); }
        bool operator== (const State& s) const noexcept { return active == s.active && other == s.other; }
        bool operator!= (const State& s) const noexcept { return ! operator== (s); }
    };

    static juce::String nameOf (Slot slot) { return slot == Slot::a ? "A" : "B"; }
    static Slot otherThan (Slot slot) noexcept { return slot == Slot::a ? Slot::b : Slot::a; }

    State state() const;
    void setState (State);
    Slot active() const;
    bool used() const;

    /** The inactive sound becomes the instance's sound (through the host, a gesture for each change) and the
        sound it replaces is held as the inactive one. The first switch finds no other sound, so B starts as A.
        Returns the slot now active. */
    Slot switchSlots (PresetHost&);

    /** The instance's sound overwrites the inactive one ("Copy A to B" while A is active). */
    void copyToOther (const PresetHost&);

    //==============================================================================
    /** The slots as a child of the host state: which is active, and the inactive sound's parameters and steps.
        Invalid until the slots are used, so an instance that never compared writes its state as before. */
    juce::ValueTree toValueTree() const;

    /** The slots of a saved state (from toValueTree), or the unused slots when the tree is invalid. Values the
        tree lacks or cannot hold are taken from the instance's sound given. */
    static State fromValueTree (const juce::ValueTree&, const ParameterTable&, const SoundSnapshot& current);

    static const juce::Identifier treeType;

private:
    mutable juce::CriticalSection lock;
    State current;
};

} // namespace tinplate
