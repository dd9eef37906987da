#include "engine/SwitchingEngine.h"

#include <algorithm>

namespace tinplate
{

void SwitchingEngine::prepare (int numChannels, int maxBlockSize, double sampleRate, const EngineSettings& settings)
{
    for (auto& engine : engines)
        engine.prepare (numChannels, maxBlockSize, sampleRate, settings);
    live = 0;
    running = haveLast = fadeWaiting = false;
    change = Change::none;
    firstPart = true;

    fade.prepare (sampleRate);
    outgoingOutput.setSize (std::max (1, numChannels), std::max (1, maxBlockSize));

    // The delay line holds the longest latency any mode can report at this rate.
    int longest = 0;
    for (const auto& row : kBlendModeRegistry)
        longest = std::max (longest, engines[0].latencySamples (row.engineMode, row.running.resolution.highest));
    dry.prepare (numChannels, maxBlockSize, longest, fade.length());
}

void SwitchingEngine::reset()
{
    for (auto& engine : engines)
        engine.reset();
    fade.stop();
    running = fadeWaiting = false;
}

void SwitchingEngine::setDryTiming (DryTiming timing, int latencySamples) noexcept
{
    dry.setDelay (timing == DryTiming::aligned ? latencySamples : 0);
}

void SwitchingEngine::beginBlock (Change newChange, DryTiming timing, int latencySamples) noexcept
{
    change = newChange;
    if (change == Change::fade)
        fadeWaiting = true;
    else if (change == Change::cut)
        fadeWaiting = false;
    setDryTiming (timing, latencySamples);
    firstPart = true;
}

int SwitchingEngine::modeKey (int engineMode, const EngineSettings& settings) noexcept
{
    // The math operations share one engine mode; the operation tells them apart.
    return engineMode * 16 + (engineMode == EngineMode::math ? settings.math.mathOp : 0);
}

void SwitchingEngine::startFade() noexcept
{
    outgoingMode = lastMode;
    outgoingSettings = lastSettings;
    live = 1 - live;
    engines[(size_t) live].startFresh();
    fade.start();
    fadeWaiting = false;
}

void SwitchingEngine::processPart (int engineMode, const juce::AudioBuffer<float>& input,
                                   juce::AudioBuffer<float>& output, int start, int end, double sampleRate,
                                   const EngineSettings& settings)
{
    if (end <= start)
        return;

    bool holding = false;
    if (firstPart)
    {
        firstPart = false;
        blockInput = &input;
        blockOutput = &output;
        blockStart = start;
        blockRate = sampleRate;
        blockDry = nullptr;

        const bool changed = haveLast
                             && (fadeWaiting || modeKey (engineMode, settings) != modeKey (lastMode, lastSettings));
        if (change == Change::hold && haveLast)
            holding = true;
        else if (change == Change::cut || ! running)
            fadeWaiting = false; // the playing engine takes the new sound as it is
        else if (changed && fade.isRunning())
            holding = true; // the next fade waits for this one to end
        else if (changed)
            startFade();
    }
    else
    {
        holding = heldThisBlock;
    }
    heldThisBlock = holding;

    // The line keeps the signal's past whatever the delay, so a delay it moves to already holds it. At no
    // delay the engine's own dry copy is the same samples: the engine plays from it, and the line keeps what
    // the engine's signal guard has already checked, unless the block has read the line before (the outgoing
    // engine of a fade reads the whole block from it).
    const bool passes = dry.passesInput();
    const bool readsLine = ! passes || blockDry != nullptr;
    if (readsLine)
        dry.process (input, start, end - start);
    const auto* delayed = passes ? nullptr : &dry.output();
    if (delayed != nullptr)
        blockDry = delayed;
    blockEnd = end;

    auto& engine = engines[(size_t) live];
    if (holding)
    {
        engine.processPart (lastMode, input, output, start, end, sampleRate, lastSettings, delayed);
    }
    else
    {
        engine.processPart (engineMode, input, output, start, end, sampleRate, settings, delayed);
        lastMode = engineMode;
        if (end >= output.getNumSamples() || ! haveLast)
            lastSettings = settings;
        haveLast = true;
    }
    if (! readsLine)
        dry.keepPast (engine.guardedInput(), input.getNumChannels(), start, end - start);
    running = true;
}

void SwitchingEngine::finishParts() noexcept
{
    engines[(size_t) live].finishParts();

    if (fade.isRunning() && blockInput != nullptr && blockOutput != nullptr && blockEnd > blockStart)
    {
        const int count = std::min (blockEnd - blockStart, fade.remaining());
        const int channels = std::min (blockOutput->getNumChannels(), outgoingOutput.getNumChannels());
        juce::AudioBuffer<float> outgoing (outgoingOutput.getArrayOfWritePointers(), channels,
                                           outgoingOutput.getNumSamples());
        auto& engine = engines[(size_t) (1 - live)];
        engine.processPart (outgoingMode, *blockInput, outgoing, blockStart, blockStart + count, blockRate,
                            outgoingSettings, blockDry);
        engine.finishParts();

        std::array<float*, 32> incomingChannels {};
        std::array<const float*, 32> outgoingChannels {};
        const int mixed = std::min (channels, (int) incomingChannels.size());
        for (int ch = 0; ch < mixed; ++ch)
        {
            incomingChannels[(size_t) ch] = blockOutput->getWritePointer (ch, blockStart);
            outgoingChannels[(size_t) ch] = outgoing.getReadPointer (ch, blockStart);
        }
        fade.mix (incomingChannels.data(), outgoingChannels.data(), mixed, count);
    }

    blockInput = nullptr;
    blockOutput = nullptr;
    blockDry = nullptr;
    firstPart = true;
}

void SwitchingEngine::processBypassed (juce::AudioBuffer<float>& buffer, int inputChannels, int n, DryTiming timing,
                                       int latencySamples) noexcept
{
    setDryTiming (timing, latencySamples);
    n = std::min (n, buffer.getNumSamples());
    inputChannels = std::clamp (inputChannels, 0, buffer.getNumChannels());
    const int piece = std::max (1, dry.output().getNumSamples());
    for (int offset = 0; offset < n; offset += piece)
    {
        const int length = std::min (piece, n - offset);
        const juce::AudioBuffer<float> input (buffer.getArrayOfWritePointers(), inputChannels, offset, length);
        // At no delay the input stays exactly as the host gave it, as bypassing always left it.
        const bool passes = dry.passesInput();
        dry.process (input, 0, length);
        if (passes)
            continue;
        for (int ch = 0; ch < std::min (inputChannels, dry.numChannels()); ++ch)
            buffer.copyFrom (ch, offset, dry.output(), ch, 0, length);
    }
    for (int ch = inputChannels; ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, n);
}

bool SwitchingEngine::resolutionChangePending (int engineMode, int requestedResolution) const noexcept
{
    return engines[(size_t) live].resolutionChangePending (engineMode, requestedResolution);
}

int SwitchingEngine::latencySamples (int engineMode, int resolution) const noexcept
{
    return engines[(size_t) live].latencySamples (engineMode, resolution);
}

} // namespace tinplate
