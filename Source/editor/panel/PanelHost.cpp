/*
 * Flattens a combo box's popup menu into the drop-down's item list: section headers become items
 * with id 0, items with a nonzero id keep their id and enabled flag, and other entries are
 * dropped.
 */
#include "editor/panel/PanelHost.h"

namespace tinplate
{

std::vector<DropdownPanel::Item> dropdownItemsOf (juce::ComboBox& combo)
{
    std::vector<DropdownPanel::Item> items;
    for (juce::PopupMenu::MenuItemIterator it (*combo.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        if (item.isSectionHeader)
            items.push_back ({ item.text, 0, true, false });
        else if (item.itemID != 0)
            items.push_back ({ item.text, item.itemID, item.isEnabled, false });
    }
    return items;
}

} // namespace tinplate
