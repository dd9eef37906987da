#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

struct BlendModeRow
{
    int itemId;
    const char* name;
    int engineMode;
    int mathOp;
    const char* category;
};

inline constexpr int kNumRegistryModes = 28;
inline constexpr int kNumModeChoices = 64;

/** The 28 selectable modes in `mode` choice order. */
extern const BlendModeRow kBlendModeRegistry[kNumRegistryModes];

/** The 64 `mode` choice names: the registry names, then "Unused 29" .. "Unused 64". */
juce::StringArray modeChoiceNames();

/** Choice index clamped to 0..27 (so every "Unused" choice behaves as Cloud). */
const BlendModeRow& registryRowForChoice (int choiceIndex) noexcept;

/** Choice index from the `mode` parameter's raw value (truncated toward zero). */
int modeChoiceFromRaw (float rawModeValue) noexcept;

int currentEngineMode (float rawModeValue) noexcept;
int currentMathOp (float rawModeValue) noexcept;

/** Registry row index with exactly this display name (case-sensitive), or -1. */
int registryIndexForName (juce::StringRef name) noexcept;

struct DialSlot
{
    const char* parameterId = nullptr; // nullptr: empty position
    const char* label = nullptr;

    bool isEmpty() const noexcept { return parameterId == nullptr; }
};

/** The parameter and label at dial position 0..4 of a mode, or an empty slot. */
DialSlot modeDialLayout (int engineMode, int mathOp, int position) noexcept;

/** What modulator destination d moves in a mode: none for Mix (d = 0), a fixed control or a dial. */
DialSlot destinationTarget (int destination, int engineMode, int mathOp) noexcept;

} // namespace tinplate
