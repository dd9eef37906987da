#pragma once

#include "editor/widgets/StepperControl.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tinplate
{

/** The page behind the gear: colour scheme, smoothing shape, dry timing (when the panel shows its row),
    build number, the manual and, in a standalone build on a tablet or phone, the tempo and the input
    channels. It keeps nothing but its widgets; every change goes out through a callback and the panel
    stores it. */
class SettingsViewComponent : public juce::Component
{
public:
    SettingsViewComponent();
    ~SettingsViewComponent() override;

    static constexpr const char* buildText = "1.0.2.261P";
    static constexpr const char* manualAddress = "https://marlpit.example/tinplate/manual";
    static constexpr const char* productAddress = "https://marlpit.example/tinplate";

    std::function<void (int schemeIndex)> onSchemeChosen;
    std::function<void (int shapeIndex)> onSmoothingChosen;
    std::function<void (double tempo)> onTempoChanged;
    std::function<void (int inputIndex)> onInputChosen;
    std::function<void (int timingIndex)> onDryTimingChosen; // 0 Classic, 1 Aligned
    std::function<void (const juce::String&)> onStatusText;

    void setDesktop (bool isDesktop);
    void setTempoRow (bool visible, double tempo, double minimum, double maximum);
    void setInputRow (bool visible, int index);
    /** The dry timing row: shown or not, and the timing it shows (0 Classic, 1 Aligned; others held to them). */
    void setDryTimingRow (bool visible, int index);
    void setSmoothing (int index);
    void setBoxHeight (int height);
    int preferredHeight() const noexcept;

    /** Re-reads the look-and-feel's scheme: combo selection and the colours of the widgets. */
    void applyTheme();

    // Read access for the panel and for tests.
    int inputIndex() const noexcept { return input; }
    int dryTimingIndex() const noexcept { return dryTiming; }
    int smoothingIndex() const noexcept { return smoothing; }
    bool isDesktop() const noexcept { return desktop; }
    juce::ComboBox& themeBox() noexcept { return themeCombo; }
    juce::TextButton& smoothingControl() noexcept { return smoothingButton; }
    juce::TextButton& inputControl() noexcept { return inputButton; }
    juce::TextButton& dryTimingControl() noexcept { return dryTimingButton; }
    StepperControl& tempoControl() noexcept { return tempoStepper; }
    const juce::HyperlinkButton& manualControl() const noexcept { return manualLink; }
    const juce::HyperlinkButton& desktopControl() const noexcept { return desktopLink; }
    const juce::Label& manualCaption() const noexcept { return manualLabel; }

    /** Width of the label column for a screen: the widest label it measures, rounded up, plus 12. */
    static int labelColumnWidth (bool isDesktop);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void refreshVisibility();
    void setUpLabel (juce::Label&, const juce::String& text);

    juce::Label themeLabel, smoothingLabel, dryTimingLabel, tempoLabel, inputLabel, buildLabel, manualLabel, buildValue;
    juce::ComboBox themeCombo;
    juce::TextButton smoothingButton, dryTimingButton, inputButton;
    StepperControl tempoStepper;
    juce::HyperlinkButton manualLink, desktopLink;

    bool desktop = true, tempoRowShown = false, inputRowShown = false, dryTimingRowShown = false;
    int input = 0, smoothing = 0, dryTiming = 0, boxHeight = 159;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsViewComponent)
};

} // namespace tinplate
