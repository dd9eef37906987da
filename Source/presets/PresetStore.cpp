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
    readUserRecords();
    rebuildCombined();
}

void PresetStore::readUserRecords()
{
    const auto file = userFile();
    auto fresh = file.existsAsFile() ? parseRecords (file.loadFileAsString(), false) : std::vector<PresetRecord>();

    // Records the file holds without an id get a new one at each parse. Keep the ones handed out last time
    // (matched by name, in order), so an id the preset bar holds still names the same record.
    // Unwritten records are not in the file at all; they come back by their own ids below.
    const auto isUnwritten = [this] (const juce::String& id) {
        return std::any_of (unwritten.begin(), unwritten.end(), [&] (const UnwrittenChange& c) { return c.id == id; });
    };
    std::vector<const PresetRecord*> unsaved;
    for (const auto& record : userRecords)
        if (! record.preset.hasProperty (idKey) && ! isUnwritten (record.id))
            unsaved.push_back (&record);
    auto next = unsaved.begin();
    for (auto& record : fresh)
    {
        if (record.preset.hasProperty (idKey))
            continue;
        const auto match = std::find_if (next, unsaved.end(), [&] (const PresetRecord* r) { return r->name == record.name; });
        if (match == unsaved.end())
            continue;
        record.id = (*match)->id;
        next = match + 1;
    }
    userRecords = std::move (fresh);
    replayUnwrittenChanges();
}

void PresetStore::replayUnwrittenChanges()
{
    for (const auto& pending : unwritten)
    {
        const auto sameId = [&] (const PresetRecord& r) { return r.id == pending.id; };
        if (! pending.record.has_value())
        {
            userRecords.erase (std::remove_if (userRecords.begin(), userRecords.end(), sameId), userRecords.end());
            continue;
        }
        if (const auto record = std::find_if (userRecords.begin(), userRecords.end(), sameId); record != userRecords.end())
            *record = *pending.record;
        else
            userRecords.push_back (*pending.record);
    }
}

template <typename Change>
bool PresetStore::changeUserRecords (const juce::String& id, Change&& change)
{
    if (userFile() == juce::File())
    {
        // No user file: the list lives in memory only, by design.
        const bool changed = change (userRecords);
        writeFailed = false;
        rebuildCombined();
        return changed;
    }

    // Named after the folder, so instances sharing a file share the lock. Instances in one process share
    // the message thread, which already keeps them apart.
    const auto lockName = "tinplate-presets-" + juce::String::toHexString (folder.getFullPathName().hashCode64());
    // A crashed holder's lock goes with its process; a live one writes for milliseconds. The wait is
    // bounded all the same, so a stuck process cannot hang the host's message thread.
    juce::InterProcessLock lock (lockName);
    const bool locked = lock.enter (3000);
    const juce::ScopeGuard release { [&] { if (locked) lock.exit(); } };

    if (locked)
        readUserRecords();
    const bool changed = change (userRecords);
    if (changed)
    {
        writeFailed = ! locked || ! writeUserFile();
        if (writeFailed)
        {
            // Kept, so the next reread (by a save, an overwrite, a delete or a reload) cannot drop a preset
            // the user still sees in the list; the next write that succeeds puts it in the file.
            const auto record = std::find_if (userRecords.begin(), userRecords.end(),
                                              [&] (const PresetRecord& r) { return r.id == id; });
            unwritten.push_back ({ id, record != userRecords.end() ? std::optional<PresetRecord> (*record) : std::nullopt });
        }
        else
        {
            unwritten.clear();
        }
    }
    rebuildCombined();
    return changed;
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

bool PresetStore::writeUserFile() const
{
    const auto file = userFile();
    if (file == juce::File() || ! folder.createDirectory())
        return false;
    if (! setAsideIfUnreadable (file))
        return false;
    return replaceAtomically (file, userFileText (userRecords));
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
    const auto& record = combinedRecords[(size_t) combinedIndex];
    // Named before applying, so whoever the preset's callback refreshes already sees the new name.
    const auto previousName = processor.getCurrentPresetName();
    processor.setCurrentPresetName (record.name);
    if (applyPreset (processor, record.preset))
        return true;
    processor.setCurrentPresetName (previousName);
    return false;
}

juce::String PresetStore::saveNew (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};

    const auto id = newId();
    changeUserRecords (id, [&] (std::vector<PresetRecord>& records) {
        records.push_back ({ false, id, trimmed, writePreset (processor) });
        return true;
    });
    processor.setCurrentPresetName (trimmed);
    return id;
}

bool PresetStore::overwrite (const juce::String& id, const juce::String& name)
{
    const auto trimmed = name.trim();
    if (id.isEmpty() || trimmed.isEmpty())
        return false;

    const bool saved = changeUserRecords (id, [&] (std::vector<PresetRecord>& records) {
        const auto record = std::find_if (records.begin(), records.end(), [&] (const PresetRecord& r) { return r.id == id; });
        if (record == records.end())
            return false;
        record->name = trimmed;
        record->preset = writePreset (processor);
        return true;
    });
    if (saved)
        processor.setCurrentPresetName (trimmed);
    return saved;
}

bool PresetStore::remove (const juce::String& id)
{
    if (id.isEmpty())
        return false;

    return changeUserRecords (id, [&] (std::vector<PresetRecord>& records) {
        const auto before = records.size();
        records.erase (std::remove_if (records.begin(), records.end(), [&] (const PresetRecord& r) { return r.id == id; }),
                       records.end());
        return records.size() != before;
    });
}

} // namespace tinplate
