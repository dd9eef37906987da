// tinplate-render: runs audio files through the plug-in's processor, headless.
#include "PresetReport.h"
#include "RenderJob.h"

#include <iostream>

int main (int argc, char** argv)
{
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

    tinplate::render::RenderResult result;
    if (auto error = tinplate::render::runRender (options, result))
    {
        std::cerr << "tinplate-render: " << error->toStdString() << std::endl;
        return 1;
    }
    std::cout << options.outputPath << ": peak " << juce::String (result.peakDb, 1) << " dBFS, RMS "
              << juce::String (result.rmsDb, 1) << " dBFS, latency " << result.latencySamples << " samples, "
              << juce::String (result.realTimeFactor, 1) << "x real time" << std::endl;
    return 0;
}
