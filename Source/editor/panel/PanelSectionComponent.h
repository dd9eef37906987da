#pragma once

#include "editor/panel/PanelLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace tinplate
{

/** A part of the panel that owns its controls and lays them out. It paints nothing itself: clicks between its
    controls reach the panel beneath, and for focus and screen readers its controls take their places among the
    panel's own, as if they sat on the panel.

    A section shares the panel's origin and reaches to the far corner of its controls' rectangles, so its controls
    keep the panel's coordinates: the layout's rectangles apply as they are, and on a scaled screen each control is
    drawn through exactly the transform it would have on the panel. (At an offset, the section's translation would
    be composed with the scale in floating point and move anti-aliased edges by a level here and there.) */
class PanelSectionComponent : public juce::Component
{
public:
    PanelSectionComponent();
    ~PanelSectionComponent() override;

    /** Takes the panel's layout: sizes the section to hold its controls' rectangles and lays them out. */
    void place (const PanelLayout&);

    void resized() override;
    /** Screen readers skip the section itself and reach its controls as the panel's own. */
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

protected:
    /** The union of every rectangle the section's controls take in this layout, in panel coordinates. */
    virtual juce::Rectangle<int> areaIn (const PanelLayout&) const = 0;
    /** Sets the controls' bounds from the layout (panel coordinates: see local). */
    virtual void layOut (const PanelLayout&) = 0;

    /** A rectangle of the panel's layout in this section's coordinates. */
    juce::Rectangle<int> local (juce::Rectangle<int> onPanel) const noexcept { return onPanel - getPosition(); }
    const PanelLayout& currentLayout() const noexcept { return layout; }

private:
    PanelLayout layout;
};

/** Focus order for a component that holds panel sections: the order JUCE's traversers give, except that a
    section is no group of its own: its visible controls are sorted among its siblings by their position in
    the parent (explicit order, always-on-top, then top to bottom and left to right). The keyboard variant
    keeps only the components that want keyboard focus, as JUCE's keyboard traverser does. */
std::unique_ptr<juce::ComponentTraverser> makeSectionFocusTraverser (bool keyboard);

} // namespace tinplate
