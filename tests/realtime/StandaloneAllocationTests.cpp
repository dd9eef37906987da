/*
 * Checks that a processor attached to the standalone audition stage processes blocks without heap
 * allocations, mutex locks or file opens, in four transport modes with looping on and off. A
 * 3000-sample sine is loaded as both sources, the leveller is on and a capture tap is set, so
 * those paths run too.
 */
#include "realtime/RealtimeGuard.h"

#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "support/StandaloneWrapper.h"
#include "support/StandaloneApp.h"

#include <gtest/gtest.h>

TEST (StandaloneRealtime, AuditionBlocksNeitherAllocateNorLockInEveryMode)
{
    const tinplate::test::ScopedStandaloneWrapper standalone;
    tinplate::FerruleAudioProcessor processor (juce::File {});
    auto& stage = tinplate::test::attachStandalone (processor);
    constexpr int maxBlock = 256;
    processor.prepareToPlay (48000.0, maxBlock);

    juce::AudioBuffer<float> source (2, 3000);
    for (int i = 0; i < source.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            source.setSample (ch, i, 0.4f * std::sin (0.05f * (float) i));
    stage.loadSource (source, 48000.0);
    stage.loadSecond (source, 48000.0);
    stage.leveller().setOn (true);
    tinplate::CaptureBuffer capture (2, 20000, 0);
    stage.setCaptureTap (&capture);

    juce::AudioBuffer<float> buffer (2, maxBlock);
    juce::MidiBuffer midi;
    for (const int mode : { 1, 2, 3, 0 })
        for (const bool loop : { true, false })
        {
            stage.transport().setLooping (loop);
            // Setting mode 0 first makes every pass switch from the same transport mode into the
            // one under test.
            stage.setTransportMode (0);
            stage.setTransportMode (mode);
            // Armed only after the looping and mode changes, so just the processBlock calls are
            // counted.
            tinplate::test::armRealtimeGuard();
            // Blocks of 1, 8, 15 … 253 samples: 37 blocks totalling 4699 samples, more than the
            // 3000-sample source.
            for (int n = 1; n <= maxBlock; n += 7)
            {
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, 0, n);
                processor.processBlock (block, midi);
            }
            const auto counts = tinplate::test::disarmRealtimeGuard();
            EXPECT_EQ (counts.allocations, 0u) << "mode " << mode << " loop " << loop;
            EXPECT_EQ (counts.locks, 0u) << "mode " << mode << " loop " << loop;
            EXPECT_EQ (counts.fileOpens, 0u) << "mode " << mode << " loop " << loop;
        }
    // A non-zero count shows the tap received output during the guarded passes.
    EXPECT_GT (capture.written(), 0);
    stage.setCaptureTap (nullptr);
}
