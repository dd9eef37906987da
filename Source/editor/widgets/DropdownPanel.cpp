/*
 * Shows items in a ListBox inside a drawn box that opens above or below an anchor, with the panel
 * as the list's model. The current item starts selected and centred. Mouse moves select rows, and
 * selectedRowsChanged moves a selection that lands on a heading or a disabled item to a selectable
 * row via settleRow. A click or Return on a selectable row reports its id through onSelect. A
 * click outside the box or Escape calls onDismiss. setAnchor supplies the anchor and the vertical
 * limits that layoutFor needs.
 */
#include "editor/widgets/DropdownPanel.h"

namespace tinplate
{

DropdownPanel::DropdownPanel (const FR::Scheme& s, std::vector<Item> newItems, int current, juce::Justification just,
                              bool marks)
    : scheme (s), items (std::move (newItems)), currentId (current), justification (just), showMarks (marks)
{
    list.setModel (this);
    list.setRowHeight (rowHeight);
    list.setOutlineThickness (0);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setMouseMoveSelectsRows (true);
    list.setMultipleSelectionEnabled (false);
    list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, scheme.colour (5));
    addAndMakeVisible (list);

    // The current item's row also seeds lastSelectableRow, which gives settleRow its direction of
    // travel.
    for (int row = 0; row < (int) items.size(); ++row)
        if (items[(size_t) row].isSelectable() && items[(size_t) row].id == currentId)
        {
            lastSelectableRow = row;
            list.selectRow (row);
            break;
        }

    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

DropdownPanel::~DropdownPanel()
{
    list.setModel (nullptr);
}

juce::Rectangle<int> DropdownPanel::layoutFor (juce::Rectangle<int> a, int top, int bottom, int rows) noexcept
{
    const int product = rows * rowHeight;
    // One row or none gives 38. For example, 5 rows give 110 + 16 = 126.
    const int wanted = product <= rowHeight ? 38 : product + 16;
    const int below = bottom - (a.getBottom() + 4);
    const int above = a.getY() - top - 4;
    // The panel opens upward only when the room below is short and the room above is larger. For
    // example, an anchor from y 380 to 400 with limits 0 and 500 gives 96 below and 376 above;
    // with 126 wanted, it opens upward.
    const bool upward = below < wanted && below < above;
    // The height never drops under 38, even if the room is smaller. In the example, the height is
    // 126 and y is 380 - 4 - 126 = 250.
    const int height = juce::jmax (38, juce::jmin (wanted, upward ? above : below));
    const int y = upward ? a.getY() - 4 - height : a.getBottom() + 4;
    return { a.getX(), y, a.getWidth(), height };
}

int DropdownPanel::settleRow (const std::vector<Item>& items, int row, int lastSelectable) noexcept
{
    const int n = (int) items.size();
    if (row < 0 || row >= n)
        return -1;
    if (items[(size_t) row].isSelectable())
        return row;

    // A row past the last selectable one counts as moving down. For example, with [heading, A,
    // heading, B], a last selectable row of 1 and a landing row of 2, the search goes down and
    // gives 3.
    const int direction = row < lastSelectable ? -1 : 1;
    for (int pass = 0; pass < 2; ++pass)
    {
        // The second pass searches the other way, starting again from the landing row.
        const int step = pass == 0 ? direction : -direction;
        for (int r = row + step; r >= 0 && r < n; r += step)
            if (items[(size_t) r].isSelectable())
                return r;
    }
    return -1;
}

void DropdownPanel::setAnchor (juce::Rectangle<int> newAnchor, int newTop, int newBottom)
{
    anchor = newAnchor;
    topLimit = newTop;
    bottomLimit = newBottom;
    resized();
}

void DropdownPanel::resized()
{
    panel = layoutFor (anchor, topLimit, bottomLimit, (int) items.size());
    list.setBounds (panel.reduced (8));

    const int row = list.getSelectedRow();
    if (row >= 0)
    {
        const int view = list.getHeight();
        // This keeps the view from running past the end. For example, 20 rows in a 110-pixel view
        // with row 15 selected: the target 330 - 44 = 286 is under the maximum 440 - 110 = 330, so
        // it stays 286.
        const int maxOffset = juce::jmax (0, (int) items.size() * rowHeight - view);
        list.getViewport()->setViewPosition (0, juce::jlimit (0, maxOffset, row * rowHeight - (view - rowHeight) / 2));
    }
}

void DropdownPanel::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void DropdownPanel::paint (juce::Graphics& g)
{
    const auto r = panel.toFloat();
    g.setColour (scheme.colour (1));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (scheme.colour (2));
    g.drawRoundedRectangle (r, 6.0f, 1.5f);
}

void DropdownPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected)
{
    if (row < 0 || row >= (int) items.size())
        return;
    const auto& item = items[(size_t) row];

    if (selected && item.isSelectable())
    {
        g.setColour (rowHighlight (scheme));
        g.fillRect (0, 0, width, height);
    }

    const int x = showMarks ? 22 : 8;
    const auto textArea = juce::Rectangle<int> (x, 0, juce::jmax (0, width - x - 8), height);

    if (item.id == 0)
    {
        // A heading in the first row gets no rule above it.
        if (row > 0)
        {
            g.setColour (scheme.colour (2).withAlpha (0.6f));
            g.fillRect (8, 0, juce::jmax (0, width - 16), 1);
        }
        g.setColour (scheme.colour (3));
        g.setFont (FR::makeFont (16.0f, juce::Font::bold));
        g.drawText (item.text, textArea, justification, true);
        return;
    }

    const float alpha = item.enabled ? 1.0f : 0.45f;
    if (showMarks && item.marked)
    {
        g.setColour (scheme.colour (6).withMultipliedAlpha (alpha));
        // The mark is a 6-pixel dot in the left gutter, centred vertically.
        g.fillEllipse (8.0f, (float) (height - 6) / 2.0f, 6.0f, 6.0f);
    }
    const bool current = item.id == currentId;
    g.setColour (scheme.colour (current ? 6 : 7).withMultipliedAlpha (alpha));
    g.setFont (FR::makeFont (14.0f, current ? juce::Font::bold : juce::Font::plain));
    g.drawText (item.text, textArea, justification, true);
}

juce::Colour DropdownPanel::rowHighlight (const FR::Scheme& s) noexcept
{
    const auto body = s.colour (4), back = s.colour (1);
    // If the two colours differ in perceived brightness by less than 0.04, a tinted fill is used
    // instead.
    if (std::abs (body.getPerceivedBrightness() - back.getPerceivedBrightness()) >= 0.04f)
        return body;
    return back.overlaidWith (s.colour (6).withAlpha (0.22f));
}

void DropdownPanel::choose (int row)
{
    // Headings and disabled rows never call onSelect.
    if (row >= 0 && row < (int) items.size() && items[(size_t) row].isSelectable() && onSelect)
        onSelect (items[(size_t) row].id);
}

void DropdownPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    choose (row);
}

void DropdownPanel::returnKeyPressed (int lastRowSelected)
{
    choose (lastRowSelected);
}

void DropdownPanel::selectedRowsChanged (int row)
{
    // The settling flag stops the selectRow call below from re-entering this method.
    if (settling || row < 0)
        return;
    const int settled = settleRow (items, row, lastSelectableRow);
    if (settled != row)
    {
        const juce::ScopedValueSetter<bool> guard (settling, true);
        if (settled >= 0)
            list.selectRow (settled);
        else
            list.deselectAllRows();
    }
    if (settled >= 0)
        lastSelectableRow = settled;
}

void DropdownPanel::mouseDown (const juce::MouseEvent& e)
{
    if (! panel.contains (e.getEventRelativeTo (this).getPosition()) && onDismiss)
        onDismiss();
}

bool DropdownPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onDismiss)
            onDismiss();
        return true;
    }
    // Only Escape is consumed here. Arrow keys and Return are left to the list box, which
    // focusGained hands the focus to.
    return false;
}

void DropdownPanel::focusGained (FocusChangeType)
{
    // Passing focus to the list lets its own arrow keys work. Return reaches returnKeyPressed,
    // which calls choose.
    list.grabKeyboardFocus();
}

} // namespace tinplate
