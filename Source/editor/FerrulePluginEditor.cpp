#include "editor/FerrulePluginEditor.h"

#include "core/ParameterLayout.h"
#include "editor/AutoRunRequest.h"

namespace tinplate
{

FerrulePluginEditor::FerrulePluginEditor (FerruleAudioProcessor& p) : AudioProcessorEditor (p), processor (p), panel (p)
{
    setLookAndFeel (&mainLookAndFeel);
    reapplyScheme();

    setResizable (true, isStandalone());
    const auto design = designSize (currentScreenProfile(), getWidth(), getHeight());
    const auto limits = resizeLimitsFor (design);
    setResizeLimits (limits.minWidth, limits.minHeight, limits.maxWidth, limits.maxHeight);
    if (auto* aspectConstrainer = getConstrainer())
        aspectConstrainer->setFixedAspectRatio ((double) design.x / (double) design.y);

    hostLabel.setJustificationType (juce::Justification::centredRight);
    hostLabel.setBorderSize ({});
    hostLabel.setColour (juce::Label::textColourId, juce::Colour (0xFF808080));
    hostLabel.setVisible (! isStandalone());
    addChildComponent (hostLabel);

    // The standalone application's editor places the panel inside its own tabs.
    if (! isStandalone())
        addAndMakeVisible (panel);
    hostLabel.toFront (false); // the panel paints its whole area; the label sits in its top margin

    processor.presetAppliedCallback = [this] {
        panel.selectFirstActiveModulator();
        panel.refreshSteps();
        panel.syncSpiceFromProcessor();
        reapplyScheme();
    };
    panel.onThemeChosen = [this] (int index) {
        processor.setTheme (juce::jlimit (0, 3, index));
        reapplyScheme();
    };

    if (! isStandalone())
        setSize (design.x, design.y);
    reapplyScheme();
    keepKeyboardFocusWithHost (*this);
    startTimerHz (30);

    if (! isStandalone())
        refuseAutomationRun();
}

void FerrulePluginEditor::refuseAutomationRun()
{
    // Runs belong to the standalone application; a plug-in asked for one says so where the run's
    // reader and the user look.
    const auto config = AutoRunConfig::fromEnvironment();
    if (! config.asksForARun())
        return;
    panel.showStatus (AutoRunConfig::refusal, AutoRunConfig::statusTicks);
    auto* status = new juce::DynamicObject();
    status->setProperty ("state", "error");
    status->setProperty ("tool", config.tool);
    status->setProperty ("message", AutoRunConfig::refusal);
    config.writeStatus (juce::var (status));
}

FerrulePluginEditor::~FerrulePluginEditor()
{
    processor.presetAppliedCallback = nullptr;
    panel.onThemeChosen = nullptr;
    stopTimer();
    panel.setLookAndFeel (nullptr);
    hostLabel.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

bool FerrulePluginEditor::isStandalone() const noexcept
{
    return processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone;
}

void FerrulePluginEditor::keepKeyboardFocusWithHost (juce::Component& root)
{
    for (auto* child : root.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
            button->setWantsKeyboardFocus (false);
        keepKeyboardFocusWithHost (*child);
    }
}

void FerrulePluginEditor::reapplyScheme()
{
    const auto& scheme = FR::schemeForIndex (processor.getTheme());
    mainLookAndFeel.setScheme (scheme);
    FR::applyScheme (mainLookAndFeel, scheme);
    sendLookAndFeelChange();
    panel.applyTheme();
    repaint();
}

void FerrulePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (isStandalone() ? FR::kDarkScheme.colour (0)
                              : mainLookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
}

void FerrulePluginEditor::resized()
{
    const auto b = getLocalBounds();
    const auto design = designSize (currentScreenProfile(), b.getWidth(), b.getHeight());
    hostLabel.setBounds (design.x - 228, 0, 220, 14);
    panel.setBounds (0, 0, design.x, design.y);

    const auto transform = letterboxTransform (b, design);
    panel.setTransform (transform);
    hostLabel.setTransform (transform);
}

void FerrulePluginEditor::refreshFromProcessor()
{
    panel.setMeterLevels (processor.getInputLevel(), processor.getOutputLevel());

    const auto track = processor.getTrackName();
    const auto hostText = track.isNotEmpty() ? "on: " + track : juce::String();
    if (hostText != lastHostText)
    {
        lastHostText = hostText;
        hostLabel.setText (hostText, juce::dontSendNotification);
    }

    panel.updateModulationRings();

    // A preset loaded by a tour, a shot or a host restore shows in the bar as one chosen there does.
    if (const auto changes = processor.currentPresetChanges(); changes != seenPresetChanges)
    {
        seenPresetChanges = changes;
        panel.presetBarComponent().showPreset (processor.getCurrentPresetId());
    }
    // The A/B marker and the edited mark, whoever changed them (a host restore, an undo).
    panel.refreshEditState();

    refreshFrame();

    auto& state = processor.getParameterState();
    const int k = panel.selectedModulator();
    const bool modsOn = state.getRawParameterValue (id::modsEnabled)->load() > 0.5f;
    bool modulatorOn = false;
    if (k >= 0 && k < kNumModulators)
        if (auto* enabled = state.getRawParameterValue (modControlId (k, ModControl::on)))
            modulatorOn = enabled->load() > 0.5f;
    if (transportStopped())
        panel.setPlayhead (-1.0);
    else if (modsOn && modulatorOn)
        panel.setPlayhead (processor.modulation().phase (k));
    else
        panel.setPlayhead (-1.0);
}

//==============================================================================
// The processor's editor is made here, so the processor's own files need nothing of the editor's. The
// standalone application's stage makes the application's editor.
juce::AudioProcessorEditor* FerruleAudioProcessor::createEditor()
{
    if (auto* standalone = standaloneStage())
        return standalone->createEditor();
    return new FerrulePluginEditor (*this);
}

} // namespace tinplate
