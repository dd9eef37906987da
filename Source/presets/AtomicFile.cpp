/*
 * Writes the text to a hidden temporary file and only then moves it over the target, so a failed
 * open or write returns false with the target untouched.
 */
#include "presets/AtomicFile.h"

namespace tinplate
{

bool replaceFileAtomically (const juce::File& target, const juce::String& text)
{
    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk())
            return false;
        stream.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

} // namespace tinplate
