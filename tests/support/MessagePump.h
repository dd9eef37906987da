#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // JUCE's own message pump (Linux)
}

namespace tinplate::test
{

/** Delivers messages on the message thread for a while, as a running application would; plug-in builds
    have no modal loops, so JUCE's dispatch loop is not available to the tests. */
inline void pumpMessagesFor (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, milliseconds);
    do
    {
        // Bounded, so a message that keeps posting itself cannot hang a test.
        for (int n = 0; n < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++n)
        {
        }
        if (milliseconds > 0)
            juce::Thread::sleep (1);
    } while (juce::Time::getMillisecondCounter() < end);
}

} // namespace tinplate::test
