/*
 * Each sample, the input is written into the history rings, a grain may start when the onset timer
 * comes due, and every active grain's windowed read of the clean or fuzzed ring is summed. The sum
 * is tanh-limited, and then the ring advances. Parameters are derived once per call at the
 * prepared rate. Grains take slots from a mask of maxGrains; when every slot is busy, a due onset
 * is dropped. The fixed seed is reapplied only in prepare, so the grain sequence repeats after
 * each prepare but not after a clear.
 */
#include "engine/modes/granular/CloudMode.h"

#include "engine/modes/granular/CallChannels.h"
#include "engine/modes/granular/GranularRounding.h"

#include <cmath>

namespace tinplate
{

void CloudMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    preparedSampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    const int channels = juce::jlimit (0, maxChannels, spec.numChannels);
    const int maxBlock = juce::jmax (1, spec.maxBlockSize);
    // The ring holds one second plus one block plus 8 samples. At 48 kHz with 512-sample blocks
    // that is 48520 samples, enough for the 500 ms spread plus the extra look-back of a grain
    // pitched up an octave.
    history.prepare (channels, static_cast<int> (std::ceil (preparedSampleRate)) + maxBlock + 8);
    random.setSeed (seed);
    clear();
}

void CloudMode::clear()
{
    history.clear();
    activeGrains.clear();
    grains = {};
    grainTimer = 1.0e9; // the first sample after a clear starts a grain
}

CloudMode::CallParameters CloudMode::computeParameters (const EngineSettings::Cloud& dials, double fs) const noexcept
{
    CallParameters p;
    // Example: 100 ms at 48 kHz gives 4800 samples. Grains are never shorter than 16 samples.
    p.grainLength = juce::jmax (16,
                                granularNearestInt (juce::jlimit (20.0, 500.0, (double) dials.granSize) * fs / 1000.0));

    // density runs from 1 to 8 grains overlapping. At 50 % it is 8^0.5 ≈ 2.83, so a 4800-sample
    // grain starts about every 1697 samples. The output scale becomes 1/sqrt(1.414) ≈ 0.84.
    const double density = std::pow (8.0, juce::jlimit (0.0, 1.0, dials.granDensity / 100.0));
    p.interval = juce::jmax (p.grainLength / density, 1.0);
    p.outputScale = (float) (1.0 / std::sqrt (juce::jmax (0.5 * density, 1.0)));

    // Bias -100 makes every grain clean (threshold 1), +100 makes every grain fuzzed (threshold
    // 0), and 0 gives an even split.
    p.cleanThreshold = (float) juce::jlimit (0.0, 1.0,
                                             0.5 - juce::jlimit (-100.0, 100.0, (double) dials.granBias) / 200.0);
    p.spread = juce::jlimit (0.0, 1.0, dials.granSpread / 100.0) * 500.0 * fs / 1000.0;
    p.pitchRange = juce::jlimit (0.0, 12.0, (double) dials.granPitch);
    // This is the step of a recursive cosine oscillator. Starting from y1 = cos 0 and y0 =
    // cos(-step), each update 2c*y1 - y0 yields the next cos(k * 2π / G). That makes 0.5 - 0.5*y1
    // a Hann window that rises from 0 to 1 and back over G samples.
    p.windowCoefficient = std::cos (juce::MathConstants<double>::twoPi / p.grainLength);
    return p;
}

void CloudMode::startGrain (const CallParameters& p) noexcept
{
    if (activeGrains.full())
        return; // every slot busy: no grain and no draws

    const int slot = activeGrains.firstFree();
    auto& g = grains[(size_t) slot];

    // Each started grain makes exactly three draws, in this order; changing the order or the count
    // changes every later grain.
    g.fuzzed = ! (random.nextFloat() < p.cleanThreshold);
    // The ratio is 2^(±pitchRange/12), so a 12-semitone range gives a playback rate between 0.5
    // and 2.
    g.ratio = std::pow (2.0, (2.0 * random.nextFloat() - 1.0) * p.pitchRange / 12.0);

    const double G = p.grainLength;
    const double up = g.ratio > 1.0 ? (g.ratio - 1.0) * G : 0.0;   // rising pitch reads ahead: start further back
    const double down = g.ratio < 1.0 ? (1.0 - g.ratio) * G : 0.0; // falling pitch drifts back: leave room
    // Example: G = 4800 and ratio 1.5 give up = 2400, and lag then falls by 0.5 per sample, ending
    // near 2. For ratio 0.5, lag grows by 2400 over the grain, and the cap leaves room for that
    // growth inside the ring.
    g.lag = juce::jmin ((double) history.ringLength() - down - 4.0, up + 2.0 + random.nextDouble() * p.spread);

    g.age = 0;
    g.length = p.grainLength;
    g.windowCoefficient = p.windowCoefficient;
    g.y1 = 1.0;
    g.y0 = p.windowCoefficient;

    activeGrains.activate (slot);
}

void CloudMode::addGrain (Grain& g, int numChannels, float* sums) const noexcept
{
    // The window is taken from y1 before the oscillator steps, so the first sample of a grain has
    // weight 0.
    const auto w = (float) (0.5 - 0.5 * g.y1);
    const double next = 2.0 * g.windowCoefficient * g.y1 - g.y0;
    g.y0 = g.y1;
    g.y1 = next;

    const double whole = std::floor (g.lag);
    const auto frac = (float) (g.lag - whole);
    const int newer = history.indexBehind ((int) whole);
    // older is one ring position further back, wrapping at the start. frac blends toward it for
    // the fractional part of lag.
    const int older = newer == 0 ? history.ringLength() - 1 : newer - 1;

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* ring = history.ring (ch, g.fuzzed);
        const float s = ring[newer] + (ring[older] - ring[newer]) * frac;
        sums[ch] += s * w;
    }

    ++g.age;
    g.lag += 1.0 - g.ratio;
}

void CloudMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    // The channel limit is the count prepare sized the rings for, not the count this call asks
    // for.
    const CallChannels<maxChannels> io (call, history.numChannels());
    if (io.numChannels == 0 || history.isEmpty())
        return;

    beginRun();

    const int numChannels = io.numChannels;
    const int n = io.numSamples;
    const auto& in = io.in;
    const auto& out = io.out;
    // The rings were sized for the prepared rate, so every sample count follows it.
    const auto p = computeParameters (settings.cloud, preparedSampleRate);

    for (int i = 0; i < n; ++i)
    {
        for (int ch = 0; ch < numChannels; ++ch)
            history.write (ch, in[(size_t) ch][i]);

        grainTimer += 1.0;
        if (grainTimer >= p.interval)
        {
            // The carry is capped at one interval, so the huge starting value, or a long gap,
            // cannot queue up a run of extra onsets.
            grainTimer = juce::jmin (p.interval, grainTimer - p.interval);
            startGrain (p);
        }

        std::array<float, maxChannels> sums {};
        // forEachActive walks a copy of the bits, so releasing the current slot inside the loop is
        // allowed.
        activeGrains.forEachActive ([&] (int slot) {
            auto& g = grains[(size_t) slot];
            addGrain (g, numChannels, sums.data());
            if (g.age >= g.length)
                activeGrains.release (slot);
        });

        for (int ch = 0; ch < numChannels; ++ch)
            out[(size_t) ch][i] = std::tanh (sums[(size_t) ch] * p.outputScale);

        // The ring advances only after every channel has been written and read, so lag 0 is always
        // the sample written on this iteration.
        history.advance();
    }
}

} // namespace tinplate
