/*
 * Makes scattered, decaying grains out of recent input. prepare sizes the history for half a
 * second plus one block, reseeds the generator and clears. Per sample, processBlock writes the
 * input into the history, starts a grain when the timer passes a random interval, sums every
 * active grain's enveloped read and soft-clips the sum with tanh before advancing the history.
 * computeParameters turns the dials into sample counts once per call, startGrain fills a free slot
 * in grains, and addGrain moves one grain on by one sample until processBlock frees it.
 */
#include "engine/modes/granular/RainMode.h"

#include "engine/modes/granular/CallChannels.h"
#include "engine/modes/granular/GranularRounding.h"

#include <cmath>

namespace tinplate
{

void RainMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    preparedSampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const int channels = juce::jlimit (0, maxChannels, spec.numChannels);
    const int maxBlock = juce::jmax (1, spec.maxBlockSize);
    // At 48 kHz with 512-sample blocks the rings hold 24000 + 512 + 4 = 24516 samples; spreadLimit
    // is later capped one below the ring length.
    history.prepare (channels, static_cast<int> (std::ceil (0.5 * preparedSampleRate)) + maxBlock + 4);
    // Reseeding here makes grain timing, lag, fuzz and filter choices repeat after every prepare.
    random.setSeed (seed);
    clear();
}

void RainMode::clear()
{
    history.clear();
    activeGrains.clear();
    grains = {};
    grainTimer = 1.0e9; // the first sample after a clear starts a grain
    nextInterval = 0.0;
}

RainMode::CallParameters RainMode::computeParameters (const EngineSettings::Rain& dials, double fs) const noexcept
{
    CallParameters p;
    p.sampleRate = fs;
    // starsBias 0 gives 0.5; +100 gives 0, so every grain is fuzzed, and -100 gives 1, so none is.
    p.cleanThreshold = (float) juce::jlimit (0.0, 1.0,
                                             0.5 - juce::jlimit (-100.0, 100.0, (double) dials.starsBias) / 200.0);

    const int threeMs = granularNearestInt (0.003 * fs);
    p.attack = juce::jmax (1, threeMs);
    p.decay = juce::jmax (1,
                          granularNearestInt (juce::jlimit (100.0, 2000.0, (double) dials.starsDecay) * fs / 1000.0));
    p.release = juce::jmin (p.decay, threeMs);
    if (p.release <= 0)
        p.release = 1;
    // Amplitude is multiplied by this once per sample after the attack, so it reaches 0.02 after
    // decay samples.
    p.decayFactor = std::pow (0.02, 1.0 / p.decay);

    // starsRate 0..100 maps rate from 1 to 80, so the mean gap runs from 2 s down to 25 ms.
    const double rate = std::pow (80.0, juce::jlimit (0.0, 1.0, dials.starsRate / 100.0));
    p.meanInterval = fs / (0.5 * rate);
    // Overlap is grain length in seconds times grains per second; above 1 the sum is scaled by its
    // inverse square root, e.g. a 1 s grain at rate 80 (40 per second) gives about 0.158.
    p.outputScale = (float) (1.0 / std::sqrt (juce::jmax ((p.attack + p.decay) / fs * 0.5 * rate, 1.0)));

    p.spreadLimit = juce::jmin (granularNearestInt (juce::jlimit (0.0, 1.0, dials.starsSpread / 100.0) * 450.0 * fs
                                                    / 1000.0),
                                history.ringLength() - 1);

    const double amount = juce::jlimit (0.0, 1.0, dials.starsFilter / 100.0);
    p.filterOn = amount > 0.0;
    p.filterAmount = (float) amount;
    p.q = 1.5 + 10.5 * amount;
    p.makeUp = (float) std::sqrt (p.q);
    p.topFrequency = juce::jmin (0.45 * fs, 8000.0);
    return p;
}

void RainMode::startGrain (const CallParameters& p) noexcept
{
    // A grain that finds no free slot is dropped, yet processBlock still restarts its timer.
    if (activeGrains.full())
        return;

    const int slot = activeGrains.firstFree();

    auto& g = grains[(size_t) slot];
    g.fuzzed = ! (random.nextFloat() < p.cleanThreshold);
    g.lag = p.spreadLimit >= 1 ? random.nextInt (p.spreadLimit + 1) : 0;
    g.attack = p.attack;
    g.length = p.attack + p.decay;
    g.release = p.release;
    g.decayFactor = p.decayFactor;
    g.age = 0;
    g.amplitude = 1.0;
    g.filtered = p.filterOn;

    if (p.filterOn)
    {
        // Centres are spread evenly on a log scale from 300 Hz to topFrequency: a draw of 0.5 with
        // an 8 kHz top gives about 1549 Hz.
        const double centre = 300.0 * std::pow (p.topFrequency / 300.0, (double) random.nextFloat());
        g.band = BiquadCoefficients::bandPass (p.sampleRate, centre, p.q);
        g.filterAmount = p.filterAmount;
        g.makeUp = p.makeUp;
        // Slots are reused, so the previous grain's filter memory is cleared before this one
        // plays.
        for (auto& state : g.filterStates)
            state.reset();
    }

    activeGrains.activate (slot);
}

void RainMode::addGrain (Grain& g, int numChannels, float* sums) noexcept
{
    float e;
    // The attack ramps linearly, reaching 1 at age attack - 1 (144 samples at 48 kHz); after that
    // the stored amplitude decays by decayFactor each sample.
    if (g.age < g.attack)
    {
        e = (float) (g.age + 1) / (float) g.attack;
    }
    else
    {
        e = (float) g.amplitude;
        g.amplitude *= g.decayFactor;
    }

    // The last release samples are also faded linearly from 1 down to 1/release, so the grain ends
    // near zero.
    if (g.age >= g.length - g.release)
        e *= (float) (g.length - g.age) / (float) g.release;

    // Since lag stays fixed while the history advances, the grain plays the input delayed by lag
    // samples.
    const int index = history.indexBehind (g.lag);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float s = history.ring (ch, g.fuzzed)[index];

        if (g.filtered)
        {
            const float band = g.filterStates[(size_t) ch].process (g.band, s);
            // filterAmount blends the dry sample toward the made-up band output; at 1 only band *
            // makeUp remains.
            sums[ch] += ((band * g.makeUp - s) * g.filterAmount + s) * e;
        }
        else
        {
            sums[ch] += s * e;
        }
    }

    ++g.age;
}

void RainMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const CallChannels<maxChannels> io (call, history.numChannels());
    // Returns without writing output when no channel is usable or the history is empty.
    if (io.numChannels == 0 || history.isEmpty())
        return;

    beginRun();

    const int numChannels = io.numChannels;
    const int n = io.numSamples;
    const auto& in = io.in;
    const auto& out = io.out;
    // The rings were sized for the prepared rate, so every sample count follows it.
    const auto p = computeParameters (settings.rain, preparedSampleRate);

    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            history.write (ch, in[(size_t) ch][i]);

        grainTimer += 1.0;
        if (nextInterval <= grainTimer)
        {
            startGrain (p);
            grainTimer = 0.0;
            // Gaps are uniform in 0.5..1.5 times the mean, never below one sample; a draw of 0.25
            // gives 0.75 times the mean.
            nextInterval = juce::jmax (1.0, ((2.0 * random.nextFloat() - 1.0) * 0.5 + 1.0) * p.meanInterval);
        }

        std::array<float, maxChannels> sums {};
        activeGrains.forEachActive ([&] (int slot) {
            auto& g = grains[(size_t) slot];
            addGrain (g, numChannels, sums.data());
            // A grain is freed right after its final sample, inside the loop.
            if (g.age >= g.length)
                activeGrains.release (slot);
        });

        for (int ch = 0; ch < numChannels; ++ch)
            out[(size_t) ch][i] = std::tanh (sums[(size_t) ch] * p.outputScale);

        // Advancing after all reads keeps every grain's lag measured from the same position for
        // this sample.
        history.advance();
    }
}

} // namespace tinplate
