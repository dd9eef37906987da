#pragma once

#include "editor/panel/PanelHost.h"
#include "editor/panel/PanelSectionComponent.h"
#include "core/StepPatterns.h"
#include "editor/panel/StepSequencerComponent.h"

#include <functional>

namespace tinplate
{

class FerruleAudioProcessor;

/** The steps of the modulator on show: the step view, where they are drawn, and the pattern actions beside
    the modulator's switches (shift left and right, flip, clear, and the next of the shapes, whose turn is
    shared by every modulator). Steps go to the processor's patterns, never to a parameter. */
class StepEditor : public PanelSectionComponent
{
public:
    StepEditor (FerruleAudioProcessor&, PanelHost&, juce::LookAndFeel& arrows);
    ~StepEditor() override;

    /** After a shape is written: the modulator section switches the modulator on, as a click would. */
    std::function<void()> onShapeWritten;

    /** Shows and edits modulator k's steps from now on. */
    void showModulator (int k);
    void refreshSteps();
    void setPlayhead (double phase);
    /** The steel art's thumbs over the step view, placed in the design's panel coordinates. */
    void setSteelArt (bool steelArt) noexcept { steelArtLayout = steelArt; }

    /** Writes a pattern to modulator m; the view follows when m is the one on show. */
    void writeSteps (int m, const StepPattern&);

    // Pattern actions on the modulator on show.
    void clearSteps();
    void shiftSteps (int direction);
    void flipSteps();
    void applyNextShape();

    void setControlsVisible (bool shouldShow);
    /** Dims the controls (not the section: each control is drawn at its own alpha, as on the panel). */
    void setControlsAlpha (float alpha);

    StepSequencerComponent& view() noexcept { return stepView; }
    const StepSequencerComponent& view() const noexcept { return stepView; }
    juce::Button& shiftControl (int direction) noexcept { return direction < 0 ? shiftLeft : shiftRight; }
    juce::Button& flipControl() noexcept { return flipButton; }
    juce::Button& clearControl() noexcept { return clearButton; }
    juce::Button& shapeControl() noexcept { return shapeButton; }

protected:
    juce::Rectangle<int> areaIn (const PanelLayout&) const override;
    void layOut (const PanelLayout&) override;

private:
    StepPattern shownSteps() const;
    void writeShownSteps (const StepPattern&, const juce::String& message, const juce::String& key);

    FerruleAudioProcessor& processor;
    PanelHost& host;
    juce::TextButton shiftLeft { "<" }, shiftRight { ">" }, flipButton { "Flip" }, clearButton { "Clear" },
        shapeButton { "Shape" };
    StepSequencerComponent stepView;
    int modulator = 0;
    int shapeCounter = 0;
    bool steelArtLayout = false;

    JUCE_DECLARE_NON_COPYABLE (StepEditor)
};

} // namespace tinplate
