#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "editor/panel/HelpTable.h"
#include "editor/panel/AttachedKnob.h"
#include "plugin/PluginProcessor.h"

using namespace tinplate;

namespace
{
/** Records what a section asks of its panel; only the status line matters here. */
class StatusRecorder : public PanelHost
{
public:
    juce::StringArray messages;

    void showStatus (const juce::String& text, int) override { messages.add (text); }
    void setPersistentStatus (const juce::String&) override {}
    void openDropdown (FR::PanelComboBox&, std::vector<DropdownPanel::Item>, bool) override {}
    InlineDialog& showDialog (const juce::String&, const juce::String&) override { std::abort(); }
    void closeDialog() override {}
    juce::Component& overlayParent() noexcept override { return overlay; }
    void relayout() override {}
    const FR::Scheme& scheme() const noexcept override { return FR::kLightScheme; }

private:
    juce::Component overlay;
};

float raw (FerruleAudioProcessor& processor, const juce::String& parameterId)
{
    return processor.getParameterState().getRawParameterValue (parameterId)->load();
}
} // namespace

// One helper binds every knob of the panel, and a modulator's knobs are bound again whenever another modulator is
// shown: the binding, its default and its unit must move with it and leave the parameter before alone.
TEST (AttachedKnob, FollowsTheParameterItIsAttachedToWithItsDefaultAndUnit)
{
    FerruleAudioProcessor processor;
    auto& state = processor.getParameterState();
    AttachedKnob knob;
    EXPECT_EQ (knob.getMouseDragSensitivity(), 120);
    EXPECT_FALSE (knob.isAttached());

    ASSERT_NE (knob.attach (state, id::dlyTime), nullptr);
    EXPECT_EQ (knob.getTextValueSuffix(), " ms");
    EXPECT_DOUBLE_EQ (knob.getDoubleClickReturnValue(), 375.0);
    knob.setValue (500.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw (processor, id::dlyTime), 500.0f);

    const juce::String depth = modDepthId (3);
    ASSERT_NE (knob.attach (state, depth), nullptr);
    EXPECT_EQ (knob.getTextValueSuffix(), "%");
    EXPECT_DOUBLE_EQ (knob.getValue(), (double) raw (processor, depth)); // shows its new parameter at once
    knob.setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw (processor, depth), 40.0f);
    EXPECT_FLOAT_EQ (raw (processor, id::dlyTime), 500.0f);

    EXPECT_EQ (knob.attach (state, "noSuchDial"), nullptr);
    EXPECT_FALSE (knob.isAttached());
    knob.setValue (10.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw (processor, depth), 40.0f);
}

TEST (AttachedKnob, NamedForScreenReadersAndSilentWhileNobodyHandlesIt)
{
    FerruleAudioProcessor processor;
    StatusRecorder host;
    AttachedKnob knob;
    knob.describe ("Low Cut", id::fxLowCut);
    EXPECT_EQ (knob.getTitle(), "Low Cut");
    EXPECT_EQ (knob.getDescription(), lookupHelp (id::fxLowCut));
    EXPECT_FALSE (knob.getDescription().isEmpty());

    knob.attach (processor.getParameterState(), id::fxLowCut);
    knob.reportChanges (
        host, [] (double value) { return "Low Cut: " + juce::String (value); }, id::fxLowCut);
    knob.setValue (300.0, juce::sendNotificationSync); // automation or a preset: the pointer is elsewhere
    EXPECT_TRUE (host.messages.isEmpty());
    EXPECT_FLOAT_EQ (raw (processor, id::fxLowCut), 300.0f);
}
