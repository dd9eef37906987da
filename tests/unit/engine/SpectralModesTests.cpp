/*
 * Tests the Vocoder, Spectral Gate, Phase Swap and Distorted Vocoder families, plus BlendEngine
 * latency and the cross-fade on resolution changes. SpectralRig drives a family directly: one
 * prepare against a shared FftBank, then for each block setupBlock followed by processChannel on
 * every channel, with channel 0 collected as output. Expected values come from double-precision
 * models with plain DFTs (vocoderModel, phaseSwapModel) or biquad formulas (BankModel). The models
 * use the same frame layout: frames every N/4 samples, a scaled raised-cosine window applied at
 * analysis and again at synthesis, and overlap-add that delays the input by N. overlapGain and
 * expectResynthesis cover the case where the spectrum passes through unchanged.
 */
#include <gtest/gtest.h>

#include "engine/BlendEngine.h"
#include "engine/FftBank.h"
#include "engine/modes/spectral/DistortedVocoderMode.h"
#include "engine/modes/spectral/PhaseSwapMode.h"
#include "engine/modes/spectral/SpectralGateMode.h"
#include "engine/modes/spectral/VocoderMode.h"

#include <cmath>
#include <complex>
#include <tuple>
#include <vector>

using namespace tinplate;

namespace
{
constexpr double kRate = 48000.0;

/** Drives one spectral family directly: prepare, then per block the block set-up and the channel routine. */
struct SpectralRig
{
    FftBank bank;
    EngineSettings settings;
    int channels = 1;
    int maxBlock = 512;

    // Filled once at construction, since every prepare passes this bank's address to the family.
    SpectralRig() { bank.createMissing(); }

    // The braced spec is channel count, maximum block size, sample rate and bank, in that order.
    void prepare (SpectralFamily& mode) { mode.prepare ({ channels, maxBlock, kRate, &bank }, settings); }

    /** Mono input through channel 0 in blocks, at the given resolution; returns the routine's output. */
    std::vector<float> run (SpectralFamily& mode, int resolution, const std::vector<float>& input, int block = 64)
    {
        std::vector<float> result (input.size());
        juce::AudioBuffer<float> in (channels, block), out (channels, block);
        for (size_t start = 0; start < input.size(); start += (size_t) block)
        {
            const int n = (int) std::min ((size_t) block, input.size() - start);
            // These views wrap the preallocated buffers' channel pointers with the current block
            // length n, so the shorter last block needs no new buffers.
            juce::AudioBuffer<float> inView (in.getArrayOfWritePointers(), channels, n);
            juce::AudioBuffer<float> outView (out.getArrayOfWritePointers(), channels, n);
            for (int ch = 0; ch < channels; ++ch)
                inView.copyFrom (ch, 0, input.data() + start, n);
            const FamilyCall call { 0, inView, outView, n, kRate };
            // setupBlock runs once per block, before any channel is processed, so a resolution or
            // channel-count change takes effect before the samples of that block.
            mode.setupBlock (resolution, call, settings);
            for (int ch = 0; ch < channels; ++ch)
                mode.processChannel (ch, inView.getReadPointer (ch), outView.getWritePointer (ch), n, settings);
            std::copy (outView.getReadPointer (0), outView.getReadPointer (0) + n, result.data() + start);
        }
        return result;
    }
};

// 440 Hz at 0.4 and 3150 Hz at 0.2 plus seeded noise of up to 0.1, so peaks stay below 0.7.
std::vector<float> testSignal (int length, unsigned seed = 7)
{
    juce::Random random ((juce::int64) seed);
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) (0.4 * std::sin (2.0 * M_PI * 440.0 * i / kRate)
                                 + 0.2 * std::sin (2.0 * M_PI * 3150.0 * i / kRate)
                                 + 0.1 * (random.nextDouble() * 2.0 - 1.0));
    return x;
}

/** Sum of analysis times synthesis window over the frames that hold input sample s, with frames every N/4
    samples ending after samples H - 1, 2H - 1, ... */
double overlapGain (int size, long s)
{
    // Frame ends are multiples of the hop; sample s lies in the frames whose end satisfies s < end
    // <= s + size, and k is its position inside each one. For size 32 and s = 10: ends 16, 24, 32
    // and 40, so k is 26, 18, 10 and 2.
    const long hop = size / 4;
    double sum = 0.0;
    for (long end = (s / hop + 1) * hop; end <= s + size; end += hop)
    {
        const long k = s - (end - size);
        const double w = 0.4082483 * (1.0 - std::cos (2.0 * M_PI * (double) k / (size - 1)));
        // The window is applied at analysis and again at synthesis, so each frame contributes its
        // square.
        sum += w * w;
    }
    return sum;
}

/** The plain overlap-add resynthesis: the input delayed by N, scaled by the window overlap. */
void expectResynthesis (const std::vector<float>& input, const std::vector<float>& output, int size, double scale = 1.0,
                        double tolerance = 2.0e-5)
{
    // Before the latency has passed only transform round-off comes out.
    for (int t = 0; t < size && t < (int) output.size(); ++t)
        ASSERT_NEAR (output[(size_t) t], 0.0f, 1.0e-6) << "t " << t;
    for (int t = size; t < (int) output.size(); ++t)
    {
        // Unchanged bins give back the input delayed by N, weighted by the window overlap at that
        // sample.
        const double expected = scale * input[(size_t) (t - size)] * overlapGain (size, t - size);
        ASSERT_NEAR (output[(size_t) t], expected, tolerance) << "t " << t;
    }
}
} // namespace

//==============================================================================
TEST (SpectralVocoder, LatencyFollowsTheFrameSize)
{
    BlendEngine engine;
    // For modes 1, 10 and 11 the latency is 2^resolution, and resolutions below 3 report 8.
    for (auto [resolution, latency] : { std::pair { 3, 8 }, { 12, 4096 }, { 0, 8 }, { 2, 8 }, { 7, 128 } })
    {
        EXPECT_EQ (engine.latencySamples (1, resolution), latency) << resolution;
        EXPECT_EQ (engine.latencySamples (10, resolution), latency) << resolution;
        EXPECT_EQ (engine.latencySamples (11, resolution), latency) << resolution;
    }
    // Mode 2 reports no latency at resolution 7.
    EXPECT_EQ (engine.latencySamples (2, 7), 0);
}

// Resolutions 0 to 2 must report 3 and produce output identical, sample for sample, to a run at 3.
TEST (SpectralVocoder, ResolutionsBelowThreeRunAsThree)
{
    SpectralRig rig;
    rig.settings.vocoder.resolution = 3;
    VocoderMode reference;
    rig.prepare (reference);
    const auto input = testSignal (1000);
    const auto expected = rig.run (reference, 3, input);

    for (int resolution : { 0, 1, 2 })
    {
        rig.settings.vocoder.resolution = resolution;
        VocoderMode mode;
        rig.prepare (mode);
        EXPECT_EQ (mode.currentResolution(), 3);
        EXPECT_EQ (rig.run (mode, resolution, input), expected) << resolution;
    }
}

TEST (SpectralVocoder, InstantEnvelopesResynthesiseTheInputDelayedByN)
{
    for (int resolution : { 3, 7, 10, 12 })
    {
        SpectralRig rig;
        rig.settings.vocoder.resolution = resolution;
        // Near-zero attack and release make each envelope equal the current bin magnitude, so the
        // spectrum passes through unchanged.
        rig.settings.vocoder.vocAttack = 1.0e-6f;
        rig.settings.vocoder.vocRelease = 1.0e-6f;
        VocoderMode mode;
        rig.prepare (mode);
        // At least 3N samples, so even N = 4096 leaves full frames after the latency.
        const auto input = testSignal (std::max (3000, 3 << resolution));
        expectResynthesis (input, rig.run (mode, resolution, input), 1 << resolution);
    }
}

TEST (SpectralVocoder, EmphasisTiltsTheTopBinUpByItsGain)
{
    // A constant input lives in bin 0 and a Nyquist-rate alternation in bin N/2: emphasis leaves the first
    // alone and scales the second by 10^(dB/20).
    SpectralRig rig;
    rig.settings.vocoder.resolution = 6;
    rig.settings.vocoder.vocAttack = 1.0e-6f;
    rig.settings.vocoder.vocRelease = 1.0e-6f;
    rig.settings.vocoder.hfEmphasis = 6.0f;
    std::vector<float> dc (2000, 0.5f), nyquist (2000);
    for (size_t i = 0; i < nyquist.size(); ++i)
        nyquist[i] = (i % 2 == 0) ? 0.5f : -0.5f;

    // One mode per signal, so no envelope or ring state passes from one run to the other.
    VocoderMode low, high;
    rig.prepare (low);
    rig.prepare (high);
    const auto dcOut = rig.run (low, 6, dc);
    const auto nyquistOut = rig.run (high, 6, nyquist);
    // Samples far past the start, where full overlap holds; the Nyquist input is compared with its
    // value N = 64 samples earlier.
    for (int t = 1500; t < 1600; ++t)
    {
        // Windowed constants leak into bin 1 as well, so the constant gains a little from the tilt.
        EXPECT_NEAR (dcOut[(size_t) t] / (dc[0] * overlapGain (64, t - 64)), 1.0, 0.02);
        EXPECT_NEAR (nyquistOut[(size_t) t] / (nyquist[(size_t) t - 64] * overlapGain (64, t - 64)),
                     std::pow (10.0, 6.0 / 20.0), 0.02);
    }
}

TEST (SpectralVocoder, SilenceStaysExactlyZero)
{
    SpectralRig rig;
    VocoderMode mode;
    rig.prepare (mode);
    auto input = testSignal (2048);
    input.resize (6000, 0.0f);
    const auto output = rig.run (mode, 7, input);

    // Once the rings hold only silence every bin is dropped, although the envelopes are still releasing.
    for (size_t t = 2048 + 2 * 128; t < output.size(); ++t)
        ASSERT_EQ (output[t], 0.0f) << t;

    VocoderMode quiet;
    rig.prepare (quiet);
    for (float y : rig.run (quiet, 7, std::vector<float> (3000, 0.0f)))
        ASSERT_EQ (y, 0.0f);
}

// Changing only the order keeps the rings; a block with a different channel count clears them. The
// resolution passed to run differs from settings.vocoder.resolution here, and the mode follows the
// passed value.
TEST (SpectralVocoder, OrderOnlyChangeKeepsTheRingsAndAChannelChangeClearsThem)
{
    SpectralRig rig;
    rig.channels = 2;
    rig.settings.vocoder.vocAttack = 1.0e-6f;
    rig.settings.vocoder.vocRelease = 1.0e-6f;
    VocoderMode mode;
    rig.prepare (mode);
    const auto input = testSignal (4000);
    rig.run (mode, 7, input);

    // Straight after the switch to N = 256 the kept accumulator still holds the old frames' output.
    const auto after = rig.run (mode, 8, std::vector<float> (input.begin(), input.begin() + 128));
    EXPECT_EQ (mode.currentResolution(), 8);
    double energy = 0.0;
    for (float y : after)
        energy += (double) y * y;
    // The output of the frames at N = 128 is still in the accumulator, so the first 128 samples at
    // N = 256 carry energy.
    EXPECT_GT (energy, 1.0);

    // One channel instead of two: everything starts from zero.
    rig.channels = 1;
    const auto cleared = rig.run (mode, 8, std::vector<float> (input.begin(), input.begin() + 256));
    for (float y : cleared)
        ASSERT_NEAR (y, 0.0f, 1.0e-6);
}

namespace
{
/** The Vocoder from its formulas in double precision with plain DFTs, switching orders at the given samples
    the way an order-only change does: input history, overlap-add buffer and hop counter carry on, and each new
    bin j takes the envelope of old bin floor (j oldN/2 / newN/2). */
std::vector<double> vocoderModel (const std::vector<float>& x, const std::vector<std::pair<size_t, int>>& orders,
                                  const EngineSettings::Vocoder& s)
{
    // The accumulator has headroom past the input, since a frame ending at t writes up to t + N,
    // and N can reach 4096.
    std::vector<double> acc (x.size() + 8192, 0.0), out (x.size()), env (1, 0.0);
    // size stays 0 until the first order switch, so orders needs an entry at sample 0.
    int size = 0, counter = 0;
    const auto setOrder = [&] (int order) {
        const int newSize = 1 << order;
        std::vector<double> carried ((size_t) newSize / 2 + 1, 0.0);
        if (size > 0)
            for (int j = 0; j <= newSize / 2; ++j)
                carried[(size_t) j] = env[(size_t) ((long) j * (size / 2) / (newSize / 2))];
        env = carried;
        size = newSize;
    };
    for (size_t t = 0; t < x.size(); ++t)
    {
        for (const auto& [at, order] : orders)
            if (t == at)
                setOrder (order);
        // The output is read before this sample's frame is added, and the frame writes from t + 1
        // onward, so input sample i comes out at i + N.
        out[t] = acc[t];
        // The counter is never reset on an order change; a count already at or past the new hop
        // fires a frame on the next sample.
        if (++counter < size / 4)
            continue;
        counter = 0;

        const int half = size / 2;
        const double frameRate = kRate / (size / 4);
        // Per-frame smoothing from times in milliseconds: at N = 32 there are 6000 frames per
        // second.
        const double a = 1.0 - std::exp (-1.0 / (frameRate * s.vocAttack * 0.001));
        const double r = 1.0 - std::exp (-1.0 / (frameRate * s.vocRelease * 0.001));
        const double e = std::pow (10.0, s.hfEmphasis / 20.0);
        std::vector<double> w ((size_t) size);
        for (int k = 0; k < size; ++k)
            w[(size_t) k] = 0.4082483 * (1.0 - std::cos (2.0 * M_PI * k / (size - 1)));

        std::vector<std::complex<double>> bins ((size_t) half + 1);
        for (int l = 0; l <= half; ++l)
        {
            std::complex<double> X;
            for (int k = 0; k < size; ++k)
            {
                const long i = (long) t + 1 - size + k;
                X += w[(size_t) k] * (i >= 0 ? (double) x[(size_t) i] : 0.0)
                     * std::polar (1.0, -2.0 * M_PI * l * k / size);
            }
            const double m = std::abs (X);
            // The attack coefficient applies while the magnitude rises above the envelope, the
            // release coefficient otherwise.
            env[(size_t) l] += (m - env[(size_t) l]) * (m > env[(size_t) l] ? a : r);
            // Bins of magnitude 1e-10 or less are dropped; the rest keep their phase, take the
            // envelope as magnitude and are scaled linearly from 1 at bin 0 to e at bin N/2.
            bins[(size_t) l] = m > 1.0e-10 ? X / m * env[(size_t) l] * (1.0 + ((double) l / half) * (e - 1.0)) : 0.0;
        }
        for (int k = 0; k < size; ++k)
        {
            // Real inverse DFT: bins 0 and N/2 are counted once, and every bin in between twice
            // for its conjugate.
            double y = bins[0].real() + bins[(size_t) half].real() * ((k % 2) ? -1.0 : 1.0);
            for (int l = 1; l < half; ++l)
                y += 2.0 * (bins[(size_t) l] * std::polar (1.0, 2.0 * M_PI * l * k / size)).real();
            acc[t + 1 + (size_t) k] += w[(size_t) k] * y / size;
        }
    }
    return out;
}
} // namespace

TEST (SpectralVocoder, OrderChangeCarriesRingsEnvelopesAndHopCounter)
{
    // N 32 -> 64 -> 16; at the second switch the counter (8) is already past the new hop (4).
    SpectralRig rig;
    rig.settings.vocoder.resolution = 5;
    rig.settings.vocoder.vocAttack = 15.0f;
    rig.settings.vocoder.vocRelease = 40.0f;
    rig.settings.vocoder.hfEmphasis = 3.0f;
    VocoderMode mode;
    rig.prepare (mode);
    const auto input = testSignal (1500);

    std::vector<float> output;
    for (auto [start, order] : { std::pair { 0, 5 }, { 500, 6 }, { 1000, 4 } })
    {
        const std::vector<float> part (input.begin() + start, input.begin() + start + 500);
        // The mode object and its state persist across the three parts, with 50-sample blocks, so
        // the order switches fall at block boundaries.
        const auto y = rig.run (mode, order, part, 50);
        output.insert (output.end(), y.begin(), y.end());
        EXPECT_EQ (mode.currentResolution(), order);
    }
    const auto expected = vocoderModel (input, { { 0, 5 }, { 500, 6 }, { 1000, 4 } }, rig.settings.vocoder);
    for (size_t t = 0; t < input.size(); ++t)
        ASSERT_NEAR (output[t], expected[t], 1.0e-4) << t;
}

//==============================================================================
TEST (SpectralGate, ThresholdZeroPassesEveryBin)
{
    for (int resolution : { 4, 9 })
    {
        SpectralRig rig;
        // With threshold 0 no bin is gated, so the tilt has no effect and the input resynthesises
        // unchanged.
        rig.settings.spectralGate.sgThreshold = 0.0f;
        rig.settings.spectralGate.sgTilt = 60.0f;
        SpectralGateMode mode;
        rig.prepare (mode);
        const auto input = testSignal (3000);
        expectResynthesis (input, rig.run (mode, resolution, input), 1 << resolution);
    }
}

TEST (SpectralGate, FullThresholdKeepsOnlyThePeakBin)
{
    // A windowed constant peaks in bin 0; only that bin survives, so every frame resynthesises as
    // (sum of w) / N times the window.
    constexpr int size = 32;
    SpectralRig rig;
    rig.settings.spectralGate.sgThreshold = 100.0f;
    SpectralGateMode mode;
    rig.prepare (mode);
    const auto output = rig.run (mode, 5, std::vector<float> (600, 1.0f));

    double windowSum = 0.0;
    for (int k = 0; k < size; ++k)
        windowSum += 0.4082483 * (1.0 - std::cos (2.0 * M_PI * k / (size - 1)));
    // From 2N onward every frame covering the sample lies wholly inside the constant input, so
    // each contributes the same bin-0 value times its synthesis window.
    for (int t = 2 * size; t < 600; ++t)
    {
        const long s = t - size;
        double expected = 0.0;
        // The hop here is 32 / 4 = 8; ends run over the frames that contain sample s.
        for (long end = (s / 8 + 1) * 8; end <= s + size; end += 8)
        {
            const long k = s - (end - size);
            expected += 0.4082483 * (1.0 - std::cos (2.0 * M_PI * k / (size - 1))) * windowSum / size;
        }
        ASSERT_NEAR (output[(size_t) t], expected, 1.0e-5) << t;
    }
}

TEST (SpectralGate, DriveSaturatesTheResynthesis)
{
    SpectralRig rig;
    // Separate modes for the clean and the driven run, so neither inherits the other's rings.
    SpectralGateMode plain, driven;
    rig.prepare (plain);
    rig.prepare (driven);
    const auto input = testSignal (2000);
    const auto clean = rig.run (plain, 7, input);
    rig.settings.spectralGate.sgDistortion = 50.0f;
    const auto hot = rig.run (driven, 7, input);
    for (size_t t = 0; t < clean.size(); ++t)
        ASSERT_NEAR (hot[t], std::tanh (clean[t] * (31.0 * 0.25 + 1.0)), 1.0e-6) << t;
}

//==============================================================================
TEST (SpectralPhaseSwap, AmountZeroResynthesisesTheLiveSignal)
{
    SpectralRig rig;
    rig.settings.phaseSwap.psAmount = 0.0f;
    PhaseSwapMode mode;
    rig.prepare (mode);
    const auto input = testSignal (3000);
    // With amount 0 every phase stays live, so the result is plain resynthesis at N = 128.
    expectResynthesis (input, rig.run (mode, 7, input), 128);
}

TEST (SpectralPhaseSwap, FullAmountTakesThePhasesOfTheDelayedFrame)
{
    // Delay 0 makes the delayed frame the live one; 1.5 periods of a 1 kHz sine flips every phase.
    const auto sine = [] {
        std::vector<float> x (4000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (0.5 * std::sin (2.0 * M_PI * (double) i / 48.0));
        return x;
    }();

    // 1.5 ms is 72 samples, one and a half periods of the 48-sample sine, so the delayed phases
    // are opposite and the output is inverted.
    for (auto [delayMs, scale] : { std::pair { 0.0f, 1.0 }, { 1.5f, -1.0 } })
    {
        SpectralRig rig;
        rig.settings.phaseSwap.psAmount = 100.0f;
        rig.settings.phaseSwap.psDelay = delayMs;
        PhaseSwapMode mode;
        rig.prepare (mode);
        const auto output = rig.run (mode, 8, sine);
        // The delayed frame reaches back before the start for the first frames; compare after that.
        const std::vector<float> tail (output.begin() + 1024, output.end());
        for (size_t t = 0; t < tail.size(); ++t)
            ASSERT_NEAR (tail[t], scale * sine[t + 1024 - 256] * overlapGain (256, (long) (t + 1024 - 256)), 2.0e-4)
                << delayMs << " ms, t " << t;
    }
}

namespace
{
/** Phase Swap straight from its formulas in double precision, with plain DFTs: frames every N/4 samples,
    the delayed frame ending d samples before the newest, phases wrapped to [-pi, pi). */
std::vector<double> phaseSwapModel (const std::vector<float>& x, int size, int d, double amount, double tilt)
{
    // Frames end at hop, 2 hop and so on, and input before 0 reads as 0, so the first frames are
    // mostly zero padding; frame end + k writes to out[end + k], the same delay of N as the tested
    // mode.
    const int hop = size / 4, half = size / 2;
    std::vector<double> window ((size_t) size), out (x.size() + (size_t) size, 0.0);
    for (int k = 0; k < size; ++k)
        window[(size_t) k] = 0.4082483 * (1.0 - std::cos (2.0 * M_PI * k / (size - 1)));
    const auto sample = [&] (long i) { return i >= 0 && i < (long) x.size() ? (double) x[(size_t) i] : 0.0; };
    const auto dft = [&] (long first, int bin) {
        std::complex<double> sum;
        for (int k = 0; k < size; ++k)
            sum += window[(size_t) k] * sample (first + k) * std::polar (1.0, -2.0 * M_PI * bin * k / size);
        return sum;
    };
    const auto phase = [] (std::complex<double> c) { return c == 0.0 ? 0.0 : std::arg (c); };

    for (long end = hop; end <= (long) x.size(); end += hop)
    {
        std::vector<std::complex<double>> bins ((size_t) half + 1);
        for (int l = 0; l <= half; ++l)
        {
            const auto a = dft (end - size, l), b = dft (end - d - size, l);
            const double diff = phase (b) - phase (a);
            // Wraps into [-pi, pi): a difference of 4 gives floor((4 + pi) / 2pi) = 1 and becomes
            // 4 - 2pi, about -2.28.
            const double delta = diff - 2.0 * M_PI * std::floor ((diff + M_PI) / (2.0 * M_PI));
            // Per-bin fraction: (1 - tilt) at bin 0 rising to (1 + tilt) at bin N/2, times amount
            // and clamped to [0, 1]. With tilt 0.4 and amount 0.5 it runs from 0.3 to 0.7.
            const double g = juce::jlimit (0.0, 1.0, ((2.0 * l / half - 1.0) * tilt + 1.0) * amount);
            // Magnitude from the live frame; the phase moves a fraction g of the wrapped way
            // toward the delayed frame's phase.
            bins[(size_t) l] = std::polar (std::abs (a), phase (a) + g * delta);
        }
        for (int k = 0; k < size; ++k)
        {
            double y = bins[0].real() + bins[(size_t) half].real() * ((k % 2) ? -1.0 : 1.0);
            for (int l = 1; l < half; ++l)
                y += 2.0 * (bins[(size_t) l] * std::polar (1.0, 2.0 * M_PI * l * k / size)).real();
            out[(size_t) (end + k)] += window[(size_t) k] * y / size;
        }
    }
    out.resize (x.size());
    return out;
}
} // namespace

TEST (SpectralPhaseSwap, PartialTiltedAmountMatchesTheFormulas)
{
    SpectralRig rig;
    rig.settings.phaseSwap.psAmount = 50.0f;
    rig.settings.phaseSwap.psTilt = 40.0f;
    // 1 ms at 48 kHz matches the d of 48 passed to the model.
    rig.settings.phaseSwap.psDelay = 1.0f; // 48 samples
    PhaseSwapMode mode;
    rig.prepare (mode);
    const auto input = testSignal (800);
    const auto output = rig.run (mode, 5, input);
    const auto expected = phaseSwapModel (input, 32, 48, 0.5, 0.4);
    for (size_t t = 0; t < input.size(); ++t)
        ASSERT_NEAR (output[t], expected[t], 1.0e-4) << t;
}

//==============================================================================
namespace
{
/** The filter-bank vocoder computed in double precision straight from its formulas. */
struct BankModel
{
    double fs = kRate;
    int level = 0;
    std::vector<double> b0, a1, a2, centre, gain, x1, x2, y1, y2, env;

    static void section (double fs, int level, int i, double& b0, double& a1, double& a2, double& f, double& g)
    {
        // Band edges are log-spaced from 20 Hz to Nyquist: at level 0 the single band spans 20 Hz
        // to 24 kHz, with centre sqrt(20 * 24000), about 693 Hz.
        const double n = std::pow (2.0, level), nyq = fs / 2.0;
        const double lo = 20.0 * std::pow (nyq / 20.0, i / n), hi = 20.0 * std::pow (nyq / 20.0, (i + 1) / n);
        f = std::sqrt (lo * hi);
        // q is the centre over the bandwidth, with the bandwidth held at 1 Hz or more, and g is 1
        // / q, which the envelope carry and normalisation use.
        const double q = f / std::max (1.0, hi - lo), w0 = 2.0 * M_PI * f / fs, alpha = std::sin (w0) / (2.0 * q);
        // The bank keeps its coefficients in single precision; so does the model.
        b0 = (float) ((std::sin (w0) / 2.0) / (1.0 + alpha));
        a1 = (float) (-2.0 * std::cos (w0) / (1.0 + alpha));
        a2 = (float) ((1.0 - alpha) / (1.0 + alpha));
        g = (float) (1.0 / std::max (q, 0.001));
    }

    // Filter states always restart from zero; only the envelopes can carry over.
    void setLevel (int newLevel, bool carry)
    {
        const int n = 1 << newLevel;
        std::vector<double> newEnv ((size_t) n, 0.0);
        std::vector<double> nb0 ((size_t) n), na1 ((size_t) n), na2 ((size_t) n), nf ((size_t) n), ng ((size_t) n);
        for (int i = 0; i < n; ++i)
            section (fs, newLevel, i, nb0[(size_t) i], na1[(size_t) i], na2[(size_t) i], nf[(size_t) i],
                     ng[(size_t) i]);
        if (carry)
            for (int i = 0; i < n; ++i)
            {
                // Each new band takes the envelope of old band floor(oldCount i / n); going from 8
                // to 32 bands, band 13 takes old band 3, rescaled by the ratio of gains and
                // centres.
                const size_t m = (size_t) ((long) env.size() * i / n);
                newEnv[(size_t) i] = env[m] * std::sqrt ((gain[m] * nf[(size_t) i]) / (centre[m] * ng[(size_t) i]));
            }
        level = newLevel;
        b0 = nb0, a1 = na1, a2 = na2, centre = nf, gain = ng, env = newEnv;
        x1.assign ((size_t) n, 0.0), x2 = x1, y1 = x1, y2 = x1;
    }

    std::vector<double> run (const std::vector<float>& input, const EngineSettings::Vocoder& s)
    {
        const int n = 1 << level;
        const double a = 1.0 - std::exp (-1.0 / (fs * s.vocAttack * 0.001));
        const double r = 1.0 - std::exp (-1.0 / (fs * s.vocRelease * 0.001));
        const double e = std::pow (10.0, s.hfEmphasis / 20.0);
        double gMid, gRef, unused;
        // Normalisation uses the gain of the middle band relative to band 64 of the 128-band
        // layout, squared and multiplied by the square root of the band count.
        section (fs, level, n / 2, unused, unused, unused, unused, gMid);
        section (fs, 7, 64, unused, unused, unused, unused, gRef);
        const double norm = (gMid / gRef) * (gMid / gRef) * std::sqrt ((double) n);
        // vocDrive 0.5 gives a gain of 1; 0.7 gives 10^0.4, about 2.51.
        const double drive = std::pow (10.0, 2.0 * (s.vocDrive - 0.5));

        std::vector<double> out;
        for (float x : input)
        {
            double sum = 0.0;
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                // Band-pass recursion whose numerator is b0 x - b0 x[n-2], with no x[n-1] term.
                const double o = b0[i] * x - b0[i] * x2[i] - a1[i] * y1[i] - a2[i] * y2[i];
                x2[i] = x1[i], x1[i] = x, y2[i] = y1[i], y1[i] = o;
                env[i] += (std::abs (o) - env[i]) * (std::abs (o) > env[i] ? a : r);
                // Emphasis rises linearly from 1 at band 0 to e at the top band; a single band
                // gets none.
                sum += o * env[i] * (n > 1 ? 1.0 + (e - 1.0) * (double) i / (n - 1) : 1.0);
            }
            out.push_back (std::tanh (norm * sum * drive));
        }
        return out;
    }
};

/** Single-precision recursion in narrow low bands drifts from the double model by up to about 1e-3 at 1024
    bands; structural faults (a wrong band, gain or carry-over) are far larger. */
void expectMatches (const std::vector<float>& actual, const std::vector<double>& expected, const char* what,
                    double tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t t = 0; t < actual.size(); ++t)
        ASSERT_NEAR (actual[t], expected[t], tolerance) << what << ", t " << t;
}
} // namespace

TEST (SpectralDistortedVocoder, MatchesTheBankFormulasFromOneBandTo1024)
{
    // Resolution 0 is one band over 20 Hz to Nyquist; 12 clamps to 10, 1024 bands.
    for (auto [resolution, level, tolerance] : { std::tuple { 0, 0, 1.0e-4 }, { 3, 3, 5.0e-4 }, { 12, 10, 5.0e-3 } })
    {
        SpectralRig rig;
        rig.settings.vocoder.resolution = resolution;
        rig.settings.vocoder.vocAttack = 2.0f;
        rig.settings.vocoder.vocRelease = 30.0f;
        rig.settings.vocoder.hfEmphasis = 4.5f;
        rig.settings.vocoder.vocDrive = 0.7f;
        DistortedVocoderMode mode;
        rig.prepare (mode);
        EXPECT_EQ (mode.currentResolution(), level);
        EXPECT_EQ (mode.bandCount(), 1 << level);

        const auto input = testSignal (1500);
        BankModel model;
        model.setLevel (level, false);
        expectMatches (rig.run (mode, juce::jlimit (0, 10, resolution), input, 100),
                       model.run (input, rig.settings.vocoder), "bands", tolerance);
    }
}

// A 200 ms release keeps the envelopes well above zero at the switch, so the carried, rescaled
// values set the start of the second half.
TEST (SpectralDistortedVocoder, BandChangeCarriesTheRescaledEnvelopes)
{
    SpectralRig rig;
    rig.settings.vocoder.resolution = 3;
    rig.settings.vocoder.vocRelease = 200.0f;
    DistortedVocoderMode mode;
    rig.prepare (mode);
    BankModel model;
    model.setLevel (3, false);

    const auto input = testSignal (2400);
    const std::vector<float> first (input.begin(), input.begin() + 1200), second (input.begin() + 1200, input.end());
    expectMatches (rig.run (mode, 3, first), model.run (first, rig.settings.vocoder), "before", 3.0e-3);

    // The model keeps its envelopes and restarts its filter states, mirroring a band change in the
    // mode.
    model.setLevel (5, true);
    expectMatches (rig.run (mode, 5, second), model.run (second, rig.settings.vocoder), "after", 3.0e-3);
    EXPECT_EQ (mode.bandCount(), 32);
}

TEST (SpectralDistortedVocoder, PortableAndWideKernelsAgree)
{
    if (! bandBankWideKernelAvailable())
        GTEST_SKIP() << "no AVX2 on this machine";

    // 48 bands of assorted resonators, 300 samples, both kernels from the same state.
    constexpr int bands = 48, samples = 300;
    alignas (32) float b0[bands], a1[bands], a2[bands], emphasis[bands];
    // Each kernel gets its own zeroed filter and envelope state, so both start from the same
    // point.
    alignas (32) float state[2][3][bands] = {};
    alignas (32) float lanes[2][samples * BandBankRun::maxLanes];
    float sums[2][samples], excitation[samples];
    for (int i = 0; i < bands; ++i)
    {
        const double w0 = 0.01 + 0.06 * i, alpha = std::sin (w0) / (2.0 * (1.0 + i % 7));
        b0[i] = (float) (std::sin (w0) / 2.0 / (1.0 + alpha));
        a1[i] = (float) (-2.0 * std::cos (w0) / (1.0 + alpha));
        a2[i] = (float) ((1.0 - alpha) / (1.0 + alpha));
        emphasis[i] = 1.0f + 0.05f * (float) i;
    }
    const auto input = testSignal (samples + 2);
    for (int t = 0; t < samples; ++t)
        excitation[t] = input[(size_t) t + 2] - input[(size_t) t];

    for (int k = 0; k < 2; ++k)
    {
        BandBankRun run;
        run.b0 = b0, run.a1 = a1, run.a2 = a2, run.emphasis = emphasis;
        run.y1 = state[k][0], run.y2 = state[k][1], run.envelope = state[k][2];
        run.numBands = bands, run.attack = 0.01f, run.release = 0.001f;
        run.excitation = excitation, run.sums = sums[k], run.lanes = lanes[k], run.numSamples = samples;
        runBandBank (run, k == 1);
    }
    for (int t = 0; t < samples; ++t)
        ASSERT_NEAR (sums[1][t], sums[0][t], 1.0e-4 * (1.0 + std::abs (sums[0][t]))) << t;
    for (int i = 0; i < bands; ++i)
        ASSERT_NEAR (state[1][2][i], state[0][2][i], 1.0e-4 * (1.0 + std::abs (state[0][2][i]))) << i;
    // A non-zero envelope shows the bank actually ran, so agreement is not just two sets of zeros.
    EXPECT_GT (std::abs (state[0][2][5]), 0.0f);
}

TEST (SpectralDistortedVocoder, SilenceGivesSilence)
{
    SpectralRig rig;
    DistortedVocoderMode mode;
    rig.prepare (mode);
    for (float y : rig.run (mode, 7, std::vector<float> (1000, 0.0f)))
        ASSERT_EQ (y, 0.0f);
}

//==============================================================================
TEST (SpectralEngine, ResolutionChangeFadesOutAndInOverFiveMillisecondsEach)
{
    constexpr int block = 64, fade = 240; // 5 ms at 48 kHz
    EngineSettings settings;
    settings.chain.fxHiCut = 20000.0f;
    BlendEngine engine;
    engine.prepare (2, block, kRate, settings);

    juce::AudioBuffer<float> in (2, block), out (2, block);
    long t = 0;
    const auto processBlock = [&] {
        for (int i = 0; i < block; ++i, ++t)
            for (int ch = 0; ch < 2; ++ch)
                in.setSample (ch, i, (float) (0.1 * std::sin (2.0 * M_PI * 1000.0 * (double) t / kRate)));
        engine.process (1, in, out, kRate, settings);
    };

    float steady = 0.0f;
    // 100 blocks settle the default resolution; the peak is taken over the last ten.
    for (int b = 0; b < 100; ++b)
    {
        processBlock();
        if (b >= 90)
            steady = std::max (steady, out.getMagnitude (0, 0, block));
    }
    ASSERT_GT (steady, 0.05f);
    EXPECT_FALSE (engine.resolutionChangePending (1, 7));

    settings.vocoder.resolution = 9;
    // The new resolution is pending from the moment the settings change, before any block is
    // processed.
    EXPECT_TRUE (engine.resolutionChangePending (1, 9));
    std::vector<float> trace;
    for (int b = 0; b < 40; ++b)
    {
        processBlock();
        trace.insert (trace.end(), out.getReadPointer (0), out.getReadPointer (0) + block);
        // Block b covers samples 64b to 64b + 63 after the change: the fade-out ends at 240, the
        // switch waits for the call at 256, and the fade-in ends at 496, in block 7.
        if (b == 6) // the fade-in ends inside the block that ends at sample 512
        {
            EXPECT_TRUE (engine.resolutionChangePending (1, 9));
        }
        else if (b == 7)
        {
            EXPECT_FALSE (engine.resolutionChangePending (1, 9));
        }
    }
    EXPECT_EQ (engine.latencySamples (1, 9), 512);

    // 3 % of the steady level allows for round-off and for the sine's own shape under the ramp
    // bound.
    const float slack = 0.03f * steady;
    for (int i = 0; i < fade; ++i)
        ASSERT_LE (std::abs (trace[(size_t) i]), (1.0f - (float) i / fade) * steady + slack) << i;
    for (int i = fade; i < 256; ++i)
        ASSERT_LE (std::abs (trace[(size_t) i]), slack) << i;
    // The fade-out starts from full level, so its first 60 samples still come near the steady
    // peak.
    EXPECT_GT (*std::max_element (trace.begin(), trace.begin() + 60), 0.5f * steady);

    // Silent until the switch at the call boundary, then ramped back up over the next 5 ms.
    float rising = 0.0f;
    for (int i = 256; i < 256 + fade; ++i)
    {
        // The bound rises linearly from the switch, with 20 % headroom for any overshoot of the
        // fresh frames.
        ASSERT_LE (std::abs (trace[(size_t) i]), ((float) (i - 255) / fade) * 1.2f * steady + slack) << i;
        rising = std::max (rising, std::abs (trace[(size_t) i]));
    }
    // The kept accumulator and the new frames only reach full overlap after N = 512 samples.
    EXPECT_GT (rising, 0.1f * steady);
    float settled = 0.0f;
    for (size_t i = 2000; i < trace.size(); ++i)
        settled = std::max (settled, std::abs (trace[i]));
    // Well after the switch, the output at N = 512 returns to within 10 % of the old steady level.
    EXPECT_NEAR (settled, steady, 0.1f * steady);
}
