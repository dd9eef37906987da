/*
 * Tests PresetStore, which lists the built-in factory bank first and then the user presets kept in
 * UserPresets.json inside a folder given to FerruleAudioProcessor. saveNew, overwrite and remove
 * each reread the file, apply their change and write the list back. reload only rereads. The
 * fixture gives every test its own folder and deletes it afterwards. The cases cover the older
 * array file form, broken or unwritable files, stable ids for records stored without one, changes
 * from several instances, the host's single program name and the exact factory bank.
 */
#include <gtest/gtest.h>

#include "support/ModulatorTestSupport.h"
#include "core/ParameterLayout.h"
#include "presets/PresetFormat.h"
#include "presets/PresetStore.h"

using namespace tinplate;
using namespace tinplate::testing;

namespace
{
/** A processor whose user presets live in a fresh folder, removed afterwards. The folder sits in
    the test run's private home, so test processes running side by side never share one. */
class PresetStoreTest : public ::testing::Test
{
protected:
    // getNonexistentChildFile picks a name not yet in use, so each test starts without a user
    // file.
    PresetStoreTest()
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                      .getNonexistentChildFile ("tinplate-presets", "", false))
    {
    }

    ~PresetStoreTest() override { folder.deleteRecursively(); }

    // The user file's fixed name inside the test folder.
    juce::File userFile() const { return folder.getChildFile ("UserPresets.json"); }

    void writeUserFile (const juce::String& text)
    {
        // The folder may not exist yet, so it is created before writing.
        folder.createDirectory();
        userFile().replaceWithText (text);
    }

    juce::var readUserFile() const { return juce::JSON::parse (userFile().loadFileAsString()); }

    // User records follow the factory ones in combined(), so the walk starts at factoryCount().
    juce::StringArray userNames (const PresetStore& store) const
    {
        juce::StringArray names;
        for (size_t i = (size_t) store.factoryCount(); i < store.combined().size(); ++i)
            names.add (store.combined()[i].name);
        return names;
    }

    const juce::File folder;
};

// Only lower-case hex digits count, so an upper-case id fails.
bool isEightHexDigits (const juce::String& id)
{
    return id.length() == 8 && id.containsOnly ("0123456789abcdef");
}
} // namespace

TEST_F (PresetStoreTest, SavingTrimsTheNameAndWritesTheUserFile)
{
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    setParam (processor, param::heat, 42.0f);

    // The name is trimmed before it is stored. The returned id is the new record's.
    const auto id = store.saveNew ("  Bright  ");
    EXPECT_TRUE (isEightHexDigits (id)) << id;
    // 38 factory presets plus the new one; the new record is appended last.
    ASSERT_EQ (store.combined().size(), 39u);
    const auto& record = store.combined().back();
    EXPECT_FALSE (record.factory);
    EXPECT_EQ (record.name, "Bright");
    EXPECT_EQ (record.id, id);

    const auto text = userFile().loadFileAsString();
    // Line endings are CRLF throughout: once every "\r\n" is removed, no bare '\n' may remain.
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto presets = readUserFile()["presets"];
    ASSERT_EQ (presets.size(), 1);
    auto* written = presets[0].getDynamicObject();
    ASSERT_NE (written, nullptr);
    // Each written record starts with id, then name, then version, with the preset's own members
    // after them.
    EXPECT_EQ (written->getProperties().getName (0).toString(), "id");
    EXPECT_EQ (written->getProperties().getName (1).toString(), "name");
    EXPECT_EQ (written->getProperties().getName (2).toString(), "version");
    EXPECT_EQ (presets[0]["name"].toString(), "Bright");
    EXPECT_EQ ((double) presets[0]["tone"]["heat"], 42.0);

    // Another instance sees it, and loading it brings the sound back.
    FerruleAudioProcessor other (folder);
    ASSERT_EQ (other.presetStore().combined().size(), 39u);
    EXPECT_NE (rawParam (other, param::heat), 42.0f); // started on the first factory preset
    // Index 38 is the first user preset, right after the 38 factory ones.
    EXPECT_TRUE (other.presetStore().load (38));
    EXPECT_EQ (rawParam (other, param::heat), 42.0f);
}

TEST_F (PresetStoreTest, EmptyNamesSaveNothing)
{
    FerruleAudioProcessor processor (folder);
    for (const auto* name : { "", "   ", "\t\n" })
        EXPECT_TRUE (processor.presetStore().saveNew (name).isEmpty());
    EXPECT_FALSE (userFile().exists());
    EXPECT_EQ (processor.presetStore().combined().size(), 38u);
}

TEST_F (PresetStoreTest, ArrayFormFilesLoadAndAreWrittenBackUnderPresets)
{
    writeUserFile (R"([{"id": "0000000a", "name": "First", "mode": "Fold", "description": "old notes"},
                       {"name": "No Id", "mode": "Roar"},
                       {"id": "0000000c", "name": "", "mode": "Fuzz"},
                       42,
                       {"id": "0000000d", "name": "Last", "mode": "Helix"}])");
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    // Records with an empty name and entries that are not objects are skipped. A record without an
    // id is still listed, with a generated one.
    EXPECT_EQ (userNames (store), juce::StringArray ({ "First", "No Id", "Last" }));
    EXPECT_TRUE (isEightHexDigits (store.combined()[39].id));

    // The save rewrites the file in object form, under "presets".
    store.saveNew ("New");
    EXPECT_EQ (userNames (store), juce::StringArray ({ "First", "No Id", "Last", "New" }));
    const auto presets = readUserFile()["presets"];
    ASSERT_EQ (presets.size(), 4);
    EXPECT_EQ (presets[0]["id"].toString(), "0000000a");
    EXPECT_EQ (presets[0]["mode"].toString(), "Fold");
    // Members the format does not know, such as "description", are not written back.
    EXPECT_FALSE (presets[0].hasProperty ("description"));
    EXPECT_EQ (presets[1]["id"].toString(), store.combined()[39].id); // the new id is written now
}

TEST_F (PresetStoreTest, OverwriteAndRemoveWorkOnUserPresetsOnly)
{
    // Two records share id 00000001. Both are listed, and a later remove deletes both.
    writeUserFile (R"({"presets": [{"id": "00000001", "name": "A", "mode": "Fold"},
                                   {"id": "00000002", "name": "B", "mode": "Roar"},
                                   {"id": "00000001", "name": "A again", "mode": "Fuzz"}]})");
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    const auto factoryId = store.combined()[0].id;

    // overwrite stores the current sound: mode 8 is written out as "Helix" and the name is
    // trimmed.
    setParam (processor, param::mode, 8.0f);
    EXPECT_TRUE (store.overwrite ("00000002", "  B2 "));
    EXPECT_EQ (userNames (store), juce::StringArray ({ "A", "B2", "A again" }));
    EXPECT_EQ (readUserFile()["presets"][1]["mode"].toString(), "Helix");
    EXPECT_EQ (readUserFile()["presets"][1]["name"].toString(), "B2");

    // Every refused call below must leave the file byte for byte unchanged. These include a blank
    // name, an empty or unknown id, and factory ids.
    const auto before = userFile().loadFileAsString();
    EXPECT_FALSE (store.overwrite ("00000002", "   "));
    EXPECT_FALSE (store.overwrite ("", "Name"));
    EXPECT_FALSE (store.overwrite ("ffffffff", "Name"));
    EXPECT_FALSE (store.overwrite (factoryId, "Name"));
    EXPECT_FALSE (store.remove (factoryId));
    EXPECT_FALSE (store.remove (""));
    EXPECT_EQ (userFile().loadFileAsString(), before);
    EXPECT_EQ (store.factoryCount(), 38);

    EXPECT_TRUE (store.remove ("00000001")); // both records with that id
    EXPECT_EQ (userNames (store), juce::StringArray ({ "B2" }));
    EXPECT_EQ (readUserFile()["presets"].size(), 1);
}

TEST_F (PresetStoreTest, CombinedListIsFactoryThenUserInFileOrderAndLoadChecksTheIndex)
{
    // The saved preset follows the two file records, so the combined list is 38 + 3.
    writeUserFile (R"({"presets": [{"name": "One", "mode": "Fold"}, {"name": "Two", "mode": "XOR"}]})");
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    store.saveNew ("Three");

    ASSERT_EQ (store.combined().size(), 41u);
    for (int i = 0; i < 38; ++i)
        EXPECT_TRUE (store.combined()[(size_t) i].factory);
    EXPECT_EQ (userNames (store), juce::StringArray ({ "One", "Two", "Three" }));

    // Index 39 is "Two", whose mode XOR is index 24. The index must lie in [0, combined size). A
    // refused load keeps the current mode.
    EXPECT_TRUE (store.load (39));
    EXPECT_EQ (static_cast<int> (rawParam (processor, param::mode)), 24);
    EXPECT_FALSE (store.load (41));
    EXPECT_FALSE (store.load (-1));
    EXPECT_EQ (static_cast<int> (rawParam (processor, param::mode)), 24);
}

TEST_F (PresetStoreTest, ReloadPicksUpOtherInstancesAndMissingOrBrokenFilesGiveNoUserPresets)
{
    FerruleAudioProcessor first (folder), second (folder);
    first.presetStore().saveNew ("Shared");
    // An instance does not see another instance's save until it rereads the file.
    EXPECT_EQ (second.presetStore().combined().size(), 38u);
    second.presetStore().reload();
    EXPECT_EQ (userNames (second.presetStore()), juce::StringArray ({ "Shared" }));

    // An empty file, bad JSON, "presets" that is not an array, and a bare number each leave only
    // the factory bank.
    for (const auto* text : { "", "{ not json", R"({"presets": 5})", "17" })
    {
        writeUserFile (text);
        second.presetStore().reload();
        EXPECT_EQ (second.presetStore().combined().size(), 38u) << text;
    }
}

TEST_F (PresetStoreTest, AnUnreadableFileIsKeptAsideBeforeTheNextSave)
{
    // A truncated file: it cannot be parsed, so no user presets are listed.
    const juce::String broken = "{\"presets\": [{\"name\": \"Mine\", \"mode\": \"Fold\"}, ";
    writeUserFile (broken);
    FerruleAudioProcessor processor (folder);
    EXPECT_EQ (processor.presetStore().combined().size(), 38u);

    processor.presetStore().saveNew ("Fresh");

    // Before the save replaces the file, the unreadable one is renamed to a name that matches this
    // pattern, with its text unchanged.
    const auto aside = folder.findChildFiles (juce::File::findFiles, false, "UserPresets.unreadable-*.json");
    ASSERT_EQ (aside.size(), 1);
    EXPECT_EQ (aside[0].loadFileAsString(), broken);
    EXPECT_EQ (readUserFile()["presets"][0]["name"].toString(), "Fresh");

    // Only the user file and the kept copy remain: the write left no temporary file behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               2);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2);

    // A readable file is simply replaced.
    processor.presetStore().saveNew ("Again");
    // The user file is readable by now, so no second copy is kept.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "UserPresets.unreadable-*.json").size(), 1);
}

TEST_F (PresetStoreTest, InstancesThatHaveNotReloadedKeepEachOthersPresets)
{
    FerruleAudioProcessor first (folder), second (folder);
    const auto one = first.presetStore().saveNew ("One");
    // saveNew rereads first, so the second instance picks up "One" and keeps it.
    const auto two = second.presetStore().saveNew ("Two"); // second never saw "One"
    EXPECT_EQ (userNames (second.presetStore()), juce::StringArray ({ "One", "Two" }));

    // Each change works on the file as it is now, whoever wrote last.
    EXPECT_TRUE (first.presetStore().overwrite (two, "Two Again"));
    EXPECT_TRUE (second.presetStore().remove (one));
    EXPECT_FALSE (first.presetStore().overwrite (one, "Gone")); // deleted by the other instance
    const auto presets = readUserFile()["presets"];
    ASSERT_EQ (presets.size(), 1);
    EXPECT_EQ (presets[0]["id"].toString(), two);
    EXPECT_EQ (presets[0]["name"].toString(), "Two Again");
    EXPECT_EQ (userNames (first.presetStore()), juce::StringArray ({ "Two Again" }));
}

TEST_F (PresetStoreTest, IdsHandedOutForRecordsWithoutOneStillWorkAfterOtherChanges)
{
    writeUserFile (R"({"presets": [{"name": "Hand Made", "mode": "Fold"}, {"name": "Hand Made", "mode": "Roar"}]})");
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    // The second record without an id sits at index 39 (38 factory + 1).
    const auto second = store.combined()[39].id;
    // The reread must give both id-less records the same ids as before, or the later remove would
    // miss.
    store.saveNew ("Other"); // rereads the file, which still holds both without ids
    EXPECT_EQ (store.combined()[39].id, second);
    EXPECT_TRUE (store.remove (second));
    // Removing the second leaves "Hand Made"/Fold and "Other".
    EXPECT_EQ (readUserFile()["presets"].size(), 2);
    EXPECT_EQ (readUserFile()["presets"][0]["mode"].toString(), "Fold");
}

TEST_F (PresetStoreTest, RecordsStoredWithoutAnIdKeepOneIdInEveryInstanceAndSession)
{
    writeUserFile (R"({"presets": [{"name": "Hand Made", "mode": "Fold"}, {"name": "Hand Made", "mode": "Roar"},
                                   {"id": "0000abcd", "name": "Kept"}]})");
    // Collects the user records' ids in list order.
    const auto userIds = [] (const PresetStore& store) {
        juce::StringArray ids;
        for (size_t i = (size_t) store.factoryCount(); i < store.combined().size(); ++i)
            ids.add (store.combined()[i].id);
        return ids;
    };
    FerruleAudioProcessor first (folder);
    const auto ids = userIds (first.presetStore());
    ASSERT_EQ (ids.size(), 3);
    // The two id-less records get distinct generated ids; a stored id is used as it is.
    EXPECT_TRUE (isEightHexDigits (ids[0]) && isEightHexDigits (ids[1])) << ids.joinIntoString (" ");
    EXPECT_NE (ids[0], ids[1]);
    EXPECT_EQ (ids[2], "0000abcd");
    first.presetStore().reload();
    // A reread of the unchanged file gives the same ids.
    EXPECT_EQ (userIds (first.presetStore()), ids);

    // Another instance, or the next session, reads the same ids; reading writes nothing back.
    {
        FerruleAudioProcessor later (folder);
        EXPECT_EQ (userIds (later.presetStore()), ids);
        // Generating ids does not write them back; the file still lacks them.
        EXPECT_FALSE (readUserFile()["presets"][0].hasProperty ("id"));
    }

    // The next save writes down the ids the list has used all along.
    first.presetStore().saveNew ("Other");
    const auto presets = readUserFile()["presets"];
    ASSERT_EQ (presets.size(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (presets[i]["id"].toString(), ids[i]);

    // An id the file stores for another record is never handed out again.
    writeUserFile (R"({"presets": [{"name": "Hand Made"}, {"id": ")" + ids[0] + R"(", "name": "Taken"}]})");
    first.presetStore().reload();
    EXPECT_EQ (userIds (first.presetStore())[1], ids[0]);
    EXPECT_NE (userIds (first.presetStore())[0], ids[0]);
}

TEST_F (PresetStoreTest, ASaveThatCannotBeWrittenReportsFailure)
{
    // A plain file sits where the folder should be, so the user file can never be created.
    folder.getParentDirectory().createDirectory();
    folder.replaceWithText ("a file where the folder should be");
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    EXPECT_FALSE (store.lastWriteFailed());
    // The change lives on in this instance's list, and the failure is reported instead of a plain success.
    EXPECT_FALSE (store.saveNew ("Lost").isEmpty());
    EXPECT_TRUE (store.lastWriteFailed());
    EXPECT_EQ (store.combined().size(), 39u);
    // The file in the way is neither replaced nor removed by the failed write.
    EXPECT_TRUE (folder.existsAsFile());
    folder.deleteFile();
}

TEST_F (PresetStoreTest, ChangesThatCouldNotBeWrittenSurviveRereadsAndReachTheFileWithTheNextWrite)
{
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    folder.getParentDirectory().createDirectory();
    folder.replaceWithText ("a file where the folder should be"); // nothing can be written now

    // Both saves, the remove and the overwrite all fail to write. They stay pending and must
    // survive every reread.
    const auto kept = store.saveNew ("Kept");
    const auto dropped = store.saveNew ("Dropped");
    EXPECT_TRUE (store.lastWriteFailed());
    EXPECT_TRUE (store.remove (dropped));
    EXPECT_TRUE (store.overwrite (kept, "Kept Again"));
    store.reload();
    // Every reread (each change, and the reload) found no file; the unwritten changes still stand.
    EXPECT_EQ (userNames (store), juce::StringArray ({ "Kept Again" }));

    // Writable again, and meanwhile another instance has written a preset of its own.
    folder.deleteFile();
    // The folder can be written again, and the file now holds another instance's record.
    writeUserFile (R"({"presets": [{"id": "0000beef", "name": "Theirs", "mode": "Fold"}]})");
    EXPECT_FALSE (store.saveNew ("Written").isEmpty());
    EXPECT_FALSE (store.lastWriteFailed());
    // On the next successful write, the changes not yet written are applied on top of the file's
    // records: "Theirs" from the file comes first, then the pending and new presets.
    EXPECT_EQ (userNames (store), juce::StringArray ({ "Theirs", "Kept Again", "Written" }));
    const auto presets = readUserFile()["presets"];
    ASSERT_EQ (presets.size(), 3);
    EXPECT_EQ (presets[1]["id"].toString(), kept);

    // Once written, a change is the file's like any other: another instance's delete is not undone.
    writeUserFile (R"({"presets": [{"id": "0000beef", "name": "Theirs", "mode": "Fold"}]})");
    // Once written, the changes are no longer pending, so the reread follows the file and drops
    // them.
    store.reload();
    EXPECT_EQ (userNames (store), juce::StringArray ({ "Theirs" }));
}

TEST_F (PresetStoreTest, TheProgramHostsListIsNamedAfterTheCurrentPreset)
{
    FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    // Only one program is reported, and its name follows whichever preset is current.
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Delay Tinplate");
    EXPECT_EQ (processor.getCurrentPresetId(), store.combined()[0].id);
    ASSERT_TRUE (store.load (18));
    EXPECT_EQ (processor.getProgramName (0), "Warm Up");
    EXPECT_EQ (processor.getCurrentPresetId(), store.combined()[18].id);
    const auto id = store.saveNew (" Mine ");
    EXPECT_EQ (processor.getProgramName (0), "Mine");
    EXPECT_EQ (processor.getCurrentPresetId(), id);
    ASSERT_TRUE (store.overwrite (id, "Mine Too"));
    EXPECT_EQ (processor.getProgramName (0), "Mine Too");
    // currentPresetChanges is a counter. It must rise when the current preset goes away or a state
    // is restored.
    const auto changes = processor.currentPresetChanges();
    // A refused load leaves the current preset and its name in place.
    EXPECT_FALSE (store.load (99));
    EXPECT_EQ (processor.getProgramName (0), "Mine Too");
    EXPECT_EQ (processor.getCurrentPresetId(), id);

    // Deleting another preset leaves the current one; deleting the current one leaves none.
    const auto other = store.saveNew ("Other");
    // Makes id current again before removing the other preset.
    ASSERT_TRUE (store.overwrite (id, "Mine Too"));
    ASSERT_TRUE (store.remove (other));
    EXPECT_EQ (processor.getCurrentPresetId(), id);
    ASSERT_TRUE (store.remove (id));
    EXPECT_TRUE (processor.getCurrentPresetId().isEmpty());
    // With no current preset, the program takes the name "Tinplate".
    EXPECT_EQ (processor.getProgramName (0), "Tinplate");
    EXPECT_GT (processor.currentPresetChanges(), changes);

    // A restored state need not be any preset: the program takes the product's name.
    ASSERT_TRUE (store.load (18));
    const auto beforeRestore = processor.currentPresetChanges();
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    // Restoring a state, even one just saved, clears the current preset id.
    processor.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (processor.getProgramName (0), "Tinplate");
    EXPECT_TRUE (processor.getCurrentPresetId().isEmpty());
    EXPECT_GT (processor.currentPresetChanges(), beforeRestore);
    // Indices other than 0 have no name.
    EXPECT_TRUE (processor.getProgramName (1).isEmpty());
}

TEST_F (PresetStoreTest, IdsAreFreshEightDigitHex)
{
    juce::StringArray ids;
    for (int i = 0; i < 50; ++i)
    {
        const auto id = PresetStore::newId();
        EXPECT_TRUE (isEightHexDigits (id)) << id;
        ids.addIfNotAlreadyThere (id);
    }
    // Allows a few repeats among 50 random ids while still catching an id that never changes.
    EXPECT_GT (ids.size(), 45);
}

//==============================================================================
TEST (FactoryBank, HoldsTheListedPresets)
{
    struct Row
    {
        const char* id;
        const char* name;
        const char* mode;
        const char* shape;
        std::vector<juce::String> modulators;
    };
    // The order must match combined() exactly: each row is compared with the record at the same
    // index.
    const std::vector<Row> rows = {
        { "2f9d5c24", "Delay Tinplate", "Delay", "Rhythmic", { "Dial 1", "Dial 2", "Dial 3", "Dial 4", "Dial 5" } },
        { "e7a4d016", "Fuzzy Drink", "Fuzz", "Rhythmic", { "Dial 1", "Dial 2" } },
        { "4f1d7b4c", "Loose Contact", "Absolute Difference", "Linear", { "Dial 1", "Dial 2", "Dial 3", "Dial 4" } },
        { "7a4e9c66", "Siren", "Lead", "Linear", { "Dial 1", "Dial 3", "Dial 5" } },
        { "6a18d92f", "Nozzle", "Vowel", "Linear", { "Dial 1", "Dial 2", "Dial 4" } },
        { "b7e14c02", "Growler", "Growl", "Linear", { "Dial 1", "Dial 2", "Dial 3" } },
        { "e04b7a56", "Gone Birding", "Lowpass", "Linear", { "Dial 1", "Dial 2", "Dial 5" } },
        { "5e2c7a44", "Roar Machine", "Roar", "Linear", { "Dial 1", "Dial 3" } },
        { "8d5b1f80", "Drizzle", "Rain", "Linear", { "Dial 1", "Dial 2", "Dial 4", "Dial 5" } },
        { "3c9a5e22", "Tin Church", "Fold", "Linear", { "Dial 2", "Dial 3" } },
        { "7c4e2b91", "Searchlights", "Bandpass", "Linear", { "Dial 1", "Dial 2", "Dial 3", "Dial 4" } },
        { "1c8a4e19", "Ceiling", "Max", "Linear", { "Dial 1", "Dial 4", "Dial 5" } },
        { "4d1b6f33", "Sputter", "Fuzz", "Linear", { "Dial 1", "Dial 2" } },
        { "2f9d5b21", "Flicker", "Spectral Gate", "Rhythmic", { "Dial 1", "Dial 2", "Dial 3" } },
        { "3a0e6d35", "Head Crash", "Delay", "Rhythmic", { "Dial 1" } },
        { "8c41e7b3", "Ladder", "Crush", "Linear", { "Dial 1", "Dial 5" } },
        { "7c4a0e7f", "Parity Error", "XOR", "Linear", { "Dial 1" } },
        { "5e2a9f14", "Engine Room", "Roar", "Linear", { "Dial 1", "Dial 2", "Dial 4" } },
        { "1a3f7c20", "Warm Up", "Soft", "Linear", { "Tube", "Dial 1" } },
        { "6f3d8b55", "Low Growl", "Growl", "Linear", { "Dial 1", "Dial 4" } },
        { "2d9a6f18", "Stairwell", "Helix", "Linear", { "Dial 3", "Dial 5" } },
        { "b7e35c04", "Pluck Line", "Resonator", "Linear", { "Dial 1", "Dial 4", "Dial 5" } },
        { "9c6a2e88", "Android", "Vocoder", "Linear", { "Dial 3", "Dial 4" } },
        { "0d7b3f99", "Grit Bands", "Distorted Vocoder", "Linear", { "Dial 4", "Dial 5" } },
        { "3a0e6c32", "Diffuse", "Phase Swap", "Linear", { "Dial 2", "Dial 4" } },
        { "7e4c0a76", "Ring Squared", "Squared", "Linear", { "Dial 1", "Dial 3", "Dial 5" } },
        { "8f5d1b87", "Tape Drag", "Scrub", "Linear", { "Dial 1", "Dial 2" } },
        { "3e0c6a3b", "Residue", "Subtract", "Linear", { "Dial 2", "Dial 4" } },
        { "5a2e8c5d", "Divide By Zero", "Divide", "Linear", { "Dial 2", "Dial 3" } },
        { "6b3f9d6e", "Full Wave", "Sign Multiply", "Linear", { "Dial 2", "Dial 3" } },
        { "9e6c2a91", "Hailstorm", "Hail", "Rhythmic", { "Dial 2", "Dial 4" } },
        { "0f7d3b02", "Cloudbank", "Cloud", "Linear", { "Dial 1", "Dial 2", "Dial 4" } },
        { "1e8c4a13", "Dimension Slip", "Delay", "Linear", { "Dial 1", "Dial 2" } },
        { "54f27d9c", "Ejector", "Delay", "Linear", { "Dial 1", "Dial 2", "Dial 3", "Dial 4", "Dial 5", "Release" } },
        { "b7d2c41e", "Broken Hover", "Scrub", "Linear", { "Dial 1", "Dial 2", "Dial 3" } },
        { "c3f8a5d2", "Shimmerless", "Helix", "Linear", { "Dial 1", "Dial 2", "Dial 3", "Dial 4", "Dial 5" } },
        { "d5b1c704",
          "Dancefloor Crush",
          "Crush",
          "Rhythmic",
          { "Tube", "Dial 1", "Dial 2", "Dial 3", "Dial 4", "Dial 5", "Release", "HiCut" } },
        { "f76d5cf6", "Clean Slate", "Soft", "Linear", {} },
    };

    TestProcessor processor;
    const auto& store = processor.presetStore();
    ASSERT_EQ (store.factoryCount(), 38);
    // The combined list holds exactly the 38 factory records here.
    ASSERT_EQ (store.combined().size(), rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& record = store.combined()[i];
        SCOPED_TRACE (row.name);
        EXPECT_TRUE (record.factory);
        EXPECT_EQ (record.id, row.id);
        EXPECT_EQ (record.name, row.name);
        EXPECT_EQ ((int) record.preset["version"], 1);
        EXPECT_EQ (record.preset["mode"].toString(), row.mode);
        EXPECT_EQ (record.preset["smoothingShape"].toString(), row.shape);
        EXPECT_TRUE (record.preset["modulatorsOn"].isBool() && (bool) record.preset["modulatorsOn"]);

        std::vector<juce::String> on;
        if (auto* modulators = record.preset["modulators"].getDynamicObject())
            for (const auto& member : modulators->getProperties())
            {
                on.push_back (member.name.toString());
                // Factory modulators never store sync, rate or swing, so loading leaves those at
                // their defaults.
                for (const auto* absent : { "sync", "rate", "swing" })
                    EXPECT_FALSE (member.value.hasProperty (absent)) << absent;
                // Each steps text holds exactly 16 comma-separated values.
                EXPECT_EQ (juce::StringArray::fromTokens (member.value["steps"].toString(), ",", {}).size(), 16);
            }
        EXPECT_EQ (on, row.modulators);

        // Every preset names only the dials of its own mode, and loading it selects the mode.
        TestProcessor loader;
        ASSERT_TRUE (loader.presetStore().load ((int) i));
        EXPECT_EQ (modeChoiceNames()[(int) rawParam (loader, param::mode)], row.mode);
        const auto written = writePreset (loader)["modeDials"];
        auto* bankDials = record.preset["modeDials"].getDynamicObject();
        ASSERT_NE (bankDials, nullptr);
        // Writing the loaded sound yields as many dials as the bank stores, so the bank names only
        // its mode's dials. The 1e-4 tolerance covers the four-decimal rounding of written dials.
        ASSERT_EQ (written.getDynamicObject()->getProperties().size(), bankDials->getProperties().size());
        for (const auto& dial : bankDials->getProperties())
            EXPECT_NEAR ((double) written[dial.name], (double) dial.value, 1.0e-4) << dial.name.toString();
    }
}

TEST (FactoryBank, CleanSlateAndWarmUpHoldTheirValues)
{
    struct Value
    {
        int index;
        float value;
    };
    const Value cleanSlate[] = {
        { param::drvAmount, 50 }, { param::drvCrush, 0 },    { param::drvTone, 100 },   { param::drvBias, 0 },
        { param::fxLowCut, 20 },  { param::heat, 0 },        { param::fxHiCut, 8000 },  { param::morph, 100 },
        { param::dynamics, 0 },   { param::dynRelease, 80 }, { param::outputVolDb, 0 }, { param::clipCeilingDb, -0.3f },
    };
    const Value warmUp[] = {
        { param::drvAmount, 35 }, { param::drvCrush, 0 },    { param::drvTone, 75 },    { param::drvBias, 25 },
        { param::fxLowCut, 20 },  { param::heat, 30 },       { param::fxHiCut, 8000 },  { param::morph, 100 },
        { param::dynamics, 0 },   { param::dynRelease, 80 }, { param::outputVolDb, 0 }, { param::clipCeilingDb, -0.3f },
    };

    TestProcessor processor;
    // Index 37 is "Clean Slate", the last factory row. It switches every modulator off and selects
    // mode index 0.
    ASSERT_TRUE (processor.presetStore().load (37));
    for (const auto& v : cleanSlate)
        EXPECT_NEAR (rawParam (processor, v.index), v.value, 1.0e-5f + std::abs (v.value) * 1.0e-6f)
            << parameterIdAt (v.index);
    for (int d = 0; d < kNumModulators; ++d)
        EXPECT_EQ (rawParam (processor, modControlIndex (d, ModControl::on)), 0.0f);
    EXPECT_EQ (static_cast<int> (rawParam (processor, param::mode)), 0);

    // Index 18 is "Warm Up".
    ASSERT_TRUE (processor.presetStore().load (18));
    for (const auto& v : warmUp)
        EXPECT_NEAR (rawParam (processor, v.index), v.value, 1.0e-5f + std::abs (v.value) * 1.0e-6f)
            << parameterIdAt (v.index);

    const auto preset = writePreset (processor);
    const auto tube = preset["modulators"]["Tube"];
    const auto dial1 = preset["modulators"]["Dial 1"];
    EXPECT_EQ (tube["bars"].toString(), "2");
    EXPECT_EQ (tube["divider"].toString(), "1");
    EXPECT_EQ ((double) tube["depth"], 35.0);
    EXPECT_EQ ((double) tube["smoothing"], 100.0);
    EXPECT_EQ (tube["steps"].toString(), "0,0.25,0.5,0.7,0.85,0.95,1,0.9,0.75,0.55,0.35,0.15,0,-0.15,-0.25,-0.15");
    EXPECT_TRUE ((bool) tube["sync"]);             // factory presets leave every modulator synced ...
    EXPECT_DOUBLE_EQ ((double) tube["rate"], 0.5); // ... at the default rate
    EXPECT_EQ (dial1["bars"].toString(), "4");
    EXPECT_EQ ((double) dial1["depth"], 40.0);
    EXPECT_EQ (dial1["steps"].toString(), "0,0.38,0.71,0.92,1,0.92,0.71,0.38,0,-0.38,-0.71,-0.92,-1,-0.92,-0.71,-0.38");
    // Modulators are written in their own order, so "Tube" comes before "Dial 1".
    EXPECT_EQ (juce::StringArray ({ "Tube", "Dial 1" }).joinIntoString (","),
               preset["modulators"].getDynamicObject()->getProperties().getName (0).toString() + ","
                   + preset["modulators"].getDynamicObject()->getProperties().getName (1).toString());
}

TEST (FactoryBank, ANewInstanceStartsOnTheFirstFactoryPreset)
{
    TestProcessor processor;
    // A new processor starts on factory preset 0, "Delay Tinplate": mode 7 and shape index 2, with
    // modulators 3 to 7 on.
    EXPECT_EQ (static_cast<int> (rawParam (processor, param::mode)), 7); // Delay
    EXPECT_EQ (static_cast<int> (rawParam (processor, param::smoothShape)), 2);
    for (int d = 3; d <= 7; ++d)
        EXPECT_EQ (rawParam (processor, modControlIndex (d, ModControl::on)), 1.0f) << d;
    EXPECT_EQ (rawParam (processor, modControlIndex (1, ModControl::on)), 0.0f);

    const auto& first = processor.presetStore().combined()[0].preset;
    EXPECT_FLOAT_EQ (rawParam (processor, param::dlyTime), (float) (double) first["modeDials"]["dlyTime"]);
    EXPECT_FLOAT_EQ (rawParam (processor, param::outputVolDb), (float) (double) first["levels"]["outputVolDb"]);
    const auto steps = juce::StringArray::fromTokens (first["modulators"]["Dial 2"]["steps"].toString(), ",", {});
    // "Dial 2" is modulator 4; its steps must match the bank's steps text.
    for (int s = 0; s < 16; ++s)
        EXPECT_FLOAT_EQ (processor.getStep (4, s), steps[s].getFloatValue());
    // Loading the first preset at start-up does not count as a restored state.
    EXPECT_FALSE (processor.stateRestored);
}
