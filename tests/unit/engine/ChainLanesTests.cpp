#include "engine/ChainPasses.h"
#include "engine/SharedChain.h"
#include "engine/dsp/FastTanh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// The chain's lanes come in two sets: SSE2 (the default build where the target has it) and the portable
// one (JUCE's register calls, built with TINPLATE_PORTABLE_LANES or on other targets). Both are compiled
// here, side by side, and must give the same bits: every lane keeps the scalar form's operations in their
// order, so nothing is allowed to differ, not even in the last place.
#if TINPLATE_SSE2_LANES

namespace
{
using namespace tinplate;

constexpr double kRate = 48000.0;

static_assert (Sse2Lanes::wide && ! PortableLanes::wide, "the two lane sets take different paths through the passes");

uint32_t bitsOf (float x)
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** A channel's filter state, as the chain keeps one per channel. */
struct FilterState
{
    float dcX1 = 0.0f, dcY1 = 0.0f;
    BiquadState lowCut, heatLow, heatHigh, highCut;
};

std::vector<uint32_t> stateBits (const FilterState& s)
{
    std::vector<uint32_t> bits;
    for (float x : { s.dcX1, s.dcY1, s.lowCut.s1, s.lowCut.s2, s.heatLow.s1, s.heatLow.s2, s.heatHigh.s1, s.heatHigh.s2,
                     s.highCut.s1, s.highCut.s2 })
        bits.push_back (bitsOf (x));
    return bits;
}

/** The first sample where two runs part, or -1. */
int firstDifference (const std::vector<float>& x, const std::vector<float>& y)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (bitsOf (x[i]) != bitsOf (y[i]))
            return (int) i;
    return x.size() == y.size() ? -1 : (int) std::min (x.size(), y.size());
}

/** A pair of channels driven through the chain's passes on lane set L, call after call: the filters over the
    call's segments, then the mix and clip of each channel against its dry input, segment by segment. */
template <typename L>
struct PairChain
{
    using Passes = ChainPasses<L>;

    FilterState sa, sb;
    std::vector<float> filteredA, filteredB, outA, outB;

    void call (const float* dryA, const float* dryB, const SharedChain::Segment* segments, int numSegments, int n,
               const float* weights, const float* morph, float constantMorph)
    {
        filteredA.assign (dryA, dryA + n);
        filteredB.assign (dryB, dryB + n);
        Passes::runFilterSegments (filteredA.data(), filteredB.data(), sa, sb, segments, numSegments, n);
        outA = filteredA;
        outB = filteredB;
        for (int k = 0; k < numSegments; ++k)
        {
            const int first = segments[k].start, length = Passes::segmentEnd (segments, numSegments, k, n) - first;
            const float* m = morph != nullptr ? morph + first : nullptr;
            Passes::mixAndClip (segments[k].coefficients, outA.data() + first, dryA + first, weights + first, m,
                                constantMorph, length);
            Passes::mixAndClip (segments[k].coefficients, outB.data() + first, dryB + first, weights + first, m,
                                constantMorph, length);
        }
    }
};

/** The two lane sets side by side over the same calls, each call in the same segments. */
struct BothLanes
{
    PairChain<PortableLanes> portable;
    PairChain<Sse2Lanes> sse2;
    std::array<SharedChain::Segment, 8> segments;
    int numSegments;

    explicit BothLanes (const std::vector<SharedChain::Segment>& s)
        : numSegments ((int) std::min (s.size(), segments.size()))
    {
        EXPECT_LE (s.size(), segments.size()) << "more segments than the fixture holds";
        std::copy (s.begin(), s.begin() + numSegments, segments.begin());
    }

    /** Runs one call on both and reports the first place where they part. */
    void call (const std::vector<float>& dryA, const std::vector<float>& dryB, int start, int n,
               const std::vector<float>& weights, const std::vector<float>* morph, float constantMorph,
               const std::string& label)
    {
        const float* m = morph != nullptr ? morph->data() + start : nullptr;
        portable.call (dryA.data() + start, dryB.data() + start, segments.data(), numSegments, n,
                       weights.data() + start, m, constantMorph);
        sse2.call (dryA.data() + start, dryB.data() + start, segments.data(), numSegments, n, weights.data() + start, m,
                   constantMorph);

        const auto at = label + ", call of " + std::to_string (n) + " from " + std::to_string (start);
        EXPECT_EQ (firstDifference (portable.filteredA, sse2.filteredA), -1) << "filters, channel a, " << at;
        EXPECT_EQ (firstDifference (portable.filteredB, sse2.filteredB), -1) << "filters, channel b, " << at;
        EXPECT_EQ (firstDifference (portable.outA, sse2.outA), -1) << "mix and clip, channel a, " << at;
        EXPECT_EQ (firstDifference (portable.outB, sse2.outB), -1) << "mix and clip, channel b, " << at;
        EXPECT_EQ (stateBits (portable.sa), stateBits (sse2.sa)) << "state, channel a, " << at;
        EXPECT_EQ (stateBits (portable.sb), stateBits (sse2.sb)) << "state, channel b, " << at;
    }
};

struct ChainSetting
{
    const char* name;
    float lowCut, heat, highCut, dynamics, ceilingDb, volumeDb;
};

/** One row per layout of the filters in registers: each cut alone, both cuts chained, the shelves chained
    with and without the low cut, and heat with the high cut (the riding pieces). */
const ChainSetting kSettings[] = {
    { "DC blocker alone", 20, 0, 20000, 0, -0.3f, 0 },
    { "low cut", 150, 0, 20000, 30, -0.3f, 0 },
    { "high cut", 20, 0, 6000, 0, 0, -6 },
    { "both cuts", 150, 0, 6000, -40, -3, 0 },
    { "heat", 20, 35, 20000, 0, -0.3f, 0 },
    { "heat and low cut", 200, 70, 20000, 60, -0.3f, 3 },
    { "heat and high cut", 20, 50, 5000, 0, -6, 0 },
    { "heat and both cuts", 120, 100, 3000, -70, -0.3f, -12 },
};

SharedChain::Coefficients coefficientsFor (const ChainSetting& setting)
{
    EngineSettings s;
    s.chain.fxLowCut = setting.lowCut;
    s.chain.heat = setting.heat;
    s.chain.fxHiCut = setting.highCut;
    s.chain.dynamics = setting.dynamics;
    s.chain.clipCeilingDb = setting.ceilingDb;
    s.chain.outputVolDb = setting.volumeDb;
    SharedChain chain;
    chain.prepare (2, 512);
    return chain.update (0, kRate, s);
}

/** Signals where a lane form could part from the scalar one: music-like audio, denormals, values near the
    float range's top (the filters and the clip's tanh saturate), and full-scale steps against silence and
    near-silence, which mix quiet and loud samples within one register of the clip. */
struct Signal
{
    const char* name;
    std::vector<float> a, b;
};

std::vector<Signal> signals (int length)
{
    std::vector<Signal> all;
    juce::Random random (29);
    const auto make = [&] (const char* name, auto sample) {
        Signal s { name, {}, {} };
        for (int i = 0; i < length; ++i)
        {
            s.a.push_back (sample (i, 0));
            s.b.push_back (sample (i, 1));
        }
        all.push_back (std::move (s));
    };
    make ("music", [&] (int i, int ch) {
        return 0.6f * std::sin (0.02f * (float) i + (float) ch) + 0.2f * (random.nextFloat() * 2.0f - 1.0f);
    });
    make ("denormals", [&] (int i, int ch) {
        const float tiny = std::numeric_limits<float>::denorm_min() * (float) (1 + (i * 37 + ch) % 5000);
        return i % 7 == 0 ? 0.0f : (i + ch) % 2 ? tiny : -tiny;
    });
    make ("huge", [&] (int i, int ch) { return 3.0e37f * std::sin (0.3f * (float) i + 0.5f * (float) ch); });
    make ("steps", [&] (int i, int ch) {
        const int phase = (i / 3 + ch) % 4;
        return phase == 0 ? 1.0f : phase == 1 ? -0.0f : phase == 2 ? -1.0f : 0.01f * (random.nextFloat() - 0.5f);
    });
    return all;
}

/** Dynamics weights in [0, 1] and a moving morph, per sample, as the chain computes them before the mix. */
std::vector<float> weightsFor (int length)
{
    std::vector<float> w;
    for (int i = 0; i < length; ++i)
        w.push_back (0.5f + 0.5f * std::sin (0.05f * (float) i));
    return w;
}

std::vector<float> rampingMorph (int length)
{
    std::vector<float> m;
    for (int i = 0; i < length; ++i)
        m.push_back (std::fmod (0.013f * (float) i, 1.0f));
    return m;
}
} // namespace

TEST (ChainLanes, FastTanhOnFourLanesIsTheScalarFormBitForBit)
{
    // Each register takes only the branches its lanes need, so registers of near-zero lanes only, of far
    // ones only and of both are all tried, over zeros of both signs, denormals, the series' boundary at
    // 0.25, the exponential form's cap at 43.5, the top of the float range, infinities and NaN.
    const float values[] = { 0.0f,
                             -0.0f,
                             std::numeric_limits<float>::denorm_min(),
                             -1.0e-40f,
                             1.0e-30f,
                             0.1f,
                             0.2499999f,
                             0.25f,
                             -0.25f,
                             0.2500001f,
                             0.5f,
                             -1.0f,
                             3.0f,
                             9.5f,
                             43.4f,
                             43.5f,
                             -43.6f,
                             1.0e10f,
                             -std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN() };
    for (const bool flushDenormals : { false, true })
    {
        std::optional<juce::ScopedNoDenormals> flush;
        if (flushDenormals)
            flush.emplace();
        for (float x : values)
            for (float y : values)
            {
                alignas (16) float in[4] = { x, y, -y, x }, out[4];
                _mm_store_ps (out, Sse2Lanes::fastTanh (_mm_load_ps (in)));
                for (int lane = 0; lane < 4; ++lane)
                    ASSERT_EQ (bitsOf (out[lane]), bitsOf (fastTanh (in[lane])))
                        << "tanh of " << in[lane] << " beside " << x << " and " << y
                        << (flushDenormals ? ", denormals flushed" : "");
            }
    }
}

TEST (ChainLanes, PortableAndSse2PassesGiveTheSameSamplesCallAfterCall)
{
    // Calls of odd and even lengths in a row, from one sample up: the wide lanes treat the first and last
    // frame of a call apart and go two frames a round in between, and the state must carry over alike.
    // With the denormals flushed too, as the engine runs.
    const int lengths[] = { 1, 2, 3, 7, 8, 9, 64, 129, 512, 5 };
    int total = 0;
    for (int n : lengths)
        total += n;
    const auto weights = weightsFor (total);
    const auto morph = rampingMorph (total);

    for (const bool flushDenormals : { false, true })
    {
        std::optional<juce::ScopedNoDenormals> flush;
        if (flushDenormals)
            flush.emplace();
        for (const auto& setting : kSettings)
            for (const auto& signal : signals (total))
                for (const bool moving : { false, true })
                {
                    const std::vector<SharedChain::Segment> whole { { 0, coefficientsFor (setting) } };
                    const auto label = std::string (setting.name) + ", " + signal.name
                                       + (moving ? ", morph moving" : "")
                                       + (flushDenormals ? ", denormals flushed" : "");
                    BothLanes lanes (whole);
                    int start = 0;
                    for (int n : lengths)
                    {
                        lanes.call (signal.a, signal.b, start, n, weights, moving ? &morph : nullptr, 0.7f, label);
                        start += n;
                    }
                    if (signal.name == std::string ("music"))
                    {
                        EXPECT_NE (lanes.sse2.filteredA, std::vector<float> (signal.a.end() - 5, signal.a.end()))
                            << "the filters ran: " << label;
                    }
                }
    }
}

TEST (ChainLanes, PortableAndSse2PassesGiveTheSameSamplesOverSegments)
{
    // One call in segments whose coefficients differ: with heat and the high cut on throughout, each
    // segment's pieces ride into the next one's; a segment shorter than 8 frames, or one without heat,
    // sends the call through the segments one by one instead.
    struct Layout
    {
        const char* name;
        std::vector<std::pair<int, int>> segments; // start, row of kSettings
        int length;
    };
    const Layout layouts[] = {
        { "heat and high cut throughout", { { 0, 6 }, { 70, 7 }, { 200, 6 }, { 333, 7 } }, 512 },
        { "two heat segments, odd lengths", { { 0, 7 }, { 101, 6 } }, 203 },
        { "a short segment", { { 0, 6 }, { 64, 7 }, { 69, 6 } }, 300 },
        { "heat comes and goes", { { 0, 0 }, { 50, 6 }, { 180, 3 }, { 181, 5 }, { 400, 7 } }, 512 },
        { "every layout in a row",
          { { 0, 0 }, { 9, 1 }, { 30, 2 }, { 64, 3 }, { 100, 4 }, { 163, 5 }, { 250, 6 }, { 380, 7 } },
          509 },
    };
    for (const auto& layout : layouts)
        for (const auto& signal : signals (2 * layout.length))
        {
            std::vector<SharedChain::Segment> segments;
            for (const auto& [start, row] : layout.segments)
                segments.push_back ({ start, coefficientsFor (kSettings[row]) });
            const auto weights = weightsFor (2 * layout.length);
            const auto morph = rampingMorph (2 * layout.length);
            BothLanes lanes (segments);
            // Twice in a row, so the second call starts from the state the segments left.
            for (int start : { 0, layout.length })
                lanes.call (signal.a, signal.b, start, layout.length, weights, start == 0 ? nullptr : &morph, 0.4f,
                            std::string (layout.name) + ", " + signal.name);
        }
}

#else

TEST (ChainLanes, OnlyThePortableLanesExistOnThisTarget)
{
    GTEST_SKIP() << "no SSE2 lanes to compare the portable ones with";
}

#endif
