#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

class PresetHost;

/** A sound kept in a file of its own, for the standalone's Options menu: one preset object, as the user
    preset file holds them, with the name it was saved under. The file moves between machines and
    users; loading it replaces the current sound as choosing a preset does. */
namespace SoundFile
{
/** File name ending of sound files. */
inline constexpr const char* extension = ".tinplate";

/** Writes the current sound under a name; on failure the file is left as it was and the result says why. */
juce::Result save (const PresetHost& host, const juce::File& file, const juce::String& name);

/** Replaces the current sound with the one in the file, which then belongs to no stored preset; on
    failure the sound is left as it was and the result says why, naming the file. */
juce::Result load (PresetHost& host, const juce::File& file);
} // namespace SoundFile

} // namespace tinplate
