// tinplate_idle_editor: opens the editor in a desktop window with no audio running and the modulators off,
// lets it settle, then reports the process's CPU time over wall time for a while: what an idle editor
// costs. Run it on a display (bench/idle_editor_cpu.sh starts a virtual one).
//   tinplate_idle_editor SCHEME [SECONDS]     SCHEME: light, dark, cream or steel
#include "core/ParameterIds.h"
#include "plugin/PluginProcessor.h"

#include <cstdio>
#include <ctime>

// Xlib's process-wide error handler, declared here to keep X11's macros out of the JUCE headers.
extern "C"
{
    using XErrorHandlerFunction = int (*) (void*, void*);
    XErrorHandlerFunction XSetErrorHandler (XErrorHandlerFunction);
}

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // JUCE's own message loop step (Linux)
}

namespace
{
/** A bare virtual display has no window manager, and some window-manager requests then fail; Xlib's
    default handler would end the process. */
int ignoreXError (void*, void*)
{
    return 0;
}

double processCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

/** Delivers messages until the time is up, sleeping while there are none, as an application's loop does. */
void runMessageLoopFor (double seconds)
{
    const double end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;
    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

class Window final : public juce::DocumentWindow
{
public:
    Window() : juce::DocumentWindow ("Tinplate", juce::Colours::black, 0) {}
    void closeButtonPressed() override {}
};
} // namespace

int main (int argc, char** argv)
{
    const juce::StringArray schemes { "light", "dark", "cream", "steel" };
    const int scheme = argc > 1 ? schemes.indexOf (juce::String (argv[1]).toLowerCase()) : -1;
    const double seconds = argc > 2 ? juce::String (argv[2]).getDoubleValue() : 30.0;
    if (scheme < 0 || seconds <= 0.0)
    {
        std::fprintf (stderr, "usage: tinplate_idle_editor light|dark|cream|steel [SECONDS]\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    XSetErrorHandler (ignoreXError);
    // The editor as the standalone application shows it.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);

    tinplate::FerruleAudioProcessor processor;
    processor.setTheme (scheme);
    auto* modulators = processor.getParameterState().getParameter (tinplate::id::modsEnabled);
    modulators->setValueNotifyingHost (0.0f);

    {
        Window window;
        window.setUsingNativeTitleBar (true);
        window.setContentOwned (processor.createEditorIfNeeded(), true);
        window.setVisible (true);

        runMessageLoopFor (3.0); // the window maps, images load, first paints
        const double cpuStart = processCpuSeconds();
        const double wallStart = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (seconds);
        const double cpu = processCpuSeconds() - cpuStart;
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
        std::printf ("%-6s %6.2f %% of one core (%.2f s CPU over %.1f s)\n", argv[1], 100.0 * cpu / wall, cpu, wall);
        window.clearContentComponent();
    }
    return 0;
}
