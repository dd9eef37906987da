#include "engine/SharedChain.h"
#include "core/StepCurve.h"
#include "engine/ChainPasses.h"
#include "engine/ModeTrim.h"
#include "engine/dsp/FastTanh.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

namespace tinplate
{
namespace
{
using Passes = ChainPasses<ChainLanes>;
} // namespace

void SharedChain::prepare (int numChannels, int maxBlockSize)
{
    const auto channels = (size_t) std::max (1, numChannels);
    const auto block = (size_t) std::max (1, maxBlockSize);
    states.assign (channels, ChannelState {});
    spare.assign (block, 0.0f);
    weights.assign (block, 1.0f);
    mixTargets.assign (block, 0.0f);
    morph.assign (block, 0.0f);
    coefficientsValid = false;
}

void SharedChain::clearState() noexcept
{
    std::fill (states.begin(), states.end(), ChannelState {});
    spareState = {};
}

const SharedChain::Coefficients& SharedChain::update (int engineMode, double fs, const EngineSettings& s) noexcept
{
    const auto& in = s.chain;
    const bool all = ! coefficientsValid || fs != last.sampleRate;
    const double w = 2.0 * M_PI / fs;
    const double q = 1.0 / std::sqrt (2.0);

    const bool trimMoved = last.trim.follow (engineMode, s);
    if (all || trimMoved)
        c.trim = last.trim.gain (s);

    if (all)
    {
        c.dcPole = static_cast<float> (std::exp (-8.0 * w));
        c.attack = static_cast<float> (std::exp (-1.0 / (0.005 * fs)));
        // The heat shelves' corners depend on the rate alone; a moving heat only changes their gains.
        heatLowCorner = { fs, 250.0, std::sin (250.0 * w) / std::sqrt (2.0) };
        heatHighCorner = { fs, 6000.0, std::sin (6000.0 * w) / std::sqrt (2.0) };
    }

    if (all || in.fxLowCut != last.chain.fxLowCut)
    {
        const double lowCut = juce::jlimit (20.0, 2000.0, (double) in.fxLowCut);
        c.lowCutOn = lowCut > 21.0;
        if (c.lowCutOn)
            c.lowCut = BiquadCoefficients::highPass (fs, lowCut, q);
    }

    if (all || in.heat != last.chain.heat)
    {
        const float h = juce::jlimit (0.0f, 1.0f, in.heat / 100.0f);
        c.heatOn = h > 0.0f;
        if (c.heatOn)
        {
            c.heatLow = BiquadCoefficients::lowShelf (heatLowCorner, 6.0 * h);
            c.heatHigh = BiquadCoefficients::highShelf (heatHighCorner, -3.0 * h);
            c.heatDrive = 1.0f + 12.0f * h;
            c.heatBias = 0.4f * h;
            c.heatBiasOffset = fastTanhAbsolute (0.4f * h); // the shaper's own tanh, so silence stays silent
            c.heatNorm = 1.0f / (1.0f + 5.0f * h);
        }
    }

    if (all || in.fxHiCut != last.chain.fxHiCut)
    {
        const double highCut = juce::jlimit (200.0, 20000.0, (double) in.fxHiCut);
        // At or above Nyquist there is nothing to cut, and the low-pass would be unstable there
        // (sessions below 40 kHz with the corner near the top of its range).
        c.highCutOn = highCut < 19999.0 && highCut < 0.5 * fs;
        if (c.highCutOn)
            c.highCut = BiquadCoefficients::lowPass (fs, highCut, q);
    }

    if (all || in.dynamics != last.chain.dynamics)
    {
        c.dyn = juce::jlimit (-1.0f, 1.0f, in.dynamics / 100.0f);
        c.dynamicsOn = std::abs (c.dyn) > 0.001f;
    }
    if (all || in.dynRelease != last.chain.dynRelease)
        c.release = static_cast<float> (std::exp (-1.0 / (std::max (0.001, in.dynRelease / 1000.0) * fs)));

    if (all || in.clipCeilingDb != last.chain.clipCeilingDb)
        c.ceiling = std::pow (10.0f, in.clipCeilingDb / 20.0f);
    if (all || in.outputVolDb != last.chain.outputVolDb)
        c.volume = in.outputVolDb <= -60.0f ? 0.0f : std::pow (10.0f, in.outputVolDb / 20.0f);

    last.sampleRate = fs;
    last.chain = in;
    coefficientsValid = true;
    return c;
}

void SharedChain::runSingleChannel (float* samples, ChannelState& state, const Segment& segment, int n) noexcept
{
    // An unpaired channel runs beside a silent partner whose state is thrown away.
    spareState = ChannelState {};
    std::fill (spare.begin(), spare.begin() + n, 0.0f);
    Passes::runFilters (samples, spare.data(), state, spareState, segment, n);
}

const float* SharedChain::morphFor (ChannelState& st, const float* targets, float m, int n, float& constant) noexcept
{
    // A settled smoother with a fixed target holds one value for the whole call.
    if (targets == nullptr && st.morphStart >= 0.0f && st.morphCountdown == 0
        && ! (std::abs (m - st.morphTarget) > 0.001f))
    {
        constant = st.morphTarget;
        return nullptr;
    }

    // Each jump of more than 0.001 ramps linearly over 128 samples from the previous target.
    for (int i = 0; i < n; ++i)
    {
        const float target = targets != nullptr ? targets[i] : m;
        if (st.morphStart < 0.0f)
        {
            st.morphStart = st.morphTarget = target;
        }
        else if (std::abs (target - st.morphTarget) > 0.001f)
        {
            st.morphStart = st.morphTarget;
            st.morphTarget = target;
            st.morphCountdown = 128;
        }

        float morphNow = st.morphTarget;
        if (st.morphCountdown >= 1)
        {
            morphNow = st.morphStart + (st.morphTarget - st.morphStart) * (1.0f - (float) st.morphCountdown / 128.0f);
            --st.morphCountdown;
        }
        morph[(size_t) i] = morphNow;
    }
    return morph.data();
}

bool SharedChain::sameSettings (double fs, const EngineSettings::Chain& in) const noexcept
{
    // The release shapes the dynamics envelope, which the engine follows with each call of the mode.
    const auto& was = last.chain;
    return coefficientsValid && fs == last.sampleRate && in.morph == was.morph && in.fxLowCut == was.fxLowCut
           && in.heat == was.heat && in.fxHiCut == was.fxHiCut && in.dynamics == was.dynamics
           && in.clipCeilingDb == was.clipCeilingDb && in.outputVolDb == was.outputVolDb;
}

void SharedChain::process (float* const* outputs, const float* const* dry, int numChannels, int n,
                           const float* envelope, const EngineSettings::Chain& settings,
                           const EngineSettings::MixModulator& mix, int firstSlot) noexcept
{
    const Segment whole { 0, c };
    process (outputs, dry, numChannels, n, envelope, settings, mix, &whole, 1, firstSlot);
}

void SharedChain::process (float* const* outputs, const float* const* dry, int numChannels, int n,
                           const float* envelope, const EngineSettings::Chain& settings,
                           const EngineSettings::MixModulator& mix, const Segment* segments, int numSegments,
                           int firstSlot) noexcept
{
    const int prepared = (int) states.size();
    n = std::min (n, (int) weights.size());
    if (numChannels < 1 || n < 1 || prepared < 1 || numSegments < 1)
        return;

    const auto endOf = [&] (int k) { return Passes::segmentEnd (segments, numSegments, k, n); };

    // Per-segment decisions and the values every channel shares.
    for (int k = 0; k < numSegments; ++k)
    {
        const auto& sc = segments[k].coefficients;
        if (! sc.dynamicsOn)
            continue;
        const float dyn = sc.dyn;
        // The bounds are read once: the stores into weights might otherwise alias the segments and keep
        // the loops from vectorising.
        const int first = segments[k].start, end = endOf (k);
        float* w = weights.data();
        if (dyn > 0.0f)
            for (int i = first; i < end; ++i)
                w[i] = 1.0f - dyn * (1.0f - envelope[i]);
        else
            for (int i = first; i < end; ++i)
                w[i] = 1.0f + dyn * envelope[i];
    }

    const float m = settings.morph / 100.0f;
    const bool mixModOn = mix.mixModOn != 0;
    if (mixModOn)
    {
        const float r = std::max (m, 1.0f - m) * mix.mixDepth;
        for (int i = 0; i < n; ++i)
        {
            const double phase = mix.mixPhase + i * mix.mixPhaseInc;
            const float v = stepCurveValue (phase, mix.mixSteps, mix.mixSmoothing, mix.mixShape, mix.mixSwing);
            mixTargets[(size_t) i] = v >= 0.0f ? m + v * std::min (r, 1.0f - m) : m + v * std::min (r, m);
        }
    }

    const auto slot = [&] (int ch) -> ChannelState& {
        return states[(size_t) std::min (firstSlot + ch, prepared - 1)];
    };

    // Filters: channels in pairs; a channel left over (mono, or past the prepared slots) runs alone.
    const int paired = std::max (0, std::min (numChannels, prepared - firstSlot)) & ~1;
    for (int ch = 0; ch < paired; ch += 2)
        Passes::runFilterSegments (outputs[ch], outputs[ch + 1], slot (ch), slot (ch + 1), segments, numSegments, n);
    for (int ch = paired; ch < numChannels; ++ch)
        for (int k = 0; k < numSegments; ++k)
            runSingleChannel (outputs[ch] + segments[k].start, slot (ch), segments[k], endOf (k) - segments[k].start);

    // Weighting, morph, mix and clip, one channel at a time over the whole call.
    for (int ch = 0; ch < numChannels; ++ch)
    {
        float constant = 0.0f;
        const float* morphs = morphFor (slot (ch), mixModOn ? mixTargets.data() : nullptr, m, n, constant);
        for (int k = 0; k < numSegments; ++k)
        {
            const int first = segments[k].start;
            Passes::mixAndClip (segments[k].coefficients, outputs[ch] + first, dry[ch] + first, weights.data() + first,
                                morphs != nullptr ? morphs + first : nullptr, constant, endOf (k) - first);
        }
    }
}

} // namespace tinplate
