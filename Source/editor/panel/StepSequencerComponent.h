#pragma once

#include "editor/look/SkeuomorphicSkin.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

namespace tinplate
{

/** Draws and edits the 16 steps of one pattern and highlights the playhead step. It holds a copy of the
    values for display; every edit by the mouse (or a screen reader) is reported through onStepChanged. */
class StepSequencerComponent : public juce::Component
{
public:
    static constexpr int numSteps = 16;

    StepSequencerComponent();
    ~StepSequencerComponent() override;

    /** Stores a value (no callback); repaints only when it changes. Indices outside 0..15 are ignored. */
    void setStep (int index, float value);
    float getStep (int index) const noexcept;

    /** Highlights step floor(16 p) for p in [0, 1); anything else hides the highlight. */
    void setPlayheadPosition (double position);
    int playheadStep() const noexcept { return playhead; }

    /** Steel thumb placement in view coordinates: centre x of step 0, spacing, bottom of the travel. */
    void setArtOffsets (float originX, float spacing, float y) noexcept;

    std::function<void (int index, float value)> onStepChanged;
    /** A press on the view and its release: everything drawn in between is one stroke. */
    std::function<void()> onStrokeStart, onStrokeEnd;

    /** Help sentence screen readers give for the view and every step. */
    void setStepDescription (const juce::String& text);

    //==============================================================================
    // Geometry, in local coordinates.
    float usableHeight() const noexcept;
    float stepWidth() const noexcept;
    juce::Rectangle<float> stepBounds (int index) const noexcept;
    float centreLineY() const noexcept;

    /** The step whose span contains x; -1 in a gap or outside. */
    int stepAt (float x) const noexcept;
    /** Value at a pointer height, clamped to -1..1 and rounded to 0.01. */
    float valueAt (float y) const noexcept;

    int repaintCount() const noexcept { return repaints; }

    /** What a screen reader is handed for step i (a slider over -1..1); handlers otherwise exist only on screen. */
    std::unique_ptr<juce::AccessibilityHandler> makeStepAccessibilityHandler (int index);

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class StepCell;

    void editAt (juce::Point<float> position);
    void changeStep (int index, float value);
    void repaintView();
    bool drawsKnobArt() const;
    void paintPlain (juce::Graphics&);
    void paintKnobArt (juce::Graphics&);

    std::array<float, numSteps> steps {};
    int playhead = -1;
    bool strokeOpen = false;
    float artOriginX = 0.0f, artSpacing = 0.0f, artY = 0.0f;
    int repaints = 0;
    std::shared_ptr<FR::SkeuomorphicSkin> skin;
    std::array<std::unique_ptr<StepCell>, numSteps> cells;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepSequencerComponent)
};

} // namespace tinplate
