/*
 * Turns the parameter table into an EngineSettings snapshot for the engine. A compile-time table
 * maps each parameter index to a writer that stores the value, converted where needed, into one or
 * more fields. buildEngineSettings runs every writer over the raw values, then applies modulation
 * overrides through the same table via writeSettingsField, and last fills the fields that are
 * derived or fixed. Parameters with no writer, such as morph and the clip ceiling, therefore
 * cannot be overridden.
 */
#include "core/SettingsSnapshot.h"
#include "core/ModeRegistry.h"
#include "core/ParameterTable.h"
#include "core/HailPatterns.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{
namespace
{
using FieldWriter = void (*) (EngineSettings&, float) noexcept;

// group and field are pointers to members: the settings sub-struct, then the float inside it. The
// value is stored unconverted.
template <auto group, auto field>
void writePlain (EngineSettings& s, float value) noexcept
{
    (s.*group).*field = value;
}

void writeResolution (EngineSettings& s, float value) noexcept
{
    const auto resolution = static_cast<int32_t> (value);
    s.vocoder.resolution = resolution;
    s.spectralGate.resolution = resolution;
    s.phaseSwap.resolution = resolution;
    s.binInterleave.resolution = resolution;
}

// Converts percent to a fraction, so 50 becomes 0.5.
void writeVocDrive (EngineSettings& s, float value) noexcept
{
    s.vocoder.vocDrive = value * 0.01f;
}

void writeBiChunk (EngineSettings& s, float value) noexcept
{
    s.binInterleave.biChunk = 1 << juce::jlimit (0, 3, static_cast<int32_t> (value));
}

void writeRelayPulse (EngineSettings& s, float value) noexcept
{
    // Ties to even, as the pulse dial's top value must land exactly on "random".
    const auto pulse = static_cast<int32_t> (std::nearbyint (value));
    s.hail.relayPulse = pulse;
    // Any pulse at or above the number of hail patterns switches relayRandom on; lower pulses
    // select a pattern.
    s.hail.relayRandom = pulse >= hailPatternCount() ? 1 : 0;
}

/** For every parameter that an overridable field carries, the writer of that field (or fields), with
    its conversion; nullptr for every other parameter. One table serves the full build and the
    per-sub-block update of modulated fields. */
using WriterTable = std::array<FieldWriter, param::count>;

// Being constexpr, the table is built at compile time. Every index not assigned below stays
// nullptr and is skipped by both callers.
constexpr WriterTable makeWriterTable()
{
    WriterTable w {};
// The macro indexes by param::field, so each settings field must share its name with a parameter
// index constant, or the table does not compile.
#define TINPLATE_PLAIN_FIELD(group, field) \
    w[param::field] = &writePlain<&EngineSettings::group, &decltype (EngineSettings::group)::field>;

    // Parameters that need conversion get their own writers; every other one is stored plainly.
    w[param::resolution] = &writeResolution;
    TINPLATE_PLAIN_FIELD (vocoder, vocAttack)
    TINPLATE_PLAIN_FIELD (vocoder, vocRelease)
    TINPLATE_PLAIN_FIELD (vocoder, hfEmphasis)
    w[param::vocDrive] = &writeVocDrive;
    TINPLATE_PLAIN_FIELD (fm, fmDepth)
    TINPLATE_PLAIN_FIELD (fm, fmFeedback)
    TINPLATE_PLAIN_FIELD (math, mathBalance)
    TINPLATE_PLAIN_FIELD (math, mathRectify)
    TINPLATE_PLAIN_FIELD (math, mathTame)
    TINPLATE_PLAIN_FIELD (math, mathDrive)
    TINPLATE_PLAIN_FIELD (math, mathBody)
    TINPLATE_PLAIN_FIELD (math, mathTilt)
    TINPLATE_PLAIN_FIELD (math, mathDelay)
    TINPLATE_PLAIN_FIELD (sidechain, scAttack)
    TINPLATE_PLAIN_FIELD (sidechain, scRelease)
    TINPLATE_PLAIN_FIELD (sidechain, scThreshold)
    TINPLATE_PLAIN_FIELD (sidechain, scDepth)
    TINPLATE_PLAIN_FIELD (frequencySplice, fsCrossover)
    TINPLATE_PLAIN_FIELD (frequencySplice, fsWidth)
    TINPLATE_PLAIN_FIELD (frequencySplice, fsTilt)
    TINPLATE_PLAIN_FIELD (frequencySplice, fsLFORate)
    TINPLATE_PLAIN_FIELD (am, amDepth)
    TINPLATE_PLAIN_FIELD (am, amDCOffset)
    TINPLATE_PLAIN_FIELD (am, amLFORate)
    TINPLATE_PLAIN_FIELD (am, amTrack)
    TINPLATE_PLAIN_FIELD (am, amStereo)
    TINPLATE_PLAIN_FIELD (spectralGate, sgThreshold)
    TINPLATE_PLAIN_FIELD (spectralGate, sgTilt)
    TINPLATE_PLAIN_FIELD (spectralGate, sgDistortion)
    TINPLATE_PLAIN_FIELD (phaseSwap, psAmount)
    TINPLATE_PLAIN_FIELD (phaseSwap, psTilt)
    TINPLATE_PLAIN_FIELD (phaseSwap, psDelay)
    w[param::biChunk] = &writeBiChunk;
    TINPLATE_PLAIN_FIELD (binInterleave, biTilt)
    TINPLATE_PLAIN_FIELD (binInterleave, biDelay)
    TINPLATE_PLAIN_FIELD (probabilistic, probBias)
    TINPLATE_PLAIN_FIELD (probabilistic, probHold)
    TINPLATE_PLAIN_FIELD (probabilistic, probStereo)
    TINPLATE_PLAIN_FIELD (probabilistic, probCrossfade)
    TINPLATE_PLAIN_FIELD (fmWindow, wsWindow)
    TINPLATE_PLAIN_FIELD (fmWindow, wsDrive)
    TINPLATE_PLAIN_FIELD (fmWindow, wsSmoothing)
    TINPLATE_PLAIN_FIELD (scrub, scrubScale)
    TINPLATE_PLAIN_FIELD (scrub, scrubBias)
    TINPLATE_PLAIN_FIELD (scrub, scrubSmoothing)
    w[param::relayPulse] = &writeRelayPulse;
    TINPLATE_PLAIN_FIELD (hail, relayTime)
    TINPLATE_PLAIN_FIELD (hail, relayCrossfade)
    TINPLATE_PLAIN_FIELD (hail, relayFreeze)
    TINPLATE_PLAIN_FIELD (hail, relayStereo)
    TINPLATE_PLAIN_FIELD (rain, starsDecay)
    TINPLATE_PLAIN_FIELD (rain, starsBias)
    TINPLATE_PLAIN_FIELD (rain, starsRate)
    TINPLATE_PLAIN_FIELD (rain, starsSpread)
    TINPLATE_PLAIN_FIELD (rain, starsFilter)
    TINPLATE_PLAIN_FIELD (cloud, granSize)
    TINPLATE_PLAIN_FIELD (cloud, granDensity)
    TINPLATE_PLAIN_FIELD (cloud, granBias)
    TINPLATE_PLAIN_FIELD (cloud, granPitch)
    TINPLATE_PLAIN_FIELD (cloud, granSpread)
    TINPLATE_PLAIN_FIELD (drive, drvAmount)
    TINPLATE_PLAIN_FIELD (drive, drvCrush)
    TINPLATE_PLAIN_FIELD (drive, drvTone)
    TINPLATE_PLAIN_FIELD (drive, drvBias)
    TINPLATE_PLAIN_FIELD (drive, drvSymmetry)
    TINPLATE_PLAIN_FIELD (drive, drvBuzz)
    TINPLATE_PLAIN_FIELD (drive, drvBite)
    TINPLATE_PLAIN_FIELD (lead, leadDrive)
    TINPLATE_PLAIN_FIELD (lead, leadTone)
    TINPLATE_PLAIN_FIELD (lead, leadComp)
    TINPLATE_PLAIN_FIELD (lead, leadVib)
    TINPLATE_PLAIN_FIELD (lead, leadSpace)
    TINPLATE_PLAIN_FIELD (delay, dlyTime)
    TINPLATE_PLAIN_FIELD (delay, dlyFeedback)
    TINPLATE_PLAIN_FIELD (delay, dlyDrive)
    TINPLATE_PLAIN_FIELD (delay, dlyTone)
    TINPLATE_PLAIN_FIELD (delay, dlySpace)
    TINPLATE_PLAIN_FIELD (resonator, rsnPitch)
    TINPLATE_PLAIN_FIELD (resonator, rsnDecay)
    TINPLATE_PLAIN_FIELD (resonator, rsnDrive)
    TINPLATE_PLAIN_FIELD (resonator, rsnDamp)
    TINPLATE_PLAIN_FIELD (resonator, rsnSpread)
    TINPLATE_PLAIN_FIELD (helix, hlxTime)
    TINPLATE_PLAIN_FIELD (helix, hlxFeedback)
    TINPLATE_PLAIN_FIELD (helix, hlxPitch)
    TINPLATE_PLAIN_FIELD (helix, hlxDrive)
    TINPLATE_PLAIN_FIELD (helix, hlxSpace)
    TINPLATE_PLAIN_FIELD (lowpass, acdCutoff)
    TINPLATE_PLAIN_FIELD (lowpass, acdReso)
    TINPLATE_PLAIN_FIELD (lowpass, acdDrive)
    TINPLATE_PLAIN_FIELD (lowpass, acdTrack)
    TINPLATE_PLAIN_FIELD (lowpass, acdDecay)
    TINPLATE_PLAIN_FIELD (vowel, vowAEIOU)
    TINPLATE_PLAIN_FIELD (vowel, vowThroat)
    TINPLATE_PLAIN_FIELD (vowel, vowDrive)
    TINPLATE_PLAIN_FIELD (vowel, vowPeak)
    TINPLATE_PLAIN_FIELD (vowel, vowAir)
    TINPLATE_PLAIN_FIELD (crush, crsRate)
    TINPLATE_PLAIN_FIELD (crush, crsBits)
    TINPLATE_PLAIN_FIELD (crush, crsDrive)
    TINPLATE_PLAIN_FIELD (crush, crsTone)
    TINPLATE_PLAIN_FIELD (crush, crsJitter)
    TINPLATE_PLAIN_FIELD (bandpass, bpfRate1)
    TINPLATE_PLAIN_FIELD (bandpass, bpfRate2)
    TINPLATE_PLAIN_FIELD (bandpass, bpfRate3)
    TINPLATE_PLAIN_FIELD (bandpass, bpfDrive)
    TINPLATE_PLAIN_FIELD (bandpass, bpfStereo)
    TINPLATE_PLAIN_FIELD (loophole, lphLow)
    TINPLATE_PLAIN_FIELD (loophole, lphHigh)
    TINPLATE_PLAIN_FIELD (loophole, lphReso)
    TINPLATE_PLAIN_FIELD (loophole, lphDrive)
    // morph and the clip ceiling have no writer: they never take an override (the Mix modulator acts
    // inside the engine), so the full build reads them raw.
    TINPLATE_PLAIN_FIELD (chain, fxLowCut)
    TINPLATE_PLAIN_FIELD (chain, heat)
    TINPLATE_PLAIN_FIELD (chain, fxHiCut)
    TINPLATE_PLAIN_FIELD (chain, dynamics)
    TINPLATE_PLAIN_FIELD (chain, dynRelease)
    TINPLATE_PLAIN_FIELD (chain, outputVolDb)
#undef TINPLATE_PLAIN_FIELD
    return w;
}

// Both functions below use this table, so the full build and single-field updates convert values
// identically.
constexpr WriterTable kFieldWriters = makeWriterTable();
} // namespace

bool writeSettingsField (EngineSettings& settings, int parameterIndex, float value) noexcept
{
    // Returns false for indices outside the table and for parameters without a writer. True means
    // the field was written.
    if (parameterIndex < 0 || parameterIndex >= param::count || kFieldWriters[(size_t) parameterIndex] == nullptr)
        return false;
    kFieldWriters[(size_t) parameterIndex](settings, value);
    return true;
}

// The raw pass runs first, so overrides replace raw values; entries reporting isEmpty are skipped.
EngineSettings buildEngineSettings (const ParameterTable& params, const ModOverrides& overrides) noexcept
{
    EngineSettings s;
    for (int index = 0; index < param::count; ++index)
        if (const auto write = kFieldWriters[(size_t) index])
            write (s, params.raw (index));

    // Last to first, so that the first override for a parameter is the one left standing.
    for (auto entry = overrides.rbegin(); entry != overrides.rend(); ++entry)
        if (! entry->isEmpty())
            writeSettingsField (s, entry->parameterIndex, entry->value);

    // These fields are written after the overrides, so no override reaches them. The math
    // operation follows the mode parameter, and drive type and host tempo are fixed at 0 and 120.
    s.math.mathOp = currentMathOp (params.raw (param::mode));
    s.drive.driveType = 0;
    s.lead.hostBpm = 120.0;
    // morph and the clip ceiling are copied raw, with no conversion.
    s.chain.morph = params.raw (param::morph);
    s.chain.clipCeilingDb = params.raw (param::clipCeilingDb);
    return s;
}

} // namespace tinplate
