#include "core/DataLocation.h"

namespace tinplate
{

juce::File dataSearchStart (const juce::File& executable, const juce::File& applicationFile)
{
    const auto bin = executable.getParentDirectory();
    const auto shared = bin.getSiblingFile ("share").getChildFile ("tinplate");
    if (bin.getFileName() == "bin" && shared.isDirectory())
        return shared.getChildFile (executable.getFileName());
    return applicationFile.existsAsFile() ? applicationFile : executable;
}

juce::File dataSearchStart()
{
    // The process image (/proc/self/exe) is the real file whichever way the application was started.
    return dataSearchStart (juce::File::getSpecialLocation (juce::File::hostApplicationPath),
                            juce::File::getSpecialLocation (juce::File::currentApplicationFile));
}

} // namespace tinplate
