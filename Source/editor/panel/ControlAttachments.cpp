/*
 * Keeps a toggle button, a plain combo box and the mode selector in step with their parameters
 * through juce::ParameterAttachment. Each constructor gives the attachment a callback that copies
 * parameter changes into the widget. It then installs the widget's own callback, which writes user
 * edits back as one complete gesture, and calls sendInitialUpdate so the widget starts at the
 * current value. The widget callbacks capture this, so each destructor clears them.
 */
#include "editor/panel/ControlAttachments.h"

#include "core/ModeRegistry.h"

namespace tinplate
{

ToggleAttachment::ToggleAttachment (juce::RangedAudioParameter& parameter, juce::Button& b, juce::UndoManager* undo)
    : button (b), attachment (
                      parameter,
                      [this] (float value) {
                          // Any value at or above 0.5 shows as on.
                          button.setToggleState (value >= 0.5f, juce::dontSendNotification);
                          if (onParameterChange)
                              onParameterChange();
                      },
                      undo)
{
    // The button flips its own state before onClick runs, so onClick reads the new state.
    button.setClickingTogglesState (true);
    button.onClick = [this] {
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
        if (onUserClick)
            onUserClick();
    };
    attachment.sendInitialUpdate();
}

ToggleAttachment::~ToggleAttachment()
{
    button.onClick = nullptr;
}

//==============================================================================
ChoiceAttachment::ChoiceAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& c, juce::UndoManager* undo)
    : combo (c), attachment (
                     parameter,
                     [this] (float value) {
                         const juce::ScopedValueSetter<bool> svs (updating, true);
                         combo.setSelectedItemIndex (juce::roundToInt (value), juce::dontSendNotification);
                     },
                     undo)
{
    combo.onChange = [this] {
        // The flag drops echoes of the parameter's own update; a negative index means no item is
        // selected.
        if (updating || combo.getSelectedItemIndex() < 0)
            return;
        // The item index is the plain parameter value: item 2 writes 2.0.
        attachment.setValueAsCompleteGesture ((float) combo.getSelectedItemIndex());
        if (onUserChange)
            onUserChange();
    };
    attachment.sendInitialUpdate();
}

ChoiceAttachment::~ChoiceAttachment()
{
    combo.onChange = nullptr;
}

//==============================================================================
ModeComboAttachment::ModeComboAttachment (juce::RangedAudioParameter& parameter, juce::ComboBox& c)
    : combo (c), attachment (
                     parameter,
                     [this] (float value) {
                         const auto& row = registryRowForChoice (juce::roundToInt (value));
                         // The selector is already on the row's item, so nothing is selected and
                         // onModeChange does not run.
                         if (combo.getSelectedId() == row.itemId)
                             return;
                         const juce::ScopedValueSetter<bool> svs (ignoreCallbacks, true);
                         // The synchronous notification runs selectorChanged at once; it sees the
                         // flag, skips writing back and still runs onModeChange.
                         combo.setSelectedId (row.itemId, juce::sendNotificationSync);
                     },
                     nullptr)
{
    combo.onChange = [this] { selectorChanged(); };
    attachment.sendInitialUpdate();
}

ModeComboAttachment::~ModeComboAttachment()
{
    combo.onChange = nullptr;
}

void ModeComboAttachment::selectorChanged()
{
    if (! ignoreCallbacks)
        for (int row = 0; row < kNumRegistryModes; ++row)
            if (kBlendModeRegistry[row].itemId == combo.getSelectedId())
            {
                // The row index, not the item id, becomes the parameter value.
                attachment.setValueAsCompleteGesture ((float) row);
                break;
            }
    if (onModeChange)
        onModeChange();
}

} // namespace tinplate
