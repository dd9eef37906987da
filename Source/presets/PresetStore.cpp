#include "presets/PresetStore.h"
#include "presets/AtomicFile.h"
#include "presets/PresetFormat.h"
#include "presets/PresetHost.h"

#include "BinaryData.h"

#include <map>
#include <set>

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

/** 32-bit FNV-1a over the text's UTF-8 bytes. */
uint32_t fnv1a (const juce::String& text)
{
    uint32_t hash = 2166136261u;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
        hash = (hash ^ (uint8_t) *p) * 16777619u;
    return hash;
}

/** The id of a record that a file holds without one: taken from its name and from how many records of that
    name without an id come before it, so every read, in every instance and every later session, names it
    the same until a save writes the id down. No id in the file is handed out twice. */
juce::String derivedId (const juce::String& name, int occurrence, std::set<juce::String>& taken)
{
    for (int attempt = 0;; ++attempt)
    {
        const auto id = juce::String::formatted ("%08x", (unsigned int) fnv1a (name + "\n" + juce::String (occurrence)
                                                                               + "\n" + juce::String (attempt)));
        if (taken.insert (id).second)
            return id;
    }
}
} // namespace

PresetStore::PresetStore (PresetHost& owner, juce::File userFolder) : host (owner), folder (std::move (userFolder))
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
    factoryRecords = parseRecords (
        juce::String::fromUTF8 (BinaryData::SystemPresets_json, BinaryData::SystemPresets_jsonSize), true);
    readUserRecords();
    rebuildCombined();
}

void PresetStore::readUserRecords()
{
    const auto file = userFile();
    // A record stored without an id gets the same derived id at every parse, so nothing to carry over here.
    userRecords = file.existsAsFile() ? parseRecords (file.loadFileAsString(), false) : std::vector<PresetRecord>();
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
        if (const auto record = std::find_if (userRecords.begin(), userRecords.end(), sameId);
            record != userRecords.end())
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
    const juce::ScopeGuard release { [&] {
        if (locked)
            lock.exit();
    } };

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
            unwritten.push_back ({ id, record != userRecords.end() ? std::optional<PresetRecord> (*record)
                                                                   : std::nullopt });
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

    std::set<juce::String> takenIds;
    for (const auto& element : *elements)
        if (element.getDynamicObject() != nullptr && element[idKey].toString().isNotEmpty())
            takenIds.insert (element[idKey].toString());

    std::map<juce::String, int> withoutId; // per name, how many records of that name had no id so far
    for (const auto& element : *elements)
    {
        if (element.getDynamicObject() == nullptr)
            continue;
        PresetRecord record { factory, element[idKey].toString(), element[nameKey].toString(), element };
        if (record.name.isEmpty())
            continue;
        if (record.id.isEmpty())
            record.id = derivedId (record.name, withoutId[record.name]++, takenIds);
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
    return replaceFileAtomically (file, userFileText (userRecords));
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
    // Recorded before applying, so whoever the preset's callback refreshes already sees the new preset.
    const auto previousId = host.getCurrentPresetId();
    const auto previousName = host.getCurrentPresetName();
    host.setCurrentPreset (record.id, record.name);
    if (applyPreset (host, record.preset))
        return true;
    host.setCurrentPreset (previousId, previousName);
    return false;
}

juce::String PresetStore::saveNew (const juce::String& name)
{
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return {};

    const auto id = newId();
    changeUserRecords (id, [&] (std::vector<PresetRecord>& records) {
        records.push_back ({ false, id, trimmed, writePreset (host) });
        return true;
    });
    host.setCurrentPreset (id, trimmed);
    return id;
}

bool PresetStore::overwrite (const juce::String& id, const juce::String& name)
{
    const auto trimmed = name.trim();
    if (id.isEmpty() || trimmed.isEmpty())
        return false;

    const bool saved = changeUserRecords (id, [&] (std::vector<PresetRecord>& records) {
        const auto record = std::find_if (records.begin(), records.end(),
                                          [&] (const PresetRecord& r) { return r.id == id; });
        if (record == records.end())
            return false;
        record->name = trimmed;
        record->preset = writePreset (host);
        return true;
    });
    if (saved)
        host.setCurrentPreset (id, trimmed);
    return saved;
}

bool PresetStore::remove (const juce::String& id)
{
    if (id.isEmpty())
        return false;

    const bool removed = changeUserRecords (id, [&] (std::vector<PresetRecord>& records) {
        const auto before = records.size();
        records.erase (std::remove_if (records.begin(), records.end(),
                                       [&] (const PresetRecord& r) { return r.id == id; }),
                       records.end());
        return records.size() != before;
    });
    // The sound stays, but it no longer comes from any preset in the list.
    if (removed && host.getCurrentPresetId() == id)
        host.setCurrentPreset ({}, {});
    return removed;
}

} // namespace tinplate
