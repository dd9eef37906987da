#pragma once

#include "core/ModeRegistry.h"
#include "editor/panel/ControlAttachments.h"
#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelLayout.h"

#include <array>
#include <memory>
#include <vector>

namespace tinplate
{

/** The 112 mode dial parameters in the order the panel keeps their knobs: drive, Lead, Delay, Resonator,
    Helix, Lowpass, Vowel, Crush, Bandpass, Loophole, Math, the spectral dials, then the families no
    selectable mode shows. */
const std::vector<const char*>& modeDialOrder();

/** The mode selector with its arrows, and one knob and label for every mode dial parameter, five shown. */
class ModeControls
{
public:
    struct ModeDialEntry
    {
        juce::String parameterId;
        std::unique_ptr<juce::Slider> knob;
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

    ModeControls (juce::AudioProcessorValueTreeState&, PanelHost&);
    ~ModeControls();

    void addTo (juce::Component& panel, juce::LookAndFeel& arrows, juce::LookAndFeel& roundedCombo,
                juce::LookAndFeel& flatKnobs, juce::MouseListener& hoverListener);

    /** Runs after every change of the selector (the panel's mode change handling). */
    std::function<void()> onModeChange;

    DialSet dialsForMode();
    ModeDialEntry* entryFor (const juce::String& parameterId);
    const std::vector<ModeDialEntry>& entries() const noexcept { return dials; }

    /** Moves the selection over the items (headings skipped), wrapping at both ends. */
    void selectByOffset (int direction);
    void selectItemId (int itemId);

    /** Hides every dial and shows the current mode's in the layout's five slots; limits Resolution to the
        mode's range. */
    void showDials (const PanelLayout&);
    void hideDials();

    /** Random: another mode, then fresh values for its dials (some with laws of their own, hotter with spice). */
    void randomizeModeAndDials (float hot, juce::Random&);

    juce::TextButton modePrev { "<" }, modeNext { ">" };
    FR::PanelComboBox modeCombo;

private:
    void buildDials();
    void setDialValue (ModeDialEntry&, float value);

    juce::AudioProcessorValueTreeState& parameters;
    PanelHost& host;
    std::vector<ModeDialEntry> dials;
    std::vector<std::unique_ptr<juce::SliderParameterAttachment>> attachments;
    std::unique_ptr<ModeComboAttachment> modeAttachment;

    JUCE_DECLARE_NON_COPYABLE (ModeControls)
};

} // namespace tinplate
