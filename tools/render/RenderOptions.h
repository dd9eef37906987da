#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <utility>
#include <vector>

namespace tinplate::render
{

/** How far a render goes past the end of its input, with silence fed in. */
struct TailOptions
{
    double seconds = 0.0;   // fixed length
    bool automatic = false; // until the output has stayed quiet for kQuietSeconds, at most kCapSeconds

    static constexpr double kMaxSeconds = 600.0;
    static constexpr double kCapSeconds = 60.0;
    static constexpr double kQuietSeconds = 0.5;
    static constexpr float kQuietDb = -90.0f;
};

struct RenderOptions
{
    juce::String inputPath, outputPath;
    juce::String presetName;                              // empty: stay on the preset a new instance starts on
    bool init = false;                                    // --init: every parameter at its default instead
    juce::String modeName;                                // empty: keep the current mode
    std::vector<std::pair<juce::String, float>> settings; // --set ID=VALUE, in order
    int blockSize = 512;
    double bpm = 120.0;
    TailOptions tail;
    bool listModes = false, listParams = false, listPresets = false;
    bool presetReport = false;
    bool showHelp = false, showVersion = false, showManPage = false;
    juce::String outDir;            // batch and --preset-report: where the renders go (none when empty)
    juce::StringArray reportInputs; // --preset-report: the loops to render
    juce::StringArray batchInputs;  // --out-dir without --preset-report: one output per input
    int jobs = 0;                   // batch worker threads; 0: one per core
    bool floatOutput = false;       // --float: 32-bit float WAV instead of the input's bit depth
};

/** One command-line option: the parser, --help and the manual page are all made from the table of these. */
struct OptionSpec
{
    const char* name;      // "--tail"
    const char* shortName; // "-h", or nullptr
    const char* valueName; // "SECONDS|auto" for an option that takes a value, nullptr for a switch
    const char* help;      // what it does, one sentence
    const char* example;   // a command line that uses it (without the tool's name), or nullptr
    bool hidden;           // accepted, but listed neither in --help nor in the manual
    /** Stores the option (value is empty for a switch); returns an error line for a bad value. */
    std::optional<juce::String> (*apply) (RenderOptions& options, const juce::String& value);
};

/** Every option the parser accepts, in the order --help lists them. */
const std::vector<OptionSpec>& optionTable();

/** Parses the command line; returns an error line on failure. An unknown option names itself and points at
    --help. */
std::optional<juce::String> parseOptions (const juce::StringArray& args, RenderOptions& options);

/** The --help text. startingPreset names the preset a render starts from without --preset or --init. */
juce::String helpText (const juce::String& startingPreset);

/** The manual page (roff, man(7) macros), from the same table and texts as --help. */
juce::String manPage (const juce::String& startingPreset);

/** "tinplate-render VERSION". */
juce::String versionText();

} // namespace tinplate::render
