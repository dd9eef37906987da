// One processor driven from the audio thread and the message thread at once, as hosts do: state saves and
// restores, parameter changes, preset loads and the editor while blocks run. In the ordinary test run these
// catch crashes, hangs and broken output; make tsan runs them under ThreadSanitizer to catch data races.
#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"
#include "editor/FerrulePluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
using tinplate::FerruleAudioProcessor;

constexpr double kSampleRate = 48000.0;
constexpr int kMaxBlock = 512;
// The loudest output the chain can give: a 0 dB ceiling times +6 dB of volume.
const float kLoudest = std::pow (10.0f, 6.0f / 20.0f) * 1.0001f;

/** A host transport that plays, so synced modulators move; advanced by the audio thread only. */
struct PlayingHead final : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (128.0);
        info.setPpqPosition (beats.load());
        info.setIsPlaying (true);
        return info;
    }
    std::atomic<double> beats { 0.0 };
};

/** Runs blocks of changing size through a processor on a thread of its own until stopped, counting
    blocks and samples that are not finite or louder than the chain allows. */
class AudioThread
{
public:
    explicit AudioThread (FerruleAudioProcessor& p, int seed) : processor (p), random (seed)
    {
        processor.setPlayHead (&head);
        processor.setRateAndBufferSizeDetails (kSampleRate, kMaxBlock);
        processor.prepareToPlay (kSampleRate, kMaxBlock);
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread() { stop(); }

    void stop()
    {
        running = false;
        if (thread.joinable())
            thread.join();
        processor.setPlayHead (nullptr);
    }

    /** Waits until the audio thread has run at least n more blocks. */
    void waitForBlocks (int n) const
    {
        const int target = blocks.load() + n;
        while (blocks.load() < target && running)
            std::this_thread::yield();
    }

    std::atomic<int> blocks { 0 }, badSamples { 0 };

private:
    void run()
    {
        juce::AudioBuffer<float> buffer (2, kMaxBlock);
        juce::MidiBuffer midi;
        int64_t t = 0;
        while (running)
        {
            const int n = random.nextInt (8) == 0 ? 0 : 1 + random.nextInt (kMaxBlock);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, n);
            for (int i = 0; i < n; ++i, ++t)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, 0.6f * std::sin (0.02f * (float) t + (float) ch));
            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (const float y = block.getSample (ch, i); ! std::isfinite (y) || std::abs (y) > kLoudest)
                        ++badSamples;
            head.beats = head.beats.load() + n / kSampleRate * 128.0 / 60.0;
            ++blocks;
        }
    }

    FerruleAudioProcessor& processor;
    juce::Random random;
    PlayingHead head;
    std::atomic<bool> running { true };
    std::thread thread;
};

juce::MemoryBlock stateAfterLoading (FerruleAudioProcessor& processor, int preset)
{
    processor.presetStore().load (preset);
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}
} // namespace

TEST (ProcessorThreads, StateParametersAndPresetsChangeWhileAudioRuns)
{
    FerruleAudioProcessor processor;
    const juce::MemoryBlock states[] = { stateAfterLoading (processor, 13), stateAfterLoading (processor, 22),
                                         stateAfterLoading (processor, 30) };
    auto& parameters = processor.getParameters();
    juce::Random random (42);

    AudioThread audio (processor, 1);

    // A host may name the track from a thread of its own while the editor reads it.
    std::atomic<bool> naming { true };
    std::thread namer ([&] {
        for (int i = 0; naming; ++i)
        {
            juce::AudioProcessor::TrackProperties track;
            track.name = "Track " + juce::String (i % 7);
            processor.updateTrackProperties (track);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    for (int i = 0; i < 300; ++i)
    {
        switch (i % 6)
        {
            case 0: processor.setStateInformation (states[i % 3].getData(), (int) states[i % 3].getSize()); break;
            case 1:
            {
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                EXPECT_GT (saved.getSize(), 1000u);
                break;
            }
            case 2: processor.presetStore().load (random.nextInt (processor.presetStore().factoryCount())); break;
            case 3:
                processor.setStep (random.nextInt (12), random.nextInt (16), random.nextFloat() * 2.0f - 1.0f);
                break;
            default:
                for (int k = 0; k < 20; ++k)
                    parameters[random.nextInt (parameters.size())]->setValueNotifyingHost (random.nextFloat());
                break;
        }
        EXPECT_FALSE (processor.getProgramName (0).isEmpty());
        EXPECT_TRUE (processor.getTrackName().startsWith ("Track") || processor.getTrackName().isEmpty());
        if (i % 20 == 0)
            audio.waitForBlocks (2);
    }

    naming = false;
    namer.join();
    audio.stop();
    EXPECT_GT (audio.blocks.load(), 30);
    EXPECT_EQ (audio.badSamples.load(), 0);
}

TEST (ProcessorThreads, EditorOpensRefreshesAndClosesWhileAudioRuns)
{
    FerruleAudioProcessor processor;
    AudioThread audio (processor, 2);

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        auto* ours = dynamic_cast<tinplate::FerrulePluginEditor*> (editor.get());
        ASSERT_NE (ours, nullptr);
        // Its timer's work: polling meters, modulation and the track name while presets change under it.
        for (int k = 0; k < 8; ++k)
        {
            processor.presetStore().load ((round * 8 + k) % processor.presetStore().factoryCount());
            for (int tick = 0; tick < 4; ++tick)
            {
                ours->refreshFromProcessor();
                audio.waitForBlocks (1);
            }
        }
        editor->setSize (900, 715);
        EXPECT_TRUE (editor->createComponentSnapshot (editor->getLocalBounds()).isValid());
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    audio.stop();
    EXPECT_EQ (audio.badSamples.load(), 0);
}

// Instances of one plug-in share the process: tables and caches built on first use must be safe when
// two audio threads (a host's worker threads) run two instances and a third instance is being built.
TEST (ProcessorThreads, TwoInstancesOnTwoAudioThreadsRunEveryMode)
{
    FerruleAudioProcessor first, second;
    AudioThread a (first, 3), b (second, 4);

    auto setMode = [] (FerruleAudioProcessor& p, int registryIndex) {
        auto* mode = p.getParameterState().getParameter (tinplate::id::mode);
        mode->setValueNotifyingHost (mode->convertTo0to1 ((float) registryIndex));
    };
    for (int m = 0; m < tinplate::kNumRegistryModes; ++m)
    {
        setMode (first, m);
        setMode (second, tinplate::kNumRegistryModes - 1 - m);
        if (m == 10)
        {
            FerruleAudioProcessor third;
            third.prepareToPlay (kSampleRate, 64);
        }
        a.waitForBlocks (3);
        b.waitForBlocks (3);
    }

    a.stop();
    b.stop();
    EXPECT_EQ (a.badSamples.load(), 0);
    EXPECT_EQ (b.badSamples.load(), 0);
}
