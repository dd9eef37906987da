#pragma once

#include "standalone/AppPreferences.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace tinplate
{

class StandaloneEditor;

/** Keeps the standalone window's preferences in the application's settings file: it puts the remembered
    ones in place when the window opens, then watches the window and writes each change to the file
    (flushed at once, so a crash or a killed process loses nothing). Message thread only. */
class PreferenceKeeper : private juce::Timer
{
public:
    /** Applies start to the editor and watches it from then on; settings must outlive the keeper. */
    PreferenceKeeper (StandaloneEditor& editor, juce::PropertiesFile& settings, const AppPreferences& start);
    /** Writes a change made since the last look. */
    ~PreferenceKeeper() override;

    /** The preferences as the window shows them now. */
    static AppPreferences capture (StandaloneEditor& editor);

    /** Puts preferences in place: scheme, spice, tempo and input channels in the processor, the View,
        the Loop switch, the tour, and the Audio tab's folder and file. A file that cannot be loaded
        leaves the one playing and says so on the Audio tab and the panel's status line. */
    static void apply (const AppPreferences& preferences, StandaloneEditor& editor);

    /** Writes whatever changed since the last call and saves the file; returns whether anything changed. */
    bool writeChanges();

    /** How often the window is looked at. */
    static constexpr int checksPerSecond = 4;

private:
    void timerCallback() override { writeChanges(); }

    StandaloneEditor& editor;
    juce::PropertiesFile& settings;
    AppPreferences written;

    JUCE_DECLARE_NON_COPYABLE (PreferenceKeeper)
};

} // namespace tinplate
