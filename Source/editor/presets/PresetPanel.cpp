/*
 * Shows a two-tab preset list over its parent. The constructor builds the System and User tab
 * buttons and a ListBox whose model is the panel itself. showTab switches which of the two entry
 * vectors the list reads through shown(), and it re-finds the loaded preset's row on that tab.
 * Layout hangs the panel below the anchor rectangle and sizes it from the row count and the room
 * down to the bottom limit. Until setAnchor is called the anchor is an empty rectangle, so the
 * panel has zero width. Clicks, Return and Escape become onPick and onClose, and onPick receives
 * the entry's combined index rather than its row.
 */
#include "editor/presets/PresetPanel.h"

#include "editor/look/ArtKeys.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/look/SkeuomorphicSkin.h"

namespace tinplate
{

// selectedIndex is a combined index, compared against Entry::index on each tab. It is not a row
// number.
PresetPanel::PresetPanel (const FR::Scheme& s, std::vector<Entry> systemEntries, std::vector<Entry> userEntries,
                          int selectedIndex, bool openOnUserTab)
    : scheme (s), systems (std::move (systemEntries)), users (std::move (userEntries)), selected (selectedIndex),
      userShown (openOnUserTab)
{
    setTitle ("Preset list");
    setDescription ("Factory presets on the System tab, your own on the User tab. Left and Right switch tabs, "
                    "Return loads the highlighted preset, Escape closes the list.");
    setWantsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);

    // On a skinned scheme the tabs are metal or enamel plates: ink on both, and the shown one pressed in.
    platedTabs = scheme.isSkinned() && FR::skinReady (FR::SkeuomorphicSkin::acquire().get());
    // Both tabs get the same set-up. Each click handler captures whether it belongs to the User
    // tab and shows that tab.
    for (auto* tab : { &systemTab, &userTab })
    {
        const bool user = tab == &userTab;
        tab->setTitle (user ? "User presets" : "System presets");
        tab->setDescription (user ? "Shows the presets you saved" : "Shows the factory presets");
        // The tabs never take focus, so keys keep reaching this panel's keyPressed, where Left and
        // Right switch tabs.
        tab->setWantsKeyboardFocus (false);
        tab->setColour (juce::TextButton::buttonColourId, scheme.colour (4));
        tab->setColour (juce::TextButton::buttonOnColourId, scheme.colour (6));
        // On plated tabs both states use the ink colour. The pressed look comes from the
        // buttonPressed property that showTab sets.
        tab->setColour (juce::TextButton::textColourOffId, platedTabs ? scheme.inkColour() : scheme.colour (7));
        tab->setColour (juce::TextButton::textColourOnId,
                        platedTabs ? scheme.inkColour() : scheme.colour (6).contrasting (0.9f));
        tab->onClick = [this, user] { showTab (user); };
        addAndMakeVisible (*tab);
    }

    listBox.setTitle ("Presets");
    listBox.setDescription ("Preset names; the one in bold is loaded");
    // The panel is its own model. The destructor detaches it again.
    listBox.setModel (this);
    listBox.setRowHeight (rowHeight);
    listBox.setOutlineThickness (0); // drawn over the rows instead, so a full list needs no scroll bar
    listBox.setMultipleSelectionEnabled (false);
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    listBox.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, scheme.colour (5));
    addAndMakeVisible (listBox);

    // This runs last because it selects rows in the list box and lays it out, so the list must
    // already be set up.
    showTab (openOnUserTab);
}

PresetPanel::~PresetPanel()
{
    // Clearing the model stops the ListBox from calling back into this panel while the panel's
    // members are being destroyed.
    listBox.setModel (nullptr);
}

//==============================================================================
void PresetPanel::setAnchor (juce::Rectangle<int> anchorInParent)
{
    anchor = anchorInParent;
    resized();
}

void PresetPanel::setBottomLimit (int y)
{
    bottomLimit = y;
    resized();
}

void PresetPanel::showTab (bool user)
{
    userShown = user;
    systemTab.setToggleState (! user, juce::dontSendNotification);
    userTab.setToggleState (user, juce::dontSendNotification);
    // Only plated tabs carry the buttonPressed property. It is set on the tab that is on and
    // removed from the other. Each tab is repainted because changing a property alone does not
    // repaint it.
    if (platedTabs)
        for (auto* tab : { &systemTab, &userTab })
        {
            if (tab->getToggleState())
                tab->getProperties().set (FR::key::buttonPressed, true);
            else
                tab->getProperties().remove (FR::key::buttonPressed);
            tab->repaint();
        }

    // The list now reads the other vector, so the old selection is dropped and the row count is
    // refreshed before searching.
    listBox.deselectAllRows();
    listBox.updateContent();
    // remembered is the row on the shown tab that holds the loaded preset, or -1 when this tab has
    // none. centreSelectedRow relies on it.
    remembered = -1;
    const auto& entries = shown();
    for (int row = 0; row < (int) entries.size(); ++row)
        if (entries[(size_t) row].index == selected)
        {
            remembered = row;
            // This passes dontScroll as true, so the list does not scroll itself; resized centres
            // the row instead. It also deselects any other row.
            listBox.selectRow (row, true, true);
            break;
        }

    // The row count may differ between tabs, and the panel height depends on it.
    resized();
    repaint();
    if (onTabChanged)
        onTabChanged (user);
}

//==============================================================================
int PresetPanel::panelHeight (int rows, int spaceBelow) noexcept
{
    // Zero or one row gives 66. For example, 5 rows gives 22 * 5 + 44 = 154.
    const int wanted = rows <= 1 ? 66 : rowHeight * rows + 44;
    // The height is capped by the space below but never drops under 66. With 5 rows: a space of
    // 100 gives 100, and a space of 40 still gives 66.
    return juce::jmin (juce::jmax (spaceBelow, 66), wanted);
}

void PresetPanel::resized()
{
    const int top = anchor.getBottom() + 4;
    // A bottom limit of 0 means this component's own height. A larger limit is clamped to that
    // height.
    const int limit = bottomLimit > 0 ? juce::jmin (bottomLimit, getHeight()) : getHeight();
    panel = { anchor.getX(), top, anchor.getWidth(), panelHeight ((int) shown().size(), limit - top) };

    auto inner = panel.reduced (8);
    // The tab row is 22 pixels high, or whatever height is left if less.
    const int tabHeight = juce::jmin (inner.getHeight(), 22);
    auto tabRow = inner.removeFromTop (tabHeight);
    const int innerWidth = tabRow.getWidth();
    // The two tabs split the width around a 6-pixel gap. For example, a width of 200 gives 97,
    // then the gap, then 97 for User. A width under 6 gives a negative half, which is clamped to
    // 0.
    const int o = juce::jmax (0, juce::jmin (innerWidth, (innerWidth - 6) / 2));
    systemTab.setBounds (tabRow.removeFromLeft (o));
    tabRow.removeFromLeft (juce::jmin (6, tabRow.getWidth()));
    userTab.setBounds (tabRow);

    // This leaves a 6-pixel gap between the tabs and the list.
    inner.removeFromTop (juce::jmin (6, inner.getHeight()));
    listBox.setBounds (inner);
    // Centring uses the viewport's new height, so it must follow setBounds.
    centreSelectedRow();
}

void PresetPanel::centreSelectedRow()
{
    if (remembered < 0)
        return;
    if (auto* viewport = listBox.getViewport())
    {
        const int visible = viewport->getViewHeight();
        // This places the remembered row mid-view. For example, row 10 with a 110-pixel view gives
        // 220 - 44 = 176. Rows near the top clamp to 0.
        viewport->setViewPosition (0, juce::jmax (0, remembered * rowHeight - (visible - rowHeight) / 2));
    }
}

void PresetPanel::parentSizeChanged()
{
    // The panel covers the whole parent, so any click outside the list reaches mouseDown.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void PresetPanel::paint (juce::Graphics& g)
{
    // Nothing is drawn before the first layout has produced a panel rectangle.
    if (panel.isEmpty())
        return;
    const auto r = panel.toFloat();
    g.setColour (scheme.colour (1));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (scheme.colour (2));
    g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);

    // An empty tab draws the note in the list box's area on a single line. The note may shrink
    // horizontally to 70% to fit.
    if (shown().empty())
    {
        g.setColour (scheme.colour (7).withAlpha (0.6f));
        g.setFont (FR::makeFont (14.0f));
        // The list is only as wide as the name box: squeeze the note a little rather than cut it.
        g.drawFittedText (emptyText, listBox.getBounds().reduced (4, 0), juce::Justification::centred, 1, 0.7f);
    }
}

void PresetPanel::paintOverChildren (juce::Graphics& g)
{
    // This is painted after the children, so the rows cannot cover the outline.
    if (! listBox.getBounds().isEmpty())
    {
        g.setColour (scheme.colour (2));
        g.drawRect (listBox.getBounds(), 1);
    }
}

//==============================================================================
int PresetPanel::getNumRows()
{
    return (int) shown().size();
}

juce::String PresetPanel::getNameForRow (int row)
{
    const auto& entries = shown();
    // An out-of-range row gives an empty name.
    return row >= 0 && row < (int) entries.size() ? entries[(size_t) row].name : juce::String();
}

void PresetPanel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    const auto& entries = shown();
    if (row < 0 || row >= (int) entries.size())
        return;

    if (rowIsSelected)
    {
        g.setColour (scheme.colour (6).withAlpha (0.22f));
        g.fillRect (0, 0, width, height);
    }
    // The loaded preset is drawn bold in its own colour. This is separate from the keyboard
    // selection fill above it.
    const bool current = entries[(size_t) row].index == selected;
    g.setColour (scheme.colour (current ? 6 : 7));
    g.setFont (FR::makeFont (14.0f, current ? juce::Font::bold : juce::Font::plain));
    // The name is inset by 8 pixels on each side and truncated with an ellipsis.
    g.drawText (entries[(size_t) row].name, 8, 0, juce::jmax (0, width - 16), height, juce::Justification::centredLeft,
                true);
}

void PresetPanel::pick (int row)
{
    const auto& entries = shown();
    // The row is turned into the entry's combined index. A row of -1, as when nothing is selected,
    // is ignored.
    if (row >= 0 && row < (int) entries.size() && onPick)
        onPick (entries[(size_t) row].index);
}

void PresetPanel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    pick (row);
}

void PresetPanel::returnKeyPressed (int lastRowSelected)
{
    pick (lastRowSelected);
}

//==============================================================================
void PresetPanel::mouseDown (const juce::MouseEvent& e)
{
    // Only clicks outside the panel close it. Clicks in the panel's padding do nothing.
    if (! panel.contains (e.getEventRelativeTo (this).getPosition()) && onClose)
        onClose();
}

bool PresetPanel::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress::escapeKey)
    {
        if (onClose)
            onClose();
        return true;
    }
    if (key == juce::KeyPress::leftKey || key == juce::KeyPress::rightKey)
    {
        // Right shows User and Left shows System. Pressing the key for the tab already shown still
        // reruns showTab, which re-selects the loaded row and fires onTabChanged.
        showTab (key == juce::KeyPress::rightKey);
        return true;
    }
    if (key == juce::KeyPress::returnKey)
    {
        // This handles Return when the panel itself has focus. When the list box has focus, its
        // returnKeyPressed callback leads to the same pick.
        pick (listBox.getSelectedRow());
        return true;
    }
    return listBox.keyPressed (key); // Up, Down, Page and Home/End move through the rows
}

} // namespace tinplate
