#include "RepaintBench.h"
#include "BenchTiming.h"

#include "editor/FerrulePluginEditor.h"
#include "plugin/PluginProcessor.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace tinplate::bench
{
namespace
{
struct RepaintTimes
{
    double cold = 0.0; // the first paint of a new editor: images decoded and downsized, caches filled
    double warm = 0.0; // median of 15 later paints at the same size
};

/** CPU time of full repaints: the first one, then the median once two more have settled the caches. */
RepaintTimes repaintMs (int scheme, float size)
{
    FerruleAudioProcessor processor;
    processor.setTheme (scheme);
    FerrulePluginEditor editor (processor);
    editor.setSize (juce::roundToInt ((float) editor.getWidth() * size),
                    juce::roundToInt ((float) editor.getHeight() * size));
    juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    const auto paintOnce = [&] {
        const double start = threadCpuSeconds();
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
        return (threadCpuSeconds() - start) * 1e3;
    };
    RepaintTimes result;
    result.cold = paintOnce();
    paintOnce();
    std::vector<double> times;
    for (int i = 0; i < 15; ++i)
        times.push_back (paintOnce());
    result.warm = median (times);
    return result;
}
} // namespace

void printRepaintTimes()
{
    std::printf ("\nEditor repaint, whole window (CPU ms per repaint: the first paint of a new editor, and the\n"
                 "median of 15 with the caches warm)\n");
    std::printf ("%-12s %12s %12s %12s %12s\n", "scheme", "100 % cold", "100 % warm", "200 % cold", "200 % warm");
    for (auto [scheme, name] : { std::pair { 1, "Dark" }, std::pair { 2, "Cream" }, std::pair { 3, "Steel" } })
    {
        const auto normal = repaintMs (scheme, 1.0f);
        const auto twice = repaintMs (scheme, 2.0f);
        std::printf ("%-12s %12.2f %12.2f %12.2f %12.2f\n", name, normal.cold, normal.warm, twice.cold, twice.warm);
    }
    std::fflush (stdout);
}
} // namespace tinplate::bench
