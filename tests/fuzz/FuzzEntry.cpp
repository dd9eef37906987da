// libFuzzer entry point for one target, chosen at build time (make fuzz builds one executable per target).
#include "fuzz/FuzzTargets.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

namespace
{
tinplate::fuzz::Target target = nullptr;
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // A private HOME keeps the plug-in away from the user's own preset file.
    char pattern[] = "/tmp/tinplate-fuzz-home-XXXXXX";
    if (const char* home = ::mkdtemp (pattern))
        ::setenv ("HOME", home, 1);
    juce::initialiseJuce_GUI();
    target = tinplate::fuzz::findTarget (TINPLATE_FUZZ_TARGET);
    if (target == nullptr)
    {
        std::fprintf (stderr, "unknown fuzz target %s\n", TINPLATE_FUZZ_TARGET);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto failure = target (data, size);
    if (! failure.empty())
    {
        std::fprintf (stderr, "%s: %s\n", TINPLATE_FUZZ_TARGET, failure.c_str());
        std::abort();
    }
    return 0;
}
