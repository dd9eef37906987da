#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace tinplate
{

/** Binds a toggle button to a switch parameter. A click by the user reaches the host as one complete
    gesture and then runs onUserClick; a change of the parameter only sets the button and runs onParameterChange,
    so host automation and re-binding never pass for a click. */
class ToggleAttachment
{
public:
    ToggleAttachment (juce::RangedAudioParameter&, juce::Button&, juce::UndoManager* = nullptr);
    ~ToggleAttachment();

    std::function<void()> onUserClick;
    std::function<void()> onParameterChange;

private:
    juce::Button& button;
    juce::ParameterAttachment attachment;

    JUCE_DECLARE_NON_COPYABLE (ToggleAttachment)
};

/** Binds a combo box to a choice parameter (item index = choice index), like ToggleAttachment: a choice by the
    user is one complete gesture followed by onUserChange; a parameter change only selects the item. */
class ChoiceAttachment
{
public:
    ChoiceAttachment (juce::RangedAudioParameter&, juce::ComboBox&, juce::UndoManager* = nullptr);
    ~ChoiceAttachment();

    std::function<void()> onUserChange;

private:
    juce::ComboBox& combo;
    juce::ParameterAttachment attachment;
    bool updating = false;

    JUCE_DECLARE_NON_COPYABLE (ChoiceAttachment)
};

/** Binds the mode selector to the "mode" parameter: the parameter value is rounded, clamped to the rows and
    selects that row's item id with a synchronous notification under an ignore flag; a change of the selector
    finds the row of its id and sets the parameter to it as one complete gesture (an unknown id changes nothing). */
class ModeComboAttachment
{
public:
    ModeComboAttachment (juce::RangedAudioParameter&, juce::ComboBox&);
    ~ModeComboAttachment();

    /** Selector change callback to run after the parameter follows the selector (the mode change handling). */
    std::function<void()> onModeChange;

    bool isUpdatingFromParameter() const noexcept { return ignoreCallbacks; }

private:
    void selectorChanged();

    juce::ComboBox& combo;
    juce::ParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (ModeComboAttachment)
};

} // namespace tinplate
