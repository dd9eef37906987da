/*
 * Lookups over the constant mode registry. They turn the `mode` parameter's raw value into a row,
 * list the choice names, and find a mode's dial layout, its reported latency in samples and what a
 * modulator destination moves. Each lookup is a linear scan of the 28 rows with no state of its
 * own.
 */
#include "core/ModeRegistry.h"

#include <cmath>

namespace tinplate
{

const BlendModeRow* rowFor (int engineMode, int mathOp) noexcept
{
    // Counting the engine mode's rows lets a mode with one row answer any operation. rowFor(soft,
    // 99) gives Soft, while rowFor(math, 4) gives nullptr, because seven rows share math and none
    // has operation 4.
    const BlendModeRow* only = nullptr;
    int rows = 0;
    for (const auto& row : kBlendModeRegistry)
    {
        if (row.engineMode != engineMode)
            continue;
        if (row.mathOp == mathOp)
            return &row;
        only = &row;
        ++rows;
    }
    return rows == 1 ? only : nullptr;
}

juce::StringArray modeChoiceNames()
{
    juce::StringArray names;
    for (const auto& row : kBlendModeRegistry)
        names.add (row.name);
    // Pads the list to 64 entries; index 28 becomes "Unused 29".
    for (int index = kNumRegistryModes; index < kNumModeChoices; ++index)
        names.add ("Unused " + juce::String (index + 1));
    return names;
}

const BlendModeRow& registryRowForChoice (int choiceIndex) noexcept
{
    // Out-of-range choices clamp to the ends: 40 gives index 27 (Cloud), and -3 gives 0 (Soft).
    return kBlendModeRegistry[juce::jlimit (0, kNumRegistryModes - 1, choiceIndex)];
}

int modeChoiceFromRaw (float rawModeValue) noexcept
{
    // 5.9 gives 5, which is Lead.
    return static_cast<int> (rawModeValue);
}

int currentEngineMode (float rawModeValue) noexcept
{
    return registryRowForChoice (modeChoiceFromRaw (rawModeValue)).engineMode;
}

int currentMathOp (float rawModeValue) noexcept
{
    return registryRowForChoice (modeChoiceFromRaw (rawModeValue)).mathOp;
}

int latencySamplesOf (const ModeRunning& running, int resolution, double sampleRate) noexcept
{
    switch (running.latency.kind)
    {
        // The resolution is clamped into the row's range first. Vocoder at resolution 15 gives
        // 4096 samples, and at 7 gives 128.
        case LatencyRule::Kind::frame: return 1 << running.resolution.clamp (resolution);
        // Rounded up to whole samples: Scrub's 0.025 s at 44100 Hz is 1102.5, which gives 1103.
        case LatencyRule::Kind::seconds: return static_cast<int> (std::ceil (running.latency.seconds * sampleRate));
        case LatencyRule::Kind::none: break;
    }
    return 0;
}

int registryIndexForName (juce::StringRef name) noexcept
{
    // Only an exact, case-sensitive name matches.
    for (int i = 0; i < kNumRegistryModes; ++i)
        if (juce::String (kBlendModeRegistry[i].name) == name)
            return i;
    return -1;
}

DialSlot modeDialLayout (int engineMode, int mathOp, int position) noexcept
{
    // Guards the array index before any row is looked up.
    if (position < 0 || position >= kNumDialSlots)
        return {};
    const auto* row = rowFor (engineMode, mathOp);
    // An engine mode and operation that select no row give an empty slot.
    return row != nullptr ? row->dials[position] : DialSlot {};
}

DialSlot dialSlotOf (const juce::String& parameterId) noexcept
{
    // Registry order decides the match, so a shared dial such as drvAmount reports the Soft row's
    // slot.
    for (const auto& row : kBlendModeRegistry)
        for (const auto& slot : row.dials)
            if (! slot.isEmpty() && parameterId == slot.parameterId)
                return slot;
    return {};
}

DialSlot destinationTarget (int destination, int engineMode, int mathOp) noexcept
{
    switch (destination)
    {
        // A label with no parameter id.
        case 0: return { nullptr, "Mix" }; // moves `morph` inside the engine, not a parameter
        case 1: return { id::heat, "Tube" };
        case 2: return { id::dynamics, "Dynamics" };
        case 3:
        case 4:
        case 5:
        case 6:
        // Destinations 3..7 are dial positions 0..4, so an empty position gives an empty slot:
        // Fuzz with destination 6 gives position 3, which is empty.
        case 7: return modeDialLayout (engineMode, mathOp, destination - 3);
        case 8: return { id::dynRelease, "Release" };
        case 9: return { id::fxLowCut, "Low Cut" };
        case 10: return { id::fxHiCut, "High Cut" };
        case 11: return { id::outputVolDb, "Volume" };
        // Any other number gives an empty slot.
        default: return {};
    }
}

} // namespace tinplate
