/*
 * Times the lowest cost of the chain's arithmetic. It covers a two-lane SSE biquad and DC blocker
 * over interleaved stereo frames, the heat shaper over 512-sample blocks, std::pow, exp and sin
 * plus cos, and one modulation route's value on a linear and on a skewed range. Every body goes
 * through nanosecondsPerItem, which keeps the fastest of 30 wall-clock runs divided by the item
 * count. Results are folded into sink and total so the work stays observable. Without SSE2 the two
 * recurrence timings stay zero and their rows are not printed.
 */
#include "FloorBench.h"
#include "core/Modulators.h"
#include "core/StepCurve.h"
#include "engine/dsp/HeatShaper.h"

#include <juce_core/juce_core.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tinplate::bench
{
namespace
{
// 32768 frames; the frame buffer holds twice as many floats, left and right interleaved.
constexpr int kFrames = 1 << 15;

/** Best of several runs of body (which processes count items), in nanoseconds per item. */
template <typename Body>
double nanosecondsPerItem (int count, Body&& body)
{
    // Starts far above any real time so the first run always replaces it; taking the minimum drops
    // runs slowed by interruptions.
    double best = 1.0e9;
    for (int run = 0; run < 30; ++run)
    {
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto end = std::chrono::steady_clock::now();
        // For example, a run of 65536 ns over 32768 frames gives 2 ns per frame.
        best = std::min (best, std::chrono::duration<double, std::nano> (end - start).count() / count);
    }
    return best;
}

std::vector<float> testSignal (int n)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = 0.4f * std::sin (0.01f * (float) i) + 0.1f * std::sin (0.37f * (float) i);
    return x;
}
} // namespace

void printFloorTimes()
{
    // Two channels of a frame in one register, the chain's operations: its filters cannot go faster than
    // their recurrences allow.
    auto frames = testSignal (2 * kFrames);
    float sink = 0.0f;
    double biquad = 0.0, dcBlocker = 0.0;
#if defined(__SSE2__)
    const auto load = [&] (int i) {
        // Loads the 64 bits of frame i, its two floats, into the low two lanes; the upper lanes
        // are zeroed.
        return _mm_castpd_ps (_mm_load_sd (reinterpret_cast<const double*> (&frames[(size_t) (2 * i)])));
    };
    const auto store = [&] (int i, __m128 y) {
        // Writes only the low two lanes back over frame i, so each run after the first filters the
        // previous run's output.
        _mm_store_sd (reinterpret_cast<double*> (&frames[(size_t) (2 * i)]), _mm_castps_pd (y));
    };
    const __m128 b0 = _mm_set1_ps (0.2f), b1 = _mm_set1_ps (0.4f), b2 = _mm_set1_ps (0.2f), a1 = _mm_set1_ps (-0.5f),
                 a2 = _mm_set1_ps (0.1f), pole = _mm_set1_ps (0.999f);
    biquad = nanosecondsPerItem (kFrames, [&] {
        // Transposed direct form II: y = b0·x + s1, then s1 = b1·x − a1·y + s2 and s2 = b2·x −
        // a2·y; each run starts from zero state.
        __m128 s1 = _mm_setzero_ps(), s2 = _mm_setzero_ps();
        for (int i = 0; i < kFrames; ++i)
        {
            const __m128 x = load (i);
            const __m128 y = _mm_add_ps (_mm_mul_ps (b0, x), s1);
            s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (b1, x), _mm_mul_ps (a1, y)), s2);
            s2 = _mm_sub_ps (_mm_mul_ps (b2, x), _mm_mul_ps (a2, y));
            store (i, y);
        }
        // Reading a stored sample after the loop keeps the stores from being discarded.
        sink += frames[0];
    });
    dcBlocker = nanosecondsPerItem (kFrames, [&] {
        __m128 x1 = _mm_setzero_ps(), y1 = _mm_setzero_ps();
        for (int i = 0; i < kFrames; ++i)
        {
            const __m128 x = load (i);
            // y = x − x1 + 0.999·y1: each output waits on the previous one, so the loop measures
            // the recurrence's latency.
            const __m128 y = _mm_add_ps (_mm_sub_ps (x, x1), _mm_mul_ps (pole, y1));
            x1 = x;
            y1 = y;
            store (i, y);
        }
        sink += frames[0];
    });
#endif

    // The heat shaper over blocks of 512, both channels, from a fresh copy each time.
    const auto source = testSignal (1024);
    std::vector<float> shaped (1024);
    const double shaper = nanosecondsPerItem (1024 * 64, [&] {
        for (int block = 0; block < 64; ++block)
        {
            // Restores the input before every block so the shaper always sees the same signal, not
            // its own output.
            std::copy (source.begin(), source.end(), shaped.begin());
            // The two channel pointers are 512 floats apart in one buffer, so 1024 samples per
            // block and 1024 × 64 per run.
            shapeHeatBlock (shaped.data(), shaped.data() + 512, 512, 4.0f, 0.1f, 0.0997f, 0.8f);
        }
        sink += shaped[0];
    });

    // The library calls behind the coefficient designs a moving modulator asks for.
    volatile double base = 0.37;
    double total = 0.0;
    constexpr int calls = 100000;
    const double power = nanosecondsPerItem (calls, [&] {
        for (int i = 0; i < calls; ++i)
            total += std::pow (10.0, (base + i * 1.0e-6) / 40.0);
    });
    const double exponential = nanosecondsPerItem (calls, [&] {
        for (int i = 0; i < calls; ++i)
            total += std::exp (-(base + i * 1.0e-6));
    });
    const double sineAndCosine = nanosecondsPerItem (calls, [&] {
        for (int i = 0; i < calls; ++i)
            total += std::sin (base + i * 1.0e-6) + std::cos (base + i * 1.0e-6);
    });

    // What a moving modulator costs every sub-block: its value at one phase, on a plain dial range and on
    // a cut's skewed one (which moves in proportion, so through a pow).
    const juce::NormalisableRange<float> dial { 0.0f, 100.0f }, cut { 200.0f, 20000.0f, 0.0f, 0.25f };
    // normaliseBase is called only once range and base are set; the 16 steps, smoothing, depth and
    // shape then complete the route.
    const auto routeOver = [] (const juce::NormalisableRange<float>& range, int destination, float value) {
        ModulationRoute route;
        route.destination = destination;
        route.target = 0;
        route.range = &range;
        route.base = value;
        route.normaliseBase();
        route.steps = {
            1.0f, 0.2f, 0.5f, 0.2f, 1.0f, 0.2f, 0.5f, 0.2f, 1.0f, 0.2f, 0.5f, 0.2f, 1.0f, 0.5f, 1.0f, 0.2f
        };
        route.smoothing = 0.5f;
        route.depth = 0.4f;
        route.shape = static_cast<int> (SmoothShape::rhythmic);
        return route;
    };
    const auto timeRoute = [&] (const ModulationRoute& route) {
        return nanosecondsPerItem (calls, [&] {
            for (int i = 0; i < calls; ++i)
                total += route.valueAt (base + i * 1.3e-5).value;
        });
    };
    const double dialValue = timeRoute (routeOver (dial, 3, 40.0f));
    const double cutValue = timeRoute (routeOver (cut, 10, 12000.0f));

    std::printf ("\nFloors on this machine (best of 30 runs, wall time on a quiet machine)\n");
    // Zero only when the SSE2 block was compiled out.
    if (biquad > 0.0)
    {
        std::printf ("%-58s %8.2f ns per frame\n", "biquad recurrence, two channels in one register", biquad);
        std::printf ("%-58s %8.2f ns per frame\n", "DC blocker recurrence, two channels in one register", dcBlocker);
    }
    std::printf ("%-58s %8.2f ns per sample\n", "heat shaper over blocks of 512", shaper);
    std::printf ("%-58s %8.2f ns per call\n", "pow", power);
    std::printf ("%-58s %8.2f ns per call\n", "exp", exponential);
    std::printf ("%-58s %8.2f ns per call\n", "sin and cos", sineAndCosine);
    std::printf ("%-58s %8.2f ns per call\n", "a modulator's value, dial range (rhythmic, 16 steps)", dialValue);
    std::printf ("%-58s %8.2f ns per call\n", "a modulator's value, skewed cut range", cutValue);
    // Comparing against an arbitrary value makes sink and total used, so the timed loops cannot be
    // removed.
    if (sink + (float) total == 12345.0f)
        std::printf ("\n");
}

} // namespace tinplate::bench
