/*
 * Pins the processor's parameter list at exactly 208 entries.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"

TEST (ParameterLayout, Has208Parameters)
{
    tinplate::FerruleAudioProcessor processor;
    EXPECT_EQ (processor.getParameters().size(), 208);
}
