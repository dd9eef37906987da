// Audio a host may hand over when something earlier in its chain breaks (NaN, infinities, absurd or
// subnormal values, a full-scale square, DC): every mode must stay finite and within the clip ceiling,
// and must sound as it would have once its own tail has passed.
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "engine/dsp/SignalGuard.h"
#include "engine/modes/ScrubMode.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

namespace
{
using namespace tinplate;

// A burst starts 0.5 s in and the window covers the last 0.5 s, from 4.0 s: a 16-sample burst
// leaves about 3.5 s of tail before it, a 0.5 s burst 3 s.
constexpr double kRate = 44100.0;
constexpr int kBurstStart = 22050;             // 0.5 s in
constexpr int kLength = 4 * 44100 + 22050;     // 4.5 s
constexpr int kWindow = 22050;                 // the last 0.5 s is compared
constexpr int kLongBurst = 22050;              // the square, DC and subnormal bursts last 0.5 s

enum class Burst { nan, positiveInfinity, negativeInfinity, huge, subnormal, square, dc };

// length counts burst samples; blockSize is used both for this case's render and for the clean
// reference it is compared with.
struct BurstCase
{
    Burst kind;
    const char* name;
    int length;
    int blockSize;
};

// Each kind at a block size of its own, so odd and long host blocks are both covered.
const BurstCase kBursts[] = {
    { Burst::nan, "NaN", 16, 17 },
    { Burst::nan, "NaN", 16, 1024 },
    { Burst::positiveInfinity, "+Inf", 16, 256 },
    { Burst::negativeInfinity, "-Inf", 16, 17 },
    { Burst::huge, "+/-1e30", 16, 1024 },
    { Burst::subnormal, "subnormal", kLongBurst, 256 },
    { Burst::square, "full-scale square", kLongBurst, 256 },
    { Burst::dc, "DC +1", kLongBurst, 1024 },
};

/** A pulsing two-partial tone, a little different per channel. */
float cleanSample (int i, int channel)
{
    // A 4 Hz envelope from 0 to 1 scales a 220 Hz tone plus a 661 Hz partial at 0.3, phase-shifted
    // by the channel number in radians; peaks stay below 0.4 × 1.3 = 0.52.
    const double t = i / kRate;
    const double pulse = 0.5 + 0.5 * std::sin (2.0 * M_PI * 4.0 * t);
    return (float) (0.4 * pulse * (std::sin (2.0 * M_PI * 220.0 * t) + 0.3 * std::sin (2.0 * M_PI * 661.0 * t + channel)));
}

float burstSample (Burst kind, int j)
{
    // Huge and subnormal bursts flip sign every sample rather than sitting at one polarity.
    const float sign = (j % 2) == 0 ? 1.0f : -1.0f;
    switch (kind)
    {
        case Burst::nan: return std::numeric_limits<float>::quiet_NaN();
        case Burst::positiveInfinity: return std::numeric_limits<float>::infinity();
        case Burst::negativeInfinity: return -std::numeric_limits<float>::infinity();
        case Burst::huge: return sign * 1.0e30f;
        // Multiples 1 to 1000 of denorm_min, cycling every 1000 samples; even the largest, about
        // 1.4e-42, is far below the smallest normal float.
        case Burst::subnormal: return sign * std::numeric_limits<float>::denorm_min() * (float) (1 + j % 1000);
        case Burst::square: return ((j / 100) % 2) == 0 ? 1.0f : -1.0f; // 220.5 Hz at 44.1 kHz
        case Burst::dc: return 1.0f;
    }
    return 0.0f;
}

struct Render
{
    std::vector<float> samples[2];
    float bound = 0.0f; // clip ceiling times output volume
};

// Takes the value in the parameter's own units, such as a registry index or resolution step, and
// converts it to 0..1 before setting it.
void setParameter (FerruleAudioProcessor& p, const char* paramId, float value)
{
    auto* param = p.getParameterState().getParameter (paramId);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Renders the signal through a fresh processor at its factory start settings, in the given mode. */
Render render (int modeIndex, int resolution, int blockSize, const BurstCase* burst)
{
    // A new processor per render, so one burst's aftermath cannot reach a reference or another
    // case.
    FerruleAudioProcessor processor;
    setParameter (processor, id::mode, (float) modeIndex);
    if (resolution >= 0)
        setParameter (processor, id::resolution, (float) resolution);
    processor.setRateAndBufferSizeDetails (kRate, blockSize);
    processor.prepareToPlay (kRate, blockSize);

    Render r;
    const float ceilingDb = processor.getParameterState().getRawParameterValue (id::clipCeilingDb)->load();
    const float volumeDb = processor.getParameterState().getRawParameterValue (id::outputVolDb)->load();
    // dB to linear gain: a 0 dB ceiling and +6 dB volume give 1 × 1.995 ≈ 2.0; a volume at or
    // below -60 dB counts as silence, so the bound is 0 and any non-zero output fails.
    r.bound = std::pow (10.0f, ceilingDb / 20.0f) * (volumeDb <= -60.0f ? 0.0f : std::pow (10.0f, volumeDb / 20.0f));

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (auto& s : r.samples)
        s.reserve ((size_t) kLength);
    // The final block is short when kLength is not a multiple: 198450 = 17 × 11673 + 9, so with
    // 17-sample blocks it holds 9 samples.
    for (int offset = 0; offset < kLength; offset += blockSize)
    {
        const int n = std::min (blockSize, kLength - offset);
        // A view over the first n samples of one preallocated buffer, so processBlock sees exactly
        // n samples with no allocation.
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const int at = offset + i;
                // burstSample gets the offset into the burst, so the square's edges and the
                // alternating sign start at the burst's first sample.
                const bool inBurst = burst != nullptr && at >= kBurstStart && at < kBurstStart + burst->length;
                view.setSample (ch, i, inBurst ? burstSample (burst->kind, at - kBurstStart) : cleanSample (at, ch));
            }
        processor.processBlock (view, midi);
        for (int ch = 0; ch < 2; ++ch)
            r.samples[ch].insert (r.samples[ch].end(), view.getReadPointer (ch), view.getReadPointer (ch) + n);
    }
    return r;
}

double windowRms (const Render& r)
{
    double sum = 0.0;
    for (const auto& s : r.samples)
        for (size_t i = s.size() - kWindow; i < s.size(); ++i)
            sum += (double) s[i] * s[i];
    return std::sqrt (sum / (2.0 * kWindow));
}

struct ModeCase
{
    const char* mode;
    int resolution; // -1: the factory setting
};

// Keeps only letters and digits: "Spectral Gate" at resolution 3 becomes SpectralGateResolution3.
std::string caseName (const ::testing::TestParamInfo<ModeCase>& info)
{
    std::string name (info.param.mode);
    if (info.param.resolution >= 0)
        name += "Resolution" + std::to_string (info.param.resolution);
    std::string clean;
    for (char c : name)
        if (std::isalnum ((unsigned char) c))
            clean += c;
    return clean;
}

// Every registry row at factory resolution, then the named modes at fixed resolutions; the
// resolution suffix keeps their test names apart from factory-resolution cases.
std::vector<ModeCase> allModes()
{
    std::vector<ModeCase> cases;
    for (const auto& row : kBlendModeRegistry)
        cases.push_back ({ row.name, -1 });
    for (const char* spectral : { "Vocoder", "Spectral Gate", "Phase Swap" })
    {
        cases.push_back ({ spectral, 3 });
        cases.push_back ({ spectral, 12 });
    }
    cases.push_back ({ "Distorted Vocoder", 0 });
    cases.push_back ({ "Distorted Vocoder", 10 });
    return cases;
}

class BadInput : public ::testing::TestWithParam<ModeCase>
{
};
} // namespace

TEST_P (BadInput, StaysFiniteAndBoundedAndRecoversAfterTheTail)
{
    const auto& param = GetParam();
    const int modeIndex = registryIndexForName (param.mode);
    ASSERT_GE (modeIndex, 0);

    // Clean renders cached by block size: the eight cases use only 17, 256 and 1024, so three
    // references serve them all.
    std::map<int, Render> references;
    for (const auto& burst : kBursts)
    {
        SCOPED_TRACE (std::string (burst.name) + " at block size " + std::to_string (burst.blockSize));
        if (references.count (burst.blockSize) == 0)
            references.emplace (burst.blockSize, render (modeIndex, param.resolution, burst.blockSize, nullptr));
        const auto& reference = references.at (burst.blockSize);
        const auto hit = render (modeIndex, param.resolution, burst.blockSize, &burst);

        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& s = hit.samples[ch];
            const auto bad = std::find_if (s.begin(), s.end(), [&] (float x)
                                           { return ! std::isfinite (x) || std::abs (x) > hit.bound * 1.0001f; });
            // The streamed message, with its *bad, is evaluated only when the assertion fails, so
            // end() is never dereferenced.
            ASSERT_EQ (bad, s.end()) << "channel " << ch << " sample " << (bad - s.begin()) << " is " << *bad;
        }

        const double cleanRms = windowRms (reference);
        const double hitRms = windowRms (hit);
        ASSERT_GT (cleanRms, 1.0e-4) << "the clean render is silent: the comparison would prove nothing";
        // Within 1 dB means that for a clean RMS of 0.1, a post-burst RMS from about 0.089 to
        // 0.112 counts as recovered.
        EXPECT_NEAR (20.0 * std::log10 (hitRms / cleanRms), 0.0, 1.0)
            << "clean RMS " << cleanRms << ", after the burst " << hitRms;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryMode, BadInput, ::testing::ValuesIn (allModes()), caseName);

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Compares bit patterns: NaN equals nothing under ==, and 0.0 equals -0.0, so only a bit match
// proves each exact output.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

// Normal values up to magnitude 1000 pass unchanged; NaNs, infinities and subnormals of either
// sign become +0, since the bits must match 0.0f; finite values from 1000.1 up become kSignalLimit
// with the input's sign.
TEST (SignalGuard, EachKindOfSampleBecomesWhatTheEngineWorksWith)
{
    const struct
    {
        float in, out;
    } rows[] = {
        { 0.5f, 0.5f },          { -0.25f, -0.25f },
        { 0.0f, 0.0f },          { 1000.0f, 1000.0f },
        { 1.0e-30f, 1.0e-30f },  { std::numeric_limits<float>::min(), std::numeric_limits<float>::min() },
        { kNaN, 0.0f },          { -kNaN, 0.0f },
        { kInf, 0.0f },          { -kInf, 0.0f },
        { 1.0e30f, kSignalLimit }, { -1.0e30f, -kSignalLimit },
        { 1000.1f, kSignalLimit }, { std::numeric_limits<float>::max(), kSignalLimit },
        { std::numeric_limits<float>::denorm_min(), 0.0f }, { -1.0e-39f, 0.0f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.in);
        EXPECT_TRUE (sameBits (trustedSample (row.in), row.out));
        // isTrustedSample must be true exactly for inputs trustedSample returns bit for bit
        // unchanged.
        EXPECT_EQ (isTrustedSample (row.in), sameBits (row.in, row.out));
    }
}

TEST (SignalGuard, CleanBlocksPassUntouchedAndOnlyBadSamplesAreRewritten)
{
    // 37 samples: the check must see the tail past any vector width too.
    std::vector<float> source (37);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::sin (0.3f * (float) i);
    // Prefilled with 7.0 so any slot copyAndCheck failed to write would break the equality below.
    std::vector<float> copy (source.size(), 7.0f);
    // copyAndCheck copies in every case and returns true only when a sample needs rewriting;
    // makeTrusted returns whether it rewrote anything.
    EXPECT_FALSE (copyAndCheck (source.data(), copy.data(), (int) source.size()));
    EXPECT_EQ (copy, source);
    EXPECT_FALSE (makeTrusted (copy.data(), (int) copy.size()));
    EXPECT_EQ (copy, source);

    for (const float bad : { kNaN, kInf, -1.0e30f, std::numeric_limits<float>::denorm_min() })
    {
        SCOPED_TRACE (bad);
        auto dirty = source;
        // Index 36 lies past the last full group of 4, 8 or 16 samples.
        dirty.back() = bad;
        EXPECT_TRUE (copyAndCheck (dirty.data(), copy.data(), (int) dirty.size()));
        EXPECT_TRUE (makeTrusted (copy.data(), (int) copy.size()));
        EXPECT_TRUE (std::equal (copy.begin(), copy.end() - 1, source.begin()));
        EXPECT_TRUE (sameBits (copy.back(), trustedSample (bad)));
    }
}

// With 64, 1000 and 200 as the last arguments, finite positions clamp into 64..1000, each infinity
// goes to its own end, and NaN takes 200.
TEST (SignalGuard, ReadPositionsStayInsideTheirRange)
{
    const struct
    {
        double in, out;
    } rows[] = { { 100.0, 100.0 }, { 64.0, 64.0 }, { 10.0, 64.0 }, { 5000.0, 1000.0 },
                 { (double) kInf, 1000.0 }, { -(double) kInf, 64.0 }, { (double) kNaN, 200.0 } };
    for (const auto& row : rows)
        EXPECT_EQ (finiteIndexPosition (row.in, 64.0, 1000.0, 200.0), row.out) << row.in;
}

// The crash of the bad-input report: a NaN or infinite sample drove Scrub's envelope, then its read
// position, outside the history line. Fed straight to the mode, past the engine's own guard.
TEST (ScrubBadInput, NaNAndInfinityNeverMoveTheHeadOffTheLine)
{
    constexpr int block = 256;
    const double rate = 48000.0;
    EngineSettings settings;
    settings.scrub.scrubScale = 100.0f;

    // A new ScrubMode runs 400 blocks of 256, about 2.13 s at 48 kHz, returning the last block's
    // output, or an empty vector once anything has failed.
    auto run = [&] (bool withBurst)
    {
        ScrubMode scrub;
        scrub.prepare ({ 1, block, rate, nullptr }, settings);
        std::vector<float> in (block), out (block), last;
        for (int b = 0; b < 400; ++b) // about two seconds
        {
            for (int i = 0; i < block; ++i)
            {
                const int at = b * block + i;
                in[(size_t) i] = 0.6f * std::sin (0.02f * (float) at);
                // Ten NaNs from sample 4800, 0.1 s in, then ten infinities of alternating sign,
                // with no guard in front.
                if (withBurst && at >= 4800 && at < 4810)
                    in[(size_t) i] = kNaN;
                else if (withBurst && at >= 4810 && at < 4820)
                    in[(size_t) i] = (at % 2) != 0 ? kInf : -kInf;
            }
            scrub.processChannel (0, in.data(), out.data(), block, settings);
            for (const float y : out)
                EXPECT_TRUE (std::isfinite (y) && std::abs (y) <= 1.0f) << "block " << b << ": " << y;
            // HasFailure covers the whole test, so after a clean-run failure the burst run also
            // stops at its first block and both return empty vectors.
            if (::testing::Test::HasFailure())
                return last;
        }
        // Only the final block, about two seconds after the burst, is compared, so both runs must
        // have converged by then.
        last = out;
        return last;
    };

    const auto clean = run (false);
    const auto hit = run (true);
    ASSERT_EQ (hit.size(), clean.size());
    for (size_t i = 0; i < clean.size(); ++i)
        EXPECT_NEAR (hit[i], clean[i], 1.0e-4f) << i;
}
