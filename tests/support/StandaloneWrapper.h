/*
 * Sets JUCE's current wrapper type and the type given to the next new plug-in to standalone for
 * its lifetime. The destructor puts back the saved wrapper type and resets the next-plug-in type
 * to undefined, so processors must be constructed while an instance lives.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace tinplate::test
{

/** Makes processors constructed in its lifetime believe they run in the standalone application. */
class ScopedStandaloneWrapper
{
public:
    ScopedStandaloneWrapper() : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    }
    ~ScopedStandaloneWrapper()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }

private:
    juce::AudioProcessor::WrapperType previous;
};

} // namespace tinplate::test
