#pragma once

#include "core/Preferences.h"
#include "editor/look/ScreenProfile.h"

#include <juce_data_structures/juce_data_structures.h>

namespace tinplate
{

/** What the standalone application remembers between runs, beside the audio device settings in the
    same settings file: the preferences a plug-in keeps in its host's state (scheme, spice, tempo, input
    channels, dry timing), the View, the Loop switch, the chosen tour, and the Audio tab's file and folder. */
struct AppPreferences
{
    Preferences sound;
    ScreenKind view = ScreenKind::desktop;
    bool looping = true;
    juce::String tour;
    juce::File audioFile;   // the file the Audio tab plays through the effect
    juce::File audioFolder; // where the Audio tab's Load opens

    /** The preferences stored in settings; a key that is missing, or holds a value out of range or of
        the wrong kind (a hand-edited file), keeps its value from fallback. */
    static AppPreferences read (const juce::PropertySet& settings, const AppPreferences& fallback);

    /** Stores every value that differs between before and now, and no other; returns whether it
        stored any. */
    static bool writeChanges (juce::PropertySet& settings, const AppPreferences& before, const AppPreferences& now);

    /** The settings-file keys, in the order they are stored. */
    static juce::StringArray keys();

    bool operator== (const AppPreferences& other) const;
    bool operator!= (const AppPreferences& other) const { return ! (*this == other); }
};

} // namespace tinplate
