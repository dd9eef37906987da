/*
 * Exercises FerruleAudioProcessor the way a host would, through its public AudioProcessor
 * interface. It covers bus layout checks, reported latency and tail, the level meters, the track
 * name, the theme and step preferences, and that a plug-in instance never calls a standalone
 * stage. Helpers build a layout with one input and one output bus, set parameters by id through
 * the shared test support, and push a stereo sine block through processBlock.
 */
#include <gtest/gtest.h>

#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "support/Parameters.h"

namespace
{
using namespace tinplate;
using Layout = juce::AudioProcessor::BusesLayout;

Layout layout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    Layout l;
    l.inputBuses.add (in);
    l.outputBuses.add (out);
    return l;
}

void set (FerruleAudioProcessor& p, const char* paramId, float value)
{
    tinplate::test::setPlain (p.getParameterState(), paramId, value);
}

void processSine (FerruleAudioProcessor& p, int n)
{
    juce::AudioBuffer<float> buffer (2, n);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.02f * (float) i));
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
}
} // namespace

TEST (Processor, BusLayouts)
{
    FerruleAudioProcessor p;
    const auto stereo = juce::AudioChannelSet::stereo(), mono = juce::AudioChannelSet::mono();
    EXPECT_TRUE (p.isBusesLayoutSupported (layout (stereo, stereo)));
    // A disabled input with a stereo output is accepted, while any mono side is refused.
    EXPECT_TRUE (p.isBusesLayoutSupported (layout (juce::AudioChannelSet::disabled(), stereo)));
    EXPECT_FALSE (p.isBusesLayoutSupported (layout (stereo, mono)));
    EXPECT_FALSE (p.isBusesLayoutSupported (layout (mono, stereo)));
    EXPECT_EQ (p.getName(), "Tinplate");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_GT (p.getTailLengthSeconds(), 1.0) << "a new instance opens on a delay preset, whose repeats ring on";
    EXPECT_FALSE (p.acceptsMidi());
}

TEST (Processor, ReportsLatencyWhenTheVocoderResolutionChanges)
{
    FerruleAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    set (p, id::mode, 14.0f); // Vocoder
    set (p, id::resolution, 7.0f);
    // Latency is read only after a block has been processed under the new settings.
    processSine (p, 512);
    EXPECT_EQ (p.getLatencySamples(), 128);
    set (p, id::resolution, 10.0f);
    processSine (p, 512);
    // The two expectations equal 2 to the power of the resolution: 2^7 = 128 and 2^10 = 1024.
    EXPECT_EQ (p.getLatencySamples(), 1024);
    set (p, id::mode, 7.0f); // Delay
    processSine (p, 512);
    // Leaving the vocoder for Delay brings the reported latency back to zero.
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST (Processor, PublishesLevelsAndSurvivesOddBlocks)
{
    FerruleAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    processSine (p, 64);
    // 0.02·63 = 1.26 rad is below π/2, so the sine rises through the whole block and its peak is
    // its last sample, about 0.476.
    EXPECT_NEAR (p.getInputLevel(), 0.5f * std::sin (0.02f * 63.0f), 1e-6f);
    EXPECT_GT (p.getOutputLevel(), 0.0f);

    // A host that sends more than it announced is processed in prepared-size pieces.
    processSine (p, 1000);
    EXPECT_GT (p.getOutputLevel(), 0.0f);

    processSine (p, 0);
    // A zero-length block leaves the output level at 0 rather than at the previous block's value.
    EXPECT_EQ (p.getOutputLevel(), 0.0f);
}

TEST (Processor, TrackNameAndPreferences)
{
    FerruleAudioProcessor p;
    juce::AudioProcessor::TrackProperties props;
    props.name = "Drums";
    p.updateTrackProperties (props);
    EXPECT_EQ (p.getTrackName(), "Drums");
    p.updateTrackProperties ({});
    EXPECT_EQ (p.getTrackName(), "");

    // The default theme is 3, and out-of-range requests clamp to the ends: 9 gives 3 and -2 gives
    // 0.
    EXPECT_EQ (p.getTheme(), 3);
    p.setTheme (9);
    EXPECT_EQ (p.getTheme(), 3);
    p.setTheme (-2);
    EXPECT_EQ (p.getTheme(), 0);

    p.setStep (2, 5, 0.75f);
    EXPECT_FLOAT_EQ (p.getStep (2, 5), 0.75f);
    // Modulator 12 and step 16 both lie outside the table, so these writes are dropped and read
    // back as 0.
    p.setStep (12, 0, 1.0f);
    p.setStep (0, 16, 1.0f);
    EXPECT_EQ (p.getStep (12, 0), 0.0f);
    EXPECT_EQ (p.getStep (-1, 3), 0.0f);
}

namespace
{
/** Counts every call the audio path makes into the standalone's stage. */
struct CountingStage final : StandaloneStage
{
    void prepare (int, int) override {}
    Input renderInput (juce::AudioBuffer<float>&) noexcept override
    {
        ++calls;
        // Returns a default Input, so the counter is the only trace of a call.
        return {};
    }
    void finishOutput (juce::AudioBuffer<float>&, double) noexcept override { ++calls; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    int calls = 0;
};
} // namespace

TEST (Processor, APlugInInstanceBuildsAndRunsNothingOfTheStandalone)
{
    // Made through the entry point every format calls, as a host makes it.
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    auto& p = dynamic_cast<FerruleAudioProcessor&> (*made);
    EXPECT_EQ (p.standaloneStage(), nullptr) << "no audition player, leveller or capture tap in a host";

    // Even a stage handed to it is never called from a plug-in's audio path.
    auto counting = std::make_unique<CountingStage>();
    auto& stage = *counting;
    // The processor takes ownership; stage still refers to the same object, which the processor
    // keeps alive.
    p.attachStandaloneStage (std::move (counting));
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 8; ++i)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int n = 0; n < 256; ++n)
                buffer.setSample (ch, n, 0.5f * std::sin (0.05f * (float) (i * 256 + n)));
        p.processBlock (buffer, midi);
    }
    // Across eight blocks neither renderInput nor finishOutput was reached.
    EXPECT_EQ (stage.calls, 0);
    EXPECT_GT (p.getOutputLevel(), 0.0f) << "the effect itself ran";
}
