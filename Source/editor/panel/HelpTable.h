#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <unordered_map>

namespace tinplate
{

using HelpTable = std::unordered_map<std::string, juce::String>;

/** Every property of a JSON object except "_comment"; anything that is not an object gives no lines. */
HelpTable parseHelpTable (const juce::String& jsonText);

/** The compiled-in table's line for a key; empty for an empty or unknown key. Loads once, thread-safe. */
juce::String lookupHelp (const juce::String& key);

/** The event or value text, then ". " and the key's help line when it has one. */
juce::String composeHelpLine (const juce::String& baseText, const juce::String& key);

/** The compiled-in table text, empty when the build carries none. */
juce::String helpTableText();

} // namespace tinplate
