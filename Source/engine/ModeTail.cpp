#include "engine/ModeTail.h"
#include "engine/ModeTrim.h"
#include "engine/modes/time/ResonatorMode.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tinplate
{
namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double infinite = std::numeric_limits<double>::infinity();

/** Seconds for a level that falls by e every timeConstant seconds to go from start to the floor. */
double fallSeconds (double start, double timeConstant) noexcept
{
    return start > kTailFloor ? timeConstant * std::log (start / kTailFloor) : 0.0;
}

/** Seconds for repeats that come round every period, each at most gain times the one before, to fall from
    start to the floor; infinite when the loop does not lose level. */
double loopSeconds (double start, double gain, double period) noexcept
{
    if (gain >= 1.0)
        return infinite;
    if (start <= kTailFloor || gain <= 0.0)
        return period;
    return period * (1.0 + std::ceil (std::log (start / kTailFloor) / std::log (1.0 / gain)));
}

/** A second-order resonance at frequency (Hz) with quality q: its ring falls by e in q / (pi f) seconds. */
double ringSeconds (double start, double q, double frequency) noexcept
{
    return fallSeconds (start, q / (pi * std::max (frequency, 1.0)));
}

/** The reverb of a feedback delay's repeats (JUCE's, of this room size) once its send has gone quiet: its
    combs, the longest 1640 samples at 44.1 kHz, each lose the comb feedback per round; their sum can stand
    at 8 x 0.015 x 3 / (1 - feedback) of what is sent, times the level it is mixed in at. */
double reverbSeconds (double sent, float roomSize, double mixLevel) noexcept
{
    const double feedback = roomSize * 0.28 + 0.7;
    const double level = sent * mixLevel * 0.36 / (1.0 - feedback);
    return loopSeconds (level, feedback, 1640.0 / 44100.0) + 0.05; // the all-passes' short smear
}

double delaySeconds (const EngineSettings::Delay& d, double level) noexcept
{
    const double drive = juce::jlimit (0.0, 1.0, d.dlyDrive / 100.0);
    const double repeat = (1.0 + 1.6 * drive) * level; // a repeat is soft-clipped to at most 1, then made up
    const double feedback = juce::jlimit (0.0, 1.1, d.dlyFeedback / 100.0);
    const double period = juce::jlimit (20.0, 1200.0, (double) d.dlyTime) / 1000.0;
    const double space = juce::jlimit (0.0, 1.0, d.dlySpace / 100.0);
    // The tone one-poles in the loop only take level away.
    const double repeats = loopSeconds (repeat, feedback, period);
    return space > 0.001 ? repeats + reverbSeconds (repeat, 0.62f, 0.55 * space) : repeats;
}

double helixSeconds (const EngineSettings::Helix& h, double level) noexcept
{
    const double drive = juce::jlimit (0.0, 1.0, h.hlxDrive / 100.0);
    const double repeat = (1.0 + 1.6 * drive) * level;
    // The shifter's two heads, sine-weighted half a window apart, can add up to sqrt 2 of what they read
    // where they are in phase.
    const double feedback = juce::jlimit (0.0, 0.95, h.hlxFeedback / 100.0) * std::sqrt (2.0);
    const double period = juce::jlimit (20.0, 1200.0, (double) h.hlxTime) / 1000.0 + 0.06;
    const double space = juce::jlimit (0.0, 1.0, h.hlxSpace / 100.0);
    const double repeats = loopSeconds (repeat, feedback, period);
    return space > 0.001 ? repeats + reverbSeconds (repeat, 0.8f, 0.55 * space) : repeats;
}

double resonatorSeconds (const EngineSettings::Resonator& r, double sampleRate, double level) noexcept
{
    // The loop soft-clips to at most 1 before the make-up.
    const double start = (1.0 + 1.6 * juce::jlimit (0.0, 1.0, r.rsnDrive / 100.0)) * level;
    return ResonatorMode::ringSeconds (r, sampleRate, start, kTailFloor);
}

double leadSeconds (const EngineSettings::Lead& l, double level) noexcept
{
    const double space = juce::jlimit (0.0, 1.0, l.leadSpace / 100.0);
    if (space <= 0.001)
        return 0.03; // the vibrato line and the cabinet
    // The echo (a dotted eighth at the host's tempo, which may change, so at its longest) keeps 0.38 of
    // each repeat; the preamp's limiter holds what it sends to about 2.
    const double sent = 2.0 * level;
    const double echo = loopSeconds (sent * 0.2 * space, 0.38, 1.2);
    return echo + reverbSeconds (sent, 0.72f, 0.16 * space);
}

double lowpassSeconds (const EngineSettings::Lowpass& s, double level) noexcept
{
    const double drive = juce::jlimit (0.0, 1.0, s.acdDrive / 100.0);
    const double q = 0.7 * std::pow (57.142857, juce::jlimit (0.0, 1.0, s.acdReso / 100.0));
    const double makeUp = std::pow (1.0 + 9.0 * drive, 0.58);
    // The drive's noise rides the fast envelope, which falls by e in the decay time; the resonance lifts it.
    const double noise = 0.012 * drive * q * makeUp * level;
    const double envelope = juce::jlimit (10.0, 1000.0, (double) s.acdDecay) / 1000.0;
    const double noiseTail = drive > 0.0 ? fallSeconds (noise, envelope) : 0.0;
    const double cutoff = juce::jlimit (100.0, 12000.0, (double) s.acdCutoff);
    return noiseTail + ringSeconds (q * makeUp * level, q, cutoff);
}

double vowelSeconds (const EngineSettings::Vowel& v, double level) noexcept
{
    // The lowest formant (270 Hz) a full throat shift puts a third lower.
    const double q = 3.0 * std::pow (10.0, juce::jlimit (0.0, 1.0, v.vowPeak / 100.0));
    return ringSeconds (2.2 * std::sqrt (q / 8.45) * 2.0 * level, q, 180.0);
}

double distortedVocoderSeconds (const EngineSettings::Vocoder& v, double sampleRate, double level) noexcept
{
    // Bands spaced evenly in pitch from 20 Hz to Nyquist: the narrowest, lowest band rings longest.
    const int bands = 1 << juce::jlimit (0, 10, (int) v.resolution);
    const double ratio = std::pow (std::max (sampleRate / 40.0, 2.0), 1.0 / bands);
    const double q = 1.0 / std::max (std::sqrt (ratio) - 1.0 / std::sqrt (ratio), 1.0e-6);
    const double release = std::max (0.0, (double) v.vocRelease) / 1000.0;
    return ringSeconds (4.0 * level, q, 20.0 * std::sqrt (ratio)) + fallSeconds (4.0 * level, release);
}

double rainSeconds (const EngineSettings::Rain& r) noexcept
{
    // A grain reads the input a fixed lag behind, at most 450 ms; its band-pass (Q up to 12 from 300 Hz)
    // rings on a little.
    return juce::jlimit (0.0, 1.0, r.starsSpread / 100.0) * 0.45 + 0.15;
}

double hailSeconds (const EngineSettings::Hail& h) noexcept
{
    // Repeats and recalls reach back at most 50 chunks, the crossfade half a chunk more.
    const double chunk = juce::jlimit (1.0, 100.0, (double) h.relayTime) / 1000.0;
    return 51.0 * chunk + 0.01;
}

double dialSeconds (const BlendModeRow& row, const EngineSettings& s, double sampleRate, int latency,
                    double level) noexcept
{
    switch (row.running.family)
    {
        case FamilyId::delay: return delaySeconds (s.delay, level);
        case FamilyId::helix: return helixSeconds (s.helix, level);
        case FamilyId::resonator: return resonatorSeconds (s.resonator, sampleRate, level);
        case FamilyId::lead: return leadSeconds (s.lead, level);
        case FamilyId::lowpass: return lowpassSeconds (s.lowpass, level);
        case FamilyId::bandpass: return ringSeconds (4.0 * level, 6.0, 100.0);
        case FamilyId::vowel: return vowelSeconds (s.vowel, level);
        case FamilyId::distortedVocoder: return distortedVocoderSeconds (s.vocoder, sampleRate, level);
        case FamilyId::phaseSwap:
            // One frame, and the delayed spectrum it takes phases from.
            return latency / sampleRate + std::max (0.0, (double) s.phaseSwap.psDelay) / 1000.0;
        case FamilyId::rain: return rainSeconds (s.rain);
        case FamilyId::hail: return hailSeconds (s.hail);
        case FamilyId::drive:
        case FamilyId::crush:
        case FamilyId::scrub:
        case FamilyId::vocoder:
        case FamilyId::spectralGate:
        case FamilyId::math:
        case FamilyId::cloud: break;
    }
    return 0.0;
}

/** The most the chain after the mode lifts a quiet signal: the trim, the heat's shaper (its drive over its
    normalisation) and the output volume. */
double chainGain (int engineMode, const EngineSettings& s) noexcept
{
    const double heat = juce::jlimit (0.0, 1.0, s.chain.heat / 100.0);
    const double volume = s.chain.outputVolDb <= -60.0f ? 0.0 : std::pow (10.0, s.chain.outputVolDb / 20.0);
    return std::abs ((double) modeTrimGain (engineMode, s)) * (1.0 + 12.0 * heat) / (1.0 + 5.0 * heat) * volume;
}
} // namespace

double tailSeconds (const BlendModeRow& row, const EngineSettings& settings, double sampleRate,
                    int latencySamples) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    const double level = chainGain (row.engineMode, settings);
    if (level <= 0.0)
        return 0.0;

    double own = 0.0;
    switch (row.running.tail.kind)
    {
        case TailRule::Kind::none: break;
        case TailRule::Kind::fixed: own = row.running.tail.seconds; break;
        case TailRule::Kind::decay: own = fallSeconds (4.0 * level, row.running.tail.seconds); break;
        case TailRule::Kind::frame: own = latencySamples / rate; break;
        case TailRule::Kind::dials: own = dialSeconds (row, settings, rate, latencySamples, level); break;
    }
    if (! std::isfinite (own))
        return infinite;

    // The chain's DC blocker (8 Hz) rings longest of its filters: what the mode leaves it, up to four times
    // full scale, falls by e in 1 / (2 pi 8) seconds.
    const double chain = fallSeconds (4.0 * level, 1.0 / (2.0 * pi * 8.0));
    return latencySamples / rate + own + chain;
}

} // namespace tinplate
