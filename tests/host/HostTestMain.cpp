// Loads the built plug-in bundles through JUCE's own VST3 (and LV2) hosting, as a host would, and
// checks what a host sees: name, parameters, processing and latency reports.
#include "HostSupport.h"

#include <cmath>
#include <atomic>
#include <iostream>
#include <thread>

// Xlib's process-wide error handler, declared here to keep X11's macros out of the JUCE headers.
extern "C"
{
    using XErrorHandlerFunction = int (*) (void*, void*);
    XErrorHandlerFunction XSetErrorHandler (XErrorHandlerFunction);
}

namespace
{
using host::check;
using host::findByName;
using host::load;

/** A bare virtual display has no window manager, and some window-manager requests then fail; Xlib's
    default handler would end the process, so errors are ignored as a desktop session would. */
int ignoreXError (void*, void*)
{
    return 0;
}

/** Expected parameters, one "ID<TAB>name<TAB>range<TAB>default<TAB>automatable" line each, from the render tool. */
juce::StringArray expectedParameters (const juce::String& renderTool)
{
    juce::ChildProcess process;
    juce::StringArray lines;
    if (process.start (juce::StringArray { renderTool, "--list-params" }))
        lines.addLines (process.readAllProcessOutput());
    lines.removeEmptyStrings();
    return lines;
}

/** Processes a few blocks of a sine; returns whether every output sample is finite and some are not silent. */
bool processes (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    bool finite = true;
    float peak = 0.0f;
    for (int b = 0; b < blocks; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.3f * std::sin (0.05f * (float) (b * 512 + i)));
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
            {
                finite = finite && std::isfinite (buffer.getSample (ch, i));
                peak = std::max (peak, std::abs (buffer.getSample (ch, i)));
            }
    }
    return finite && peak > 0.001f;
}

void setChoice (juce::AudioProcessorParameter* p, int index, int numChoices)
{
    if (p != nullptr)
        p->setValueNotifyingHost ((float) index / (float) (numChoices - 1));
}

void testVst3 (const juce::String& bundle, const juce::StringArray& expected)
{
    std::cout << "VST3 " << bundle << std::endl;
    juce::VST3PluginFormat format;
    auto plugin = load (format, bundle);
    check (plugin != nullptr, "the bundle loads");
    if (plugin == nullptr)
        return;

    check (plugin->getName() == "Tinplate", "name is Tinplate (got \"" + plugin->getName() + "\")");
    check (plugin->getPluginDescription().manufacturerName == "Marlpit Sound", "vendor is Marlpit Sound");
    check (plugin->getPluginDescription().version == "1.0.2", "version is 1.0.2");

    // The VST3 wrapper adds one "Bypass" parameter after ours.
    const auto& params = plugin->getParameters();
    check (params.size() == 209, "208 parameters plus the wrapper's bypass (got " + juce::String (params.size()) + ")");
    check (expected.size() == 208, "the render tool lists 208 parameters");

    int nameMismatches = 0, automationMismatches = 0;
    for (int i = 0; i < std::min (params.size(), expected.size()); ++i)
    {
        const auto fields = juce::StringArray::fromTokens (expected[i], "\t", {});
        if (params[i]->getName (128) != fields[1])
        {
            if (nameMismatches++ < 5)
                std::cout << "    parameter " << i << ": \"" << params[i]->getName (128) << "\" expected \""
                          << fields[1] << "\"" << std::endl;
        }
        if (params[i]->isAutomatable() != (fields[4] == "automatable"))
            ++automationMismatches;
    }
    check (nameMismatches == 0, "parameters in registration order with their names");
    check (automationMismatches == 0, "hidden-from-automation flags match");

    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);
    check (processes (*plugin, 8), "processing gives finite, non-silent output");

    auto* mode = findByName (*plugin, "Main - Mode");
    auto* resolution = findByName (*plugin, "Spectral - Resolution");
    check (mode != nullptr && resolution != nullptr, "mode and resolution parameters found by name");
    if (mode != nullptr && resolution != nullptr)
    {
        setChoice (mode, 14, 64); // Vocoder
        resolution->setValueNotifyingHost (7.0f / 12.0f);
        processes (*plugin, 2);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        const int before = plugin->getLatencySamples();
        resolution->setValueNotifyingHost (10.0f / 12.0f);
        processes (*plugin, 2);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        const int after = plugin->getLatencySamples();
        check (before == 128 && after == 1024,
               "Vocoder latency follows resolution 7 -> 10: " + juce::String (before) + " -> " + juce::String (after));
        check (processes (*plugin, 8), "Vocoder output stays finite");
    }

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    check (state.getSize() > 0, "state block is written");
    plugin->releaseResources();
}

/** A fresh instance starts on the first factory preset, and a state taken from the host restores it all. */
void testPresetAndState (const juce::String& bundle)
{
    std::cout << "VST3 preset and state " << bundle << std::endl;
    juce::VST3PluginFormat format;
    auto first = load (format, bundle);
    auto second = load (format, bundle);
    check (first != nullptr && second != nullptr, "two instances load");
    if (first == nullptr || second == nullptr)
        return;

    auto* mode = findByName (*first, "Main - Mode");
    auto* time = findByName (*first, "Delay - Time");
    auto* dial1On = findByName (*first, "Dial 1 Mod - On");
    auto* tubeOn = findByName (*first, "Tube Mod - On");
    check (mode != nullptr && time != nullptr && dial1On != nullptr && tubeOn != nullptr, "preset parameters found");
    if (mode == nullptr || time == nullptr || dial1On == nullptr || tubeOn == nullptr)
        return;
    check (std::abs (mode->getValue() - 7.0f / 63.0f) < 1.0e-4f, "a new instance is in Delay mode");
    check (mode->getText (mode->getValue(), 64) == "Delay", "the host shows the mode as Delay");
    check (time->getText (time->getValue(), 64).startsWith ("375"), "Delay - Time holds the first preset's 375 ms");
    check (dial1On->getValue() > 0.5f && tubeOn->getValue() < 0.5f, "the first preset's modulators are on, others off");

    mode->setValueNotifyingHost (13.0f / 63.0f); // Vowel
    time->setValueNotifyingHost (0.9f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    juce::MemoryBlock state;
    first->getStateInformation (state);

    second->setStateInformation (state.getData(), (int) state.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    int mismatches = 0;
    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    // Compared as the host shows them: the host keeps an unsnapped 0.9 for a stepped parameter.
    for (int i = 0; i < std::min (a.size(), b.size()); ++i)
    {
        const auto shown = a[i]->getText (a[i]->getValue(), 64), restored = b[i]->getText (b[i]->getValue(), 64);
        if (shown != restored && mismatches++ < 5)
            std::cout << "    " << a[i]->getName (64) << ": " << shown << " restored as " << restored << std::endl;
    }
    check (a.size() == b.size() && mismatches == 0,
           "every parameter restored (" + juce::String (mismatches) + " differ)");

    juce::MemoryBlock again;
    second->getStateInformation (again);
    check (again == state, "the restored instance saves the same state, steps included");
}

/** Opens the plug-in's editor in a real window while audio runs, resizes it to its limits, paints it and
    closes it again, twice. Needs an X display; without one the step is skipped and says so. */
void testEditor (const juce::String& bundle)
{
    std::cout << "VST3 editor " << bundle << std::endl;
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
    {
        std::cout << "  skip  no display for the editor (run under Xvfb)" << std::endl;
        return;
    }

    juce::VST3PluginFormat format;
    auto plugin = load (format, bundle);
    check (plugin != nullptr, "the bundle loads for the editor");
    if (plugin == nullptr)
        return;
    plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin->prepareToPlay (48000.0, 512);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.3f * std::sin (0.05f * (float) i));
            plugin->processBlock (buffer, midi);
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    const auto pump = [] (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); };
    for (int round = 0; round < 2; ++round)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
        check (editor != nullptr, "the editor opens");
        if (editor == nullptr)
            break;
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        editor->setVisible (true);
        pump (300);
        check (editor->getWidth() == 720 && editor->getHeight() == 572, "it opens at 720 x 572 ("
                                                                            + juce::String (editor->getWidth()) + " x "
                                                                            + juce::String (editor->getHeight()) + ")");

        editor->setSize (576, 457);
        pump (150);
        // At the fixed 720:572 aspect the smallest width gives 457.6 pixels of height: either rounding will do.
        check (editor->getWidth() == 576 && std::abs (editor->getHeight() - 457) <= 1,
               "it resizes to the smallest size (" + juce::String (editor->getWidth()) + " x "
                   + juce::String (editor->getHeight()) + ")");
        editor->setSize (1800, 1430);
        pump (150);
        check (editor->getWidth() == 1800 && editor->getHeight() == 1430,
               "it resizes to the largest size (" + juce::String (editor->getWidth()) + " x "
                   + juce::String (editor->getHeight()) + ")");

        const auto snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
        check (snapshot.isValid(), "it paints");

        // JUCE's X11 embedding answers the plug-in window's own resizes with asynchronous callbacks that
        // hold on to the embedding component: let them all run, take the window off the desktop, and
        // delete the editor from the message queue behind them, as a host closing a window would.
        pump (500);
        editor->setVisible (false);
        editor->removeFromDesktop();
        pump (200);
        plugin->editorBeingDeleted (editor.get());
        juce::MessageManager::callAsync ([doomed = editor.release()] { delete doomed; });
        pump (200);
    }

    running = false;
    audio.join();
    check (blocks > 0, "audio ran while the editor opened and closed");
    plugin->releaseResources();
}

} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::cerr << "usage: tinplate_host_test VST3_BUNDLE LV2_BUNDLE RENDER_TOOL LV2_URI" << std::endl;
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce;
    XSetErrorHandler (ignoreXError);
    const auto expected = expectedParameters (argv[3]);
    testVst3 (juce::File (argv[1]).getFullPathName(), expected);
    testPresetAndState (juce::File (argv[1]).getFullPathName());
    testEditor (juce::File (argv[1]).getFullPathName());
    host::testConformance (juce::File (argv[1]).getFullPathName());
    host::testTiming (juce::File (argv[1]).getFullPathName());
    juce::StringArray ids;
    for (const auto& line : expected)
        ids.add (line.upToFirstOccurrenceOf ("\t", false, false));
    host::testCompareState (juce::File (argv[1]).getFullPathName(), ids);
    host::testLv2 (juce::File (argv[2]).getFullPathName(), argv[4]);
    std::cout << (host::failures == 0 ? "all host checks passed"
                                      : juce::String (host::failures) + " host checks failed")
              << std::endl;
    return host::failures == 0 ? 0 : 1;
}
