/*
 * Saves and loads one sound as a JSON object. Saving writes the trimmed name plus the members of
 * the preset that writePreset builds, through an atomic file replace. Loading checks the file,
 * parses it and applies it as a preset.
 */
#include "standalone/SoundFile.h"

#include "presets/AtomicFile.h"
#include "presets/PresetFormat.h"
#include "presets/PresetHost.h"

namespace tinplate::SoundFile
{
namespace
{
// Far above any sound (a few kilobytes): a larger file is not read into memory at all.
constexpr juce::int64 kLargestSound = 1 << 20;

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFileName() + "\"";
}
} // namespace

juce::Result save (const PresetHost& host, const juce::File& file, const juce::String& name)
{
    if (file.isDirectory())
        return juce::Result::fail ("Cannot save to " + quoted (file) + ": it is a folder.");

    auto* object = new juce::DynamicObject();
    // sound shares ownership of object, which is released along with it.
    const juce::var sound (object);
    object->setProperty ("name", name.trim());
    const auto preset = writePreset (host);
    // Preset members are set after the name, so a preset member called name would replace it.
    if (auto* members = preset.getDynamicObject())
        for (const auto& member : members->getProperties())
            object->setProperty (member.name, member.value);

    if (! replaceFileAtomically (file, juce::JSON::toString (sound) + "\n"))
        return juce::Result::fail ("Cannot write " + quoted (file) + " in "
                                   + file.getParentDirectory().getFullPathName()
                                   + ": the folder is missing or not writable.");
    return juce::Result::ok();
}

juce::Result load (PresetHost& host, const juce::File& file)
{
    if (file.isDirectory())
        return juce::Result::fail ("Cannot load " + quoted (file) + ": it is a folder.");
    if (! file.existsAsFile())
        return juce::Result::fail ("Cannot find " + quoted (file) + ": it was moved or deleted.");

    juce::String text;
    // A file over 1 MiB leaves text empty, so it fails below as holding no sound without ever
    // being read.
    if (file.getSize() <= kLargestSound)
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return juce::Result::fail ("Cannot read " + quoted (file) + ": it is not readable.");
        text = in.readEntireStreamAsString();
    }

    juce::var sound;
    const bool parsed = text.isNotEmpty() && juce::JSON::parse (text, sound).wasOk();
    // A sound is an object naming its mode; anything else (another program's JSON, a preset list) is not.
    if (! parsed || sound.getDynamicObject() == nullptr || ! sound.hasProperty ("mode"))
        return juce::Result::fail (quoted (file) + " holds no Tinplate sound.");

    // Every failure returns before this point, so a rejected file leaves the current sound alone.
    applyPreset (host, sound);
    // Clearing the current preset marks the loaded sound as belonging to no stored preset.
    host.setCurrentPreset ({}, {});
    return juce::Result::ok();
}

} // namespace tinplate::SoundFile
