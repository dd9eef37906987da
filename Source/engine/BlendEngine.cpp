#include "engine/BlendEngine.h"
#include "core/StepCurve.h"
#include "engine/ModeTrim.h"
#include "engine/dsp/FastTanh.h"
#include "engine/dsp/SignalGuard.h"

#include <cmath>

namespace tinplate
{

BlendEngine::BlendEngine()
    : modeTable { {
          // The one place that maps engine mode numbers to families.
          { 1, RoutineKind::spectral, &vocoder, false },
          { 2, RoutineKind::spectral, &distortedVocoder, false },
          { 4, RoutineKind::perChannel, &math, false },
          { 10, RoutineKind::spectral, &spectralGate, false },
          { 11, RoutineKind::spectral, &phaseSwap, false },
          { 14, RoutineKind::perChannel, &scrub, true },
          { 15, RoutineKind::block, &hail, true },
          { 16, RoutineKind::block, &rain, true },
          { 17, RoutineKind::block, &cloud, true },
          { 18, RoutineKind::block, &drive, true },
          { 20, RoutineKind::block, &drive, true },
          { 21, RoutineKind::block, &drive, true },
          { 22, RoutineKind::block, &drive, true },
          { 23, RoutineKind::block, &drive, true },
          { 24, RoutineKind::block, &lead, true },
          { 25, RoutineKind::block, &delay, true },
          { 26, RoutineKind::block, &resonator, true },
          { 27, RoutineKind::block, &helix, true },
          { 28, RoutineKind::block, &lowpass, true },
          { 29, RoutineKind::block, &vowel, true },
          { 30, RoutineKind::block, &crush, true },
          { 31, RoutineKind::block, &bandpass, true },
      } }
{
}

const BlendEngine::ModeEntry* BlendEngine::findMode (int engineMode) const noexcept
{
    for (const auto& entry : modeTable)
        if (entry.engineMode == engineMode)
            return &entry;
    return nullptr;
}

void BlendEngine::prepare (int numChannels, int maxBlockSize, double sampleRate, const EngineSettings& settings)
{
    preparedChannels = std::max (1, numChannels);
    maxBlock = std::max (1, maxBlockSize);
    preparedSampleRate = sampleRate;

    dryCopy.setSize (preparedChannels, maxBlock);
    dryCopy.clear();
    dryIsClear = true;
    chains.assign ((size_t) preparedChannels, ChannelChain {});
    envelopeValues.assign ((size_t) maxBlock, 0.0f);
    envelope = 0.0f;
    crossfade.prepare (maxBlock, sampleRate);
    ffts.createMissing();

    const FamilyPrepare spec { preparedChannels, maxBlock, sampleRate, &ffts };
    ModeFamily* prepared[std::tuple_size_v<decltype (modeTable)>] = {};
    int preparedCount = 0;
    for (auto& entry : modeTable)
    {
        if (std::find (prepared, prepared + preparedCount, entry.family) != prepared + preparedCount)
            continue;
        entry.family->prepare (spec, settings);
        prepared[preparedCount++] = entry.family;
    }
}

void BlendEngine::reset()
{
    for (auto& entry : modeTable)
        if (entry.hasClearStep)
            entry.family->clearIfDirty();
}

bool BlendEngine::resolutionChangePending (int engineMode, int requestedResolution) const noexcept
{
    const auto* entry = findMode (engineMode);
    if (entry == nullptr || entry->kind != RoutineKind::spectral)
        return false;
    if (! crossfade.isIdle())
        return true;

    const auto* family = static_cast<const SpectralFamily*> (entry->family);
    const bool bandBank = engineMode == 2;
    const int clamped = bandBank ? juce::jlimit (0, 10, requestedResolution) : juce::jlimit (3, 12, requestedResolution);
    return clamped != family->currentResolution();
}

int BlendEngine::latencySamples (int engineMode, int resolution) const noexcept
{
    switch (engineMode)
    {
        case 1:
        case 10:
        case 11: return 1 << juce::jlimit (3, 12, resolution);
        case 14: return static_cast<int> (std::ceil (0.025 * preparedSampleRate));
        default: return 0;
    }
}

BlendEngine::ChainCoefficients BlendEngine::computeChain (int engineMode, double fs,
                                                          const EngineSettings& s) const noexcept
{
    ChainCoefficients c;
    const double w = 2.0 * M_PI / fs;
    const double q = 1.0 / std::sqrt (2.0);

    c.trim = modeTrimGain (engineMode, s);
    c.dcPole = static_cast<float> (std::exp (-8.0 * w));

    const double lowCut = juce::jlimit (20.0, 2000.0, (double) s.chain.fxLowCut);
    c.lowCutOn = lowCut > 21.0;
    if (c.lowCutOn)
        c.lowCut = BiquadCoefficients::highPass (fs, lowCut, q);

    const float h = juce::jlimit (0.0f, 1.0f, s.chain.heat / 100.0f);
    c.heatOn = h > 0.0f;
    if (c.heatOn)
    {
        c.heatLow = BiquadCoefficients::lowShelf (fs, 250.0, 6.0 * h, std::sin (250.0 * w) / std::sqrt (2.0));
        c.heatHigh = BiquadCoefficients::highShelf (fs, 6000.0, -3.0 * h, std::sin (6000.0 * w) / std::sqrt (2.0));
        c.heatDrive = 1.0f + 12.0f * h;
        c.heatBias = 0.4f * h;
        c.heatBiasOffset = fastTanh (0.4f * h); // the same tanh as the shaper, so silence stays silent
        c.heatNorm = 1.0f / (1.0f + 5.0f * h);
    }

    const double highCut = juce::jlimit (200.0, 20000.0, (double) s.chain.fxHiCut);
    // At or above Nyquist there is nothing to cut, and the low-pass would be unstable there
    // (sessions below 40 kHz with the corner near the top of its range).
    c.highCutOn = highCut < 19999.0 && highCut < 0.5 * fs;
    if (c.highCutOn)
        c.highCut = BiquadCoefficients::lowPass (fs, highCut, q);

    c.dyn = juce::jlimit (-1.0f, 1.0f, s.chain.dynamics / 100.0f);
    c.dynamicsOn = std::abs (c.dyn) > 0.001f;
    c.attack = static_cast<float> (std::exp (-1.0 / (0.005 * fs)));
    c.release = static_cast<float> (std::exp (-1.0 / (std::max (0.001, s.chain.dynRelease / 1000.0) * fs)));

    c.ceiling = std::pow (10.0f, s.chain.clipCeilingDb / 20.0f);
    c.volume = s.chain.outputVolDb <= -60.0f ? 0.0f : std::pow (10.0f, s.chain.outputVolDb / 20.0f);
    return c;
}

bool BlendEngine::copyDry (const juce::AudioBuffer<float>& input, int n)
{
    const int channels = std::min (input.getNumChannels(), preparedChannels);
    const int count = std::min (n, maxBlock);
    if (channels <= 0)
        return false;

    if (input.hasBeenCleared())
    {
        // The whole copy, not just this call's length: a later, longer silent call skips this step
        // and must not read what an earlier loud call left behind.
        if (! dryIsClear)
        {
            dryCopy.clear();
            dryIsClear = true;
        }
        return false;
    }

    // The copy doubles as the input check; only a block that holds an untrusted sample is rewritten.
    bool rewritten = false;
    for (int ch = 0; ch < channels; ++ch)
    {
        float* copy = dryCopy.getWritePointer (ch);
        if (copyAndCheck (input.getReadPointer (ch), copy, count))
            rewritten = makeTrusted (copy, count) || rewritten;
    }
    dryIsClear = false;
    return rewritten;
}

void BlendEngine::followDynamics (const juce::AudioBuffer<float>& input, const ChainCoefficients& c, int n) noexcept
{
    const int count = std::min (n, maxBlock);
    const int dryChannels = std::min (input.getNumChannels(), preparedChannels);
    const bool useDry = dryChannels > 0;
    const int channels = useDry ? dryChannels : input.getNumChannels();

    for (int i = 0; i < count; ++i)
    {
        float peak = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
        {
            const float x = useDry ? dryCopy.getSample (ch, i) : input.getSample (ch, i);
            peak = std::max (peak, std::abs (x));
        }
        const float target = std::min (1.0f, 4.0f * peak);
        const float a = target > envelope ? c.attack : c.release;
        envelope += (1.0f - a) * (target - envelope);
        envelopeValues[(size_t) i] = envelope;
    }
}

void BlendEngine::runModeBlockStep (const ModeEntry* entry, const FamilyCall& call, const EngineSettings& s)
{
    if (entry == nullptr)
        return;

    if (entry->kind == RoutineKind::block)
    {
        const int driveType = driveTypeForEngineMode (entry->engineMode);
        if (driveType >= 0)
        {
            // The drive routine reads its shape from its own copy of the settings.
            EngineSettings driveSettings = s;
            driveSettings.drive.driveType = driveType;
            entry->family->processBlock (call, driveSettings);
        }
        else
        {
            entry->family->processBlock (call, s);
        }
    }
    else if (entry->kind == RoutineKind::spectral)
    {
        auto* family = static_cast<SpectralFamily*> (entry->family);
        const bool bandBank = entry->engineMode == 2;
        const int resolution = crossfade.resolve (family->requestedResolution (s), family->currentResolution(),
                                                  bandBank ? 0 : 3, bandBank ? 10 : 12, call.numSamples);
        family->setupBlock (resolution, call, s);
    }
}

void BlendEngine::clearIdleFamilies (const ModeEntry* current)
{
    for (auto& entry : modeTable)
        if (entry.hasClearStep && (current == nullptr || entry.family != current->family))
            entry.family->clearIfDirty();
}

void BlendEngine::process (int engineMode, const juce::AudioBuffer<float>& rawInput, juce::AudioBuffer<float>& output,
                           double sampleRate, const EngineSettings& settings)
{
    const int n = output.getNumSamples();
    const int outputs = output.getNumChannels();
    if (outputs == 0 || maxBlock == 0)
        return;
    jassert (n <= maxBlock && outputs <= preparedChannels);

    juce::ScopedNoDenormals noDenormals; // decaying tails stay fast whoever calls the engine

    // From here on everything reads trusted input: the host's buffer when it was clean, otherwise the
    // rewritten dry copy in its place.
    const bool rewritten = copyDry (rawInput, n);
    if (rewritten)
        trustedInput.setDataToReferTo (dryCopy.getArrayOfWritePointers(),
                                       std::min (rawInput.getNumChannels(), preparedChannels), n);
    const auto& input = rewritten ? trustedInput : rawInput;

    const auto c = computeChain (engineMode, sampleRate, settings);
    followDynamics (input, c, n);

    const auto* entry = findMode (engineMode);
    if (entry == nullptr || entry->kind != RoutineKind::spectral)
        crossfade.setIdle();

    const FamilyCall call { engineMode, input, output, n, sampleRate };
    runModeBlockStep (entry, call, settings);
    clearIdleFamilies (entry);

    const int inputs = input.getNumChannels();
    const int dryChannels = std::min (inputs, preparedChannels);
    for (int ch = 0; ch < outputs; ++ch)
    {
        if (inputs == 0)
        {
            output.clear (ch, 0, n);
            continue;
        }

        const int inCh = std::min (ch, inputs - 1);
        const float* in = input.getReadPointer (inCh);
        const float* dry = inCh < dryChannels ? dryCopy.getReadPointer (inCh) : in;
        float* out = output.getWritePointer (ch);

        if (entry == nullptr)
            std::copy (in, in + n, out);
        else if (entry->kind != RoutineKind::block)
            entry->family->processChannel (ch, in, out, n, settings);

        // Whatever a mode produces, the chain's filter states only ever see trusted samples.
        makeTrusted (out, n);

        if (crossfade.shouldApply())
        {
            const int ramped = std::min (crossfade.rampLength(), n);
            juce::FloatVectorOperations::multiply (out, crossfade.ramp(), ramped);
            if (ramped < n)
                juce::FloatVectorOperations::multiply (out + ramped, crossfade.currentGain(), n - ramped);
        }

        runSharedChain (out, dry, n, chains[(size_t) std::min (ch, preparedChannels - 1)], c, settings);
    }
}

void BlendEngine::runSharedChain (float* out, const float* dry, int n, ChannelChain& st, const ChainCoefficients& c,
                                  const EngineSettings& s) noexcept
{
    const float m = s.chain.morph / 100.0f;
    const auto& mix = s.mixMod;
    const bool mixModOn = mix.mixModOn != 0;
    const float mixShape = (float) mix.mixShape;
    const float invCeiling = 1.0f / std::max (c.ceiling, 0.000001f);
    const float outGain = c.ceiling * c.volume;
    const int envelopeCount = (int) envelopeValues.size();

    for (int i = 0; i < n; ++i)
    {
        const float wet = c.trim * out[i];
        float y = wet - st.dcX1 + c.dcPole * st.dcY1;
        st.dcX1 = wet;
        st.dcY1 = y;

        if (c.lowCutOn)
            y = st.lowCut.process (c.lowCut, y);
        if (c.heatOn)
        {
            y = st.heatLow.process (c.heatLow, y);
            y = st.heatHigh.process (c.heatHigh, y);
            y = (fastTanh (c.heatDrive * y + c.heatBias) - c.heatBiasOffset) * c.heatNorm;
        }
        if (c.highCutOn)
            y = st.highCut.process (c.highCut, y);

        float weight = 1.0f;
        if (c.dynamicsOn)
        {
            const float e = envelopeValues[(size_t) std::min (i, envelopeCount - 1)];
            weight = c.dyn > 0.0f ? 1.0f - c.dyn * (1.0f - e) : 1.0f + c.dyn * e;
        }

        float target = m;
        if (mixModOn)
        {
            const double phase = mix.mixPhase + i * mix.mixPhaseInc;
            const float v = stepCurveValue (phase, mix.mixSteps, mix.mixSmoothing, (int) mixShape, mix.mixSwing);
            const float r = std::max (m, 1.0f - m) * mix.mixDepth;
            target = v >= 0.0f ? m + v * std::min (r, 1.0f - m) : m + v * std::min (r, m);
        }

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

        const float mixed = weight * morphNow * y + ((1.0f - weight) * morphNow + (1.0f - morphNow)) * dry[i];
        out[i] = outGain * fastTanh (mixed * invCeiling);
    }
}

} // namespace tinplate
