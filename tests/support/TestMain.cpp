/*
 * Builds an IsolatedHome, then JUCE's GUI initialiser, around the whole Google Test run.
 */
#include "support/IsolatedHome.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    const tinplate::test::IsolatedHome home;
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
