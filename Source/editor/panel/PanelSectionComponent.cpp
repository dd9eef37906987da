/*
 * Sections share the panel's origin: place stores the layout, sizes the section from (0,0) to the
 * far corner of areaIn, and resized hands the stored layout to the subclass's layOut. The focus
 * traverser makes sections invisible to navigation. gatherChildren replaces each section with its
 * children, offset into the parent's coordinates, and findAll sorts these and descends into
 * non-containers. step rebuilds that list from the current component's container on each move and
 * walks it without wrapping.
 */
#include "editor/panel/PanelSectionComponent.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace tinplate
{

PanelSectionComponent::PanelSectionComponent()
{
    // Clicks on the section's empty area pass through to the panel beneath, while its children
    // still receive clicks.
    setInterceptsMouseClicks (false, true);
}

PanelSectionComponent::~PanelSectionComponent() = default;

void PanelSectionComponent::place (const PanelLayout& newLayout)
{
    layout = newLayout;
    const auto area = areaIn (layout);
    // The origin stays at (0,0) so children keep panel coordinates. Clamping at 0 keeps an empty
    // or negative area from giving a negative size.
    const juce::Rectangle<int> bounds (0, 0, juce::jmax (0, area.getRight()), juce::jmax (0, area.getBottom()));
    // The comparison has to come before setBounds, because afterwards the sizes always match.
    const bool sameSize = bounds.getWidth() == getWidth() && bounds.getHeight() == getHeight();
    setBounds (bounds);
    if (sameSize)
        resized(); // JUCE calls resized() only for a new size
}

void PanelSectionComponent::resized()
{
    layOut (layout);
}

std::unique_ptr<juce::AccessibilityHandler> PanelSectionComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}

//==============================================================================
namespace
{
struct Placed
{
    juce::Component* component;
    juce::Point<int> position; // in the coordinates of the parent whose list is being sorted
};

/** The visible, enabled children of parent, each section replaced by its own (recursively). */
void gatherChildren (juce::Component& parent, juce::Point<int> offset, std::vector<Placed>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (! child->isVisible() || ! child->isEnabled())
            continue;
        // A section is never listed itself. Its children are gathered with the section's offset
        // added, so every position is in the original parent's coordinates. A hidden or disabled
        // section drops all of its children.
        if (dynamic_cast<PanelSectionComponent*> (child) != nullptr)
            gatherChildren (*child, offset + child->getPosition(), out);
        else
            out.push_back ({ child, offset + child->getPosition() });
    }
}

int explicitOrder (const juce::Component* c)
{
    const auto order = c->getExplicitFocusOrder();
    // Components without a positive explicit order sort after all those that have one.
    return order > 0 ? order : std::numeric_limits<int>::max();
}

/** As JUCE's findAllComponents, with sections flattened. */
void findAll (juce::Component* parent, std::vector<juce::Component*>& out, bool keyboard)
{
    if (parent == nullptr)
        return;
    std::vector<Placed> children;
    gatherChildren (*parent, {}, children);
    // The sort key is explicit order, then always-on-top first, then y, then x. Because the sort
    // is stable, fully tied components keep their child order.
    std::stable_sort (children.begin(), children.end(), [] (const Placed& a, const Placed& b) {
        const auto key = [] (const Placed& p) {
            return std::make_tuple (explicitOrder (p.component), p.component->isAlwaysOnTop() ? 0 : 1, p.position.y,
                                    p.position.x);
        };
        return key (a) < key (b);
    });
    for (const auto& child : children)
    {
        out.push_back (child.component);
        // A focus container is listed, but its contents are not. Every other child is searched
        // recursively, and its own sections are flattened again by gatherChildren.
        const bool container = keyboard ? child.component->isKeyboardFocusContainer()
                                        : child.component->isFocusContainer();
        if (! container)
            findAll (child.component, out, keyboard);
    }
}

class SectionFocusTraverser : public juce::ComponentTraverser
{
public:
    explicit SectionFocusTraverser (bool forKeyboard) : keyboard (forKeyboard) {}

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        const auto all = getAllComponents (parent);
        return all.empty() ? nullptr : all.front();
    }

    juce::Component* getNextComponent (juce::Component* current) override { return step (current, 1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        std::vector<juce::Component*> all;
        findAll (parent, all, keyboard);
        // The keyboard variant keeps only components that want keyboard focus and lie inside
        // parent.
        if (keyboard)
            all.erase (std::remove_if (all.begin(), all.end(),
                                       [parent] (const juce::Component* c) { return ! focusable (c, parent); }),
                       all.end());
        return all;
    }

private:
    static bool focusable (const juce::Component* c, const juce::Component* container)
    {
        return c->getWantsKeyboardFocus() && container->isParentOf (c);
    }

    juce::Component* step (juce::Component* current, int direction)
    {
        jassert (current != nullptr);
        // The list is rebuilt from the current component's own container on every step. A
        // component missing from that list yields null.
        auto* container = keyboard ? current->findKeyboardFocusContainer() : current->findFocusContainer();
        if (container == nullptr)
            return nullptr;
        std::vector<juce::Component*> all;
        findAll (container, all, keyboard);
        const auto found = std::find (all.begin(), all.end(), current);
        if (found == all.end())
            return nullptr;
        // The walk stops at either end instead of wrapping, skipping components that cannot take
        // keyboard focus.
        for (auto i = (std::ptrdiff_t) (found - all.begin()) + direction; i >= 0 && i < (std::ptrdiff_t) all.size();
             i += direction)
            if (! keyboard || focusable (all[(size_t) i], container))
                return all[(size_t) i];
        return nullptr;
    }

    const bool keyboard;
};
} // namespace

std::unique_ptr<juce::ComponentTraverser> makeSectionFocusTraverser (bool keyboard)
{
    return std::make_unique<SectionFocusTraverser> (keyboard);
}

} // namespace tinplate
