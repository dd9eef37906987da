#pragma once

#include "core/ModeRegistry.h"
#include "editor/widgets/StepperControl.h"
#include "editor/panel/AttachedKnob.h"
#include "editor/panel/ControlAttachments.h"
#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/PanelSectionComponent.h"
#include "editor/panel/StepEditor.h"
#include "core/StepPatterns.h"

#include <array>
#include <memory>

namespace tinplate
{

class FerruleAudioProcessor;

/** Modulator k exists in a mode: Mix, Tube and Dynamics always, a dial only where the mode has it. */
bool modulatorAvailable (int k, const BlendModeRow& mode) noexcept;

/** "Mix", "Tube", ... or the label of the dial modulator k moves in the mode; empty when it has none. */
juce::String destinationLabel (int k, const BlendModeRow& mode);

/** Next available modulator from k in the priority order, stepping by direction and wrapping. */
int steppedModulator (int k, int direction, const BlendModeRow& mode) noexcept;

/** The MODULATOR section: chooses the modulator on show and binds its switches, timing, depth and smoothing;
    its steps are edited in the step editor inside it. Random gives the modulator on show a fresh pattern,
    length and smoothing. */
class ModulatorSection : public PanelSectionComponent
{
public:
    struct Looks
    {
        juce::LookAndFeel& arrows;
        juce::LookAndFeel& flatKnobs;
        juce::LookAndFeel& noArrowCombo;
    };

    ModulatorSection (FerruleAudioProcessor&, PanelHost&, const Looks&);
    ~ModulatorSection() override;

    /** Lets a listener follow the pointer over the step view and Depth (the panel's modulation rings). */
    void addEditorHoverListener (juce::MouseListener&);
    /** The step view or Depth is under the pointer: the rings show the band of the modulator on show. */
    bool isEditorHovered() const;
    /** Layout variants: the phone's narrower label borders, the steel art's thumbs over the step view. */
    void setStyle (bool phone, bool steelArt) noexcept;
    void setControlsVisible (bool shouldShow);
    void setTargetComboLookAndFeel (juce::LookAndFeel*);

    //==============================================================================
    int selected() const noexcept { return selectedModulator; }
    void selectModulator (int k);
    void stepDestination (int direction);
    void rebuildDestinationList();
    /** Mode change: falls back to the Mix modulator when the one on show is gone, rebuilds the list. */
    void modeChanged();
    void selectFirstActiveModulator();
    void refreshSteps();
    void setPlayhead (double phase);
    /** Texts and dimming from the switches. */
    void refresh();

    void randomizeSelected (juce::Random&);

    /** Smoothing shape from the settings view: sets it and says what it is. */
    void chooseSmoothingShape (int index);

    /** Writes a pattern of a category to modulator m, then its length and smoothing. */
    void generatePattern (int m, int category, juce::Random&);
    void randomizeLengthAndSmoothing (int m, int category, juce::Random&);
    /** Random's modulator pass: switches a spice-dependent set of modulators on with fresh patterns. */
    void randomizeModulators (juce::Random&);

    //==============================================================================
    // The controls, for tests and the gallery.
    juce::Button& masterOnControl() noexcept { return masterOn; }
    juce::Button& modOnControl() noexcept { return modOn; }
    juce::Button& destNextControl() noexcept { return destNext; }
    FR::PanelComboBox& destListControl() noexcept { return destList; }
    juce::Button& shiftControl (int direction) noexcept { return steps.shiftControl (direction); }
    juce::Button& flipControl() noexcept { return steps.flipControl(); }
    juce::Button& clearControl() noexcept { return steps.clearControl(); }
    juce::Button& shapeControl() noexcept { return steps.shapeControl(); }
    juce::Button& modRandomControl() noexcept { return modRandom; }
    juce::Button& syncControl() noexcept { return syncButton; }
    FR::PanelComboBox& barsControl() noexcept { return barsList; }
    StepperControl& rateControl() noexcept { return rateStepper; }
    juce::Label& rateLabelControl() noexcept { return rateLabel; }
    AttachedKnob& depthControl() noexcept { return depthKnob; }
    StepSequencerComponent& stepViewControl() noexcept { return steps.view(); }

protected:
    juce::Rectangle<int> areaIn (const PanelLayout&) const override;
    void layOut (const PanelLayout&) override;

private:
    const BlendModeRow& currentMode() const;
    float spice() const;
    bool isOn (const juce::String& parameterId) const;
    void bindSelected();
    void switchSelectedOn();
    void showTiming();
    void buildControls();
    void endRateGesture();
    std::vector<juce::Component*> controls();
    static juce::Rectangle<int> rateStepperArea (const PanelLayout&);

    FerruleAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    PanelHost& host;

    juce::TextButton masterOn { "On" }, destPrev { "<" }, destNext { ">" }, modOn { "Off" }, modRandom { "Random" },
        syncButton { "Sync" };
    FR::PanelComboBox destList, barsList, divList;
    juce::Label barsLabel, divLabel, rateLabel;
    StepperControl rateStepper;
    AttachedKnob depthKnob, smoothingKnob;
    juce::Label depthLabel, smoothingLabel;
    StepEditor steps;

    int selectedModulator = 0;
    bool sectionVisible = true;
    bool phoneLayout = false;

    std::unique_ptr<ToggleAttachment> masterAttachment, onAttachment, syncAttachment;
    std::unique_ptr<ChoiceAttachment> barsAttachment, divAttachment;
    std::unique_ptr<juce::ParameterAttachment> rateAttachment;
    bool rateGestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (ModulatorSection)
};

} // namespace tinplate
