/*
 * Provides the run lifecycle shared by the scripted tools. `start` refuses outside the desktop
 * standalone, stops any earlier run and asks the subclass to `prepare`. It then puts the audition
 * transport into looping processed playback and starts a 60 Hz timer. Each tick converts the
 * transport position to beats and hands it to `advanceTo`. When the user switches the transport
 * out of processed mode, the run ends with the stop text, and `onStop` runs once for each run that
 * was started.
 */
#include "standalone/automation/ScriptedRun.h"

#include "standalone/AuditionStage.h"
#include "standalone/StandaloneEditor.h"

namespace tinplate
{
namespace
{
// Duration passed to `showStatus` for every refusal, error and stop message shown here.
constexpr int kRefusalTicks = 60;
}

// `standalone` is null for any editor that is not a `StandaloneEditor`; `isDesktopStandalone` then
// fails, so `start` refuses before `audition()` is ever reached.
ScriptedRun::ScriptedRun (FerrulePluginEditor& e, juce::String refusalText, juce::String stopText)
    : editor (e), standalone (dynamic_cast<StandaloneEditor*> (&e)), refusal (std::move (refusalText)),
      stopped (std::move (stopText))
{
}

ScriptedRun::~ScriptedRun()
{
    // Stops the timer so no tick arrives once the run is being destroyed.
    stopTimer();
}

bool ScriptedRun::isDesktopStandalone() const
{
    return standalone != nullptr && standalone->isDesktopStandalone();
}

AuditionStage& ScriptedRun::audition() const
{
    jassert (standalone != nullptr);
    return standalone->audition();
}

AudioTabComponent* ScriptedRun::firstAuditionTab() const
{
    return standalone != nullptr ? standalone->firstAuditionTab() : nullptr;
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
    // A run in progress is stopped with its transport, and its `onStop` runs, before `prepare`
    // resets state for the new one.
    if (running)
        stop ({}, true);
    if (! prepare (error))
    {
        editor.getPanel().showStatus (error, kRefusalTicks);
        return false;
    }

    // Stopped first so `onStart` applies its set-up silently. Processed mode is set only after
    // that, so audio starts with the set-up in place.
    audition().setTransportMode (AuditionTransport::stopped);
    audition().transport().setLooping (true);
    standalone->setLoopToggle (true);
    standalone->showFirstTab();
    clock.reset();
    running = true;
    onStart();
    audition().setTransportMode (AuditionTransport::processed);
    standalone->showTransportPlaying (true);
    // The timer starts last: a tick before the mode became processed would take the transport as
    // stopped by the user and end the run.
    startTimerHz (60);
    return true;
}

void ScriptedRun::stop (const juce::String& message, bool stopTransport)
{
    stopTimer();
    // Kept so `onStop` runs only for a run that was active, even when `stop` is called twice or
    // before any start.
    const bool wasRunning = running;
    running = false;
    if (stopTransport && standalone != nullptr)
    {
        audition().setTransportMode (AuditionTransport::stopped);
        standalone->showTransportPlaying (false);
    }
    if (wasRunning)
        onStop();
    if (message.isNotEmpty())
        editor.getPanel().showStatus (message, kRefusalTicks);
}

// Linear search of the combined list: on duplicate names the first match is loaded, by its index
// in that list.
bool ScriptedRun::loadPreset (const juce::String& name)
{
    auto& presets = editor.getProcessor().presetStore();
    const auto& records = presets.combined();
    for (size_t i = 0; i < records.size(); ++i)
        if (records[i].name == name)
            return presets.load ((int) i);
    return false;
}

void ScriptedRun::clearPreset()
{
    auto& processor = editor.getProcessor();
    processor.setCurrentPreset ({}, {});
    if (processor.presetAppliedCallback)
        processor.presetAppliedCallback();
}

double ScriptedRun::currentRunTime()
{
    const double rate = editor.getProcessor().getStoredSampleRate();
    return clock.update (beatsForSamples ((double) audition().transport().getPosition(), rate),
                         beatsForSamples ((double) audition().sourceLength(), rate));
}

void ScriptedRun::tick()
{
    if (! running)
        return;
    // Any other mode means the user stopped the transport, so the run ends without touching it
    // again.
    if (audition().getTransportMode() != AuditionTransport::processed)
    {
        stop (stopped, false);
        return;
    }
    advanceTo (currentRunTime());
}

} // namespace tinplate
