/*
 * Builds an in-panel menu from a vector of items, with one Row child per item; each Row reads its
 * item back by index. The menu covers its parent. resized places the box at the point given to
 * showAt, kept inside the bounds, and stacks the rows at fixed heights. Pointer, keyboard and
 * accessibility presses all end in choose, which reports an id through onChoose at most once, and
 * dismissal reports 0. Items with id 0 are separators: they take no clicks, and the keyboard skips
 * them.
 */
#include "editor/widgets/ContextMenu.h"
#include "editor/widgets/DropdownPanel.h"

namespace tinplate
{
namespace
{
// These are the box's inner padding, each row's text inset, and the least space between an item's
// text and its shortcut.
constexpr int kPadding = 6, kTextInset = 12, kShortcutGap = 28;

juce::Font itemFont()
{
    return FR::makeFont (14.0f);
}
} // namespace

/** One item: draws itself and answers the pointer and screen readers. */
class ContextMenu::Row : public juce::Component
{
public:
    // The Row keeps an index rather than a copy of its item. The items vector is filled only in
    // the constructor, so the index stays valid.
    Row (ContextMenu& m, int i) : menu (m), index (i)
    {
        const auto& item = menu.items[(size_t) index];
        setTitle (item.text);
        setDescription (item.description);
        setEnabled (item.enabled);
        // Separators ignore the pointer. No row lets clicks through to children.
        setInterceptsMouseClicks (item.id != 0, false);
    }

    void paint (juce::Graphics& g) override
    {
        const auto& item = menu.items[(size_t) index];
        const auto& s = menu.scheme;
        if (item.id == 0)
        {
            g.setColour (s.colour (2).withAlpha (0.8f));
            // A separator is a 1-pixel line across the middle of the row, inset by half the text
            // inset at each end.
            g.fillRect (kTextInset / 2, getHeight() / 2, juce::jmax (0, getWidth() - kTextInset), 1);
            return;
        }
        // A disabled item is never lit, even while the highlight index is on it.
        const bool lit = menu.highlighted == index && item.enabled;
        if (lit)
        {
            g.setColour (DropdownPanel::rowHighlight (s));
            g.fillRect (getLocalBounds());
        }
        const float alpha = item.enabled ? 1.0f : 0.45f;
        g.setFont (itemFont());
        g.setColour (s.colour (lit ? 6 : 7).withMultipliedAlpha (alpha));
        const auto area = getLocalBounds().reduced (kTextInset, 0);
        g.drawText (item.text, area, juce::Justification::centredLeft, true);
        if (item.shortcut.isNotEmpty())
        {
            g.setColour (s.colour (7).withMultipliedAlpha (0.6f * alpha));
            // The shortcut is right-aligned in the same area as the text and is never shortened;
            // only the text gets an ellipsis. preferredWidth reserves room for both.
            g.drawText (item.shortcut, area, juce::Justification::centredRight, false);
        }
    }

    void mouseEnter (const juce::MouseEvent&) override { menu.highlight (index); }
    void mouseUp (const juce::MouseEvent& e) override
    {
        // Only a release still inside the row chooses it, so dragging off the row cancels.
        if (getLocalBounds().contains (e.getPosition()) && isEnabled())
            menu.choose (menu.items[(size_t) index].id);
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        // This goes through the menu so the screen reader gets the same handler that
        // makeItemAccessibilityHandler builds.
        return menu.makeItemAccessibilityHandler (menu.items[(size_t) index].id);
    }

    std::unique_ptr<juce::AccessibilityHandler> makeHandler()
    {
        // Separators are hidden from screen readers.
        if (menu.items[(size_t) index].id == 0)
            return createIgnoredAccessibilityHandler (*this);
        const int id = menu.items[(size_t) index].id;
        return std::make_unique<juce::AccessibilityHandler> (
            *this, juce::AccessibilityRole::menuItem,
            juce::AccessibilityActions().addAction (juce::AccessibilityActionType::press, [this, id] {
                if (isEnabled())
                    menu.choose (id);
            }));
    }

private:
    ContextMenu& menu;
    const int index;
};

//==============================================================================
ContextMenu::ContextMenu (const FR::Scheme& s, std::vector<Item> newItems) : scheme (s), items (std::move (newItems))
{
    for (int i = 0; i < (int) items.size(); ++i)
    {
        // Each Row's index is its position in items, which keeps rows and items in step.
        rows.push_back (std::make_unique<Row> (*this, i));
        addAndMakeVisible (*rows.back());
    }
    setTitle ("Panel menu");
    setDescription ("Compare two sounds, and undo or redo edits");
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
}

ContextMenu::~ContextMenu()
{
    // The rows are children that hold a reference to this menu, so they are destroyed here while
    // the menu is still whole.
    rows.clear();
}

int ContextMenu::preferredWidth() const
{
    const auto font = itemFont();
    int width = 120;
    for (const auto& item : items)
    {
        const auto shortcut = item.shortcut.isEmpty() ? 0.0f : font.getStringWidthFloat (item.shortcut) + kShortcutGap;
        // For example, text of 60 pixels and a shortcut of 40 give 60 + 40 + 28 + 24 = 152; adding
        // the padding on return gives 164. The width starts at 120 before padding.
        width = juce::jmax (width, (int) std::ceil (font.getStringWidthFloat (item.text) + shortcut) + 2 * kTextInset);
    }
    return width + 2 * kPadding;
}

int ContextMenu::preferredHeight() const
{
    int height = 2 * kPadding;
    for (const auto& item : items)
        height += item.id == 0 ? separatorHeight : rowHeight;
    return height;
}

void ContextMenu::showAt (juce::Point<int> point)
{
    origin = point;
    resized();
}

void ContextMenu::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void ContextMenu::resized()
{
    const auto bounds = getLocalBounds();
    // The size is first clamped to this component, then the position is clamped so the whole box
    // fits.
    box = { origin.x, origin.y, juce::jmin (preferredWidth(), bounds.getWidth()),
            juce::jmin (preferredHeight(), bounds.getHeight()) };
    // For example, a 300-pixel width, a 160-pixel box and an origin x of 250 give a limit of 140,
    // so the box moves left to x = 140.
    box.setPosition (juce::jlimit (0, juce::jmax (0, bounds.getWidth() - box.getWidth()), box.getX()),
                     juce::jlimit (0, juce::jmax (0, bounds.getHeight() - box.getHeight()), box.getY()));
    int y = box.getY() + kPadding;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const int h = items[i].id == 0 ? separatorHeight : rowHeight;
        rows[i]->setBounds (box.getX() + kPadding, y, box.getWidth() - 2 * kPadding, h);
        y += h;
    }
}

void ContextMenu::paint (juce::Graphics& g)
{
    const auto r = box.toFloat();
    g.setColour (scheme.colour (1));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (scheme.colour (2));
    g.drawRoundedRectangle (r, 6.0f, 1.5f);
}

int ContextMenu::highlightedId() const noexcept
{
    // highlighted is an index into items, so it is mapped to that item's id here.
    return highlighted >= 0 ? items[(size_t) highlighted].id : 0;
}

void ContextMenu::highlight (int index)
{
    if (index == highlighted)
        return;
    highlighted = index;
    repaint();
}

void ContextMenu::moveHighlight (int direction)
{
    const int n = (int) items.size();
    // At most n candidates are tried. If none is selectable and enabled, the highlight stays where
    // it was.
    for (int step = 1; step <= n; ++step)
    {
        // With no highlight, the search starts just outside the ends, so the first step lands on
        // the first item going down or the last going up. For example, with n = 4 going up, the
        // start is 4 and step 1 gives 3.
        const int start = highlighted >= 0 ? highlighted : (direction > 0 ? -1 : n);
        // The double modulo wraps negatives. For example, ((0 - 1) % 4 + 4) % 4 = 3.
        const int candidate = ((start + direction * step) % n + n) % n;
        if (items[(size_t) candidate].id != 0 && items[(size_t) candidate].enabled)
        {
            highlight (candidate);
            return;
        }
    }
}

void ContextMenu::choose (int id)
{
    // Once something is chosen or the menu is dismissed, later presses, clicks and keys are
    // ignored.
    if (finished)
        return;
    finished = true;
    if (onChoose)
        onChoose (id);
}

juce::Component* ContextMenu::itemComponent (int id) const noexcept
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return rows[i].get();
    return nullptr;
}

std::unique_ptr<juce::AccessibilityHandler> ContextMenu::makeItemAccessibilityHandler (int id)
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].id == id)
            return rows[i]->makeHandler();
    return nullptr;
}

void ContextMenu::mouseDown (const juce::MouseEvent& e)
{
    // A click outside the box dismisses the menu with 0. A click in the box's padding does
    // nothing.
    if (! box.contains (e.getEventRelativeTo (this).getPosition()))
        choose (0);
}

bool ContextMenu::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
        choose (0);
    else if (key == juce::KeyPress::upKey)
        moveHighlight (-1);
    else if (key == juce::KeyPress::downKey)
        moveHighlight (1);
    else if (key == juce::KeyPress::returnKey || key == juce::KeyPress::spaceKey)
    {
        // Return or Space with no highlight does nothing but is still consumed.
        if (highlightedId() != 0)
            choose (highlightedId());
    }
    else
        return false;
    return true;
}

} // namespace tinplate
