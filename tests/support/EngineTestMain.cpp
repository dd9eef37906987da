#include "support/IsolatedHome.h"

#include <gtest/gtest.h>

// The engine's tests link no GUI or message-loop module: nothing of JUCE's to start before they run.
int main (int argc, char** argv)
{
    const tinplate::test::IsolatedHome home;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
