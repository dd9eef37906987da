#pragma once

#include "core/ModeDescriptor.h"
#include "core/ParameterIds.h"

#include <juce_core/juce_core.h>

namespace tinplate
{

inline constexpr int kNumRegistryModes = 28;
inline constexpr int kNumModeChoices = 64;

namespace registry
{
using U = DialUnit;
using L = DialLaw;

constexpr DialSlot dial (const char* parameterId, const char* label, DialUnit unit = U::percent,
                         DialLaw law = L::uniform) noexcept
{
    return { parameterId, label, unit, law };
}

constexpr ModeRunning blockFamily (FamilyId family, TailRule tail = TailRule::none()) noexcept
{
    return { family, Routine::block, -1, true, false, {}, {}, tail };
}
// The drive's own DC blocker (15 Hz) rings on after the shaper, ahead of the chain's, and the two in a row
// fall more slowly than either: as one pole at 10 Hz.
constexpr ModeRunning driveShape (int shape) noexcept
{
    return { FamilyId::drive,
             Routine::block,
             shape,
             true,
             false,
             {},
             {},
             TailRule::decay (1.0 / (2.0 * 3.141592653589793 * 10.0)) };
}
constexpr ModeRunning spectral (FamilyId family, ResolutionRange range, LatencyRule latency, TailRule tail,
                                bool bandBank = false) noexcept
{
    return { family, Routine::spectral, -1, false, bandBank, range, latency, tail };
}
constexpr ModeRunning perChannel (FamilyId family, bool clearsWhenIdle, LatencyRule latency, TailRule tail) noexcept
{
    return { family, Routine::perChannel, -1, clearsWhenIdle, false, {}, latency, tail };
}

constexpr auto driveTrim (float a, float b, float c, float d, float e) noexcept
{
    return TrimRule::curve (TrimDial::driveAmount, a, b, c, d, e);
}

// The dials several modes share.
constexpr DialSlot amount = dial (id::drvAmount, "Amount"), crush = dial (id::drvCrush, "Crush", U::percent, L::crush),
                   tone = dial (id::drvTone, "Tone");
constexpr DialSlot balance = dial (id::mathBalance, "Balance"), tilt = dial (id::mathTilt, "Tilt"),
                   mathDrive = dial (id::mathDrive, "Drive", U::percent, L::heavyDrive),
                   rectify = dial (id::mathRectify, "Rectify"),
                   mathDelay = dial (id::mathDelay, "Delay", U::delayOrOff), tame = dial (id::mathTame, "Tame"),
                   body = dial (id::mathBody, "Body");
constexpr DialSlot resolution = dial (id::resolution, "Resolution", U::resolution),
                   attack = dial (id::vocAttack, "Attack", U::millisecondsFine),
                   release = dial (id::vocRelease, "Release", U::millisecondsFine),
                   emphasis = dial (id::hfEmphasis, "HF Emphasis", U::decibels);

constexpr ResolutionRange kFrameSizes { 3, 12 }, kBandCounts { 0, 10 };
// Its delay line holds 50 ms.
constexpr auto math = perChannel (FamilyId::math, false, LatencyRule::zero(), TailRule::fixed (0.05));
} // namespace registry

/** The 28 selectable modes in `mode` choice order, with everything about each: the selector's item id,
    display name, engine mode number, math operation and section; how the engine runs it; its level trim;
    and its five dial slots with their units and the law Random draws them by. Adding a mode is a row
    here, its family in the engine and its entries in the test tables. */
// clang-format off
inline constexpr BlendModeRow kBlendModeRegistry[kNumRegistryModes] = {
    { 26, "Soft", EngineMode::soft, 1, "Drive", registry::driveShape (0),
      registry::driveTrim (0.0f, -2.44f, -6.38f, -9.25f, -11.19f),
      { registry::amount, registry::crush, registry::tone, registry::dial (id::drvBias, "Bias"), {} } },
    { 31, "Growl", EngineMode::growl, 1, "Drive", registry::driveShape (5),
      registry::driveTrim (0.0f, -1.83f, -5.54f, -8.43f, -10.44f),
      { registry::amount, registry::crush, registry::tone, registry::dial (id::drvBite, "Bite"), {} } },
    { 28, "Fold", EngineMode::fold, 1, "Drive", registry::driveShape (2),
      registry::driveTrim (0.0f, -3.37f, -8.84f, -11.74f, -12.77f),
      { registry::amount, registry::crush, registry::tone, registry::dial (id::drvSymmetry, "Symmetry"), {} } },
    { 29, "Fuzz", EngineMode::fuzz, 1, "Drive", registry::driveShape (3),
      registry::driveTrim (0.0f, -0.92f, -4.15f, -6.29f, -9.22f),
      { registry::amount, registry::crush, registry::tone, {}, {} } },
    { 30, "Roar", EngineMode::roar, 1, "Drive", registry::driveShape (4),
      registry::driveTrim (0.0f, 2.70f, -2.23f, -7.23f, -8.39f),
      { registry::amount, registry::crush, registry::tone, registry::dial (id::drvBuzz, "Buzz"), {} } },
    { 32, "Lead", EngineMode::lead, 1, "Drive", registry::blockFamily (FamilyId::lead, TailRule::dials()), TrimRule::constant (0.57f),
      { registry::dial (id::leadDrive, "Drive"), registry::dial (id::leadTone, "Tone"), registry::dial (id::leadComp, "Comp"),
        registry::dial (id::leadVib, "Vib"), registry::dial (id::leadSpace, "Space") } },
    { 38, "Crush", EngineMode::crush, 1, "Drive", registry::blockFamily (FamilyId::crush), TrimRule::constant (0.69f),
      { registry::dial (id::crsRate, "Rate", DialUnit::hertz, DialLaw::skewed), registry::dial (id::crsBits, "Bits", DialUnit::count),
        registry::dial (id::crsDrive, "Drive"), registry::dial (id::crsTone, "Tone"), registry::dial (id::crsJitter, "Jitter") } },
    { 33, "Delay", EngineMode::delay, 1, "Time", registry::blockFamily (FamilyId::delay, TailRule::dials()), TrimRule::constant (0.67f),
      { registry::dial (id::dlyTime, "Time", DialUnit::milliseconds), registry::dial (id::dlyFeedback, "Feedback", DialUnit::percent, DialLaw::feedback),
        registry::dial (id::dlyDrive, "Drive"), registry::dial (id::dlyTone, "Tone"), registry::dial (id::dlySpace, "Space") } },
    { 35, "Helix", EngineMode::helix, 1, "Time", registry::blockFamily (FamilyId::helix, TailRule::dials()), TrimRule::constant (0.64f),
      { registry::dial (id::hlxTime, "Time", DialUnit::milliseconds),
        registry::dial (id::hlxFeedback, "Feedback", DialUnit::percent, DialLaw::helixFeedback),
        registry::dial (id::hlxPitch, "Pitch", DialUnit::semitonesPerRepeat), registry::dial (id::hlxDrive, "Drive"),
        registry::dial (id::hlxSpace, "Space") } },
    { 34, "Resonator", EngineMode::resonator, 1, "Time", registry::blockFamily (FamilyId::resonator, TailRule::dials()), TrimRule::constant (0.68f),
      { registry::dial (id::rsnPitch, "Pitch", DialUnit::note), registry::dial (id::rsnDecay, "Decay"), registry::dial (id::rsnDrive, "Drive"),
        registry::dial (id::rsnDamp, "Damp"), registry::dial (id::rsnSpread, "Spread") } },
    { 23, "Scrub", EngineMode::scrub, 1, "Time", registry::perChannel (FamilyId::scrub, true, LatencyRule::fixed (0.025), TailRule::fixed (0.6 - 0.025)),
      TrimRule::constant (1.03f),
      { registry::dial (id::scrubScale, "Scale", DialUnit::count), registry::dial (id::scrubBias, "Bias"),
        registry::dial (id::scrubSmoothing, "Smoothing"), {}, {} } },
    { 36, "Lowpass", EngineMode::lowpass, 1, "Spectral", registry::blockFamily (FamilyId::lowpass, TailRule::dials()), TrimRule::constant (0.42f),
      { registry::dial (id::acdCutoff, "Cutoff", DialUnit::hertz, DialLaw::skewed),
        registry::dial (id::acdReso, "Reso", DialUnit::percent, DialLaw::feedback), registry::dial (id::acdDrive, "Drive"),
        registry::dial (id::acdTrack, "Track"), registry::dial (id::acdDecay, "Decay", DialUnit::milliseconds) } },
    { 39, "Bandpass", EngineMode::bandpass, 1, "Spectral", registry::blockFamily (FamilyId::bandpass, TailRule::dials()), TrimRule::constant (1.02f),
      { registry::dial (id::bpfRate1, "Rate 1", DialUnit::rateOrParked, DialLaw::skewed),
        registry::dial (id::bpfRate2, "Rate 2", DialUnit::rateOrParked, DialLaw::skewed),
        registry::dial (id::bpfRate3, "Rate 3", DialUnit::rateOrParked, DialLaw::skewed), registry::dial (id::bpfDrive, "Drive"),
        registry::dial (id::bpfStereo, "Stereo") } },
    { 37, "Vowel", EngineMode::vowel, 1, "Spectral", registry::blockFamily (FamilyId::vowel, TailRule::dials()), TrimRule::constant (2.26f),
      { registry::dial (id::vowAEIOU, "AEIOU"), registry::dial (id::vowThroat, "Throat"), registry::dial (id::vowDrive, "Drive"),
        registry::dial (id::vowPeak, "Peak"), registry::dial (id::vowAir, "Air") } },
    { 2, "Vocoder", EngineMode::vocoder, 1, "Spectral",
      registry::spectral (FamilyId::vocoder, registry::kFrameSizes, LatencyRule::oneFrame(), TailRule::frame()), TrimRule::constant (0.77f),
      { registry::resolution, registry::attack, registry::release, registry::emphasis, {} } },
    { 3, "Distorted Vocoder", EngineMode::distortedVocoder, 1, "Spectral",
      registry::spectral (FamilyId::distortedVocoder, registry::kBandCounts, LatencyRule::zero(), TailRule::dials(), true),
      TrimRule::constant (0x1.71478ap-4f), // 1.02 / sqrt (128)
      { registry::resolution, registry::attack, registry::release, registry::dial (id::vocDrive, "Drive"), registry::emphasis } },
    { 5, "Spectral Gate", EngineMode::spectralGate, 1, "Spectral",
      registry::spectral (FamilyId::spectralGate, registry::kFrameSizes, LatencyRule::oneFrame(), TailRule::frame()),
      TrimRule::curve (TrimDial::spectralGateDrive, 0.0f, -8.42f, -14.97f, -18.14f, -20.33f, 0.75f, 0.49f),
      { registry::resolution, registry::dial (id::sgThreshold, "Threshold"), registry::dial (id::sgTilt, "Tilt"),
        registry::dial (id::sgDistortion, "Drive"), {} } },
    { 6, "Phase Swap", EngineMode::phaseSwap, 1, "Spectral",
      registry::spectral (FamilyId::phaseSwap, registry::kFrameSizes, LatencyRule::oneFrame(), TailRule::dials()), TrimRule::constant (1.15f),
      { registry::resolution, registry::dial (id::psAmount, "Amount"), registry::dial (id::psTilt, "Tilt"),
        registry::dial (id::psDelay, "Delay", DialUnit::milliseconds), {} } },
    { 18, "Max", EngineMode::math, 5, "Math", registry::math, TrimRule::constant (1.04f),
      { registry::balance, registry::tilt, registry::mathDrive, registry::rectify, registry::mathDelay } },
    { 15, "Subtract", EngineMode::math, 2, "Math", registry::math, TrimRule::constant (1.23f),
      { registry::balance, registry::tilt, registry::mathDrive, registry::rectify, registry::mathDelay } },
    { 19, "Absolute Difference", EngineMode::math, 7, "Math", registry::math, TrimRule::constant (1.32f),
      { registry::balance, registry::tilt, registry::mathDrive, registry::mathDelay, {} } },
    { 16, "Divide", EngineMode::math, 3, "Math", registry::math, TrimRule::constant (0.51f),
      { registry::balance, registry::tilt, registry::mathDrive, registry::rectify, registry::tame } },
    { 8, "Squared", EngineMode::math, 1, "Math", registry::math, TrimRule::constant (1.99f),
      { registry::tilt, registry::mathDrive, registry::body, registry::rectify, registry::mathDelay } },
    { 20, "Sign Multiply", EngineMode::math, 8, "Math", registry::math, TrimRule::constant (2.04f),
      { registry::tilt, registry::mathDrive, registry::tame, {}, {} } },
    { 21, "XOR", EngineMode::math, 6, "Math", registry::math, TrimRule::constant (1.68f),
      { registry::balance, registry::tilt, registry::mathDrive, registry::rectify, registry::tame } },
    { 10, "Rain", EngineMode::rain, 1, "Granular", registry::blockFamily (FamilyId::rain, TailRule::dials()), TrimRule::constant (1.83f),
      { registry::dial (id::starsRate, "Rate"), registry::dial (id::starsDecay, "Decay", DialUnit::milliseconds),
        registry::dial (id::starsBias, "Bias"), registry::dial (id::starsSpread, "Spread"), registry::dial (id::starsFilter, "Filter") } },
    { 11, "Hail", EngineMode::hail, 1, "Granular", registry::blockFamily (FamilyId::hail, TailRule::dials()), TrimRule::constant (1.01f),
      { registry::dial (id::relayPulse, "Pulse", DialUnit::pulse), registry::dial (id::relayTime, "Time", DialUnit::milliseconds),
        registry::dial (id::relayCrossfade, "Crossfade", DialUnit::percentSpaced), registry::dial (id::relayFreeze, "Freeze"),
        registry::dial (id::relayStereo, "Stereo") } },
    { 25, "Cloud", EngineMode::cloud, 1, "Granular", registry::blockFamily (FamilyId::cloud, TailRule::fixed (1.05)), TrimRule::constant (0.86f),
      { registry::dial (id::granSize, "Size", DialUnit::milliseconds), registry::dial (id::granDensity, "Density"),
        registry::dial (id::granBias, "Bias"), registry::dial (id::granPitch, "Pitch", DialUnit::semitones),
        registry::dial (id::granSpread, "Spread") } },
};
// clang-format on

/** One past the largest engine mode number a row uses. */
constexpr int engineModeLimit() noexcept
{
    int limit = 0;
    for (const auto& row : kBlendModeRegistry)
        limit = row.engineMode + 1 > limit ? row.engineMode + 1 : limit;
    return limit;
}

/** The first row of an engine mode, or nullptr for a number no mode uses. Every row of an engine mode runs
    alike; only the math operations' rows tell their dials and trims apart by `mathOp`. */
constexpr const BlendModeRow* firstRowOfEngineMode (int engineMode) noexcept
{
    for (const auto& row : kBlendModeRegistry)
        if (row.engineMode == engineMode)
            return &row;
    return nullptr;
}

/** How many distinct engine modes the rows use. */
constexpr int countEngineModes() noexcept
{
    int count = 0;
    for (int i = 0; i < kNumRegistryModes; ++i)
        count += firstRowOfEngineMode (kBlendModeRegistry[i].engineMode) == &kBlendModeRegistry[i] ? 1 : 0;
    return count;
}

inline constexpr int kEngineModeLimit = engineModeLimit();
inline constexpr int kNumEngineModes = countEngineModes();

/** The row an engine mode and math operation select: the exact match, else the engine mode's only row;
    nullptr when the number is unused or several rows share it and none has this operation. */
const BlendModeRow* rowFor (int engineMode, int mathOp) noexcept;

/** The 64 `mode` choice names: the registry names, then "Unused 29" .. "Unused 64". */
juce::StringArray modeChoiceNames();

/** Choice index clamped to 0..27 (so every "Unused" choice behaves as Cloud). */
const BlendModeRow& registryRowForChoice (int choiceIndex) noexcept;

/** Choice index from the `mode` parameter's raw value (truncated toward zero). */
int modeChoiceFromRaw (float rawModeValue) noexcept;

int currentEngineMode (float rawModeValue) noexcept;
int currentMathOp (float rawModeValue) noexcept;

/** The latency a mode reports at a resolution and sample rate, in samples. */
int latencySamplesOf (const ModeRunning& running, int resolution, double sampleRate) noexcept;

/** Registry row index with exactly this display name (case-sensitive), or -1. */
int registryIndexForName (juce::StringRef name) noexcept;

/** The parameter and label at dial position 0..4 of a mode, or an empty slot. */
DialSlot modeDialLayout (int engineMode, int mathOp, int position) noexcept;

/** The first slot that shows this parameter in any mode, or an empty slot for a dial no mode shows. */
DialSlot dialSlotOf (const juce::String& parameterId) noexcept;

/** What modulator destination d moves in a mode: none for Mix (d = 0), a fixed control or a dial. */
DialSlot destinationTarget (int destination, int engineMode, int mathOp) noexcept;

} // namespace tinplate
