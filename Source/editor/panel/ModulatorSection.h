#pragma once

#include "core/ModeRegistry.h"
#include "editor/StepperControl.h"
#include "editor/panel/ControlAttachments.h"
#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/StepPatterns.h"
#include "editor/panel/StepSequencerComponent.h"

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

/** The MODULATOR section: chooses the modulator on show, binds its switches, timing, depth and
    smoothing, edits its steps through the step view and runs the pattern actions. */
class ModulatorSection
{
public:
    ModulatorSection (FerruleAudioProcessor&, PanelHost&);
    ~ModulatorSection();

    /** Adds every control to the panel; the panel listens to the step view and Depth for its rings. */
    void addTo (juce::Component& panel, juce::LookAndFeel& arrows, juce::LookAndFeel& flatKnobs,
                juce::LookAndFeel& noArrowCombo);
    void place (const PanelLayout&, bool phone, bool steelArt);
    void setVisible (bool shouldShow);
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

    // Pattern actions on the modulator on show.
    void clearSteps();
    void shiftSteps (int direction);
    void flipSteps();
    void applyNextShape();
    void randomizeSelected (juce::Random&);

    /** Smoothing shape from the settings view: sets it and says what it is. */
    void chooseSmoothingShape (int index);

    /** Writes a pattern of a category to modulator m, then its length and smoothing. */
    void generatePattern (int m, int category, juce::Random&);
    void randomizeLengthAndSmoothing (int m, int category, juce::Random&);
    /** Random's modulator pass: switches a spice-dependent set of modulators on with fresh patterns. */
    void randomizeModulators (juce::Random&);

    int shapeCounter = 0;

    //==============================================================================
    // Controls, reachable by the panel and by tests.
    juce::TextButton masterOn { "On" }, destPrev { "<" }, destNext { ">" }, modOn { "Off" }, shiftLeft { "<" },
        shiftRight { ">" }, flipButton { "Flip" }, clearButton { "Clear" }, shapeButton { "Shape" },
        modRandom { "Random" }, syncButton { "Sync" };
    FR::PanelComboBox destList, barsList, divList;
    juce::Label barsLabel, divLabel, rateLabel;
    StepperControl rateStepper;
    juce::Slider depthKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox },
        smoothingKnob { juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox };
    juce::Label depthLabel, smoothingLabel;
    StepSequencerComponent stepView;

    std::vector<juce::Component*> controls();

private:
    const BlendModeRow& currentMode() const;
    float spice() const;
    bool isOn (const juce::String& parameterId) const;
    void bindSelected();
    void writeSteps (int m, const StepPattern&);
    void writeSelectedSteps (const StepPattern&, const juce::String& message, const juce::String& key);
    void switchSelectedOn();
    void showTiming();
    void buildControls();
    void endRateGesture();

    FerruleAudioProcessor& processor;
    juce::AudioProcessorValueTreeState& parameters;
    PanelHost& host;

    int selectedModulator = 0;
    bool sectionVisible = true;

    std::unique_ptr<ToggleAttachment> masterAttachment, onAttachment, syncAttachment;
    std::unique_ptr<ChoiceAttachment> barsAttachment, divAttachment;
    std::unique_ptr<juce::SliderParameterAttachment> depthAttachment, smoothingAttachment;
    std::unique_ptr<juce::ParameterAttachment> rateAttachment;
    bool rateGestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE (ModulatorSection)
};

} // namespace tinplate
