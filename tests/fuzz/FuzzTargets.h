#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tinplate::fuzz
{

/** One input fed to one entry point of the plug-in. Returns an empty string when every check held,
    else a description of the first broken one. The same entry points run under libFuzzer (make fuzz)
    and as a corpus replay with seeded mutations in the ordinary test run. */
using Target = std::string (*) (const uint8_t* data, size_t size);

struct NamedTarget
{
    const char* name;
    Target run;
};

/** "state": raw bytes to setStateInformation.
    "state-xml": the bytes as the XML text inside a well-formed state block.
    "preset": the bytes as JSON text through applyPreset.
    "user-file": the bytes as the user preset file, read by the store, every preset loaded, then a save. */
const std::vector<NamedTarget>& targets();

Target findTarget (const std::string& name);

/** Frees the processor the targets share; call before JUCE shuts down. */
void shutdown();

} // namespace tinplate::fuzz
