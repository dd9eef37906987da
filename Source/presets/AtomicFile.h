#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

/** Writes text (UTF-8) beside the target and renames it over the target, so a crash or a full disk never
    leaves half a file; false, leaving the target as it was, when either step fails. */
bool replaceFileAtomically (const juce::File& target, const juce::String& text);

} // namespace tinplate
