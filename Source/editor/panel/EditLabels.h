#pragma once

#include "core/ModeRegistry.h"

#include <juce_core/juce_core.h>

namespace tinplate
{

/** What the undo history calls a step made by one parameter's gesture, in the panel's words: "Output Volume",
    "Mode", "Time modulator depth", and a mode dial by dialName (the label it shows, or its parameter's name). */
juce::String editLabelFor (int parameterIndex, const BlendModeRow& mode, const juce::String& dialName);

/** "Undo Output Volume" / "Redo Steps cleared", or the bare verb when there is nothing of the kind. */
juce::String undoItemText (bool redo, const juce::String& label);

/** What the status line says after an undo or a redo: "Undone: Output Volume", or that there was nothing. */
juce::String undoStatusText (bool redo, const juce::String& label);

} // namespace tinplate
