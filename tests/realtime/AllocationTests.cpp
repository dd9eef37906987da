#include "realtime/RealtimeGuard.h"

#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "plugin/PluginProcessor.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using tinplate::FerruleAudioProcessor;

constexpr int kMaxBlock = 256;
constexpr double kSampleRate = 48000.0;

void setParameter (FerruleAudioProcessor& processor, const char* paramId, float value)
{
    tinplate::test::setPlain (processor.getParameterState(), paramId, value);
}

/** A host play head that is playing, so synced modulators move. */
struct PlayingHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (120.0);
        info.setPpqPosition (position);
        info.setIsPlaying (true);
        return info;
    }
    double position = 0.0;
};

/** A pulsing tone; with badSamples, every 997 samples also carry NaN, infinite and absurd values. */
void fill (juce::AudioBuffer<float>& buffer, int& phase, bool badSamples)
{
    for (int i = 0; i < buffer.getNumSamples(); ++i, ++phase)
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            float x = 0.5f * std::sin ((float) phase * 0.031f + (float) ch) * ((phase / 2000) % 2 ? 1.0f : 0.2f);
            const int k = phase % 997;
            if (badSamples && k < 9)
                x = k < 3 ? std::numeric_limits<float>::quiet_NaN()
                          : (k < 6 ? std::numeric_limits<float>::infinity() : -1.0e30f);
            buffer.setSample (ch, i, x);
        }
}

/** Processes every block size from 1 to the prepared maximum under the guard. */
tinplate::test::RealtimeCounts processAllBlockSizes (FerruleAudioProcessor& processor, PlayingHead& head,
                                                     bool badSamples = false)
{
    juce::AudioBuffer<float> buffer (2, kMaxBlock);
    juce::MidiBuffer midi;
    int phase = 0;
    tinplate::test::RealtimeCounts total;
    for (int n = 1; n <= kMaxBlock; ++n)
    {
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, n);
        fill (block, phase, badSamples);
        tinplate::test::armRealtimeGuard();
        processor.processBlock (block, midi);
        const auto counts = tinplate::test::disarmRealtimeGuard();
        total.allocations += counts.allocations;
        total.locks += counts.locks;
        total.fileOpens += counts.fileOpens;
        head.position += n / kSampleRate * 2.0;
    }
    return total;
}

class ProcessBlockRealtime : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (ProcessBlockRealtime, NoAllocationLockOrFileAccessAtAnyBlockSize)
{
    const int modeIndex = GetParam();
    FerruleAudioProcessor processor;
    PlayingHead head;
    processor.setPlayHead (&head);
    setParameter (processor, tinplate::id::mode, (float) modeIndex);

    // Moving modulators exercise the sub-block path; non-zero dynamics and heat the whole chain.
    for (int d = 0; d < tinplate::kNumModulators; ++d)
    {
        setParameter (processor, tinplate::modControlId (d, tinplate::ModControl::on), 1.0f);
        for (int step = 0; step < tinplate::kNumSteps; ++step)
            processor.setStep (d, step, (step % 3 - 1) * 0.7f);
    }
    setParameter (processor, tinplate::id::dynamics, 40.0f);
    setParameter (processor, tinplate::id::heat, 30.0f);
    setParameter (processor, tinplate::id::fxLowCut, 80.0f);

    processor.setRateAndBufferSizeDetails (kSampleRate, kMaxBlock);
    processor.prepareToPlay (kSampleRate, kMaxBlock);

    auto counts = processAllBlockSizes (processor, head);
    EXPECT_EQ (counts.allocations, 0u) << tinplate::kBlendModeRegistry[modeIndex].name;
    EXPECT_EQ (counts.locks, 0u) << tinplate::kBlendModeRegistry[modeIndex].name;
    EXPECT_EQ (counts.fileOpens, 0u) << tinplate::kBlendModeRegistry[modeIndex].name;

    // A resolution change while running (spectral modes crossfade and re-configure).
    setParameter (processor, tinplate::id::resolution, 11.0f);
    counts = processAllBlockSizes (processor, head);
    EXPECT_EQ (counts.allocations, 0u) << "after a resolution change";
    EXPECT_EQ (counts.locks, 0u) << "after a resolution change";

    // Bad samples take the engine's rewriting path.
    counts = processAllBlockSizes (processor, head, true);
    EXPECT_EQ (counts.allocations, 0u) << "with NaN and infinite input";
    EXPECT_EQ (counts.locks, 0u) << "with NaN and infinite input";

    processor.setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    EveryMode, ProcessBlockRealtime, ::testing::Range (0, tinplate::kNumRegistryModes), [] (const auto& testInfo) {
        return juce::String (tinplate::kBlendModeRegistry[testInfo.param].name).removeCharacters (" ").toStdString();
    });

TEST (RealtimeGuard, CountsWhatItGuards)
{
    // The guard itself must see an allocation, or the tests above prove nothing.
    tinplate::test::armRealtimeGuard();
    int* volatile p = new int (3);
    juce::CriticalSection lock;
    lock.enter();
    lock.exit();
    const auto counts = tinplate::test::disarmRealtimeGuard();
    delete p;
    EXPECT_GE (counts.allocations, 1u);
    EXPECT_GE (counts.locks, 1u);
}

TEST (ProcessBlockRealtime, EmptyBlockResetsWithoutAllocating)
{
    FerruleAudioProcessor processor;
    processor.prepareToPlay (kSampleRate, kMaxBlock);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    tinplate::test::armRealtimeGuard();
    processor.processBlock (empty, midi);
    const auto counts = tinplate::test::disarmRealtimeGuard();
    EXPECT_EQ (counts.allocations, 0u);
    EXPECT_EQ (processor.getOutputLevel(), 0.0f);
}

TEST (ProcessBlockRealtime, AlignedDryModeSwitchesPresetLoadsAndBypassNeitherAllocateNorLock)
{
    // Every mode in turn (so the latency, and with it the aligned dry delay, moves between 0, 25 ms and
    // every frame size) with a preset load and an A/B switch now and then, each change faded over blocks of
    // every size, with bad samples among them, and the host's bypass in between. The changes are made as the
    // editor makes them, so the undo history records while audio runs.
    FerruleAudioProcessor processor;
    PlayingHead head;
    processor.setPlayHead (&head);
    processor.setDryTiming (tinplate::DryTiming::aligned);
    processor.setRateAndBufferSizeDetails (kSampleRate, kMaxBlock);
    processor.prepareToPlay (kSampleRate, kMaxBlock);
    auto& history = processor.editSession().history();

    juce::AudioBuffer<float> buffer (2, kMaxBlock);
    juce::MidiBuffer midi;
    int phase = 0, blockSize = 1;
    tinplate::test::RealtimeCounts total;
    double tail = 0.0;
    for (int step = 0; step < 3 * tinplate::kNumRegistryModes; ++step)
    {
        // The message thread's part, outside the guard.
        {
            const tinplate::EditHistory::Scope edit (history, "Mode");
            setParameter (processor, tinplate::id::mode, (float) (step % tinplate::kNumRegistryModes));
            setParameter (processor, tinplate::id::resolution, (float) (3 + step % 10));
        }
        if (step % 5 == 4)
        {
            const tinplate::EditHistory::Scope load (history, "Load");
            processor.presetStore().load (step % processor.presetStore().factoryCount());
        }
        if (step % 6 == 5)
            processor.editSession().switchCompare();
        if (step % 7 == 6)
            processor.setDryTiming (step % 2 == 0 ? tinplate::DryTiming::classic : tinplate::DryTiming::aligned);

        for (int b = 0; b < 6; ++b)
        {
            blockSize = blockSize % kMaxBlock + 37;
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, std::min (blockSize, kMaxBlock));
            fill (block, phase, step % 3 == 0);
            tinplate::test::armRealtimeGuard();
            if (step % 4 == 3 && b == 0)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);
            tail = processor.getTailLengthSeconds();
            const auto counts = tinplate::test::disarmRealtimeGuard();
            total.allocations += counts.allocations;
            total.locks += counts.locks;
            total.fileOpens += counts.fileOpens;
            head.position += block.getNumSamples() / kSampleRate * 2.0;
        }
    }
    EXPECT_GT (tail, 0.0);
    EXPECT_GT (history.undoCount(), tinplate::kNumRegistryModes) << "the edits were recorded";
    EXPECT_EQ (total.allocations, 0u);
    EXPECT_EQ (total.locks, 0u);
    EXPECT_EQ (total.fileOpens, 0u);
    processor.setPlayHead (nullptr);
}
