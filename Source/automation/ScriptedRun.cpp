/*
 * Runs a timed, looping playback script over the plugin editor. start() refuses unless the editor
 * is the desktop standalone and prepare() succeeds. It then stops the audition transport, turns
 * looping on, shows the first tab, resets the clock and calls onStart() before switching the
 * transport to processed and ticking at 60 Hz. Each tick turns the audition position and source
 * length into beats, passes them through the clock and hands the run time to advanceTo(). A run
 * ends through stop(), or by itself once the transport leaves processed mode, and every refusal,
 * error or stop message goes to the panel's status line.
 */
#include "automation/ScriptedRun.h"

#include "editor/FerrulePluginEditor.h"

namespace tinplate
{
namespace
{
// The duration argument given to showStatus for every message this class shows.
constexpr int kRefusalTicks = 60;
}

ScriptedRun::ScriptedRun (FerrulePluginEditor& e, juce::String refusalText, juce::String stopText)
    : editor (e), refusal (std::move (refusalText)), stopped (std::move (stopText))
{
}

ScriptedRun::~ScriptedRun()
{
    // Stops ticks before the members that tick() reads are destroyed.
    stopTimer();
}

bool ScriptedRun::isDesktopStandalone() const
{
    return editor.isDesktopStandalone();
}

bool ScriptedRun::start()
{
    error.clear();
    if (! isDesktopStandalone())
    {
        error = refusal;
        editor.getPanel().showStatus (refusal, kRefusalTicks);
        return false;
    }
    // A second start() ends the current run first: it stops the transport and calls onStop(), but
    // shows no message.
    if (running)
        stop ({}, true);
    if (! prepare (error))
    {
        editor.getPanel().showStatus (error, kRefusalTicks);
        return false;
    }

    auto& processor = editor.getProcessor();
    // The transport is held stopped while the loop, tab and clock are set up, so onStart() runs
    // with nothing playing.
    processor.setTransportMode (AuditionTransport::stopped);
    processor.audition().setLooping (true);
    editor.setLoopToggle (true);
    editor.showFirstTab();
    clock.reset();
    running = true;
    onStart();
    processor.setTransportMode (AuditionTransport::processed);
    editor.showTransportPlaying (true);
    startTimerHz (60);
    return true;
}

void ScriptedRun::stop (const juce::String& message, bool stopTransport)
{
    stopTimer();
    // onStop() is called only when a run was active, so repeated stop() calls notify once.
    const bool wasRunning = running;
    running = false;
    // tick() passes false because by then the transport has already left processed mode.
    if (stopTransport)
    {
        editor.getProcessor().setTransportMode (AuditionTransport::stopped);
        editor.showTransportPlaying (false);
    }
    if (wasRunning)
        onStop();
    if (message.isNotEmpty())
        editor.getPanel().showStatus (message, kRefusalTicks);
}

bool ScriptedRun::loadPreset (const juce::String& name)
{
    auto& presets = editor.getProcessor().presetStore();
    const auto& records = presets.combined();
    // Linear search in combined() order, where the first exact name match wins. The index passed
    // to load() is the position in that combined list, and a name that no record has returns
    // false.
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].name == name)
            return presets.load ((int) i);
    return false;
}

void ScriptedRun::clearPreset()
{
    auto& processor = editor.getProcessor();
    // Clears the current preset to empty values, then notifies listeners only when the callback is
    // set.
    processor.setCurrentPreset ({}, {});
    if (processor.presetAppliedCallback)
        processor.presetAppliedCallback();
}

double ScriptedRun::currentRunTime()
{
    auto& processor = editor.getProcessor();
    const double rate = processor.getStoredSampleRate();
    // Position and length are both converted with the stored sample rate, so the clock sees the
    // loop in beats, not samples.
    return clock.update (beatsForSamples ((double) processor.audition().getPosition(), rate),
                         beatsForSamples ((double) processor.audition().sourceLength(), rate));
}

void ScriptedRun::tick()
{
    if (! running)
        return;
    // Any other change of transport mode ends the run with the stopped text and leaves the
    // transport as it is.
    if (editor.getProcessor().getTransportMode() != AuditionTransport::processed)
    {
        stop (stopped, false);
        return;
    }
    advanceTo (currentRunTime());
}

} // namespace tinplate
