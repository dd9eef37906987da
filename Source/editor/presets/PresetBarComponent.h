#pragma once

#include "editor/widgets/PanelComboBox.h"
#include "editor/presets/PresetPanel.h"

#include <functional>
#include <memory>

namespace tinplate
{

class FerruleAudioProcessor;
class InlineDialog;

/** The strip at the top of the panel: "<", the preset name box, ">" and Save/Edit. Clicking the name box
    opens the preset list; the save button opens the save, rename and delete dialog. Everything goes
    through the processor's preset store. */
class PresetBarComponent : public juce::Component
{
public:
    explicit PresetBarComponent (FerruleAudioProcessor&);
    ~PresetBarComponent() override;

    /** Status line message (text, duration in 30 Hz ticks). */
    std::function<void (const juce::String& text, int ticks)> onStatus;
    /** Shows a dialog in the panel and returns it; null when there is nowhere to show one. */
    std::function<InlineDialog*(const juce::String& title, const juce::String& message)> onDialog;
    /** Removes the dialog shown last. */
    std::function<void()> onCloseDialog;
    /** A message that stays on the status line until replaced (used when the preset file cannot be written). */
    std::function<void (const juce::String& text)> onNotice;

    void setLookAndFeels (juce::LookAndFeel* comboLook, juce::LookAndFeel* arrowLook);

    // Layout settings.
    int arrowBleed = 0, saveBleed = 0, maxNameWidth = 132, maxNameHeight = 0;
    /** The component the preset list covers; the bar's parent while none is set. */
    void setOverlayParent (juce::Component* parent) noexcept { overlayParent = parent; }
    /** The y (in the overlay parent's coordinates) that the preset list must stop above: the status row's top. */
    void setDropLimit (int y) noexcept { dropLimit = y; }

    struct Layout
    {
        juce::Rectangle<int> previous, name, next, save;
    };
    static Layout layoutFor (juce::Rectangle<int> bounds, int arrowBleed, int saveBleed, int maxWidth,
                             int maxHeight) noexcept;

    /** Rebuilds the name box from the store and selects the current preset, without loading anything. */
    void refreshList();
    /** Shows the preset with this id as the current one (none when empty or unknown): no load, no status. */
    void showPreset (const juce::String& id);
    /** The mark beside the name of a sound edited away from its preset (shown only while a preset is). */
    void setEdited (bool edited);
    bool showsEditedMark() const noexcept { return editedMark && currentId.isNotEmpty(); }
    /** Where the mark sits in a name box of these bounds: a dot left of the chevron. */
    static juce::Rectangle<float> editedMarkArea (juce::Rectangle<int> nameBox) noexcept;

    /** Steps to the previous (-1) or next (+1) preset, wrapping; the load follows asynchronously. */
    void step (int direction);
    void openPanel();
    void openSaveDialog();

    const juce::String& currentPresetId() const noexcept { return currentId; }
    int selectedIndex() const noexcept { return nameBox.getSelectedId() - 1; }
    FR::PanelComboBox& nameBoxControl() noexcept { return nameBox; }
    juce::TextButton& saveControl() noexcept { return saveButton; }
    juce::TextButton& arrowControl (int direction) noexcept { return direction < 0 ? previousButton : nextButton; }
    PresetPanel* openPresetPanel() const noexcept { return panel.get(); }

    /** Target of a step over n presets from index (-1 for none): wraps at both ends. */
    static int stepTarget (int index, int direction, int count) noexcept;

    /** Status texts: the prefix, then the name in straight double quotes. */
    static juce::String statusText (const juce::String& prefix, const juce::String& name);

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    void showEditedMark();

    void nameBoxChanged();
    void updateSaveButtonText();
    void finishPanel (int combinedIndex);
    void handleSaveResult (int code, InlineDialog&, const juce::String& id, const juce::String& name);
    void confirmDelete (const juce::String& id, const juce::String& name);
    void closeDialog();
    bool reportWrite();
    bool isUserIndex (int index) const noexcept;

    FerruleAudioProcessor& processor;
    FR::PanelComboBox nameBox;
    juce::TextButton previousButton { "<" }, nextButton { ">" }, saveButton { "Save" };
    juce::String currentId;
    std::unique_ptr<PresetPanel> panel;
    juce::Component::SafePointer<juce::Component> overlayParent;
    int dropLimit = 0;
    bool noticeShown = false;
    bool editedMark = false;

    JUCE_DECLARE_NON_COPYABLE (PresetBarComponent)
};

} // namespace tinplate
