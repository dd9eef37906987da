#pragma once

#include "editor/panel/AttachedKnob.h"
#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelSectionComponent.h"
#include "editor/presets/PresetBarComponent.h"

#include <functional>

namespace tinplate
{

class FerruleAudioProcessor;

/** The top bar beside the mode selector: the preset bar, Spice, Random and the settings gear (which reads
    "Back" while the settings page is open). */
class TopBar : public PanelSectionComponent
{
public:
    struct Looks
    {
        juce::LookAndFeel& arrows;
        juce::LookAndFeel& roundedCombo;
        juce::LookAndFeel& gear;
        juce::LookAndFeel& flatKnobs;
    };

    TopBar (FerruleAudioProcessor&, PanelHost&, const Looks&);
    ~TopBar() override;

    /** A click on Random, and on the gear. */
    std::function<void()> onRandom, onSettingsClicked;

    /** Names the gear for what it does now: open the settings page, or close it. */
    void describeSettingsButton (bool settingsOpen);
    void syncSpiceFromProcessor();
    /** The preset list stops above this y of the panel. */
    void setDropLimit (int y) noexcept { presetBar.setDropLimit (y); }

    PresetBarComponent& presetBarComponent() noexcept { return presetBar; }
    AttachedKnob& spice() noexcept { return spiceKnob; }
    juce::Button& randomAllButton() noexcept { return randomButton; }
    juce::Button& settingsGearButton() noexcept { return settingsButton; }

protected:
    juce::Rectangle<int> areaIn (const PanelLayout&) const override;
    void layOut (const PanelLayout&) override;

private:
    void spiceChanged();

    FerruleAudioProcessor& processor;
    PanelHost& host;
    PresetBarComponent presetBar;
    juce::Label spiceLabel;
    AttachedKnob spiceKnob;
    juce::TextButton randomButton { "Random" }, settingsButton;

    JUCE_DECLARE_NON_COPYABLE (TopBar)
};

} // namespace tinplate
