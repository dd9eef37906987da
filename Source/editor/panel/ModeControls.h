#pragma once

#include "core/ModeRegistry.h"
#include "editor/panel/AttachedKnob.h"
#include "editor/panel/ControlAttachments.h"
#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/PanelSectionComponent.h"

#include <array>
#include <memory>
#include <vector>

namespace tinplate
{

/** The 112 mode dial parameters in the order the panel keeps their knobs: drive, Lead, Delay, Resonator,
    Helix, Lowpass, Vowel, Crush, Bandpass, Loophole, Math, the spectral dials, then the families no
    selectable mode shows. */
const std::vector<const char*>& modeDialOrder();

/** The mode selector with its arrows, and one knob and label for every mode dial parameter, five shown: the
    selector in the top bar, the dials in the MODE CONTROLS box. */
class ModeControls : public PanelSectionComponent
{
public:
    struct ModeDialEntry
    {
        juce::String parameterId;
        std::unique_ptr<AttachedKnob> knob;
        std::unique_ptr<juce::Label> label;
    };

    struct ShownDial
    {
        ModeDialEntry* entry = nullptr;
        juce::String label;
    };

    /** The selected mode and the entries of its five dial slots (empty slots have no entry). */
    struct DialSet
    {
        int itemId = 0;
        int engineMode = 1;
        int mathOp = 1;
        std::array<ShownDial, 5> slots;
    };

    ModeControls (juce::AudioProcessorValueTreeState&, PanelHost&, juce::LookAndFeel& arrows,
                  juce::LookAndFeel& roundedCombo, juce::LookAndFeel& flatKnobs);
    ~ModeControls() override;

    /** Runs after every change of the selector (the panel's mode change handling). */
    std::function<void()> onModeChange;

    /** Lets a listener follow the pointer over every dial (the panel's modulation rings). */
    void addHoverListener (juce::MouseListener&);

    /** Width the selector needs for the longest mode name in the panel font. */
    int preferredComboWidth() const noexcept { return comboWidth; }

    DialSet dialsForMode();
    ModeDialEntry* entryFor (const juce::String& parameterId);
    const std::vector<ModeDialEntry>& entries() const noexcept { return dials; }
    /** The dial knob of a parameter, shown or not; null for other IDs. */
    AttachedKnob* knobFor (const juce::String& parameterId);

    /** Moves the selection over the items (headings skipped), wrapping at both ends. */
    void selectByOffset (int direction);
    void selectItemId (int itemId);

    /** Hides every dial and shows the current mode's in the layout's five slots; limits Resolution to the
        mode's range. The dials stay shown through later layouts until hideDials(). */
    void showDials();
    void hideDials();

    /** Label ink on a scheme that paints its faceplate; the look-and-feel's colour otherwise. */
    void applyTheme (const FR::Scheme&, bool art);

    /** Random: another mode, then fresh values for its dials (some with laws of their own, hotter with spice). */
    void randomizeModeAndDials (float hot, juce::Random&);

    FR::PanelComboBox& modeSelector() noexcept { return modeCombo; }
    juce::Button& previousButton() noexcept { return modePrev; }
    juce::Button& nextButton() noexcept { return modeNext; }

protected:
    juce::Rectangle<int> areaIn (const PanelLayout&) const override;
    void layOut (const PanelLayout&) override;

private:
    void buildDials (juce::LookAndFeel& flatKnobs);
    void placeDials();
    void setDialValue (ModeDialEntry&, float value);

    FR::PanelComboBox modeCombo;
    juce::AudioProcessorValueTreeState& parameters;
    PanelHost& host;
    juce::TextButton modePrev { "<" }, modeNext { ">" };
    std::vector<ModeDialEntry> dials;
    std::unique_ptr<ModeComboAttachment> modeAttachment;
    int comboWidth = 160;
    bool dialsShown = false;

    JUCE_DECLARE_NON_COPYABLE (ModeControls)
};

} // namespace tinplate
