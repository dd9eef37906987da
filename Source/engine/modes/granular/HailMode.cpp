/*
 * Cuts the input into fixed-length chunks and, at each chunk boundary, decides from a pulse
 * pattern or a coin flip whether to replay earlier audio. It may also recall an older chunk at
 * random, and it may move the stereo balance to the other side. Each decision is a fade holding a
 * current and a previous value, and a new boundary waits until all three fades have finished. Each
 * input is written into a ring and read back at whole multiples of the chunk length behind the
 * write index. prepare reseeds the random source; clear resets the rings and chunk state but not
 * the seed.
 */
#include "engine/modes/granular/HailMode.h"

#include "engine/modes/granular/CallChannels.h"
#include "engine/modes/granular/GranularRounding.h"
#include "core/HailPatterns.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tinplate
{

void HailMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    sampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    numRings = juce::jlimit (0, maxChannels, spec.numChannels);
    // Room for the deepest recall: 50 chunks of up to 100 ms, plus one block.
    ringLength = juce::jmax (1, spec.maxBlockSize) + maxRecordedChunks * static_cast<int> (std::ceil (0.1 * sampleRate))
                 + 4;
    rings.assign (static_cast<size_t> (numRings) * static_cast<size_t> (ringLength), 0.0f);
    random.setSeed (seed);
    clear();
}

void HailMode::clear()
{
    std::fill (rings.begin(), rings.end(), 0.0f);
    writeIndex = 0;
    started = false;
    // With started false, the first sample always takes the start branch of chunkBoundary.
    patternPosition = samplesInChunk = recordedChunks = 0;
    chunkLength = previousChunkLength = 0;
    repeat = {};
    recall = {};
    pan = {};
}

HailMode::Weights HailMode::equalPower (float progress) noexcept
{
    // Equal-power fade: at progress 0.5 both gains are about 0.707, so the summed power stays
    // constant.
    const float angle = progress * juce::MathConstants<float>::halfPi;
    return { std::cos (angle), std::sin (angle) };
}

HailMode::CallParameters HailMode::computeParameters (const EngineSettings::Hail& dials) const noexcept
{
    CallParameters p;
    p.pattern = hailPattern (juce::jlimit (0, kNumHailPatterns - 1, (int) dials.relayPulse));
    // The pattern must be non-empty, because chunkBoundary uses its length as a modulus.
    p.patternLength = (int) std::strlen (p.pattern);
    p.randomRepeats = dials.relayRandom != 0;
    // Example: 10 ms at 48 kHz gives 480 samples.
    p.chunkLength = juce::jmax (1, granularNearestInt (juce::jlimit (1.0, 100.0, (double) dials.relayTime) * sampleRate
                                                       / 1000.0));
    // The crossfade is at most half a chunk; for 480 samples, 100 % gives 240.
    p.crossfade = granularNearestInt (juce::jlimit (0.0, 100.0, (double) dials.relayCrossfade) / 100.0
                                      * (p.chunkLength / 2));
    const double chance = juce::jlimit (0.0, 100.0, (double) dials.relayFreeze) / 100.0;
    p.recallChance = (float) chance;
    // The look-back for a recall grows with its chance; for example, 30 % reaches up to 15 chunks
    // back.
    p.recallDepth = juce::jlimit (1, maxRecordedChunks, granularNearestInt (50.0 * chance));
    p.stereo = (float) juce::jlimit (0.0, 1.0, dials.relayStereo / 100.0);
    return p;
}

void HailMode::chunkBoundary (const CallParameters& p, bool drawPans) noexcept
{
    // The old length is kept so that a fading-out read stays at its old position.
    previousChunkLength = chunkLength;
    chunkLength = p.chunkLength;

    if (! started)
    {
        started = true;
        patternPosition = 0;
        recordedChunks = 0;
        repeat = {};
        recall = {};
        pan = {};
        // The first chunk starts hard on one side when pans are drawn, and centred otherwise.
        pan.current = pan.previous = drawPans ? (random.nextBool() ? 1.0f : -1.0f) : 0.0f;
    }
    else
    {
        recordedChunks = juce::jmin (recordedChunks + 1, maxRecordedChunks);

        bool repeats;
        if (p.randomRepeats)
        {
            repeats = random.nextBool();
        }
        else
        {
            patternPosition = (patternPosition + 1) % p.patternLength;
            // The start chunk holds position 0, so later boundaries read the pattern from position
            // 1 on, where '2' marks a repeat.
            repeats = p.pattern[patternPosition] == '2';
        }

        // Consecutive repeats move one chunk further back each time, so they keep replaying the
        // same source chunk. Chunk k at distance 1 plays k-1, and chunk k+1 at distance 2 plays
        // k-1 again. recordedChunks keeps reads from reaching before the first chunk.
        const int distance = repeats ? juce::jmin (recordedChunks, repeat.current + 1, maxRecordedChunks) : 0;
        // Reading positions move with the chunk length, so a new length also needs a fade.
        const bool lengthMoved = chunkLength != previousChunkLength && (distance > 0 || repeat.current > 0);
        if (distance != repeat.current || lengthMoved)
            repeat.change (distance, p.crossfade);

        int recallDistance = 0;
        // At zero chance this draw is skipped entirely, which shifts every later random value.
        if (p.recallChance > 0.0f && random.nextFloat() < p.recallChance)
        {
            const int depth = juce::jmin (recordedChunks, p.recallDepth);
            // nextInt gives 0..depth-1, so the distance is 1..depth chunks.
            recallDistance = depth >= 1 ? random.nextInt (depth) + 1 : 0;
        }
        if (recallDistance != recall.current)
            recall.change (recallDistance, p.crossfade);

        if (drawPans)
        {
            const float sign = random.nextBool() ? 1.0f : -1.0f;
            // A fade starts only when the side actually flips.
            if (sign != pan.current)
                pan.change (sign, p.crossfade);
        }
    }

    samplesInChunk = 0;
}

float HailMode::readBehind (int ring, int distance) const noexcept
{
    // Wraps an oversized distance into the ring.
    if (distance >= ringLength)
        distance %= ringLength;
    int index = writeIndex - distance;
    if (index < 0)
        index += ringLength;
    return rings[static_cast<size_t> (ring) * static_cast<size_t> (ringLength) + static_cast<size_t> (index)];
}

void HailMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const CallChannels<maxChannels> io (call, maxChannels);
    if (io.numChannels == 0 || numRings <= 0)
        return;

    beginRun();

    const int numChannels = io.numChannels;
    const int n = io.numSamples;
    const auto& in = io.in;
    const auto& out = io.out;
    const auto p = computeParameters (settings.hail);
    const bool stereo = numChannels >= 2;
    // Pans are drawn only with two or more channels and a non-zero stereo amount.
    const bool drawPans = stereo && p.stereo > 0.0f;

    std::array<int, maxChannels> ringOf {};
    for (int ch = 0; ch < numChannels; ++ch)
        ringOf[(size_t) ch] = juce::jmin (ch, numRings - 1);

    for (int i = 0; i < n; ++i)
    {
        // A boundary waits for running fades to finish, so a chunk can last longer than
        // chunkLength.
        if (! started || (samplesInChunk >= chunkLength && ! repeat.fading() && ! recall.fading() && ! pan.fading()))
            chunkBoundary (p, drawPans);

        const auto repeatWeights = repeat.fading() ? equalPower (repeat.progress()) : Weights {};
        const auto recallWeights = recall.fading() ? equalPower (recall.progress()) : Weights {};
        // During a pan fade, the sign moves linearly between -1 and +1 and passes through the
        // centre.
        const float sign = pan.fading() ? pan.previous + (pan.current - pan.previous) * pan.progress() : pan.current;
        const float panAmount = p.stereo * sign;

        for (int ch = 0; ch < numChannels; ++ch)
        {
            const int ring = ringOf[(size_t) ch];
            const float x = in[(size_t) ch][i];
            // Writing comes before reading, so distance 0 is the current sample and a whole-chunk
            // distance reads exactly one chunk back.
            rings[static_cast<size_t> (ring) * static_cast<size_t> (ringLength) + static_cast<size_t> (writeIndex)] = x;

            float signal = repeat.current > 0 ? readBehind (ring, repeat.current * chunkLength) : x;
            if (repeat.fading())
            {
                const float old = repeat.previous > 0 ? readBehind (ring, repeat.previous * previousChunkLength) : x;
                signal = old * repeatWeights.oldGain + signal * repeatWeights.newGain;
            }

            float recalled = recall.current > 0 ? readBehind (ring, recall.current * chunkLength) : signal;
            if (recall.fading())
            {
                const float old = recall.previous > 0 ? readBehind (ring, recall.previous * previousChunkLength)
                                                      : signal;
                recalled = old * recallWeights.oldGain + recalled * recallWeights.newGain;
            }

            if (stereo)
            {
                // Only the opposite side is lowered; for example, panAmount 0.6 scales channel 0
                // by 0.4. Channels from 2 upward are never panned.
                if (ch == 0 && panAmount > 0.0f)
                    recalled *= 1.0f - panAmount;
                else if (ch == 1 && panAmount < 0.0f)
                    recalled *= 1.0f + panAmount;
            }

            out[(size_t) ch][i] = recalled;
        }

        // The ring advances once per sample, after every channel has been written and read.
        if (++writeIndex == ringLength)
            writeIndex = 0;
        repeat.countDown();
        recall.countDown();
        pan.countDown();
        ++samplesInChunk;
    }
}

} // namespace tinplate
