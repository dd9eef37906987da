#pragma once

#include <juce_core/juce_core.h>

namespace tinplate
{

/** Where the standalone application's searches for its "samples" and "Resources" folders start; each
    search walks up from the file returned. A copy installed as <prefix>/bin/<name> beside a
    <prefix>/share/tinplate folder (a package's /usr/bin/tinplate) starts there; any other copy (a build
    tree, ~/.local/share/Tinplate) from the application file, as JUCE names it, or from the executable
    when that name does not lead to a file (JUCE's name is relative to the working folder when the
    application was started through PATH). */
juce::File dataSearchStart (const juce::File& executable, const juce::File& applicationFile);

/** The same for the running process. */
juce::File dataSearchStart();

} // namespace tinplate
