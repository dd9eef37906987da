/*
 * Drives a ModulationScheduler against a real parameter table and BlendEngine, without the plug-in
 * processor around it. The fixture hangs the parameter state on a bare host processor and resets
 * every parameter to its default. It then prepares the engine for stereo 256-sample blocks at 48
 * kHz and fills a stereo sine input. The tests call clock, run and refreshIdle in that order and
 * read back the values, phases and overrides the scheduler publishes. They also check how setStep
 * and getStep treat indices outside the step table.
 */
#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "core/SettingsSnapshot.h"
#include "engine/BlendEngine.h"
#include "plugin/ModulationScheduler.h"
#include "support/Parameters.h"

using namespace tinplate;

namespace
{
/** The parameters alone, in a bare host processor: the scheduler needs nothing of the plug-in's own. */
struct ParameterHost : juce::AudioProcessor
{
    // Every pure virtual of juce::AudioProcessor gets an empty or fixed body and there are no
    // buses; only the parameters attached through the value tree state are used.
    ParameterHost() : juce::AudioProcessor (BusesProperties()) {}
    const juce::String getName() const override { return "parameters"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

constexpr double kRate = 48000.0;
// Modulator indices used as Dial 1 and Dial 4; with Delay selected, modulator 3's override lands
// on dlyTime, as the first test checks.
constexpr int kBlock = 256, kDial1 = 3, kDial4 = 6;

class Scheduler : public ::testing::Test
{
protected:
    Scheduler()
    {
        // Each parameter is pushed to its default before the engine settings are built from the
        // table, so the engine and the scheduler start from the same values.
        for (int i = 0; i < param::count; ++i)
            table.parameter (i).setValueNotifyingHost (table.parameter (i).getDefaultValue());
        // The engine is prepared once for two channels of kBlock samples, and every run below uses
        // a block of exactly that size.
        engine.prepare (2, kBlock, kRate, buildEngineSettings (table, {}));
        input.setSize (2, kBlock);
        for (int i = 0; i < kBlock; ++i)
            for (int ch = 0; ch < 2; ++ch)
                input.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + 7 * ch)));
        output.setSize (2, kBlock);
    }

    void set (int index, float value) { tinplate::test::setPlain (table.parameter (index), value); }

    void enable (int d)
    {
        set (param::modsEnabled, 1.0f);
        set (modControlIndex (d, ModControl::on), 1.0f);
        set (modControlIndex (d, ModControl::sync), 0.0f); // free-running: moves without a host transport
    }

    // A null play head gives a source with no host transport, which is why enable() turns sync
    // off.
    TempoSource stopped() const { return TempoSource::fromPlayHead (nullptr); }

    ParameterHost host;
    // Members are built in declaration order, so host exists before the state attaches to it, the
    // state before the table wraps it, and the table before the scheduler reads it.
    juce::AudioProcessorValueTreeState state { host, nullptr, "Tinplate", createParameterLayout() };
    ParameterTable table { state };
    ModulationScheduler scheduler { table };
    BlendEngine engine;
    juce::AudioBuffer<float> input, output;
};
} // namespace

TEST_F (Scheduler, AMovingModulatorPublishesItsLastSubBlockAndIdleRefreshUsesTheHeldPhase)
{
    set (param::mode, 7.0f); // Delay: Dial 1 is Time
    enable (kDial1);
    for (int s = 0; s < kNumSteps; ++s)
        scheduler.setStep (kDial1, s, s % 2 == 0 ? -1.0f : 1.0f);

    scheduler.clock (kBlock, stopped(), kRate);
    const double start = scheduler.phase (kDial1);
    scheduler.run (engine, currentEngineMode (table.raw (param::mode)), input, output, 0, kRate);
    // Linear interpolation between the phase before run and the free phase after it: (256 - 64) /
    // 256 = 0.75 of the way, the phase at which the last 64-sample sub-block starts.
    const auto last = scheduler.entry (kDial1, start + (kBlock - 64) * (scheduler.freePhase (kDial1) - start) / kBlock);
    EXPECT_TRUE (scheduler.isActive (kDial1));
    EXPECT_FLOAT_EQ (scheduler.value (kDial1), last.value);
    EXPECT_EQ (scheduler.lastOverrides()[(size_t) kDial1].parameterIndex, (int) param::dlyTime);
    EXPECT_FALSE (scheduler.isActive (kDial4));

    // Without audio, the values come from the held phases, and no override stays behind.
    const float ramp[16] = { -1.0f, -0.75f, -0.5f, -0.25f, 0.0f, 0.25f,  0.5f,  0.75f,
                             1.0f,  0.75f,  0.5f,  0.25f,  0.0f, -0.25f, -0.5f, -0.75f };
    for (int s = 0; s < kNumSteps; ++s)
        scheduler.setStep (kDial1, s, ramp[s]);
    scheduler.setPhase (kDial1, 0.5); // step 8: +1
    // refreshIdle publishes values without processing audio, so it must leave every override empty
    // while still marking Dial 1 active.
    scheduler.refreshIdle();
    EXPECT_TRUE (scheduler.lastOverrides()[(size_t) kDial1].isEmpty());
    EXPECT_TRUE (scheduler.isActive (kDial1));
    // A step value of +1 maps Dial 1 to the top of Delay's time range, 1200.
    EXPECT_FLOAT_EQ (scheduler.value (kDial1), 1200.0f);
    EXPECT_FALSE (scheduler.isActive (kDial4));
    EXPECT_EQ (scheduler.value (kDial4), 0.0f);
}

TEST_F (Scheduler, StepsOutsideTheTableAreRefusedAndReadZero)
{
    scheduler.setStep (kDial1, 3, 0.5f);
    // One pair each for modulator below zero, modulator past the end, step below zero and step
    // past the end; each write is dropped and each read gives 0.
    for (const auto& [m, s] : { std::pair { -1, 0 }, { kNumModulators, 0 }, { 0, -1 }, { 0, kNumSteps } })
    {
        scheduler.setStep (m, s, 1.0f);
        EXPECT_EQ (scheduler.getStep (m, s), 0.0f) << m << " " << s;
    }
    // The refused writes left the one valid step untouched.
    EXPECT_EQ (scheduler.getStep (kDial1, 3), 0.5f);
}
