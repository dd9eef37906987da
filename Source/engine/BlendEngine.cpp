#include "engine/BlendEngine.h"
#include "engine/dsp/SignalGuard.h"

#include <cmath>

namespace tinplate
{

BlendEngine::BlendEngine()
{
    // Every engine mode the registry uses, in number order, with the family that runs it. Every call looks
    // its mode up by number, not by walking the table.
    size_t next = 0;
    for (int engineMode = 0; engineMode < kEngineModeLimit; ++engineMode)
    {
        const auto* row = firstRowOfEngineMode (engineMode);
        if (row == nullptr)
            continue;
        auto& entry = modeTable[next++];
        entry = { engineMode, row->running.routine, familyFor (row->running.family), row->running.clearsWhenIdle, row };
        entryByMode[(size_t) engineMode] = &entry;
    }
    jassert (next == modeTable.size());
}

ModeFamily* BlendEngine::familyFor (FamilyId id) noexcept
{
    switch (id)
    {
        case FamilyId::drive: return &drive;
        case FamilyId::crush: return &crush;
        case FamilyId::lead: return &lead;
        case FamilyId::delay: return &delay;
        case FamilyId::resonator: return &resonator;
        case FamilyId::helix: return &helix;
        case FamilyId::scrub: return &scrub;
        case FamilyId::lowpass: return &lowpass;
        case FamilyId::vowel: return &vowel;
        case FamilyId::bandpass: return &bandpass;
        case FamilyId::vocoder: return &vocoder;
        case FamilyId::distortedVocoder: return &distortedVocoder;
        case FamilyId::spectralGate: return &spectralGate;
        case FamilyId::phaseSwap: return &phaseSwap;
        case FamilyId::math: return &math;
        case FamilyId::rain: return &rain;
        case FamilyId::cloud: return &cloud;
        case FamilyId::hail: return &hail;
    }
    return nullptr;
}

const BlendEngine::ModeEntry* BlendEngine::findMode (int engineMode) const noexcept
{
    return engineMode >= 0 && engineMode < (int) entryByMode.size() ? entryByMode[(size_t) engineMode] : nullptr;
}

void BlendEngine::prepare (int numChannels, int maxBlockSize, double sampleRate, const EngineSettings& settings)
{
    preparedChannels = std::max (1, numChannels);
    maxBlock = std::max (1, maxBlockSize);
    preparedSampleRate = sampleRate;

    dryCopy.setSize (preparedChannels, maxBlock);
    dryCopy.clear();
    dryIsClear = true;
    chain.prepare (preparedChannels, maxBlock);
    chainOutputs.assign ((size_t) preparedChannels, nullptr);
    chainDry.assign ((size_t) preparedChannels, nullptr);
    envelopeValues.assign ((size_t) maxBlock, 0.0f);
    envelope = 0.0f;
    pendingCount = 0;
    numSegments = 0;
    segments.assign (kMaxSegments, {});
    crossfade.prepare (maxBlock, sampleRate);
    ffts.createMissing();

    idleFamiliesClean = false;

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

void BlendEngine::startFresh()
{
    reset();
    chain.clearState();
    envelope = 0.0f;
    crossfade.reset();
    pendingCount = 0;
    numSegments = 0;
    runningFamily = nullptr;
    idleFamiliesClean = false;
}

bool BlendEngine::resolutionChangePending (int engineMode, int requestedResolution) const noexcept
{
    const auto* entry = findMode (engineMode);
    if (entry == nullptr || entry->kind != Routine::spectral)
        return false;
    if (! crossfade.isIdle())
        return true;

    const auto* family = static_cast<const SpectralFamily*> (entry->family);
    return entry->row->running.resolution.clamp (requestedResolution) != family->currentResolution();
}

int BlendEngine::latencySamples (int engineMode, int resolution) const noexcept
{
    const auto* entry = findMode (engineMode);
    if (entry == nullptr)
        return 0;
    return latencySamplesOf (entry->row->running, resolution, preparedSampleRate);
}

bool BlendEngine::copyDry (const juce::AudioBuffer<float>& input, int start, int n)
{
    const int channels = std::min (input.getNumChannels(), preparedChannels);
    const int count = std::min (n, maxBlock - start);
    if (channels <= 0 || count <= 0)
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
        float* copy = dryCopy.getWritePointer (ch, start);
        if (copyAndCheck (input.getReadPointer (ch, start), copy, count))
            rewritten = makeTrusted (copy, count) || rewritten;
    }
    dryIsClear = false;
    return rewritten;
}

void BlendEngine::followDynamics (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& dry,
                                  const SharedChain::Coefficients& c, int start, int n) noexcept
{
    const int count = std::min (n, maxBlock - start);
    const int dryChannels = std::min (input.getNumChannels(), preparedChannels);
    const bool useDry = dryChannels > 0;
    const int channels = useDry ? dryChannels : input.getNumChannels();

    // The loudest channel per sample, over whole channels (this vectorises), the follower's target
    // min (1, 4 peak) taken in the last channel's pass, then the follower.
    float* targets = envelopeValues.data() + start;
    if (channels <= 0)
        std::fill (targets, targets + count, 0.0f); // no channel: a silent target
    for (int ch = 0; ch < channels; ++ch)
    {
        const float* x = useDry ? dry.getReadPointer (ch, start) : input.getReadPointer (ch);
        const bool first = ch == 0, last = ch == channels - 1;
        if (first && last)
            for (int i = 0; i < count; ++i)
                targets[i] = std::min (1.0f, 4.0f * std::max (0.0f, std::abs (x[i])));
        else if (first)
            for (int i = 0; i < count; ++i)
                targets[i] = std::max (0.0f, std::abs (x[i]));
        else if (last)
            for (int i = 0; i < count; ++i)
                targets[i] = std::min (1.0f, 4.0f * std::max (targets[i], std::abs (x[i])));
        else
            for (int i = 0; i < count; ++i)
                targets[i] = std::max (targets[i], std::abs (x[i]));
    }

    const float attackStep = 1.0f - c.attack, releaseStep = 1.0f - c.release;
    float env = envelope;
    for (int i = 0; i < count; ++i)
    {
        const float target = targets[i];
        env += (target > env ? attackStep : releaseStep) * (target - env);
        targets[i] = env;
    }
    envelope = env;
}

void BlendEngine::runModeBlockStep (const ModeEntry* entry, const FamilyCall& call, const EngineSettings& s)
{
    if (entry == nullptr)
        return;

    if (entry->kind == Routine::block)
    {
        const int driveType = entry->row->running.driveShape;
        if (driveType >= 0)
        {
            // The drive routine reads its shape from its settings group, and nothing but that group: a copy
            // of the group alone keeps the whole record from being copied at every call.
            driveSettings.drive = s.drive;
            driveSettings.drive.driveType = driveType;
            entry->family->processBlock (call, driveSettings);
        }
        else
        {
            entry->family->processBlock (call, s);
        }
    }
    else if (entry->kind == Routine::spectral)
    {
        auto* family = static_cast<SpectralFamily*> (entry->family);
        const auto& range = entry->row->running.resolution;
        const int resolution = crossfade.resolve (family->requestedResolution (s), family->currentResolution(),
                                                  range.lowest, range.highest, call.numSamples);
        family->setupBlock (resolution, call, s);
    }
}

void BlendEngine::clearIdleFamilies (const ModeEntry* current)
{
    // Only a family that runs gets dirty: once the others are cleared, they stay clean for as long as the
    // same family keeps running, and the table need not be walked again.
    const ModeFamily* family = current != nullptr ? current->family : nullptr;
    if (idleFamiliesClean && family == runningFamily)
        return;

    for (auto& entry : modeTable)
        if (entry.hasClearStep && entry.family != family)
            entry.family->clearIfDirty();
    runningFamily = family;
    idleFamiliesClean = true;
}

void BlendEngine::process (int engineMode, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output,
                           double sampleRate, const EngineSettings& settings)
{
    processPart (engineMode, input, output, 0, output.getNumSamples(), sampleRate, settings);
    finishParts();
}

void BlendEngine::processPart (int engineMode, const juce::AudioBuffer<float>& rawBlock,
                               juce::AudioBuffer<float>& outputBlock, int start, int end, double sampleRate,
                               const EngineSettings& settings, const juce::AudioBuffer<float>* delayedDry)
{
    const int n = end - start;
    const int outputs = outputBlock.getNumChannels();
    if (outputs == 0 || maxBlock == 0 || n <= 0 || start < 0)
        return;
    jassert (end <= maxBlock && end <= outputBlock.getNumSamples() && outputs <= preparedChannels);

    juce::ScopedNoDenormals noDenormals; // decaying tails stay fast whoever calls the engine

    // The chain waiting from the parts before goes on over this one where the samples follow on: with the
    // same coefficients, or, where a setting it computes with moved, in a segment of its own. Otherwise it
    // runs first.
    const int chained = std::min (outputs, preparedChannels);
    const bool continues = pendingCount > 0 && start == pendingStart + pendingCount && chained == pendingChannels
                           && outputs == chained && outputBlock.getWritePointer (0) == pendingOutput
                           && rawBlock.getNumChannels() == pendingInputs && pendingMix.mixModOn == 0
                           && settings.mixMod.mixModOn == 0 && settings.chain.morph == pendingChain.morph;
    const bool sameSegment = continues && chain.sameSettings (sampleRate, settings.chain);
    const bool newSegment = continues && ! sameSegment && numSegments < (int) segments.size();
    const bool joins = sameSegment || newSegment;
    if (! joins)
        runPendingChain();

    const auto& c = chain.update (engineMode, sampleRate, settings);

    // From here on everything reads trusted input: the host's buffer when it was clean, otherwise the
    // rewritten dry copy in its place.
    const int inputs = rawBlock.getNumChannels();
    const juce::AudioBuffer<float> rawInput (const_cast<float* const*> (rawBlock.getArrayOfReadPointers()), inputs,
                                             start, inputs > 0 ? n : 0);
    juce::AudioBuffer<float> output (outputBlock.getArrayOfWritePointers(), outputs, start, n);
    const bool rewritten = copyDry (rawBlock, start, n);
    if (rewritten)
        trustedInput.setDataToReferTo (dryCopy.getArrayOfWritePointers(), std::min (inputs, preparedChannels), start,
                                       n);
    const auto& input = rewritten ? trustedInput : rawInput;

    // The dry signal the chain hears: the dry copy, or the same held back by the caller.
    const auto& chainDrySource = delayedDry != nullptr
                                         && delayedDry->getNumChannels() >= std::min (inputs, preparedChannels)
                                     ? *delayedDry
                                     : dryCopy;
    followDynamics (input, chainDrySource, c, start, n);

    const auto* entry = findMode (engineMode);
    if (entry == nullptr || entry->kind != Routine::spectral)
        crossfade.setIdle();

    const FamilyCall call { engineMode, input, output, n, sampleRate };
    runModeBlockStep (entry, call, settings);
    clearIdleFamilies (entry);

    if (inputs == 0)
    {
        runPendingChain();
        output.clear();
        return;
    }

    for (int ch = 0; ch < outputs; ++ch)
    {
        const int inCh = std::min (ch, inputs - 1);
        const float* in = input.getReadPointer (inCh);
        float* out = output.getWritePointer (ch);

        if (entry == nullptr)
            std::copy (in, in + n, out);
        else if (entry->kind != Routine::block)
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

        // The mode's level trim: the first step of the chain, taken with the part it belongs to.
        if (c.trim != 1.0f)
            juce::FloatVectorOperations::multiply (out, c.trim, n);
    }

    // The chain runs over every channel at once, so a pair of channels shares its SIMD registers.
    const int dryChannels = std::min (inputs, preparedChannels);
    const auto dryFor = [&] (int ch) {
        const int inCh = std::min (ch, inputs - 1);
        return inCh < dryChannels ? chainDrySource.getReadPointer (inCh, start) : input.getReadPointer (inCh);
    };
    if (! joins)
    {
        for (int ch = 0; ch < chained; ++ch)
        {
            chainOutputs[(size_t) ch] = output.getWritePointer (ch);
            chainDry[(size_t) ch] = dryFor (ch);
        }
        pendingStart = start;
        pendingChannels = chained;
        pendingInputs = inputs;
        pendingOutput = outputBlock.getWritePointer (0);
        pendingChain = settings.chain;
        pendingMix = settings.mixMod;
        segments[0] = { 0, c };
        numSegments = 1;
    }
    else if (newSegment)
    {
        segments[(size_t) numSegments++] = { start - pendingStart, c };
    }
    pendingCount += n;

    // A channel past the prepared count (which the processor never sends) uses the last channel's state,
    // and does not wait.
    if (outputs > chained)
    {
        runPendingChain();
        for (int ch = chained; ch < outputs; ++ch)
        {
            float* out = output.getWritePointer (ch);
            const float* dry = dryFor (ch);
            chain.process (&out, &dry, 1, n, envelopeValues.data() + start, settings.chain, settings.mixMod,
                           preparedChannels - 1);
        }
    }
}

void BlendEngine::finishParts() noexcept
{
    juce::ScopedNoDenormals noDenormals;
    runPendingChain();
}

void BlendEngine::runPendingChain() noexcept
{
    if (pendingCount == 0)
        return;
    chain.process (chainOutputs.data(), chainDry.data(), pendingChannels, pendingCount,
                   envelopeValues.data() + pendingStart, pendingChain, pendingMix, segments.data(), numSegments);
    pendingCount = 0;
    numSegments = 0;
}

} // namespace tinplate
