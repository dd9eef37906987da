#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace tinplate
{

class PresetHost;

/** One entry of the preset list: a factory preset or one of the user's. */
struct PresetRecord
{
    bool factory = false;
    juce::String id;
    juce::String name;
    juce::var preset; // the whole object as read, or as written for a record saved here
};

/** The factory bank and the user's presets, and the combined list the preset bar shows. User presets live
    in one file shared by every instance and every process: each change rereads the file under a lock
    shared between processes and applies itself to what it finds, so no instance drops another's presets. */
class PresetStore
{
public:
    /** userFolder holds "UserPresets.json"; an invalid File means no user file at all. */
    PresetStore (PresetHost& owner, juce::File userFolder);

    /** "Marlpit Sound"/"Tinplate" in the user's application-data folder. */
    static juce::File defaultUserFolder();

    /** Rereads the factory bank and the user file, so presets saved by other instances appear. */
    void reload();

    /** Applies the preset at a combined index; false when the index is outside the list. */
    bool load (int combinedIndex);

    /** Saves the current sound under a trimmed name; returns the new id, or empty when nothing was saved. */
    juce::String saveNew (const juce::String& name);

    /** Replaces the first user preset with this id by the current sound under a new name. */
    bool overwrite (const juce::String& id, const juce::String& name);

    /** Removes every user preset with this id. */
    bool remove (const juce::String& id);

    /** True when the last save, overwrite or remove could not write the user file. The lists keep the
        change all the same, and so does every later reread of the file, until a write succeeds and
        puts it in the file too. */
    bool lastWriteFailed() const noexcept { return writeFailed; }

    const std::vector<PresetRecord>& combined() const noexcept { return combinedRecords; }
    int factoryCount() const noexcept { return static_cast<int> (factoryRecords.size()); }
    juce::File userFile() const;

    /** Records from a bank or user-file text: an object's "presets" array, or a bare array. A record stored
        without an id gets one made from its name and place, the same at every read. */
    static std::vector<PresetRecord> parseRecords (const juce::String& text, bool factory);

    /** Eight lowercase hex digits from the system random generator. */
    static juce::String newId();

    /** The user-file text for a list of records: "id" and "name" first, "description" dropped. */
    static juce::String userFileText (const std::vector<PresetRecord>& records);

private:
    void rebuildCombined();
    void readUserRecords();
    bool writeUserFile() const;

    /** Rereads the user file under the inter-process lock, lets change edit the user records and writes
        them back when it reports a change to the record with this id; returns whether it did. A write that
        fails (or a lock that cannot be had) keeps the change as unwritten and sets lastWriteFailed. */
    template <typename Change>
    bool changeUserRecords (const juce::String& id, Change&& change);

    /** A change to the user record with this id that is in the lists but not yet in the file: the record
        as saved, or none for a removal. Replayed over every reread until a write succeeds. */
    struct UnwrittenChange
    {
        juce::String id;
        std::optional<PresetRecord> record;
    };
    void replayUnwrittenChanges();

    PresetHost& host;
    const juce::File folder;
    std::vector<PresetRecord> factoryRecords, userRecords, combinedRecords;
    std::vector<UnwrittenChange> unwritten;
    bool writeFailed = false;

    JUCE_DECLARE_NON_COPYABLE (PresetStore)
};

} // namespace tinplate
