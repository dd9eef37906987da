#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

/** An unattended run asked for in the TINPLATE_AUTORUN* environment variables, and the status file an
    external recorder follows it by. The standalone application runs it; a plug-in refuses it. */
struct AutoRunConfig
{
    juce::String tool;     // "demo" or "screenshots"; anything else does nothing
    juce::File statusFile; // not written when invalid
    juce::File goFile;     // start at once when invalid
    bool quitWhenDone = true;
    juce::String script; // a tour to select first

    static AutoRunConfig fromEnvironment();

    bool asksForARun() const { return tool == "demo" || tool == "screenshots"; }

    /** Writes status (a JSON object) to the status file, if there is one, so a reader never sees half a file. */
    void writeStatus (const juce::var& status) const;

    /** What a run outside the desktop standalone answers, and how long the status line shows a run's news. */
    static constexpr const char* refusal = "auto-run works in the desktop standalone only";
    static constexpr int statusTicks = 150;
};

} // namespace tinplate
