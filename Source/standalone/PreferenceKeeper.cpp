/*
 * Applies remembered preferences to the standalone editor. Then, four times a second and once more
 * on destruction, it compares a fresh capture with the last one written and writes only what
 * differs to the settings file.
 */
#include "standalone/PreferenceKeeper.h"

#include "standalone/AudioTabComponent.h"
#include "standalone/AuditionStage.h"
#include "standalone/StandaloneEditor.h"

namespace tinplate
{

PreferenceKeeper::PreferenceKeeper (StandaloneEditor& e, juce::PropertiesFile& s, const AppPreferences& start)
    : editor (e), settings (s)
{
    apply (start, editor);
    // What the window shows now is what the file holds (or what the file lacks and nobody changed yet).
    written = capture (editor);
    startTimerHz (checksPerSecond);
}

PreferenceKeeper::~PreferenceKeeper()
{
    // The timer is stopped first so no callback runs during the last write or after it.
    stopTimer();
    writeChanges();
}

AppPreferences PreferenceKeeper::capture (StandaloneEditor& e)
{
    auto& processor = e.getProcessor();
    AppPreferences p;
    p.sound = processor.getPreferences();
    p.view = currentScreenProfile().kind;
    p.looping = e.audition().transport().isLooping();
    p.tour = e.selectedDemoName();
    if (const auto* tab = e.firstAuditionTab())
    {
        p.audioFile = tab->currentFile();
        p.audioFolder = tab->browseFolder();
    }
    return p;
}

void PreferenceKeeper::apply (const AppPreferences& p, StandaloneEditor& e)
{
    auto& processor = e.getProcessor();
    // The view is switched only when it differs, sparing a needless re-layout and resize.
    if (currentScreenProfile().kind != p.view)
        e.showScreenKind (p.view);

    processor.setPreferences (p.sound);
    e.reapplyScheme();
    e.getPanel().syncSpiceFromProcessor();

    e.audition().transport().setLooping (p.looping);
    e.setLoopToggle (p.looping);
    if (p.tour.isNotEmpty())
        e.selectDemo (p.tour); // a tour no longer installed leaves the first one chosen

    auto* tab = e.firstAuditionTab();
    if (tab == nullptr)
        return;
    tab->setBrowseFolder (p.audioFolder);
    // A file is loaded only when one is set and differs from the tab's current file; on failure
    // the tab's status text is also shown on the panel.
    if (p.audioFile != juce::File() && p.audioFile != tab->currentFile() && ! tab->loadFile (p.audioFile))
        e.getPanel().showStatus (tab->statusText(), 150);
}

bool PreferenceKeeper::writeChanges()
{
    const auto now = capture (editor);
    if (! AppPreferences::writeChanges (settings, written, now))
        return false;
    // Only when something changed does the baseline move and the file get saved.
    written = now;
    settings.saveIfNeeded();
    return true;
}

} // namespace tinplate
