/*
 * Gives every host parameter its string id and its registration index, and maps each modulator
 * destination and control to an index. The dial list is an X-macro expanded here for the ids and
 * the index enum, and in the layout code for registration, so one entry supplies a dial's id,
 * index and range. The index enum's order must match the order in which parameters are pushed, and
 * the static_asserts pin the block boundaries and the total. A modulator control's index comes
 * from the destination's registration slot, not from its destination number.
 */
#pragma once

// Every host parameter, spelled once. The registration order is the index order:
// 12 main controls, 12 x 6 modulator controls, 12 modulator depths, 112 mode dials.

namespace tinplate
{

// X(id, name, start, end, step, skew, centre, default, automatable)
// skew is the JUCE skew factor; a non-zero centre replaces it by the skew that puts centre mid-range.
#define TINPLATE_DIAL_PARAMETERS(X) \
    X (drvAmount, "Drive - Amount", 0, 100, 1, 1, 0, 50, true) \
    X (drvCrush, "Drive - Crush", 0, 100, 1, 1, 0, 0, true) \
    X (drvTone, "Drive - Tone", 0, 100, 1, 1, 0, 100, true) \
    X (drvBias, "Soft - Bias", 0, 100, 1, 1, 0, 0, true) \
    X (drvBite, "Growl - Bite", 0, 100, 1, 1, 0, 50, true) \
    X (drvSymmetry, "Fold - Symmetry", 0, 100, 1, 1, 0, 0, true) \
    X (drvBuzz, "Roar - Buzz", 0, 100, 1, 1, 0, 100, true) \
    X (leadDrive, "Lead - Drive", 0, 100, 1, 1, 0, 50, true) \
    X (leadTone, "Lead - Tone", -100, 100, 1, 1, 0, 0, true) \
    X (leadComp, "Lead - Comp", 0, 100, 1, 1, 0, 40, true) \
    X (leadVib, "Lead - Vib", 0, 100, 1, 1, 0, 38, true) \
    X (leadSpace, "Lead - Space", 0, 100, 1, 1, 0, 40, true) \
    X (crsRate, "Crush - Rate", 100, 20000, 1, 1, 2000, 6000, true) \
    X (crsBits, "Crush - Bits", 1, 16, 1, 1, 0, 8, true) \
    X (crsDrive, "Crush - Drive", 0, 100, 1, 1, 0, 30, true) \
    X (crsTone, "Crush - Tone", -100, 100, 1, 1, 0, 0, true) \
    X (crsJitter, "Crush - Jitter", 0, 100, 1, 1, 0, 0, true) \
    X (dlyTime, "Delay - Time", 20, 1200, 1, 1, 250, 375, true) \
    X (dlyFeedback, "Delay - Feedback", 0, 110, 1, 1, 0, 40, true) \
    X (dlyDrive, "Delay - Drive", 0, 100, 1, 1, 0, 35, true) \
    X (dlyTone, "Delay - Tone", -100, 100, 1, 1, 0, -25, true) \
    X (dlySpace, "Delay - Space", 0, 100, 1, 1, 0, 20, true) \
    X (hlxTime, "Helix - Time", 20, 1200, 1, 1, 250, 300, true) \
    X (hlxFeedback, "Helix - Feedback", 0, 95, 1, 1, 0, 55, true) \
    X (hlxPitch, "Helix - Pitch", -24, 24, 1, 1, 0, 12, true) \
    X (hlxDrive, "Helix - Drive", 0, 100, 1, 1, 0, 30, true) \
    X (hlxSpace, "Helix - Space", 0, 100, 1, 1, 0, 35, true) \
    X (rsnPitch, "Resonator - Pitch", 24, 96, 1, 1, 0, 45, true) \
    X (rsnDecay, "Resonator - Decay", 0, 100, 1, 1, 0, 55, true) \
    X (rsnDrive, "Resonator - Drive", 0, 100, 1, 1, 0, 25, true) \
    X (rsnDamp, "Resonator - Damp", 0, 100, 1, 1, 0, 45, true) \
    X (rsnSpread, "Resonator - Spread", 0, 100, 1, 1, 0, 30, true) \
    X (scrubScale, "Scrub - Scale", 0, 200, 1, 1, 0, 50, true) \
    X (scrubBias, "Scrub - Bias", -100, 100, 1, 1, 0, 0, true) \
    X (scrubSmoothing, "Scrub - Smoothing", 0, 100, 1, 1, 0, 0, true) \
    X (acdCutoff, "Lowpass - Cutoff", 100, 12000, 1, 1, 1200, 400, true) \
    X (acdReso, "Lowpass - Reso", 0, 100, 1, 1, 0, 70, true) \
    X (acdDrive, "Lowpass - Drive", 0, 100, 1, 1, 0, 40, true) \
    X (acdTrack, "Lowpass - Track", 0, 100, 1, 1, 0, 55, true) \
    X (acdDecay, "Lowpass - Decay", 10, 1000, 1, 1, 200, 220, true) \
    X (bpfRate1, "Bandpass - Rate 1", 0, 10, 0.01, 1, 0.8, 0.15, true) \
    X (bpfRate2, "Bandpass - Rate 2", 0, 10, 0.01, 1, 0.8, 0.4, true) \
    X (bpfRate3, "Bandpass - Rate 3", 0, 10, 0.01, 1, 0.8, 0.07, true) \
    X (bpfDrive, "Bandpass - Drive", 0, 100, 1, 1, 0, 45, true) \
    X (bpfStereo, "Bandpass - Stereo", 0, 100, 1, 1, 0, 50, true) \
    X (vowAEIOU, "Vowel - AEIOU", 0, 100, 1, 1, 0, 25, true) \
    X (vowThroat, "Vowel - Throat", -100, 100, 1, 1, 0, 0, true) \
    X (vowDrive, "Vowel - Drive", 0, 100, 1, 1, 0, 45, true) \
    X (vowPeak, "Vowel - Peak", 0, 100, 1, 1, 0, 45, true) \
    X (vowAir, "Vowel - Air", 0, 100, 1, 1, 0, 25, true) \
    X (resolution, "Spectral - Resolution", 0, 12, 1, 1, 0, 7, true) \
    X (vocAttack, "Spectral - Attack", 0.5, 50, 0, 0.5, 0, 5, true) \
    X (vocRelease, "Spectral - Release", 5, 500, 0, 0.5, 0, 50, true) \
    X (hfEmphasis, "Spectral - HF Emphasis", -12, 12, 0.5, 1, 0, 0, true) \
    X (vocDrive, "Distorted Vocoder - Drive", 0, 100, 1, 1, 0, 50, true) \
    X (sgThreshold, "Spectral Gate - Threshold", 0, 100, 1, 1, 0, 25, true) \
    X (sgTilt, "Spectral Gate - Tilt", -100, 100, 1, 1, 0, 0, true) \
    X (sgDistortion, "Spectral Gate - Drive", 0, 100, 1, 1, 0, 0, true) \
    X (psAmount, "Phase Swap - Amount", 0, 100, 1, 1, 0, 100, true) \
    X (psTilt, "Phase Swap - Tilt", -100, 100, 1, 1, 0, 0, true) \
    X (psDelay, "Phase Swap - Delay", 1, 500, 0, 0.35, 0, 80, true) \
    X (biChunk, "Bin Interleave - Chunk", 0, 3, 1, 1, 0, 0, false) \
    X (biTilt, "Bin Interleave - Tilt", -100, 100, 1, 1, 0, 0, false) \
    X (biDelay, "Bin Interleave - Delay", 1, 500, 0, 0.35, 0, 80, false) \
    X (lphLow, "Loophole - Low", 30, 16000, 1, 1, 700, 16000, false) \
    X (lphHigh, "Loophole - High", 30, 16000, 1, 1, 700, 30, false) \
    X (lphReso, "Loophole - Reso", 0, 100, 1, 1, 0, 0, false) \
    X (lphDrive, "Loophole - Drive", 0, 100, 1, 1, 0, 0, false) \
    X (fmDepth, "FM - Depth", 0, 100, 1, 1, 0, 50, false) \
    X (fmFeedback, "FM - Feedback", 0, 100, 1, 1, 0, 0, false) \
    X (wsWindow, "FM - Window", 1, 50, 0.1, 1, 0, 10, false) \
    X (wsDrive, "FM - Drive", 0, 200, 1, 1, 0, 100, false) \
    X (wsSmoothing, "FM - Smoothing", 0, 100, 1, 1, 0, 0, false) \
    X (amLFORate, "AM - Carrier", 0.1, 4000, 0, 1, 200, 220, false) \
    X (amDepth, "AM - Depth", 0, 100, 1, 1, 0, 100, false) \
    X (amDCOffset, "AM - Bleed", 0, 100, 1, 1, 0, 50, false) \
    X (amTrack, "AM - Track", -100, 100, 1, 1, 0, 0, false) \
    X (amStereo, "AM - Stereo", 0, 100, 1, 1, 0, 0, false) \
    X (mathBalance, "Math - Balance", 0, 100, 1, 1, 0, 50, true) \
    X (mathTilt, "Math - Tilt", -100, 100, 1, 1, 0, 0, true) \
    X (mathDrive, "Math - Drive", 0, 100, 1, 1, 0, 0, true) \
    X (mathRectify, "Math - Rectify", 0, 100, 1, 1, 0, 0, true) \
    X (mathDelay, "Math - Delay", 0, 50, 0, 0.35, 0, 0, true) \
    X (mathTame, "Math - Tame", 0, 100, 1, 1, 0, 50, true) \
    X (mathBody, "Squared - Body", 0, 100, 1, 1, 0, 0, true) \
    X (starsRate, "Rain - Rate", 0, 100, 1, 1, 0, 50, true) \
    X (starsDecay, "Rain - Decay", 100, 2000, 1, 0.4, 0, 200, true) \
    X (starsBias, "Rain - Bias", -100, 100, 1, 1, 0, 0, true) \
    X (starsSpread, "Rain - Spread", 0, 100, 1, 1, 0, 0, true) \
    X (starsFilter, "Rain - Filter", 0, 100, 1, 1, 0, 0, true) \
    X (relayPulse, "Hail - Pulse", 0, -1, 1, 1, 0, 5, true) \
    X (relayTime, "Hail - Time", 1, 100, 1, 1, 0, 30, true) \
    X (relayCrossfade, "Hail - Crossfade", 0, 100, 1, 1, 0, 100, true) \
    X (relayFreeze, "Hail - Freeze", 0, 100, 1, 1, 0, 0, true) \
    X (relayStereo, "Hail - Stereo", 0, 100, 1, 1, 0, 0, true) \
    X (granSize, "Cloud - Size", 20, 500, 1, 0.5, 0, 100, true) \
    X (granDensity, "Cloud - Density", 0, 100, 1, 1, 0, 50, true) \
    X (granBias, "Cloud - Bias", -100, 100, 1, 1, 0, 0, true) \
    X (granPitch, "Cloud - Pitch", 0, 12, 0.1, 1, 0, 0, true) \
    X (granSpread, "Cloud - Spread", 0, 100, 1, 1, 0, 20, true) \
    X (scAttack, "Sidechain - Attack", 0.5, 50, 0, 0.5, 0, 0.5, false) \
    X (scRelease, "Sidechain - Release", 5, 500, 0, 0.5, 0, 5, false) \
    X (scThreshold, "Sidechain - Threshold", 0, 100, 1, 1, 0, 0, false) \
    X (scDepth, "Sidechain - Depth", 0, 100, 1, 1, 0, 100, false) \
    X (fsCrossover, "Frequency Splice - Crossover", 100, 10000, 0, 0.3, 0, 1000, false) \
    X (fsWidth, "Frequency Splice - Width", 0, 100, 1, 1, 0, 0, false) \
    X (fsTilt, "Frequency Splice - Tilt", -100, 100, 1, 1, 0, 0, false) \
    X (fsLFORate, "Frequency Splice - LFO Rate", 0, 20, 0.1, 1, 0, 0, false) \
    X (probBias, "Probabilistic - Bias", -100, 100, 1, 1, 0, 0, false) \
    X (probHold, "Probabilistic - Hold", 0, 100, 0.1, 1, 0, 5, false) \
    X (probCrossfade, "Probabilistic - Crossfade", 0, 50, 0.1, 1, 0, 0, false) \
    X (probStereo, "Probabilistic - Stereo", 0, 100, 1, 1, 0, 100, false)

namespace id
{
// These strings become the JUCE ParameterIDs, so changing one changes the parameter the host
// identifies.
inline constexpr const char* morph = "morph";
inline constexpr const char* mode = "mode";
inline constexpr const char* direction = "direction";
inline constexpr const char* fxLowCut = "fxLowCut";
inline constexpr const char* heat = "heat";
inline constexpr const char* fxHiCut = "fxHiCut";
inline constexpr const char* dynamics = "dynamics";
inline constexpr const char* dynRelease = "dynRelease";
inline constexpr const char* outputVolDb = "outputVolDb";
inline constexpr const char* clipCeilingDb = "clipCeilingDb";
inline constexpr const char* modsEnabled = "modsEnabled";
inline constexpr const char* smoothShape = "smoothShape";

// Stringises the first macro argument, so each dial's id text equals its C++ identifier, as with
// "drvAmount".
#define TINPLATE_DECLARE_DIAL_ID(pid, ...) inline constexpr const char* pid = #pid;
// Expands to one constant per dial entry.
TINPLATE_DIAL_PARAMETERS (TINPLATE_DECLARE_DIAL_ID)
#undef TINPLATE_DECLARE_DIAL_ID
} // namespace id

/** Index of every parameter in registration order. */
namespace param
{
// The enum is unscoped, so its values convert to int and index arrays directly; enumerator order
// is the registration order.
enum Index : int
{
    // The main controls take 0..11 in the same order as the first twelve pushes in
    // createParameterLayout.
    morph = 0,
    mode,
    direction,
    fxLowCut,
    heat,
    fxHiCut,
    dynamics,
    dynRelease,
    outputVolDb,
    clipCeilingDb,
    modsEnabled,
    smoothShape,
    // Indices 12..83 hold the modulator controls, six consecutive indices per registration slot.
    firstModulatorControl = 12, // 12 slots x 6 controls
    // Indices 84..95 hold the depths, one per slot.
    firstModulatorDepth = 84,   // 12 depths
    // 12 main controls + 72 modulator controls + 12 depths = 96.
    firstDial = 96,
#define TINPLATE_DIAL_INDEX(pid, ...) pid,
    // This sits one below firstDial, so the first expanded dial, drvAmount, takes 96 and every
    // later dial follows consecutively.
    drvAmountPlaceholder = firstDial - 1,
    TINPLATE_DIAL_PARAMETERS (TINPLATE_DIAL_INDEX)
#undef TINPLATE_DIAL_INDEX
        count
};
static_assert (drvAmount == 96, "dials start after the modulator block");
// 96 + 112 dials = 208. Adding or removing a dial entry fails this assert until the count is
// changed to match.
static_assert (count == 208, "the host sees 208 parameters");
} // namespace param

/** The six per-modulator controls, in their registration order within a slot. */
enum class ModControl : int
{
    // A control's index is its slot's base index plus this value.
    on = 0,
    sync,
    rate,
    bars,
    divider,
    smoothing
};

// Twelve destinations, matching the 12 slots and depths in the index blocks above.
inline constexpr int kNumModulators = 12;
// Each pattern's length; ModulationRoute holds this many steps.
inline constexpr int kNumSteps = 16;

/** Destination indices in registration order: Dial 1..5, Low Cut, Tube, High Cut, Dynamics, Release, Mix, Volume. */
inline constexpr int kModRegistrationOrder[kNumModulators] = { 3, 4, 5, 6, 7, 9, 1, 10, 2, 8, 0, 11 };

/** Registration slot of destination d (inverse of kModRegistrationOrder). */
constexpr int modRegistrationSlot (int destination) noexcept
{
    // A linear search of the 12-entry table, usable at compile time.
    for (int slot = 0; slot < kNumModulators; ++slot)
        if (kModRegistrationOrder[slot] == destination)
            return slot;
    // A destination missing from the table has no slot.
    return -1;
}

constexpr int modControlIndex (int destination, ModControl control) noexcept
{
    // Low Cut is destination 9 and sits in slot 5, so its sync control is 12 + 5 * 6 + 1 = 43.
    return param::firstModulatorControl + modRegistrationSlot (destination) * 6 + static_cast<int> (control);
}

constexpr int modDepthIndex (int destination) noexcept
{
    // Low Cut's depth is 84 + 5 = 89.
    return param::firstModulatorDepth + modRegistrationSlot (destination);
}

} // namespace tinplate
