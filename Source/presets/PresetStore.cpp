#include "presets/PresetStore.h"
#include "presets/PresetFormat.h"
#include "plugin/PluginProcessor.h"

#include "BinaryData.h"

namespace tinplate
{
namespace
{
const juce::Identifier presetsKey ("presets");
const juce::Identifier idKey ("id");
const juce::Identifier nameKey ("name");
const juce::Identifier descriptionKey ("description");

/** True when overwriting the file loses nothing: it is empty or holds JSON we can read presets from. */
bool isSafeToReplace (const juce::File& file)
{
    const auto text = file.loadFileAsString();
    if (text.trim().isEmpty())
        return text.isNotEmpty() || file.getSize() == 0; // bytes that would not even read are kept too
    juce::var parsed;
    return juce::JSON::parse (text, parsed).wasOk() && (parsed.isObject() || parsed.isArray());
}

/** An unreadable user file is the user's data all the same: keep it beside the new one instead of
    replacing it. Returns false when it could not be kept. */
bool setAsideIfUnreadable (const juce::File& file)
{
    if (! file.existsAsFile() || isSafeToReplace (file))
        return true;
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d");
    const auto aside = file.getSiblingFile (file.getFileNameWithoutExtension() + ".unreadable-" + stamp + ".json")
                           .getNonexistentSibling (false);
    return file.moveFileTo (aside);
}

/** Writes beside the target and renames over it, so a crash or a full disk never leaves half a file. */
bool replaceAtomically (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk())
            return false;
        stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace

PresetStore::PresetStore (FerruleAudioProcessor& owner, juce::File userFolder)
    : processor (owner), folder (std::move (userFolder))
{
    reload();
}

juce::File PresetStore::defaultUserFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Marlpit Sound")
        .getChildFile ("Tinplate");
}

juce::File PresetStore::userFile() const
{
    return folder == juce::File() ? juce::File() : folder.getChildFile ("UserPresets.json");
}

void PresetStore::reload()
{
    factoryRecords = parseRecords (juce::String::fromUTF8 (BinaryData::SystemPresets_json,
                                                           BinaryData::SystemPresets_jsonSize),
                                   true);
    userRecords.clear();
    if (const auto file = userFile(); file.existsAsFile())
        userRecords = parseRecords (file.loadFileAsString(), false);
    rebuildCombined();
}

std::vector<PresetRecord> PresetStore::parseRecords (const juce::String& text, bool factory)
{
    std::vector<PresetRecord> records;
    if (text.isEmpty())
        return records;

    juce::var parsed;
    if (juce::JSON::parse (text, parsed).failed())
        return records;
    const auto list = parsed.isArray() ? parsed : (parsed.isObject() ? parsed[presetsKey] : juce::var());
    const auto* elements = list.getArray();
    if (elements == nullptr)
        return records;

    for (const auto& element : *elements)
    {
        if (element.getDynamicObject() == nullptr)
            continue;
        PresetRecord record { factory, element[idKey].toString(), element[nameKey].toString(), element };
        if (record.name.isEmpty())
            continue;
        if (record.id.isEmpty())
            record.id = newId();
        records.push_back (std::move (record));
    }
    return records;
}

juce::String PresetStore::newId()
{
    return juce::String::formatted ("%08x", static_cast<unsigned int> (juce::Random::getSystemRandom().nextInt()));
}

juce::String PresetStore::userFileText (const std::vector<PresetRecord>& records)
{
    juce::Array<juce::var> list;
    for (const auto& record : records)
    {
        auto* object = new juce::DynamicObject();
        juce::var written (object);
        object->setProperty (idKey, record.id);
        object->setProperty (nameKey, record.name);
        if (auto* stored = record.preset.getDynamicObject())
            for (const auto& member : stored->getProperties())
                if (member.name != idKey && member.name != nameKey && member.name != descriptionKey)
                    object->setProperty (member.name, member.value);
        list.add (written);
    }

    auto* root = new juce::DynamicObject();
    juce::var rootVar (root);
    root->setProperty (presetsKey, list);
    return juce::JSON::toString (rootVar, false, 15);
}

void PresetStore::writeUserFile()
{
    const auto file = userFile();
    if (file == juce::File())
        return; // a store without a user file keeps its presets in memory by design
    writeFailed = ! folder.createDirectory() || ! setAsideIfUnreadable (file)
                  || ! replaceAtomically (file, userFileText (userRecords));
}

void PresetStore::rebuildCombined()
{
    combinedRecords = factoryRecords;
    combinedRecords.insert (combinedRecords.end(), userRecords.begin(), userRecords.end());
}

bool PresetStore::load (int combinedIndex)
{
    if (combinedIndex < 0 || combinedIndex >= static_cast<int> (combinedRecords.size()))
        return false;
    return applyPreset (processor, combinedRecords[(size_t) combinedIndex].preset);
}

juce::String PresetStore::saveNew (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};

    userRecords.push_back ({ false, newId(), trimmed, writePreset (processor) });
    writeUserFile();
    rebuildCombined();
    return userRecords.back().id;
}

bool PresetStore::overwrite (const juce::String& id, const juce::String& name)
{
    const auto trimmed = name.trim();
    if (id.isEmpty() || trimmed.isEmpty())
        return false;

    for (auto& record : userRecords)
    {
        if (record.id != id)
            continue;
        record.name = trimmed;
        record.preset = writePreset (processor);
        writeUserFile();
        rebuildCombined();
        return true;
    }
    return false;
}

bool PresetStore::remove (const juce::String& id)
{
    if (id.isEmpty())
        return false;

    const auto before = userRecords.size();
    userRecords.erase (std::remove_if (userRecords.begin(), userRecords.end(),
                                       [&] (const PresetRecord& record) { return record.id == id; }),
                       userRecords.end());
    if (userRecords.size() == before)
        return false;

    writeUserFile();
    rebuildCombined();
    return true;
}

} // namespace tinplate
