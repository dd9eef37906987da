#pragma once

#include "editor/look/Scheme.h"

#include <functional>
#include <vector>

namespace tinplate
{

/** The list that drops from the preset name box: a "System" tab with the factory presets and a "User"
    tab with the user's own. It fills its parent so a click anywhere outside the list closes it. */
class PresetPanel : public juce::Component, private juce::ListBoxModel
{
public:
    struct Entry
    {
        juce::String name;
        int index = -1; // position in the store's combined list
    };

    PresetPanel (const FR::Scheme& scheme, std::vector<Entry> systemEntries, std::vector<Entry> userEntries,
                 int selectedIndex, bool openOnUserTab);
    ~PresetPanel() override;

    std::function<void (int combinedIndex)> onPick;
    std::function<void()> onClose;
    std::function<void (bool userTabShown)> onTabChanged;

    /** The name box in the parent's coordinates; the list hangs 4 pixels below it. */
    void setAnchor (juce::Rectangle<int> anchorInParent);
    /** Lowest y the list may reach (the top of the status row); 0 uses the parent's height. */
    void setBottomLimit (int y);

    void showTab (bool user);
    bool isUserTabShown() const noexcept { return userShown; }
    int shownRowCount() const noexcept { return (int) shown().size(); }
    int rememberedRow() const noexcept { return remembered; }
    juce::Rectangle<int> panelBounds() const noexcept { return panel; }
    juce::ListBox& list() noexcept { return listBox; }
    juce::TextButton& tabButton (bool user) noexcept { return user ? userTab : systemTab; }

    /** Height of the list area for a row count and the space below the anchor. */
    static int panelHeight (int rows, int spaceBelow) noexcept;

    static constexpr int rowHeight = 22;
    static constexpr const char* emptyText = "No user presets yet";

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    void parentSizeChanged() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void returnKeyPressed (int lastRowSelected) override;
    juce::String getNameForRow (int row) override;

    const std::vector<Entry>& shown() const noexcept { return userShown ? users : systems; }
    void pick (int row);
    void centreSelectedRow();

    const FR::Scheme scheme;
    const std::vector<Entry> systems, users;
    const int selected;
    bool userShown = false;
    int remembered = -1;
    juce::TextButton systemTab { "System" }, userTab { "User" };
    bool platedTabs = false;
    juce::ListBox listBox { "presets" };
    juce::Rectangle<int> anchor, panel;
    int bottomLimit = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPanel)
};

} // namespace tinplate
