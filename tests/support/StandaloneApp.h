#pragma once

#include "plugin/PluginProcessor.h"
#include "standalone/AuditionStage.h"
#include "standalone/StandaloneEditor.h"

#include <memory>

namespace tinplate::test
{

/** Gives a processor made inside a ScopedStandaloneWrapper the stage the application's entry point
    attaches, and returns it. */
inline AuditionStage& attachStandalone (FerruleAudioProcessor& processor)
{
    return AuditionStage::attachTo (processor);
}

/** The application's editor for a processor with its stage attached. */
inline std::unique_ptr<StandaloneEditor> standaloneEditor (FerruleAudioProcessor& processor)
{
    return std::make_unique<StandaloneEditor> (processor, *AuditionStage::of (processor));
}

} // namespace tinplate::test
