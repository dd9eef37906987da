#pragma once

#include "editor/look/Scheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace tinplate
{

/** A menu drawn inside the panel in the scheme's colours, as the drop-downs are: it covers its parent, draws its
    box at the point it is opened at (kept inside the parent) and closes on a choice, a click outside the box or
    Escape. Every item is a component of its own with a title and a description for screen readers. */
class ContextMenu : public juce::Component
{
public:
    struct Item
    {
        juce::String text, shortcut, description;
        int id = 0; // 0: a separator
        bool enabled = true;
    };

    static constexpr int rowHeight = 24, separatorHeight = 9;

    ContextMenu (const FR::Scheme&, std::vector<Item>);
    ~ContextMenu() override;

    /** The chosen item's id, or 0 when the menu is dismissed. Called once. */
    std::function<void (int id)> onChoose;

    /** Places the box with its top left at a point of this component, moved left and up where it would
        leave the bounds. */
    void showAt (juce::Point<int> point);
    juce::Rectangle<int> menuBounds() const noexcept { return box; }

    /** The item the keyboard or the pointer is on (its id; 0 for none), and choosing it. */
    int highlightedId() const noexcept;
    void moveHighlight (int direction);
    void choose (int id);

    /** The component of an item (for tests and screen readers). */
    juce::Component* itemComponent (int id) const noexcept;
    /** What a screen reader is handed for an item: a menu item whose press chooses it. Handlers otherwise exist
        only on screen. */
    std::unique_ptr<juce::AccessibilityHandler> makeItemAccessibilityHandler (int id);

    void paint (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    class Row;

    int preferredWidth() const;
    int preferredHeight() const;
    void highlight (int index);

    FR::Scheme scheme;
    std::vector<Item> items;
    std::vector<std::unique_ptr<Row>> rows;
    juce::Point<int> origin;
    juce::Rectangle<int> box;
    int highlighted = -1;
    bool finished = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContextMenu)
};

} // namespace tinplate
