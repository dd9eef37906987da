// tinplate-render: runs audio files through the plug-in's processor, headless.
#include "BatchRender.h"
#include "PresetReport.h"
#include "RenderJob.h"
#include "plugin/PluginProcessor.h"

#include <iostream>
#include <unistd.h>

namespace
{
/** The preset a processor starts on, which is where a render starts without --preset or --init. */
juce::String startingPresetName()
{
    // Constructs a processor with an empty juce::File only to read its preset store: the first
    // entry of combined() is the starting preset, and "(none)" stands in when the store is empty.
    tinplate::FerruleAudioProcessor processor { juce::File() };
    return processor.presetStore().combined().empty() ? juce::String ("(none)")
                                                      : processor.presetStore().combined().front().name;
}

void printWarnings (const juce::String& outputPath, const tinplate::render::RenderResult& result)
{
    // warningLines returns newline-separated lines, or an empty string when there are no warnings;
    // addLines followed by removeEmptyStrings means an empty result prints nothing and a trailing
    // newline prints no blank line.
    juce::StringArray lines;
    lines.addLines (tinplate::render::warningLines (outputPath, result));
    lines.removeEmptyStrings();
    for (const auto& line : lines)
        std::cerr << "tinplate-render: " << line << std::endl;
}
} // namespace

// Exit codes follow the kExitStatus text: 2 for a command line that parseOptions rejects, 1 for a
// failed render, report, batch or setting, and 0 otherwise, warnings included.
int main (int argc, char** argv)
{
    // Keeps JUCE initialised for the whole of main, before any processor is constructed below.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    tinplate::render::RenderOptions options;
    if (auto error = tinplate::render::parseOptions (args, options))
    {
        std::cerr << "tinplate-render: " << error->toStdString() << std::endl;
        return 2;
    }
    // These switches are tested in a fixed order, so when several are given only the first one
    // acts; parseOptions skips the file-count checks for all of them except --preset-report.
    if (options.showHelp)
    {
        std::cout << tinplate::render::helpText (startingPresetName());
        return 0;
    }
    if (options.showVersion)
    {
        std::cout << tinplate::render::versionText() << std::endl;
        return 0;
    }
    if (options.showManPage)
    {
        std::cout << tinplate::render::manPage (startingPresetName());
        return 0;
    }
    if (options.listModes)
    {
        std::cout << tinplate::render::listModes();
        return 0;
    }
    if (options.listParams)
    {
        std::cout << tinplate::render::listParameters();
        return 0;
    }
    if (options.listPresets)
    {
        std::cout << tinplate::render::listPresets();
        return 0;
    }
    if (options.presetReport)
    {
        juce::String table;
        if (auto error = tinplate::render::runPresetReport (options, table))
        {
            std::cerr << "tinplate-render: " << error->toStdString() << std::endl;
            return 1;
        }
        std::cout << table;
        return 0;
    }

    // batchInputs is filled only when --out-dir is given without --preset-report, so a batch and a
    // single render never both run.
    if (options.batchInputs.size() > 0)
    {
        // A bad preset, mode or setting would fail every file the same way: say so once, before starting.
        tinplate::FerruleAudioProcessor probe;
        if (auto error = tinplate::render::applySettings (probe, options))
        {
            std::cerr << "tinplate-render: " << error->toStdString() << std::endl;
            return 1;
        }
        const bool onTerminal = isatty (STDERR_FILENO) != 0;
        // runBatch returns 0 on success; any other result becomes exit status 1.
        return tinplate::render::runBatch (options, std::cout, std::cerr, onTerminal) == 0 ? 0 : 1;
    }

    tinplate::render::RenderResult result;
    if (auto error = tinplate::render::runRender (options, result))
    {
        std::cerr << "tinplate-render: " << error->toStdString() << std::endl;
        return 1;
    }
    // The summary goes to stdout and the warnings to stderr, so scripts can capture the result
    // line alone; a warning still leaves the exit status at 0.
    std::cout << tinplate::render::resultLine (options.outputPath, result) << std::endl;
    printWarnings (options.outputPath, result);
    return 0;
}
