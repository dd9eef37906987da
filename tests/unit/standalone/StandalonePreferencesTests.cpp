/*
 * Checks that the standalone window's preferences survive a restart. AppPreferences is tested on
 * its own against in-memory property sets: it writes only changed keys, reads them back, and
 * rejects damaged values. PreferenceKeeper is then tested against a real processor, editor and
 * temporary settings file. The StandaloneApp fixture builds the application first, and
 * startKeeping must follow, because the keeper starts from the editor's captured state with the
 * file's values read over it. Every disk check reopens the file through a fresh PropertiesFile, so
 * it sees only what was actually saved.
 */
#include <gtest/gtest.h>

#include "standalone/AudioTabComponent.h"
#include "editor/FerrulePluginEditor.h"
#include "standalone/StandaloneChrome.h"
#include "standalone/AppPreferences.h"
#include "standalone/PreferenceKeeper.h"
#include "support/MessagePump.h"
#include "support/StandaloneWrapper.h"
#include "support/StandaloneApp.h"

namespace
{
using namespace tinplate;

/** A settings file of its own that saves only when told to, so a test sees what the keeper flushed. */
struct SettingsFile
{
    // createTempFile only picks an unused name without creating the file, which is why a test can
    // check that nothing was saved yet.
    SettingsFile() : file (juce::File::createTempFile (".settings")) {}
    ~SettingsFile() { file.deleteFile(); }

    std::unique_ptr<juce::PropertiesFile> open() const
    {
        juce::PropertiesFile::Options options;
        // A negative delay turns off the timed save after each change, so the file changes only
        // when saveIfNeeded or save runs; each call to open reads the file as it is on disk at
        // that moment.
        options.millisecondsBeforeSaving = -1;
        return std::make_unique<juce::PropertiesFile> (file, options);
    }

    juce::File file;
};

/** The standalone application's processor and editor, with its window's settings file. */
struct StandaloneApp
{
    StandaloneApp()
    {
        // The order matters: the processor is attached to the standalone wrapper and prepared at
        // 44.1 kHz before the editor is built on it.
        processor = std::make_unique<FerruleAudioProcessor> (juce::File());
        test::attachStandalone (*processor);
        processor->prepareToPlay (44100.0, 512);
        editor = test::standaloneEditor (*processor);
    }
    ~StandaloneApp()
    {
        // The keeper holds references to the editor and settings, so it goes first; destroying it
        // also makes its last write, as the test at the end of the keeper's timer check shows.
        keeper.reset();
        editor.reset();
        processor.reset();
        // The screen kind outlives the objects, and restored preferences change it, so it is put
        // back to desktop for the next test.
        setScreenKind (ScreenKind::desktop);
    }

    /** Opens the settings and starts keeping them, as the application's window does. */
    void startKeeping (const SettingsFile& file)
    {
        settings = file.open();
        // The starting preferences are what the editor shows now, overridden by any valid value in
        // the file.
        keeper = std::make_unique<PreferenceKeeper> (
            *editor, *settings, AppPreferences::read (*settings, PreferenceKeeper::capture (*editor)));
    }

    StandaloneChrome& chrome() { return *editor->standaloneChrome(); }
    AudioTabComponent& tab() { return *editor->firstAuditionTab(); }

    test::ScopedStandaloneWrapper standalone;
    std::unique_ptr<FerruleAudioProcessor> processor;
    std::unique_ptr<StandaloneEditor> editor;
    std::unique_ptr<juce::PropertiesFile> settings;
    std::unique_ptr<PreferenceKeeper> keeper;
};

// Sets every field to something other than a default AppPreferences, which the first test relies
// on to expect one key per field.
AppPreferences awayFromDefaults (const juce::File& folder)
{
    AppPreferences p;
    p.sound = { 1, 20.0f, 96.0, 2, DryTiming::aligned };
    p.view = ScreenKind::phonePortrait;
    p.looping = false;
    p.tour = "Drums";
    p.audioFile = folder.getChildFile ("Chord Sequence C Minor_120.wav");
    p.audioFolder = folder;
    return p;
}
} // namespace

TEST (AppPreferences, EveryValueReadsBackAsWritten)
{
    juce::PropertySet settings;
    const AppPreferences defaults;
    const auto away = awayFromDefaults (juce::File ("/music/loops"));
    EXPECT_TRUE (AppPreferences::writeChanges (settings, defaults, away));
    // Each field maps to one key, so a full change writes exactly keys().size() entries.
    EXPECT_EQ (settings.getAllProperties().size(), AppPreferences::keys().size())
        << "every field differs, so every key";
    EXPECT_TRUE (AppPreferences::read (settings, defaults) == away);
    // An empty set leaves every field at the fallback, here the non-default values.
    EXPECT_TRUE (AppPreferences::read (juce::PropertySet(), away) == away) << "missing keys keep the fallback";
}

TEST (AppPreferences, OnlyChangedValuesAreWritten)
{
    juce::PropertySet settings;
    const AppPreferences before;
    // No difference means no write and a false result.
    EXPECT_FALSE (AppPreferences::writeChanges (settings, before, before));
    EXPECT_EQ (settings.getAllProperties().size(), 0);

    auto now = before;
    now.sound.theme = 0;
    now.tour = "Chords";
    EXPECT_TRUE (AppPreferences::writeChanges (settings, before, now));
    // The theme field is stored under the key "scheme".
    EXPECT_EQ (settings.getAllProperties().getAllKeys(), juce::StringArray ({ "scheme", "tour" }));
}

TEST (AppPreferences, DamagedValuesKeepTheFallback)
{
    // A hand-edited or damaged settings file: each bad value leaves that one preference as it was.
    const std::pair<const char*, const char*> cases[] = {
        { "scheme", "4" },
        { "scheme", "-1" },
        { "scheme", "Dark" },
        { "scheme", "" },
        { "scheme", "1.5" },
        { "spice", "nan" },
        { "spice", "101" },
        { "spice", "lots" },
        { "tempo", "inf" },
        { "tempo", "19" },
        { "tempo", "1e400" },
        { "inputChannels", "3" },
        { "dryTiming", "Classic" },
        { "dryTiming", "0" },
        { "view", "4" },
        { "view", "99999999999" },
        { "loop", "2" },
        { "loop", "yes" },
        { "audioFile", "loops/a.wav" },
        { "audioFolder", "Music" },
    };
    const auto fallback = awayFromDefaults (juce::File ("/music/loops"));
    // Each bad value goes into its own fresh set, so a failure names the one key and text that
    // broke.
    for (const auto& [key, text] : cases)
    {
        juce::PropertySet settings;
        settings.setValue (key, text);
        EXPECT_TRUE (AppPreferences::read (settings, fallback) == fallback) << key << " = \"" << text << "\"";
    }

    juce::PropertySet good;
    good.setValue ("tempo", "300");
    // Surrounding spaces are accepted, and 300 is a valid tempo even though 19 is rejected above.
    good.setValue ("scheme", " 0 ");
    const auto read = AppPreferences::read (good, fallback);
    EXPECT_EQ (read.sound.tempo, 300.0) << "the ends of a range are in it";
    EXPECT_EQ (read.sound.theme, 0);
}

TEST (PreferenceKeeper, ChangesMadeInTheWindowAreOnDiskAtOnce)
{
    SettingsFile file;
    StandaloneApp app;
    app.startKeeping (file);
    // Reading the file and the editor's own state gives no difference, so nothing is written and
    // the file is never created.
    EXPECT_FALSE (app.keeper->writeChanges()) << "opening the window changes nothing";
    EXPECT_FALSE (file.file.existsAsFile());

    const auto samples = AudioTabComponent::defaultSampleFolder();
    app.editor->getPanel().onThemeChosen (0);
    app.editor->getPanel().settingsPage().onTempoChanged (96.0);
    // One click moves the view from desktop to tablet, as the disk check below expects.
    app.chrome().screenKind.onClick();
    app.chrome().loop.setToggleState (false, juce::dontSendNotification);
    // The toggle is unset silently first, so onClick sees the state a user's uncheck leaves.
    app.chrome().loop.onClick();
    // Item index 1 is the "Drums" tour.
    app.chrome().demoSelector.setSelectedItemIndex (1, juce::sendNotificationSync);
    ASSERT_TRUE (app.tab().loadByName ("Chord Sequence C Minor_120"));
    EXPECT_TRUE (app.keeper->writeChanges());

    // Read by another settings object from the disk, as the next start (or a crash) would find it.
    const auto onDisk = AppPreferences::read (*file.open(), AppPreferences());
    EXPECT_EQ (onDisk.sound.theme, 0);
    EXPECT_EQ (onDisk.sound.tempo, 96.0);
    EXPECT_EQ (onDisk.view, ScreenKind::tablet);
    EXPECT_FALSE (onDisk.looping);
    EXPECT_EQ (onDisk.tour, "Drums");
    EXPECT_EQ (onDisk.audioFile, samples.getChildFile ("Chord Sequence C Minor_120.wav"));

    // The keeper's own timer picks a change up, and its last look comes when the window closes.
    app.editor->getPanel().onThemeChosen (2);
    // Waits one check period plus 200 ms of margin; at 4 checks per second that is 250 + 200 = 450
    // ms.
    test::pumpMessagesFor (1000 / PreferenceKeeper::checksPerSecond + 200);
    EXPECT_EQ (AppPreferences::read (*file.open(), AppPreferences()).sound.theme, 2);
    app.editor->getPanel().onThemeChosen (1);
    // No timer runs between the last change and this reset, so only the keeper's final check on
    // destruction can put theme 1 on disk.
    app.keeper.reset();
    EXPECT_EQ (AppPreferences::read (*file.open(), AppPreferences()).sound.theme, 1);
}

TEST (PreferenceKeeper, TheNextStartRestoresThem)
{
    SettingsFile file;
    const auto samples = AudioTabComponent::defaultSampleFolder();
    {
        auto settings = file.open();
        AppPreferences::writeChanges (*settings, AppPreferences(), awayFromDefaults (samples));
        // Auto-save is off, so this explicit save is what puts the seeded values on disk before
        // the app starts.
        settings->saveIfNeeded();
    }

    StandaloneApp app;
    app.startKeeping (file);
    EXPECT_EQ (app.processor->getTheme(), 1);
    EXPECT_EQ (&app.editor->getMainLookAndFeel().scheme(), &FR::kDarkScheme);
    EXPECT_EQ (app.processor->getSpice(), 20.0f);
    EXPECT_EQ (app.processor->getTempo(), 96.0);
    EXPECT_EQ (app.processor->getInputChannelMode(), 2);
    EXPECT_EQ (app.processor->getDryTiming(), DryTiming::aligned);
    EXPECT_EQ (currentScreenProfile().kind, ScreenKind::phonePortrait);
    EXPECT_EQ (app.chrome().screenKind.getButtonText(), "iPhone portrait");
    // A phone-portrait view must also resize the window, not just relabel the button.
    EXPECT_EQ (app.editor->getWidth(), StandaloneChrome::windowSize().x) << "the window is laid out for the View";
    EXPECT_FALSE (app.editor->audition().transport().isLooping());
    EXPECT_FALSE (app.chrome().loop.getToggleState());
    EXPECT_EQ (app.chrome().demoSelector.getText(), "Drums");
    EXPECT_EQ (app.tab().labelText(), "Chord Sequence C Minor_120.wav");
    EXPECT_GT (app.editor->audition().sourceLength(), 0);
    EXPECT_EQ (app.tab().browseFolder(), samples);
    // The restored state equals what the keeper started from, so there is no difference to write.
    EXPECT_FALSE (app.keeper->writeChanges()) << "what was restored is not written back";
}

TEST (PreferenceKeeper, ARememberedFileThatIsGoneIsNamedAndTheLoopStays)
{
    SettingsFile file;
    {
        auto settings = file.open();
        settings->setValue ("audioFile", "/nowhere/Gone Loop.wav");
        settings->setValue ("tour", "A tour since removed");
        settings->saveIfNeeded();
    }
    StandaloneApp app;
    app.startKeeping (file);
    // The missing file falls back to the drum loop, and the status message names the file that was
    // gone.
    EXPECT_EQ (app.tab().labelText(), "Full_Drums_120.wav") << "the loop of every start plays instead";
    EXPECT_TRUE (app.tab().statusText().contains ("\"Gone Loop.wav\""));
    EXPECT_EQ (app.editor->getPanel().statusText(), app.tab().statusText())
        << "said on the Blend tab too, where the window opens";
    EXPECT_EQ (app.chrome().demoSelector.getText(), "Chords") << "an unknown tour leaves the first";
    EXPECT_FALSE (app.keeper->writeChanges());
    // Rejecting the value at load time does not erase it from the file.
    EXPECT_EQ (file.open()->getValue ("audioFile"), "/nowhere/Gone Loop.wav") << "kept, for a drive plugged in later";
}
