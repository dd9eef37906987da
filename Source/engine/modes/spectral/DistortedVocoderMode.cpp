/*
 * Runs a filter-bank vocoder per channel. The input feeds 2^level band-pass sections, and each
 * band's output is weighted by an envelope of its own magnitude and by an emphasis ramp. The
 * weighted bands are summed and driven through tanh. prepare allocates every buffer at its largest
 * size and builds the table, so setUp and configure, called again each block through setupBlock,
 * can change level, channel count or rate without allocating. processChannel builds the shared
 * excitation, passes it with the channel's states to runBandBank, then scales the sums.
 */
#include "engine/modes/spectral/DistortedVocoderMode.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tinplate
{

namespace
{
// Band 64 of level 7, the middle band of the 128-band level, is the gain reference; at level 7,
// normalisation reduces to sqrt(128), about 11.3.
constexpr int referenceLevel = 7, referenceBand = 64;

// Rounds a band count up to a multiple of the kernel padding: 1 becomes 16, 17 becomes 32, and
// 1024 stays 1024.
int paddedCount (int count) noexcept
{
    constexpr int p = BandBankRun::padding;
    return std::max (p, (count + p - 1) / p * p);
}
} // namespace

void DistortedVocoderMode::AlignedFloats::allocate (int size)
{
    // Eight spare floats cover the largest shift needed to reach a 32-byte boundary, which is
    // seven floats.
    storage.assign ((size_t) size + 8, 0.0f);
    const auto address = reinterpret_cast<std::uintptr_t> (storage.data());
    // For example, an address 8 bytes past a boundary moves on by 24 bytes, or six floats.
    start = storage.data() + ((32 - address % 32) % 32) / sizeof (float);
    length = size;
}

void DistortedVocoderMode::AlignedFloats::clear() noexcept
{
    // Only the aligned span is zeroed.
    std::fill (start, start + length, 0.0f);
}

void DistortedVocoderMode::prepare (const FamilyPrepare& spec, const EngineSettings& settings)
{
    preparedChannels = std::max (0, spec.numChannels);
    maxBlock = std::max (1, spec.maxBlockSize);
    wideKernel = bandBankWideKernelAvailable();

    channels.resize ((size_t) preparedChannels);
    for (auto& ch : channels)
    {
        // Sized for maxBands so that a later level change reuses this memory.
        ch.y1.allocate (maxBands);
        ch.y2.allocate (maxBands);
        ch.envelope.allocate (maxBands);
    }
    for (auto* a : { &b0, &a1, &a2, &emphasisGain })
        a->allocate (maxBands);
    excitation.allocate (maxBlock);
    sums.allocate (maxBlock);
    lanes.allocate (maxBlock * BandBankRun::maxLanes);
    // Holds one channel's old envelopes while configure maps them onto the new bands.
    previousEnvelope.assign (maxBands, 0.0f);

    table.build (spec.sampleRate);
    configured = false;
    emphasisDb = std::numeric_limits<float>::quiet_NaN(); // forces the first emphasis computation
    // configured is false at this point, so this always runs a full configure.
    setUp (requestedResolution (settings), preparedChannels, spec.sampleRate, settings);
}

void DistortedVocoderMode::clearHistories() noexcept
{
    for (auto& ch : channels)
    {
        ch.y1.clear();
        ch.y2.clear();
        ch.x1 = ch.x2 = 0.0f;
    }
}

void DistortedVocoderMode::configure (int newLevel, int numChannels, double sampleRate) noexcept
{
    // Out-of-range levels are clamped to 0..10.
    newLevel = juce::jlimit (minResolution, maxResolution, newLevel);
    const int newBands = 1 << newLevel;
    if (sampleRate != table.builtFor())
        table.build (sampleRate);

    // Nothing changed, so the running filters and envelopes carry on.
    if (configured && newBands == bands && numChannels == activeChannels && sampleRate == rate)
        return;

    const bool bandsOnly = configured && numChannels == activeChannels && sampleRate == rate;
    const int oldLevel = level, oldBands = bands;

    level = newLevel;
    bands = newBands;
    paddedBands = paddedCount (bands);
    resolutionNow = level;
    activeChannels = numChannels;
    rate = sampleRate;
    configured = true;

    // The coefficients may change here, so the old filter states and input history are dropped on
    // both paths.
    clearHistories();
    if (bandsOnly)
    {
        // Each new band carries on the envelope of the old band over its frequency, rescaled for the
        // change of bandwidth and centre.
        for (auto& ch : channels)
        {
            float* env = ch.envelope.data();
            std::copy (env, env + oldBands, previousEnvelope.begin());
            std::fill (env, env + maxBands, 0.0f);
            for (int i = 0; i < bands; ++i)
            {
                // Maps new band i to the old band at the same relative position: with 4 old and 8
                // new bands, i = 5 gives m = 2; with 8 old and 2 new, i = 1 gives m = 4.
                const int m = (int) ((int64_t) oldBands * i / bands);
                const auto& o = table.get (oldLevel, m);
                const auto& nw = table.get (level, i);
                const double ratio = ((double) o.gain * nw.centre) / std::max ((double) o.centre * nw.gain, 1.0e-9);
                env[i] = (float) (previousEnvelope[(size_t) m] * std::sqrt (ratio));
            }
        }
    }
    else
    {
        // Channel count or rate changed, or this is the first configure, so envelopes start from
        // zero.
        for (auto& ch : channels)
            ch.envelope.clear();
    }

    loadLevel();
    // The band count may have changed, so setUp must rebuild the emphasis ramp.
    emphasisDb = std::numeric_limits<float>::quiet_NaN();
}

void DistortedVocoderMode::loadLevel() noexcept
{
    // Cleared first so that padded bands beyond bands stay all zero and add nothing to the sums.
    for (auto* a : { &b0, &a1, &a2 })
        a->clear();
    for (int i = 0; i < bands; ++i)
    {
        const auto& s = table.get (level, i);
        b0.data()[i] = s.b0;
        a1.data()[i] = s.a1;
        a2.data()[i] = s.a2;
    }

    const float middle = table.get (level, bands / 2).gain;
    const float reference = std::max (table.get (referenceLevel, referenceBand).gain, 1.0e-9f);
    // The squared gain ratio of this level's middle band to the reference band, times sqrt(bands).
    normalisation = (middle / reference) * (middle / reference) * std::sqrt ((float) bands);
}

void DistortedVocoderMode::setupBlock (int resolution, const FamilyCall& call, const EngineSettings& settings)
{
    setUp (resolution, juce::jlimit (0, preparedChannels, call.output.getNumChannels()), call.sampleRate, settings);
}

void DistortedVocoderMode::setUp (int resolution, int numChannels, double sampleRate,
                                  const EngineSettings& settings) noexcept
{
    configure (resolution, numChannels, sampleRate);

    const auto& s = settings.vocoder;
    // One-pole coefficients from times in ms: 10 ms at 48 kHz gives 1 - exp(-1/480), about 0.0021.
    attack = (float) (1.0 - std::exp (-1.0 / (sampleRate * s.vocAttack * 0.001)));
    release = (float) (1.0 - std::exp (-1.0 / (sampleRate * s.vocRelease * 0.001)));

    // Written as ! (==) so that a NaN emphasisDb always triggers a rebuild.
    if (! (s.hfEmphasis == emphasisDb))
    {
        emphasisDb = s.hfEmphasis;
        const float e = std::pow (10.0f, emphasisDb / 20.0f);
        emphasisGain.clear();
        for (int i = 0; i < bands; ++i)
            emphasisGain.data()[i] = bands > 1 ? 1.0f + (e - 1.0f) * (float) i / (float) (bands - 1) : 1.0f;
    }

    // Drive 0.5 gives 1, drive 1 gives 10 (+20 dB), and drive 0 gives 0.1.
    driveGain = std::pow (10.0f, 2.0f * (s.vocDrive - 0.5f));
}

void DistortedVocoderMode::processChannel (int channel, const float* input, float* output, int numSamples,
                                           const EngineSettings&)
{
    if (numSamples <= 0)
        return;
    // Channels outside the configured set output silence.
    if (channel < 0 || channel >= std::min (activeChannels, (int) channels.size()))
    {
        std::fill (output, output + numSamples, 0.0f);
        return;
    }

    // Decaying band states would otherwise sink into denormals.
    juce::ScopedNoDenormals noDenormals;
    auto& ch = channels[(size_t) channel];
    const float outputGain = normalisation * driveGain;

    // Processed in chunks of maxBlock, the size of the excitation, sums and lanes scratch buffers.
    for (int start = 0; start < numSamples; start += maxBlock)
    {
        const int n = std::min (maxBlock, numSamples - start);
        const float* x = input + start;

        // Every band shares the input, so its feed-forward part is b0 (x[t] - x[t-2]).
        float* e = excitation.data();
        for (int t = 0; t < n; ++t)
        {
            // x1 and x2 persist across chunks and blocks, so the two-sample difference stays
            // continuous.
            e[t] = x[t] - ch.x2;
            ch.x2 = ch.x1;
            ch.x1 = x[t];
        }

        BandBankRun run;
        run.b0 = b0.data();
        run.a1 = a1.data();
        run.a2 = a2.data();
        run.emphasis = emphasisGain.data();
        run.y1 = ch.y1.data();
        run.y2 = ch.y2.data();
        run.envelope = ch.envelope.data();
        // The padded count lets the kernel run whole vectors; the padded bands are all zero.
        run.numBands = paddedBands;
        run.attack = attack;
        run.release = release;
        run.excitation = e;
        run.sums = sums.data();
        run.lanes = lanes.data();
        run.numSamples = n;
        runBandBank (run, wideKernel);

        const float* s = sums.data();
        for (int t = 0; t < n; ++t)
            output[start + t] = std::tanh (outputGain * s[t]);
    }
}

} // namespace tinplate
