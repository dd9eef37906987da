#pragma once

#include "core/ParameterTable.h"
#include "editor/widgets/DropdownPanel.h"
#include "editor/widgets/PanelComboBox.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace tinplate
{

class InlineDialog;

/** How long a value or event message stays on the status line: 60 ticks of 30 Hz, two seconds. */
constexpr int kMessageTicks = 60;

/** What a section of the panel asks of the panel that owns and places it. */
class PanelHost
{
public:
    virtual ~PanelHost() = default;

    virtual void showStatus (const juce::String& text, int ticks) = 0;
    /** A message that stays on the status line (in red) until replaced; empty clears it. */
    virtual void setPersistentStatus (const juce::String& text) = 0;
    virtual void openDropdown (FR::PanelComboBox& combo, std::vector<DropdownPanel::Item> items, bool showMarks) = 0;
    /** Shows a dialog over the whole panel, closing the one shown before. */
    virtual InlineDialog& showDialog (const juce::String& title, const juce::String& message) = 0;
    virtual void closeDialog() = 0;
    /** The component that lists and dialogs opened from a section cover: the whole panel. */
    virtual juce::Component& overlayParent() noexcept = 0;
    /** Lays the panel out again and repaints it. */
    virtual void relayout() = 0;
    virtual const FR::Scheme& scheme() const noexcept = 0;

    /** Groups everything the editor changes until the matching endEdit into one step of the undo history; an
        empty label names the step after the first parameter it moves. A host without a history groups nothing. */
    virtual void beginEdit (const juce::String& label) { juce::ignoreUnused (label); }
    virtual void endEdit() {}
};

/** One step of the undo history for the scope's lifetime (a stroke, a step action, Random). */
class PanelEdit
{
public:
    PanelEdit (PanelHost& h, const juce::String& label) : host (h) { host.beginEdit (label); }
    ~PanelEdit() { host.endEdit(); }

private:
    PanelHost& host;
    JUCE_DECLARE_NON_COPYABLE (PanelEdit)
};

/** Sets a parameter from the editor as one complete host gesture (begin, value, end). */
inline void setParameterAsGesture (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                                   float value)
{
    if (auto* parameter = state.getParameter (parameterId))
        setNormalisedAsGesture (*parameter, parameter->convertTo0to1 (value));
}

/** The items of a combo box as the panel's drop-down lists them (headings with id 0). */
std::vector<DropdownPanel::Item> dropdownItemsOf (juce::ComboBox& combo);

} // namespace tinplate
