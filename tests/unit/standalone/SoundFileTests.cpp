/*
 * Tests saving a sound to a file and loading it back into a processor, and the error messages for
 * files that cannot be read or written. Sounds are compared as the JSON text of writePreset(), so
 * two processors count as holding the same sound exactly when those texts match. Folder gives each
 * test a temporary directory that is deleted afterwards. makeOwnSound changes a stored preset so
 * that a successful load shows up as a difference.
 */
#include <gtest/gtest.h>

#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "standalone/SoundFile.h"

namespace
{
using namespace tinplate;

/** A temporary folder for the test's sound files. */
struct Folder
{
    Folder() : dir (juce::File::createTempFile ("sounds")) { dir.createDirectory(); }
    ~Folder() { dir.deleteRecursively(); }
    juce::File dir;
};

// Serialises the processor's whole preset state to text, so a single string comparison covers
// every setting.
juce::String soundOf (const FerruleAudioProcessor& p)
{
    return juce::JSON::toString (p.writePreset());
}

/** A sound no factory preset has: a preset, then a control and a modulator step moved. */
void makeOwnSound (FerruleAudioProcessor& p)
{
    p.presetStore().load (3);
    auto* mix = p.getParameterState().getParameter (id::morph);
    // setValueNotifyingHost takes a normalised value between 0 and 1.
    mix->setValueNotifyingHost (0.37f);
    p.setStep (1, 5, -0.5f);
}
} // namespace

TEST (SoundFile, ASavedSoundLoadsBackIntoAnotherInstance)
{
    Folder folder;
    FerruleAudioProcessor saved (juce::File {});
    makeOwnSound (saved);
    const auto file = folder.dir.getChildFile (juce::String ("Night Drive") + SoundFile::extension);
    ASSERT_TRUE (SoundFile::save (saved, file, "Night Drive").wasOk());
    EXPECT_EQ (juce::JSON::parse (file)["name"].toString(), "Night Drive");

    FerruleAudioProcessor loaded (juce::File {});
    int refreshes = 0;
    loaded.presetAppliedCallback = [&] { ++refreshes; };
    // A fresh instance must differ from the saved sound first; otherwise the equality after
    // loading would prove nothing.
    ASSERT_NE (soundOf (loaded), soundOf (saved));
    ASSERT_TRUE (SoundFile::load (loaded, file).wasOk());
    EXPECT_EQ (soundOf (loaded), soundOf (saved));
    EXPECT_EQ (refreshes, 1) << "the editor refreshes itself as after a preset";
    // A loaded file sets the sound but leaves no stored preset selected.
    EXPECT_TRUE (loaded.getCurrentPresetId().isEmpty()) << "the sound is no stored preset's";

    // Saving over a file replaces it whole.
    makeOwnSound (loaded);
    // A further change makes the overwritten file distinguishable from the first save.
    loaded.getParameterState().getParameter (id::morph)->setValueNotifyingHost (0.9f);
    ASSERT_TRUE (SoundFile::save (loaded, file, "Night Drive").wasOk());
    FerruleAudioProcessor again (juce::File {});
    ASSERT_TRUE (SoundFile::load (again, file).wasOk());
    EXPECT_EQ (soundOf (again), soundOf (loaded));
}

TEST (SoundFile, WhatCannotBeLoadedIsNamedAndChangesNothing)
{
    Folder folder;
    const auto write = [&] (const char* name, const juce::String& text) {
        const auto f = folder.dir.getChildFile (name);
        f.replaceWithText (text);
        return f;
    };
    juce::String huge;
    huge.preallocateBytes (1100000);
    // The result is well-formed JSON of more than 1.1 MB, and it must still be refused.
    huge << "{\"mode\": \"Soft\", \"pad\": \"" << juce::String::repeatedString ("x", 1100000) << "\"}";

    // Each case pairs a file with a phrase its error must contain. The message must also quote the
    // file's name.
    const std::pair<juce::File, const char*> cases[] = {
        { folder.dir.getChildFile ("missing.tinplate"), "moved or deleted" },
        { write ("empty.tinplate", ""), "holds no Tinplate sound" },
        { write ("words.tinplate", "just some words"), "holds no Tinplate sound" },
        { write ("list.tinplate", "[{\"mode\": \"Soft\"}]"), "holds no Tinplate sound" },
        { write ("other.json", "{\"width\": 3}"), "holds no Tinplate sound" },
        { write ("huge.tinplate", huge), "holds no Tinplate sound" },
        { folder.dir, "is a folder" },
    };
    FerruleAudioProcessor processor (juce::File {});
    makeOwnSound (processor);
    const auto before = soundOf (processor);
    for (const auto& [file, why] : cases)
    {
        const auto result = SoundFile::load (processor, file);
        ASSERT_TRUE (result.failed()) << file.getFileName();
        EXPECT_TRUE (result.getErrorMessage().contains ("\"" + file.getFileName() + "\"")) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (why)) << result.getErrorMessage();
        // A failed load must leave the processor's sound exactly as it was.
        EXPECT_EQ (soundOf (processor), before) << file.getFileName();
    }
}

TEST (SoundFile, WhatCannotBeSavedIsNamedAndLeavesTheFileAlone)
{
    Folder folder;
    FerruleAudioProcessor processor (juce::File {});
    const auto inMissingFolder = folder.dir.getChildFile ("not here").getChildFile ("a.tinplate");
    auto result = SoundFile::save (processor, inMissingFolder, "a");
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("\"a.tinplate\"")) << result.getErrorMessage();
    // A save into a folder that does not exist fails and creates nothing along the way.
    EXPECT_FALSE (inMissingFolder.exists());

    const auto aFolder = folder.dir.getChildFile ("taken.tinplate");
    aFolder.createDirectory();
    // The save target name is taken by a directory. The save fails, and the directory is left in
    // place.
    result = SoundFile::save (processor, aFolder, "taken");
    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("is a folder")) << result.getErrorMessage();
    EXPECT_TRUE (aFolder.isDirectory());
}
