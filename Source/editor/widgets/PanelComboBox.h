#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tinplate
{
namespace FR
{

/** A combo box whose pop-up can be replaced by the panel's own drop-down. */
class PanelComboBox : public juce::ComboBox
{
public:
    using juce::ComboBox::ComboBox;

    std::function<void()> openPanel;

    void showPopup() override
    {
        if (! openPanel)
        {
            juce::ComboBox::showPopup();
            return;
        }
        openPanel();
        hidePopup();
    }
};

} // namespace FR
} // namespace tinplate
