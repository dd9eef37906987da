#pragma once

#include "editor/look/Scheme.h"

#include <functional>
#include <vector>

namespace tinplate
{

/** A scheme-coloured list that replaces a combo box's pop-up menu, opening above or below the box. */
class DropdownPanel : public juce::Component, public juce::ListBoxModel
{
public:
    struct Item
    {
        juce::String text;
        int id = 0; // 0: a section heading
        bool enabled = true;
        bool marked = false;

        bool isSelectable() const noexcept { return id != 0 && enabled; }
    };

    static constexpr int rowHeight = 22;

    DropdownPanel (const FR::Scheme& scheme, std::vector<Item> items, int currentId, juce::Justification justification,
                   bool showMarks);
    ~DropdownPanel() override;

    void setAnchor (juce::Rectangle<int> anchor, int topLimit, int bottomLimit);
    juce::Rectangle<int> panelBounds() const noexcept { return panel; }
    int selectedRow() const { return list.getSelectedRow(); }

    std::function<void (int id)> onSelect;
    std::function<void()> onDismiss;

    /** Panel rectangle for an anchor and the room above and below it. */
    static juce::Rectangle<int> layoutFor (juce::Rectangle<int> anchor, int topLimit, int bottomLimit,
                                           int rows) noexcept;

    /** Where a mouse-move selection landing on a row settles: the next selectable row in the
        direction of travel, else the nearest the other way, else -1. */
    static int settleRow (const std::vector<Item>& items, int row, int lastSelectableRow) noexcept;

    /** Fill of the row under the pointer: the control body colour, unless that cannot be told from the
        panel (Light has both white), where a tint of the accent stands in. */
    static juce::Colour rowHighlight (const FR::Scheme&) noexcept;

    // ListBoxModel
    int getNumRows() override { return (int) items.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    void selectedRowsChanged (int lastRowSelected) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void focusGained (FocusChangeType) override;
    void parentSizeChanged() override;

private:
    void choose (int row);

    const FR::Scheme scheme;
    std::vector<Item> items;
    const int currentId;
    const juce::Justification justification;
    const bool showMarks;
    juce::Rectangle<int> anchor;
    int topLimit = 0, bottomLimit = 0;
    juce::Rectangle<int> panel;
    juce::ListBox list { "dropdown" };
    int lastSelectableRow = -1;
    bool settling = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DropdownPanel)
};

} // namespace tinplate
