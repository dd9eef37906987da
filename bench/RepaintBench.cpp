#include "RepaintBench.h"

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
double threadCpuMs()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec * 1e3 + (double) ts.tv_nsec * 1e-6;
}

/** Median CPU time of one full repaint, after two warm-up paints have filled the caches. */
double repaintMs (int scheme, float size)
{
    FerruleAudioProcessor processor;
    processor.setTheme (scheme);
    FerrulePluginEditor editor (processor);
    editor.setSize (juce::roundToInt ((float) editor.getWidth() * size), juce::roundToInt ((float) editor.getHeight() * size));
    juce::Image canvas (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);

    const auto paintOnce = [&] {
        juce::Graphics g (canvas);
        editor.paintEntireComponent (g, true);
    };
    paintOnce();
    paintOnce();
    std::vector<double> times;
    for (int i = 0; i < 15; ++i)
    {
        const double start = threadCpuMs();
        paintOnce();
        times.push_back (threadCpuMs() - start);
    }
    std::sort (times.begin(), times.end());
    return times[times.size() / 2];
}
} // namespace

void printRepaintTimes()
{
    std::printf ("\nEditor repaint, whole window, caches warm (CPU ms per repaint, median of 15)\n");
    std::printf ("%-12s %12s %12s\n", "scheme", "100 %", "200 %");
    for (auto [scheme, name] : { std::pair { 1, "Dark" }, std::pair { 2, "Cream" }, std::pair { 3, "Steel" } })
        std::printf ("%-12s %12.2f %12.2f\n", name, repaintMs (scheme, 1.0f), repaintMs (scheme, 2.0f));
    std::fflush (stdout);
}
} // namespace tinplate::bench
