// Every format's entry point. The standalone application's instance gets the stage that plays its
// audition files and makes its editor; an instance inside a host gets none of it.
#include "plugin/PluginProcessor.h"
#include "standalone/AuditionStage.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto processor = std::make_unique<tinplate::FerruleAudioProcessor>();
    if (processor->wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        tinplate::AuditionStage::attachTo (*processor);
    return processor.release();
}
