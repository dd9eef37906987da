#include "standalone/StandaloneWindow.h"

#include "standalone/StandaloneEditor.h"
#include "standalone/PreferenceKeeper.h"
#include "standalone/SoundFile.h"

namespace tinplate
{
namespace
{
constexpr int kStatusTicks = 150; // five seconds of the panel's 30 Hz timer
const char* const kSoundFolderKey = "soundFolder";

/** A screen given in the environment (to look at a device's layout) wins over the remembered View. */
bool screenFromEnvironment()
{
    return juce::SystemStats::getEnvironmentVariable ("TINPLATE_LAYOUT", {}).trim().isNotEmpty()
           || juce::SystemStats::getEnvironmentVariable ("TINPLATE_SCREEN", {}).trim().isNotEmpty();
}
} // namespace

void StandaloneWindow::prepareView (const juce::PropertySet& settings)
{
    if (! screenFromEnvironment())
        setScreenKind (AppPreferences::read (settings, {}).view);
}

StandaloneWindow::StandaloneWindow (const juce::String& title, juce::PropertiesFile& s, bool r)
    : StandaloneFilterWindow (
        title, juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId), &s,
        false),
      settings (s), remember (r)
{
    getDeviceManager().addChangeListener (this);
    startKeeping();
}

StandaloneWindow::~StandaloneWindow()
{
    getDeviceManager().removeChangeListener (this);
    chooser.reset();
    keeper.reset(); // its last write reads the editor, which the base class deletes
}

StandaloneEditor* StandaloneWindow::editor() const
{
    auto* processor = getAudioProcessor();
    return processor != nullptr ? dynamic_cast<StandaloneEditor*> (processor->getActiveEditor()) : nullptr;
}

void StandaloneWindow::startKeeping()
{
    auto* e = editor();
    if (! remember || e == nullptr)
        return;
    auto start = AppPreferences::read (settings, PreferenceKeeper::capture (*e));
    if (screenFromEnvironment())
        start.view = currentScreenProfile().kind;
    keeper = std::make_unique<PreferenceKeeper> (*e, settings, start);
}

void StandaloneWindow::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // JUCE writes the device setup when the application quits; written now, a crash keeps it too.
    pluginHolder->saveAudioDeviceState();
    settings.saveIfNeeded();
}

void StandaloneWindow::buttonClicked (juce::Button*)
{
    // JUCE's own menu offers to save and load the plug-in state, which the standalone keeps none of
    // (its sound is kept in sound files and presets instead), so this menu replaces it.
    juce::PopupMenu menu;
    menu.addItem (audioSettings, "Audio/MIDI Settings...");
    menu.addSeparator();
    menu.addItem (saveSound, "Save current sound...");
    menu.addItem (loadSound, "Load a saved sound...");
    menu.addSeparator();
    menu.addItem (resetSound, "Reset to default sound");
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [safe = juce::Component::SafePointer<StandaloneWindow> (this)] (int item) {
                            if (safe != nullptr)
                                safe->chooseMenuItem (item);
                        });
}

void StandaloneWindow::chooseMenuItem (int item)
{
    switch (item)
    {
        case audioSettings: pluginHolder->showAudioSettingsDialog(); break;
        case saveSound: askToSaveSound(); break;
        case loadSound: askToLoadSound(); break;
        case resetSound: resetToDefaultSound(); break;
        default: break;
    }
}

juce::File StandaloneWindow::soundFolder() const
{
    const auto remembered = settings.getValue (kSoundFolderKey);
    if (juce::File::isAbsolutePath (remembered) && juce::File (remembered).isDirectory())
        return juce::File (remembered);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

void StandaloneWindow::askToSaveSound()
{
    auto* e = editor();
    if (e == nullptr)
        return;
    auto name = e->getProcessor().getCurrentPresetName();
    if (name.isEmpty())
        name = "Tinplate sound";
    const auto suggested = soundFolder().getChildFile (juce::File::createLegalFileName (name) + SoundFile::extension);
    chooser = std::make_unique<juce::FileChooser> ("Save current sound", suggested,
                                                   juce::String ("*") + SoundFile::extension);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::warnAboutOverwriting,
                          [safe = juce::Component::SafePointer<StandaloneWindow> (this)] (const juce::FileChooser& fc) {
                              if (safe != nullptr && fc.getResult() != juce::File())
                                  safe->finishSave (fc.getResult());
                          });
}

void StandaloneWindow::askToLoadSound()
{
    chooser = std::make_unique<juce::FileChooser> ("Load a saved sound", soundFolder(),
                                                   juce::String ("*") + SoundFile::extension);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safe = juce::Component::SafePointer<StandaloneWindow> (this)] (const juce::FileChooser& fc) {
                              if (safe != nullptr && fc.getResult() != juce::File())
                                  safe->finishLoad (fc.getResult());
                          });
}

void StandaloneWindow::finishSave (const juce::File& file)
{
    auto* e = editor();
    if (e == nullptr)
        return;
    const auto result = SoundFile::save (e->getProcessor(), file, file.getFileNameWithoutExtension());
    if (result.failed())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Sound not saved",
                                                result.getErrorMessage());
        return;
    }
    settings.setValue (kSoundFolderKey, file.getParentDirectory().getFullPathName());
    settings.saveIfNeeded();
    showStatus ("Saved sound: " + file.getFileName());
}

void StandaloneWindow::finishLoad (const juce::File& file)
{
    auto* e = editor();
    if (e == nullptr)
        return;
    auto& processor = e->getProcessor();
    const auto result = [&] {
        // A loaded sound is one edit, as a preset load is.
        const EditHistory::Scope step (processor.editSession().history(), "Load \"" + file.getFileName() + "\"");
        return SoundFile::load (processor, file);
    }();
    if (result.failed())
    {
        juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "Sound not loaded",
                                                result.getErrorMessage());
        return;
    }
    settings.setValue (kSoundFolderKey, file.getParentDirectory().getFullPathName());
    settings.saveIfNeeded();
    showStatus ("Loaded sound: " + file.getFileName());
}

void StandaloneWindow::resetToDefaultSound()
{
    // A new processor and editor: the keeper lets go of the old editor first, then puts the
    // preferences back in place on the new one (the reset is the sound's, not the window's).
    keeper.reset();
    resetToDefaultState();
    startKeeping();
}

void StandaloneWindow::showStatus (const juce::String& text)
{
    if (auto* e = editor())
        e->getPanel().showStatus (text, kStatusTicks);
}

} // namespace tinplate
