#pragma once

#include "core/StepPatterns.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <optional>
#include <vector>

namespace tinplate
{

/** What Random, Spice and the modulator's Random button draw. Every function takes the generator it
    draws from: the panel passes the system generator, tests a seeded one. */
namespace randomiser
{
/** First entry whose running sum exceeds a uniform integer in 0..max(1, sum) - 1; the last if none. */
int weightedChoice (const int* weights, int count, juce::Random&);

inline constexpr int kNumProfiles = 3;
inline constexpr int kNumCategories = 3;
inline constexpr int kNumPatternKinds = 5; // walk, motif, accents, hits, curve

int pickCategory (int profile, juce::Random&);
int pickPatternKind (int category, juce::Random&);

/** Sixteen values of a pattern kind, tidied to hundredths in -1..1. */
StepPattern patternOfKind (int kind, juce::Random&);

struct LengthAndSmoothing
{
    int barsIndex = 0; // into 1, 2, 3, 4, 5, 6, 8, 12, 16
    int divIndex = 0;  // divider - 1
    float smoothing = 100.0f;
};

/** Length and smoothing for a pattern of a category; spice 0..1 loosens the smoothing. */
LengthAndSmoothing lengthAndSmoothing (int category, float spice, juce::Random&);

/** Chance that Random switches modulator k on, for spice 0..1. */
float modulatorChance (int k, float spice) noexcept;

struct ModulatorPick
{
    std::array<bool, 12> chosen {};
    int profile = 0;
};

/** Which available modulators Random switches on, and the category profile their patterns share. */
ModulatorPick pickModulators (const std::array<bool, 12>& available, float spice, juce::Random&);

/** Depth Random gives a modulator it switches on (percent). */
float modulatorDepth (int k) noexcept;

/** Value Random gives a mode dial: the dials with a law of their own in the mode registry (feedback,
    resonance, heavy drive, cut-offs and rates) use it, every other dial a uniform value over its range
    snapped to the step from the minimum. hot = clamp (2 spice - 1, 0, 1). */
float dialValue (const juce::String& parameterId, const juce::NormalisableRange<float>& range, float hot,
                 juce::Random&);

/** Loophole Low and High: one in the lower 45 % of its travel, the other in the upper 45 %. */
std::pair<float, float> loopholeBand (const juce::NormalisableRange<float>& low,
                                      const juce::NormalisableRange<float>& high, float hot, juce::Random&);

struct ChainValue
{
    const char* parameterId;
    float value;
};

/** The tone and dynamics values Random changes for hot > 0 (each with its own chance). */
std::vector<ChainValue> chainValues (float hot, juce::Random&);

/** A value kept within 15 % .. 85 % of a range's normalised travel, snapped to the range. */
float keepInMiddle (const juce::NormalisableRange<float>& range, float value);

} // namespace randomiser
} // namespace tinplate
