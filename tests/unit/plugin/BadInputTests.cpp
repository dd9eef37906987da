// Audio a host may hand over when something earlier in its chain breaks (NaN, infinities, absurd or
// subnormal values, a full-scale square, DC): every mode must stay finite and within the clip ceiling,
// and must sound as it would have once its own tail has passed.
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "engine/FftBank.h"
#include "engine/dsp/SignalGuard.h"
#include "engine/modes/granular/HailMode.h"
#include "engine/modes/math/MathMode.h"
#include "engine/modes/spectral/PhaseSwapMode.h"
#include "engine/modes/time/ScrubMode.h"
#include "engine/modes/spectral/SpectralGateMode.h"
#include "plugin/PluginProcessor.h"
#include "support/Parameters.h"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace
{
using namespace tinplate;

constexpr double kRate = 44100.0;
constexpr int kBurstStart = 22050;         // 0.5 s in
constexpr int kLength = 4 * 44100 + 22050; // 4.5 s
constexpr int kWindow = 22050;             // the last 0.5 s is compared
constexpr int kLongBurst = 22050;          // the square, DC and subnormal bursts last 0.5 s

enum class Burst
{
    nan,
    positiveInfinity,
    negativeInfinity,
    huge,
    subnormal,
    square,
    dc
};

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
    const double t = i / kRate;
    const double pulse = 0.5 + 0.5 * std::sin (2.0 * M_PI * 4.0 * t);
    return (float) (0.4 * pulse
                    * (std::sin (2.0 * M_PI * 220.0 * t) + 0.3 * std::sin (2.0 * M_PI * 661.0 * t + channel)));
}

float burstSample (Burst kind, int j)
{
    const float sign = (j % 2) == 0 ? 1.0f : -1.0f;
    switch (kind)
    {
        case Burst::nan: return std::numeric_limits<float>::quiet_NaN();
        case Burst::positiveInfinity: return std::numeric_limits<float>::infinity();
        case Burst::negativeInfinity: return -std::numeric_limits<float>::infinity();
        case Burst::huge: return sign * 1.0e30f;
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

void setParameter (FerruleAudioProcessor& p, const char* paramId, float value)
{
    tinplate::test::setPlain (p.getParameterState(), paramId, value);
}

/** What the host hands over at sample `at` of a render: the clean signal, or the burst inside it. */
float inputSample (const BurstCase* burst, int at, int channel)
{
    const bool inBurst = burst != nullptr && at >= kBurstStart && at < kBurstStart + burst->length;
    return inBurst ? burstSample (burst->kind, at - kBurstStart) : cleanSample (at, channel);
}

/** Renders the signal through a fresh processor at its factory start settings, in the given mode
    (and, when given, at another mix than the factory one). */
Render render (int modeIndex, int resolution, int blockSize, const BurstCase* burst, float mix = -1.0f)
{
    FerruleAudioProcessor processor;
    setParameter (processor, id::mode, (float) modeIndex);
    if (resolution >= 0)
        setParameter (processor, id::resolution, (float) resolution);
    if (mix >= 0.0f)
        setParameter (processor, id::morph, mix);
    processor.setRateAndBufferSizeDetails (kRate, blockSize);
    processor.prepareToPlay (kRate, blockSize);

    Render r;
    const float ceilingDb = processor.getParameterState().getRawParameterValue (id::clipCeilingDb)->load();
    const float volumeDb = processor.getParameterState().getRawParameterValue (id::outputVolDb)->load();
    r.bound = std::pow (10.0f, ceilingDb / 20.0f) * (volumeDb <= -60.0f ? 0.0f : std::pow (10.0f, volumeDb / 20.0f));

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    for (auto& s : r.samples)
        s.reserve ((size_t) kLength);
    for (int offset = 0; offset < kLength; offset += blockSize)
    {
        const int n = std::min (blockSize, kLength - offset);
        juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 2, 0, n);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, inputSample (burst, offset + i, ch));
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

void PrintTo (const ModeCase& c, std::ostream* os)
{
    *os << c.mode;
    if (c.resolution >= 0)
        *os << " at resolution " << c.resolution;
}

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
            const auto bad = std::find_if (s.begin(), s.end(), [&] (float x) {
                return ! std::isfinite (x) || std::abs (x) > hit.bound * 1.0001f;
            });
            ASSERT_EQ (bad, s.end()) << "channel " << ch << " sample " << (bad - s.begin()) << " is " << *bad;
        }

        const double cleanRms = windowRms (reference);
        const double hitRms = windowRms (hit);
        ASSERT_GT (cleanRms, 1.0e-4) << "the clean render is silent: the comparison would prove nothing";
        EXPECT_NEAR (20.0 * std::log10 (hitRms / cleanRms), 0.0, 1.0)
            << "clean RMS " << cleanRms << ", after the burst " << hitRms;
    }
}

INSTANTIATE_TEST_SUITE_P (EveryMode, BadInput, ::testing::ValuesIn (allModes()), caseName);

namespace
{
/** Index of the first sample at or after `from` where the two renders differ in their bits, or -1. */
long firstDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    if (a.size() != b.size())
        return 0;
    for (size_t i = from; i < a.size(); ++i)
        if (std::memcmp (&a[i], &b[i], sizeof (float)) != 0)
            return (long) i;
    return -1;
}

bool differsAnywhere (const std::vector<float>& a, const std::vector<float>& b)
{
    return firstDifference (a, b, 0) >= 0;
}

/** A mode stage driven as the engine drives it, without the shared chain behind it. */
struct ModeStage
{
    enum class Kind
    {
        perChannel,
        block,
        spectral
    };

    const char* name;
    Kind kind;
    std::function<std::unique_ptr<ModeFamily>()> make;
    std::function<void (EngineSettings&)> settle;
    int resolution = 0; // spectral stages only
    int memory = 0;     // samples of input the stage can still hold: its delay line, chunk ring or frames
};

void PrintTo (const ModeStage& stage, std::ostream* os)
{
    *os << stage.name;
}

/** The stage's stereo output for the whole render, fed what the engine feeds it: the host's samples made
    trusted by the engine's own guard. */
std::array<std::vector<float>, 2> runStage (const ModeStage& stage, int blockSize, const BurstCase* burst)
{
    FftBank bank;
    bank.createMissing();
    EngineSettings settings;
    stage.settle (settings);
    auto family = stage.make();
    family->prepare ({ 2, blockSize, kRate, &bank }, settings);

    std::array<std::vector<float>, 2> result;
    for (auto& r : result)
        r.resize ((size_t) kLength);
    juce::AudioBuffer<float> in (2, blockSize), out (2, blockSize);
    for (int offset = 0; offset < kLength; offset += blockSize)
    {
        const int n = std::min (blockSize, kLength - offset);
        juce::AudioBuffer<float> inView (in.getArrayOfWritePointers(), 2, n),
            outView (out.getArrayOfWritePointers(), 2, n);
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < n; ++i)
                inView.setSample (ch, i, inputSample (burst, offset + i, ch));
            makeTrusted (inView.getWritePointer (ch), n);
        }
        const FamilyCall call { 0, inView, outView, n, kRate };
        if (stage.kind == ModeStage::Kind::block)
            family->processBlock (call, settings);
        else
        {
            if (stage.kind == ModeStage::Kind::spectral)
                static_cast<SpectralFamily&> (*family).setupBlock (stage.resolution, call, settings);
            for (int ch = 0; ch < 2; ++ch)
                family->processChannel (ch, inView.getReadPointer (ch), outView.getWritePointer (ch), n, settings);
        }
        for (int ch = 0; ch < 2; ++ch)
            std::copy (outView.getReadPointer (ch), outView.getReadPointer (ch) + n,
                       result[(size_t) ch].begin() + offset);
    }
    return result;
}

std::vector<ModeStage> finiteMemoryStages()
{
    std::vector<ModeStage> stages;
    const std::pair<const char*, int> ops[] = { { "Squared", MathMode::squared },
                                                { "Subtract", MathMode::subtract },
                                                { "Divide", MathMode::divide },
                                                { "Max", MathMode::max },
                                                { "XOR", MathMode::exclusiveOr },
                                                { "AbsoluteDifference", MathMode::absoluteDifference },
                                                { "SignMultiply", MathMode::signMultiply } };
    for (const auto& [name, op] : ops)
        // A 30 ms delay puts the line to work; tilt stays at 0, since its low-passes would keep a trace.
        stages.push_back ({ name, ModeStage::Kind::perChannel, [] { return std::make_unique<MathMode>(); },
                            [op = op] (EngineSettings& s) {
                                s.math.mathOp = op;
                                s.math.mathDelay = 30.0f;
                                s.math.mathDrive = 40.0f;
                            },
                            0, (int) std::ceil (0.05 * kRate) + 1 });
    // Freeze recalls chunks from up to 50 chunks back; with 30 ms chunks that is 1.5 s of input.
    stages.push_back ({ "Hail", ModeStage::Kind::block, [] { return std::make_unique<HailMode>(); },
                        [] (EngineSettings& s) {
                            s.hail.relayFreeze = 60.0f;
                            s.hail.relayStereo = 50.0f;
                        },
                        0, (int) std::ceil (HailMode::maxRecordedChunks * 0.03 * kRate) + 2048 });
    for (const int resolution : { 3, 12 })
    {
        stages.push_back ({ resolution == 3 ? "SpectralGateResolution3" : "SpectralGateResolution12",
                            ModeStage::Kind::spectral, [] { return std::make_unique<SpectralGateMode>(); },
                            [] (EngineSettings&) {}, resolution, 2 << resolution });
        // The delayed frame reaches 80 ms plus one frame back.
        stages.push_back ({ resolution == 3 ? "PhaseSwapResolution3" : "PhaseSwapResolution12",
                            ModeStage::Kind::spectral, [] { return std::make_unique<PhaseSwapMode>(); },
                            [] (EngineSettings&) {}, resolution, (int) std::ceil (0.08 * kRate) + (2 << resolution) });
    }
    return stages;
}

std::string stageName (const ::testing::TestParamInfo<ModeStage>& info)
{
    return info.param.name;
}

class BadInputFiniteMemory : public ::testing::TestWithParam<ModeStage>
{
};
} // namespace

// Stages whose only memory of the input is a finite record of it (a delay line, a ring of chunks, the
// frames of a transform) hold nothing of a burst once that record has been written over: from there on
// they must give the clean run's samples bit for bit. This is checked at the stage, where it holds; behind
// it the shared chain's DC blocker (always on) keeps a decaying trace of any burst, so the plug-in's own
// output is compared by RMS in the sweep above, and sample for sample only with the mix fully dry below.
TEST_P (BadInputFiniteMemory, ModeStageGivesTheCleanSamplesOnceItsMemoryHasPassed)
{
    const auto& stage = GetParam();
    ASSERT_LT (kBurstStart + kLongBurst + stage.memory, kLength - kWindow) << "the memory outlasts the render";
    std::map<int, std::array<std::vector<float>, 2>> references;
    for (const auto& burst : kBursts)
    {
        SCOPED_TRACE (std::string (burst.name) + " at block size " + std::to_string (burst.blockSize));
        if (references.count (burst.blockSize) == 0)
            references.emplace (burst.blockSize, runStage (stage, burst.blockSize, nullptr));
        const auto& clean = references.at (burst.blockSize);
        const auto hit = runStage (stage, burst.blockSize, &burst);

        bool changed = false;
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto& c = clean[(size_t) ch];
            const auto& h = hit[(size_t) ch];
            changed = changed || differsAnywhere (c, h);
            const auto settled = (size_t) (kBurstStart + burst.length + stage.memory);
            const long at = firstDifference (c, h, settled);
            EXPECT_EQ (at, -1) << "channel " << ch << " differs " << (at - (long) settled)
                               << " samples after the memory: " << (at >= 0 ? h[(size_t) at] : 0.0f) << " instead of "
                               << (at >= 0 ? c[(size_t) at] : 0.0f);
        }
        EXPECT_TRUE (changed) << "the burst never reached the output: the comparison would prove nothing";
    }
}

INSTANTIATE_TEST_SUITE_P (Stages, BadInputFiniteMemory, ::testing::ValuesIn (finiteMemoryStages()), stageName);

// With the mix fully dry the plug-in's output holds nothing of a mode or of the chain's filters: whatever
// state the burst left in them, the output is the clean run's, bit for bit, from the end of the burst on.
TEST (BadInputDryMix, OutputIsTheCleanRunFromTheEndOfTheBurst)
{
    for (const char* mode : { "Delay", "Fuzz", "Vocoder", "Lowpass" })
        for (const auto& burst : { kBursts[0], kBursts[4], kBursts[6] })
        {
            SCOPED_TRACE (std::string (mode) + ", " + burst.name);
            const int modeIndex = registryIndexForName (mode);
            const auto clean = render (modeIndex, -1, burst.blockSize, nullptr, 0.0f);
            const auto hit = render (modeIndex, -1, burst.blockSize, &burst, 0.0f);
            for (int ch = 0; ch < 2; ++ch)
            {
                const long at = firstDifference (clean.samples[ch], hit.samples[ch],
                                                 (size_t) (kBurstStart + burst.length));
                EXPECT_EQ (at, -1) << "channel " << ch << " sample " << at;
            }
        }
}

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0;
}
} // namespace

TEST (SignalGuard, EachKindOfSampleBecomesWhatTheEngineWorksWith)
{
    const struct
    {
        float in, out;
    } rows[] = {
        { 0.5f, 0.5f },
        { -0.25f, -0.25f },
        { 0.0f, 0.0f },
        { 1000.0f, 1000.0f },
        { 1.0e-30f, 1.0e-30f },
        { std::numeric_limits<float>::min(), std::numeric_limits<float>::min() },
        { kNaN, 0.0f },
        { -kNaN, 0.0f },
        { kInf, 0.0f },
        { -kInf, 0.0f },
        { 1.0e30f, kSignalLimit },
        { -1.0e30f, -kSignalLimit },
        { 1000.1f, kSignalLimit },
        { std::numeric_limits<float>::max(), kSignalLimit },
        { std::numeric_limits<float>::denorm_min(), 0.0f },
        { -1.0e-39f, 0.0f },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.in);
        EXPECT_TRUE (sameBits (trustedSample (row.in), row.out));
        EXPECT_EQ (isTrustedSample (row.in), sameBits (row.in, row.out));
    }
}

TEST (SignalGuard, CleanBlocksPassUntouchedAndOnlyBadSamplesAreRewritten)
{
    // 37 samples: the check must see the tail past any vector width too.
    std::vector<float> source (37);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = std::sin (0.3f * (float) i);
    std::vector<float> copy (source.size(), 7.0f);
    EXPECT_FALSE (copyAndCheck (source.data(), copy.data(), (int) source.size()));
    EXPECT_EQ (copy, source);
    EXPECT_FALSE (makeTrusted (copy.data(), (int) copy.size()));
    EXPECT_EQ (copy, source);

    for (const float bad : { kNaN, kInf, -1.0e30f, std::numeric_limits<float>::denorm_min() })
    {
        SCOPED_TRACE (bad);
        auto dirty = source;
        dirty.back() = bad;
        EXPECT_TRUE (copyAndCheck (dirty.data(), copy.data(), (int) dirty.size()));
        EXPECT_TRUE (makeTrusted (copy.data(), (int) copy.size()));
        EXPECT_TRUE (std::equal (copy.begin(), copy.end() - 1, source.begin()));
        EXPECT_TRUE (sameBits (copy.back(), trustedSample (bad)));
    }
}

TEST (SignalGuard, ReadPositionsStayInsideTheirRange)
{
    const struct
    {
        double in, out;
    } rows[] = { { 100.0, 100.0 },          { 64.0, 64.0 },           { 10.0, 64.0 },          { 5000.0, 1000.0 },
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

    auto run = [&] (bool withBurst) {
        ScrubMode scrub;
        scrub.prepare ({ 1, block, rate, nullptr }, settings);
        std::vector<float> in (block), out (block), last;
        for (int b = 0; b < 400; ++b) // about two seconds
        {
            for (int i = 0; i < block; ++i)
            {
                const int at = b * block + i;
                in[(size_t) i] = 0.6f * std::sin (0.02f * (float) at);
                if (withBurst && at >= 4800 && at < 4810)
                    in[(size_t) i] = kNaN;
                else if (withBurst && at >= 4810 && at < 4820)
                    in[(size_t) i] = (at % 2) != 0 ? kInf : -kInf;
            }
            scrub.processChannel (0, in.data(), out.data(), block, settings);
            for (const float y : out)
                EXPECT_TRUE (std::isfinite (y) && std::abs (y) <= 1.0f) << "block " << b << ": " << y;
            if (::testing::Test::HasFailure())
                return last;
        }
        last = out;
        return last;
    };

    const auto clean = run (false);
    const auto hit = run (true);
    ASSERT_EQ (hit.size(), clean.size());
    for (size_t i = 0; i < clean.size(); ++i)
        EXPECT_NEAR (hit[i], clean[i], 1.0e-4f) << i;
}
