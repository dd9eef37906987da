#pragma once

#include "plugin/PluginProcessor.h"
#include "editor/widgets/CompareMarker.h"
#include "editor/widgets/DropdownPanel.h"
#include "editor/widgets/InlineDialog.h"
#include "editor/widgets/PanelComboBox.h"
#include "editor/panel/SettingsViewComponent.h"
#include "editor/presets/PresetBarComponent.h"
#include "editor/panel/ChainKnobs.h"
#include "editor/panel/LevelsSection.h"
#include "editor/panel/ModeControls.h"
#include "editor/panel/ModulationRings.h"
#include "editor/panel/ModulatorSection.h"
#include "editor/panel/PanelCommands.h"
#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/PanelLookAndFeels.h"
#include "editor/panel/TopBar.h"

#include <memory>
#include <vector>

namespace tinplate
{

/** The main control panel: places its sections (top bar, mode controls, levels, chain knobs, modulator), the
    settings page and the status line at its foot, paints the boxes behind them, and routes the sections'
    status messages, drop-downs and dialogs. */
class BlendComponent : public juce::Component, public juce::Timer, public PanelHost
{
public:
    using ArrowButtonLookAndFeel = tinplate::ArrowButtonLookAndFeel;
    using GearButtonLookAndFeel = tinplate::GearButtonLookAndFeel;
    using FlatDotLookAndFeel = tinplate::FlatDotLookAndFeel;
    using NoArrowComboLookAndFeel = tinplate::NoArrowComboLookAndFeel;
    using RoundedComboLookAndFeel = tinplate::RoundedComboLookAndFeel;

    explicit BlendComponent (FerruleAudioProcessor&);
    ~BlendComponent() override;

    //==============================================================================
    void setMeterLevels (float inputLevel, float outputLevel);
    void setPersistentStatus (const juce::String& text) override;
    void showStatus (const juce::String& text, int ticks) override;
    void updateModulationRings();
    /** As above, with the step view or Depth knob taken as hovered or not (the band of the selected modulator). */
    void updateModulationRings (bool modulatorEditorHovered);
    void setPlayhead (double phase);
    void refreshSteps();
    void selectFirstActiveModulator();
    void syncSpiceFromProcessor();
    void applyTheme();

    std::function<void (int schemeIndex)> onThemeChosen;

    int selectedModulator() const noexcept { return modulator.selected(); }

    /** Random: another mode with fresh dials, and with spice some of the chain and the modulators. */
    void randomizeAll (juce::Random&);

    //==============================================================================
    // Comparing and undoing: the commands, their shortcuts and the background's menu.
    PanelCommands& editCommands() noexcept { return commands; }
    /** The A/B marker and the edited mark follow the instance (after a host restore, or another editor). */
    void refreshEditState();
    CompareMarker& compareMarkerControl() noexcept { return compareMarker; }
    /** The edit commands' shortcuts while the panel has the keyboard. */
    bool keyPressed (const juce::KeyPress&) override;

    void beginEdit (const juce::String& label) override;
    void endEdit() override;

    ModeControls& modeControls() noexcept { return mode; }
    ModulatorSection& modulatorSection() noexcept { return modulator; }
    const ModulationRings& rings() const noexcept { return modulationRings; }
    juce::Slider& spice() noexcept { return topBar.spice(); }
    juce::Button& randomAllButton() noexcept { return topBar.randomAllButton(); }
    juce::Button& settingsGearButton() noexcept { return topBar.settingsGearButton(); }

    //==============================================================================
    juce::String statusText() const { return statusLine.getText(); }
    juce::Colour statusColour() const { return statusLine.findColour (juce::Label::textColourId); }
    int statusTicksLeft() const noexcept { return statusTicks; }
    float meterLevel (bool output) const noexcept { return levels.meterLevel (output); }
    double playhead() const noexcept { return playheadPhase; }
    bool isSettingsOpen() const noexcept { return settingsOpen; }
    void setSettingsOpen (bool open);
    PresetBarComponent& presetBarComponent() noexcept { return topBar.presetBarComponent(); }
    SettingsViewComponent& settingsPage() noexcept { return settingsView; }
    InlineDialog* openDialog() const noexcept { return dialog.get(); }
    const PanelLayout& currentLayout() const noexcept { return layout; }
    juce::Slider* knobFor (const juce::String& parameterId);

    /** Scheme of the panel and whether it draws its faceplate and image knobs on this screen. */
    const FR::Scheme& scheme() const noexcept override;
    bool drawsArt() const;

    /** Opens a drop-down for a combo box, positioned against it above the status row. */
    void openDropdown (FR::PanelComboBox& combo, std::vector<DropdownPanel::Item> items, bool showMarks) override;
    void relayout() override;
    InlineDialog& showDialog (const juce::String& title, const juce::String& message) override;
    void closeDialog() override;
    juce::Component& overlayParent() noexcept override { return *this; }
    DropdownPanel* openDropdownPanel() const noexcept { return dropdown.get(); }

    /** Focus and Tab go through the sections' controls as if they sat on the panel itself. */
    std::unique_ptr<juce::ComponentTraverser> createFocusTraverser() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void timerCallback() override;

private:
    void buildSettingsView();
    void configureSettingsView();
    void modeChanged();
    void updateForMode();
    void closeDropdown();
    /** The knob labels under the faceplate's print or in the scheme's text colour, as the screen draws it. */
    void colourPrintedLabels();
    /** After the sound changed behind the controls' backs (A/B, undo): steps, Spice and the switches' texts. */
    void refreshAfterSoundChange();
    juce::String editLabel (int parameterIndex);
    PanelLayoutInputs layoutInputs() const;
    /** Where a control sits in the panel's coordinates, whichever section holds it. */
    juce::Rectangle<int> boundsOnPanel (const juce::Component& control) const;

    FerruleAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;

    // Look-and-feels first, so they outlive every control that uses them.
    PanelLooks looks;
    std::shared_ptr<FR::SkeuomorphicSkin> skin;

    // The sections, in the order they are stacked (their controls never overlap).
    ModeControls mode;
    TopBar topBar;
    SettingsViewComponent settingsView;
    LevelsSection levels;
    ChainKnobs chain;
    ModulatorSection modulator;
    juce::Label statusLine;
    CompareMarker compareMarker;

    ModulationRings modulationRings;

    std::unique_ptr<DropdownPanel> dropdown;
    juce::Component::SafePointer<FR::PanelComboBox> dropdownAnchor;
    std::unique_ptr<InlineDialog> dialog;
    PanelCommands commands { processor, *this };

    PanelLayout layout;
    int statusTicks = 0;
    juce::String persistentStatus;
    bool settingsOpen = false;
    bool labelsColouredForArt = false;
    double playheadPhase = -1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BlendComponent)
};

} // namespace tinplate
