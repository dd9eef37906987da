/*
 * Turns host or standalone timing and each modulator's parameters into a per-block phase clock,
 * then maps the step pattern's value onto the parameter a destination moves. A TempoSource is
 * built per block from the play head or the transport, ModulatorControls reads one destination's
 * controls, and clockModulator combines both into a start phase and a per-sample increment.
 * DestinationTable resolves at construction which parameter each destination moves in each mode.
 * ModulationRoute then evaluates the pattern and returns the override for that parameter.
 */
#include "core/Modulators.h"
#include "core/ParameterLayout.h"
#include "core/ParameterTable.h"
#include "core/StepCurve.h"

#include <cmath>

namespace tinplate
{

TempoSource TempoSource::fromPlayHead (juce::AudioPlayHead* playHead)
{
    TempoSource source;
    // Without a play head every default stays, including ppqPosition -1 and playing false, so
    // clockModulator treats the host as stopped.
    if (playHead == nullptr)
        return source;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return source;

    // The signature is optional; when it is absent the 4/4 defaults stay.
    if (const auto signature = position->getTimeSignature())
    {
        source.numerator = signature->numerator;
        source.denominator = signature->denominator;
    }
    source.bpm = position->getBpm().orFallback (120.0);
    // -1 marks an unknown position; clockModulator holds the phase for any negative value.
    source.ppqPosition = position->getPpqPosition().orFallback (-1.0);
    source.playing = position->getIsPlaying();
    return source;
}

TempoSource TempoSource::fromTransport (int64_t sampleCounter, double internalBpm) noexcept
{
    TempoSource source;
    // Only the standalone fields are set; clockModulator ignores the host fields when standalone
    // is true.
    source.standalone = true;
    source.sampleCounter = sampleCounter;
    source.internalBpm = internalBpm;
    return source;
}

ModulatorControls ModulatorControls::read (const ParameterTable& params, int d) noexcept
{
    ModulatorControls c;
    // The global modsEnabled switch gates every modulator, so turning it off deactivates all of
    // them even when their own switch is on.
    c.active = params.raw (param::modsEnabled) > 0.5f && params.raw (modControlIndex (d, ModControl::on)) > 0.5f;
    c.sync = params.raw (modControlIndex (d, ModControl::sync)) > 0.5f;
    c.rate = params.raw (modControlIndex (d, ModControl::rate));
    // The raw value is the choice index; index 6 gives 8 bars, and out-of-range indices give 1.
    c.bars = barsValueForChoice (static_cast<int> (params.raw (modControlIndex (d, ModControl::bars))));
    // Divider choices are indices 0..7 for the values 1..8, hence the +1.
    c.divider = static_cast<int> (params.raw (modControlIndex (d, ModControl::divider))) + 1;
    c.smoothing = params.raw (modControlIndex (d, ModControl::smoothing)) / 100.0f;
    c.depth = params.raw (modDepthIndex (d)) / 100.0f;
    return c;
}

ModulatorClock clockModulator (const ModulatorControls& controls, const TempoSource& tempo, double sampleRate,
                               double heldPhase, double freePhase) noexcept
{
    // The divider shortens the cycle: 4 bars with divider 2 gives 2 bars per cycle.
    const double barsPerCycle = static_cast<double> (controls.bars) / std::max (controls.divider, 1);

    // Rate is in cycles per second, so 0.5 at 48000 Hz advances 0.5 / 48000 per sample. A zero
    // sample rate falls through to the synced paths.
    if (! controls.sync && sampleRate > 0.0)
        return { freePhase, controls.rate / sampleRate };

    if (! tempo.standalone)
    {
        // Bar length in quarter notes is numerator * 4 / denominator, so 2 bars per cycle in 3/4
        // gives 2 * 3 * 4 / 4 = 6 quarters.
        const double cycleQuarters = barsPerCycle * tempo.numerator * 4.0 / tempo.denominator;
        // Any missing piece freezes the pattern at heldPhase with no advance: a stopped transport,
        // an unknown position, zero tempo or a zero-length cycle.
        const bool hostRunning = tempo.playing && tempo.ppqPosition >= 0.0 && tempo.bpm > 0.0 && cycleQuarters > 0.0
                                 && sampleRate > 0.0;
        if (! hostRunning)
            return { heldPhase, 0.0 };

        // The phase comes from the absolute song position, so it follows host jumps and loops. At
        // ppq 15 with a 6-quarter cycle, cycles = 2.5 and the phase is 0.5.
        const double cycles = tempo.ppqPosition / cycleQuarters;
        // Quarters per second (bpm / 60), divided by the sample rate and by the cycle length; 120
        // bpm, 48 kHz and 6 quarters give 2 / 48000 / 6.
        return { cycles - std::floor (cycles), tempo.bpm / 60.0 / sampleRate / cycleQuarters };
    }

    // Four beats per bar; a non-positive rate or tempo gives no cycle, so the pattern holds.
    const double cycleSamples = (sampleRate > 0.0 && tempo.internalBpm > 0.0)
                                    ? std::round (barsPerCycle * (60.0 / tempo.internalBpm * 4.0 * sampleRate))
                                    : 0.0;
    if (cycleSamples < 1.0)
        return { heldPhase, 0.0 };

    // One bar at 120 bpm and 48 kHz is 96000 samples; a counter of 144000 gives 1.5 cycles, so the
    // phase is 0.5 and the increment 1/96000.
    const double cycles = static_cast<double> (tempo.sampleCounter) / cycleSamples;
    return { cycles - std::floor (cycles), 1.0 / cycleSamples };
}

int currentSmoothShape (const ParameterTable& params) noexcept
{
    // Clamped so that a raw value outside the three choices still names a valid shape.
    return juce::jlimit (0, 2, static_cast<int> (params.raw (param::smoothShape)));
}

DestinationTable::DestinationTable()
{
    // parameterIndexOf scans every id, so the constructor does that search once per mode and
    // destination.
    for (int row = 0; row < kNumRegistryModes; ++row)
    {
        const auto& mode = kBlendModeRegistry[row];
        for (int d = 0; d < kNumModulators; ++d)
        {
            const auto slot = destinationTarget (d, mode.engineMode, mode.mathOp);
            // An empty slot, meaning the destination moves nothing in that mode, is stored as -1;
            // an unknown id also yields -1.
            targets[(size_t) row][(size_t) d] = slot.isEmpty() ? -1 : parameterIndexOf (slot.parameterId);
        }
    }
}

int DestinationTable::targetIndex (int destination, float rawModeValue) const noexcept
{
    if (destination < 0 || destination >= kNumModulators)
        return -1;
    // The clamp keeps a raw mode value outside the registry inside the table.
    const int row = juce::jlimit (0, kNumRegistryModes - 1, modeChoiceFromRaw (rawModeValue));
    return targets[(size_t) row][(size_t) destination];
}

namespace
{
/** The cut destinations move in proportion over their skewed ranges. */
bool movesInProportion (int destination) noexcept
{
    constexpr int lowCut = 9, highCut = 10;
    return destination == lowCut || destination == highCut;
}

float baseProportionOf (const juce::NormalisableRange<float>& range, float base) noexcept
{
    return juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (base));
}

float modulatedProportion (const juce::NormalisableRange<float>& range, float e, float x, float depth) noexcept
{
    // Depth is applied in 0..1 proportion space, then clamped and mapped back through the range's
    // skew, so equal pattern steps give equal moves along the skewed control.
    const float y = juce::jlimit (0.0f, 1.0f, applyModDepth (e, x, depth, 0.0f, 1.0f));
    return range.convertFrom0to1 (y);
}
} // namespace

float modulatedDestinationValue (int destination, const juce::NormalisableRange<float>& range, float base, float x,
                                 float depth) noexcept
{
    if (movesInProportion (destination))
        return modulatedProportion (range, baseProportionOf (range, base), x, depth);
    // Other destinations swing between range.start and range.end around base.
    return applyModDepth (base, x, depth, range.start, range.end);
}

ModOverride ModulationRoute::valueAt (double phase) const noexcept
{
    if (isEmpty())
        return {};
    const float x = stepCurveValue (phase, steps.data(), smoothing, shape, 0.0f);
    // A precomputed baseProportion (>= 0) skips converting base on every call; -1 falls back to
    // modulatedDestinationValue, which converts it each time.
    if (movesInProportion (destination) && baseProportion >= 0.0f)
        return { target, modulatedProportion (*range, baseProportion, x, depth) };
    return { target, modulatedDestinationValue (destination, *range, base, x, depth) };
}

void ModulationRoute::normaliseBase() noexcept
{
    // Call this again after changing range, base or destination. A null range or a non-cut
    // destination stores -1.
    baseProportion = range != nullptr && movesInProportion (destination) ? baseProportionOf (*range, base) : -1.0f;
}

} // namespace tinplate
