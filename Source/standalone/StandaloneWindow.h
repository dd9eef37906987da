#pragma once

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <memory>

namespace tinplate
{

class StandaloneEditor;
class PreferenceKeeper;

/** The standalone application's window: JUCE's standalone window, with the Options menu's sound items
    saving and loading sound files, and the window's preferences kept in the settings file. */
class StandaloneWindow : public juce::StandaloneFilterWindow, private juce::ChangeListener
{
public:
    /** settings holds the audio device setup and the preferences; remember is false for unattended
        runs, which start from the defaults and leave the file as it was. */
    StandaloneWindow (const juce::String& title, juce::PropertiesFile& settings, bool remember);
    ~StandaloneWindow() override;

    StandaloneEditor* editor() const;

    /** Sets the remembered View before a window is built, so it opens at that View's size; a screen
        given in the environment (TINPLATE_LAYOUT, TINPLATE_SCREEN) wins over it. */
    static void prepareView (const juce::PropertySet& settings);

    /** The Options menu's items. */
    enum MenuItem
    {
        audioSettings = 1,
        saveSound,
        loadSound,
        resetSound
    };

private:
    void buttonClicked (juce::Button*) override; // the Options button
    void chooseMenuItem (int item);
    void askToSaveSound();
    void askToLoadSound();
    void finishSave (const juce::File& file);
    void finishLoad (const juce::File& file);
    void resetToDefaultSound();
    void startKeeping();
    juce::File soundFolder() const;
    void showStatus (const juce::String& text);
    void changeListenerCallback (juce::ChangeBroadcaster*) override; // the audio device changed

    juce::PropertiesFile& settings;
    const bool remember;
    std::unique_ptr<PreferenceKeeper> keeper;
    std::unique_ptr<juce::FileChooser> chooser;
    juce::TooltipWindow tooltips { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneWindow)
};

} // namespace tinplate
