// A real processor with its real editor: what the user does with the mouse must reach the host as
// gestures, each change between one begin and one end, so automation records it and undo sees one step.
#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"
#include "support/PanelMouse.h"

#include <map>

using namespace tinplate;

namespace
{
/** Records, per parameter index, the gestures and the changes a host would see. */
class GestureRecorder : public juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~GestureRecorder() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float) override
    {
        auto& r = records[index];
        ++r.changes;
        if (! r.open)
            ++r.changesOutsideGesture;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        auto& r = records[index];
        if (starting)
        {
            r.nestedBegin = r.nestedBegin || r.open;
            ++r.begins;
        }
        else
        {
            ++r.ends;
        }
        r.open = starting;
    }

    struct Record
    {
        int begins = 0, ends = 0, changes = 0, changesOutsideGesture = 0;
        bool open = false, nestedBegin = false;
    };

    Record of (const juce::String& parameterId) const
    {
        const auto found = records.find (parameterIndexOf (parameterId));
        return found != records.end() ? found->second : Record {};
    }

    void clear() { records.clear(); }

    /** Every recorded change sat inside a gesture and every gesture was closed. */
    ::testing::AssertionResult allWrapped() const
    {
        for (const auto& [index, r] : records)
            if (r.changesOutsideGesture != 0 || r.begins != r.ends || r.open || r.nestedBegin)
                return ::testing::AssertionFailure()
                       << parameterIdAt (index) << ": " << r.begins << " begins, " << r.ends << " ends, "
                       << r.changesOutsideGesture << " changes outside";
        return ::testing::AssertionSuccess();
    }

    size_t parametersTouched() const noexcept { return records.size(); }

private:
    juce::AudioProcessor& processor;
    std::map<int, Record> records;
};
} // namespace

TEST (PanelGestures, MouseEditsReachTheHostAsOneGestureEach)
{
    FerruleAudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    FerrulePluginEditor editor (processor);
    auto& panel = editor.getPanel();
    GestureRecorder host (processor);

    // Pick a mode through the selector's drop-down.
    auto& mode = panel.modeControls();
    mode.selectItemId (36); // start from Lowpass, whatever the first preset chose
    host.clear();
    mode.modeSelector().showPopup();
    ASSERT_NE (panel.openDropdownPanel(), nullptr);
    panel.openDropdownPanel()->onSelect (33); // Delay
    test::pumpMessages();
    EXPECT_EQ (mode.modeSelector().getText(), "Delay");
    const auto modeRecord = host.of (id::mode);
    EXPECT_EQ (modeRecord.begins, 1);
    EXPECT_EQ (modeRecord.changes, 1);
    EXPECT_TRUE (host.allWrapped());

    // Drag a dial: many changes, one gesture.
    host.clear();
    auto* time = panel.knobFor (id::dlyTime);
    ASSERT_NE (time, nullptr);
    ASSERT_TRUE (time->isVisible());
    const float before = processor.getParameterState().getRawParameterValue (id::dlyTime)->load();
    test::PanelMouse (*time).dragVertically (time->getLocalBounds().getCentre().toFloat(), -60.0f);
    const auto timeRecord = host.of (id::dlyTime);
    EXPECT_EQ (timeRecord.begins, 1);
    EXPECT_GT (timeRecord.changes, 1);
    EXPECT_GT (processor.getParameterState().getRawParameterValue (id::dlyTime)->load(), before);
    EXPECT_TRUE (host.allWrapped());
    EXPECT_EQ (host.parametersTouched(), 1u);

    // Double-click back to the default: one more gesture.
    test::PanelMouse (*time).doubleClick (time->getLocalBounds().getCentre().toFloat());
    EXPECT_GT (host.of (id::dlyTime).begins, 1);
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue (id::dlyTime)->load(), 375.0f);
    EXPECT_TRUE (host.allWrapped());

    // Draw steps: they go to the processor's patterns, never to a parameter.
    auto& mods = panel.modulatorSection();
    mods.selectModulator (3);
    auto* dialOne = processor.getParameterState().getParameter (modControlId (3, ModControl::on));
    dialOne->setValueNotifyingHost (0.0f);
    host.clear();
    auto& steps = mods.stepViewControl();
    test::PanelMouse pen (steps);
    pen.down (steps.stepBounds (0).getCentre().withY (10.0f));
    pen.drag (steps.stepBounds (3).getCentre().withY (10.0f));
    pen.up (steps.stepBounds (3).getCentre().withY (10.0f));
    EXPECT_GT (processor.getStep (3, 0), 0.8f);
    EXPECT_GT (processor.getStep (3, 3), 0.8f);
    EXPECT_EQ (host.parametersTouched(), 0u);

    // Switches, lists, the depth knob and the step actions each make complete gestures.
    test::press (mods.modOnControl());
    test::press (mods.syncControl());
    test::press (mods.syncControl());
    mods.barsControl().setSelectedItemIndex (3, juce::sendNotificationSync);
    test::PanelMouse (mods.depthControl()).dragVertically ({ 15.0f, 15.0f }, 30.0f);
    test::press (mods.modRandomControl());
    EXPECT_EQ (host.of (modControlId (3, ModControl::on)).begins, 1);
    EXPECT_EQ (host.of (modControlId (3, ModControl::sync)).begins >= 2, true);
    EXPECT_GE (host.of (modControlId (3, ModControl::bars)).begins, 1);
    EXPECT_EQ (host.of (modDepthId (3)).begins, 1);
    EXPECT_TRUE (host.allWrapped());

    // The rate stepper of a free-running modulator: a drag on its value, a held button and a click are one
    // gesture each, however many values they run through.
    processor.getParameterState().getParameter (modControlId (3, ModControl::sync))->setValueNotifyingHost (0.0f);
    auto& rate = mods.rateControl();
    ASSERT_TRUE (rate.isVisible());
    const auto rateId = modControlId (3, ModControl::rate);
    const auto rateNow = [&] { return processor.getParameterState().getRawParameterValue (rateId)->load(); };
    const float rateBefore = rateNow();
    host.clear();
    auto& value = rate.valueDisplay();
    test::PanelMouse (value, rate).dragVertically (value.getLocalBounds().getCentre().toFloat(), -40.0f);
    EXPECT_EQ (host.of (rateId).begins, 1);
    EXPECT_GT (host.of (rateId).changes, 1);
    EXPECT_GT (rateNow(), rateBefore);
    EXPECT_TRUE (host.allWrapped());

    host.clear();
    const auto buttonCentre = rate.stepButton (1).getLocalBounds().getCentre().toFloat();
    test::PanelMouse held (rate.stepButton (1), rate);
    held.down (buttonCentre);
    rate.timerCallback(); // the button repeats while held
    rate.timerCallback();
    held.up (buttonCentre);
    EXPECT_FALSE (rate.isTimerRunning());
    EXPECT_EQ (host.of (rateId).begins, 1);
    EXPECT_EQ (host.of (rateId).changes, 3);
    EXPECT_TRUE (host.allWrapped());

    host.clear();
    test::PanelMouse click (rate.stepButton (-1), rate);
    click.down (buttonCentre);
    click.up (buttonCentre);
    EXPECT_EQ (host.of (rateId).begins, 1);
    EXPECT_EQ (host.of (rateId).changes, 1);
    EXPECT_TRUE (host.allWrapped());
    EXPECT_EQ (host.parametersTouched(), 1u);

    // Random: a whole new sound, every parameter it writes in gestures of its own.
    host.clear();
    processor.setSpice (100.0f);
    test::press (panel.randomAllButton());
    EXPECT_GT (host.parametersTouched(), 5u);
    EXPECT_TRUE (host.allWrapped());
}
