/*
 * Reads an unattended-run request from environment variables, and writes that run's JSON status
 * file so that a reader never sees a half-written file.
 */
#include "editor/AutoRunRequest.h"

namespace tinplate
{
namespace
{
juce::File fileFromEnvironment (const char* name)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (name, {}).trim();
    // A relative or empty path gives a default File, and writeStatus treats that as having no
    // status file.
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}
} // namespace

AutoRunConfig AutoRunConfig::fromEnvironment()
{
    AutoRunConfig c;
    c.tool = juce::SystemStats::getEnvironmentVariable ("TINPLATE_AUTORUN", {}).trim().toLowerCase();
    c.statusFile = fileFromEnvironment ("TINPLATE_AUTORUN_STATUS");
    c.goFile = fileFromEnvironment ("TINPLATE_AUTORUN_GO");
    // Quitting is the default. Only a trimmed value of exactly "0" turns it off.
    c.quitWhenDone = juce::SystemStats::getEnvironmentVariable ("TINPLATE_AUTORUN_QUIT", "1").trim() != "0";
    c.script = juce::SystemStats::getEnvironmentVariable ("TINPLATE_AUTORUN_SCRIPT", {}).trim();
    return c;
}

void AutoRunConfig::writeStatus (const juce::var& status) const
{
    if (statusFile == juce::File())
        return;

    // Every line ending is first reduced to LF, so endings that are already CRLF do not grow into
    // CR CR LF.
    const auto text = juce::JSON::toString (status, false).replace ("\r\n", "\n").replace ("\n", "\r\n");
    // Written beside and moved into place.
    const auto temporary = statusFile.getSiblingFile (statusFile.getFileName() + ".tmp");
    // The move happens only after a successful write, so a failed write leaves the previous status
    // file untouched.
    if (temporary.replaceWithText (text + "\r\n", false, false, "\r\n"))
        temporary.moveFileTo (statusFile);
}

} // namespace tinplate
