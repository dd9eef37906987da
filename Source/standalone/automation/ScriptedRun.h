#pragma once

#include "standalone/automation/BeatClock.h"

#include <juce_events/juce_events.h>

namespace tinplate
{

class AudioTabComponent;
class AuditionStage;
class FerrulePluginEditor;
class StandaloneEditor;

/** A tool that drives the standalone editor against the audition transport on a beat clock: the base
    of the demo tour and the screenshot session. Works only in the desktop standalone. */
class ScriptedRun : private juce::Timer
{
public:
    ScriptedRun (FerrulePluginEditor& editor, juce::String refusalText, juce::String stopText);
    ~ScriptedRun() override;

    /** Prepares and starts the run; false (with the message on the status line) when it cannot. */
    bool start();
    void stop (const juce::String& message, bool stopTransport);

    bool isRunning() const noexcept { return running; }
    const juce::String& lastError() const noexcept { return error; }

    /** Checks everything the run needs; false with the message in errorText. */
    virtual bool prepare (juce::String& errorText) = 0;
    /** Length of the prepared run in seconds. */
    virtual double estimateSeconds() const = 0;

    /** Brings the run up to a run time in beats (called by the timer). */
    virtual void advanceTo (double runTime) = 0;

    /** One timer tick: follows the transport, or ends the run when the user stopped it. */
    void tick();

    /** Run time now, from the transport's position. */
    double currentRunTime();

protected:
    virtual void onStart() {}
    virtual void onStop() {}

    /** Loads a preset of the processor's list by name (re-applied when it is current already), so the
        processor records it as its current preset and the editor follows; false for an unknown name. */
    bool loadPreset (const juce::String& name);
    /** The sound stays, but is no preset's any more: the processor forgets its current preset. */
    void clearPreset();

    /** The transport restarted at position 0 at run time t (a new file was loaded). */
    void rebaseClock (double runTime) noexcept { clock.rebase (runTime); }
    bool isDesktopStandalone() const;
    /** The audition player the run follows; only once the run started (which needs the standalone). */
    AuditionStage& audition() const;
    /** The Audio tab the run plays from; nullptr in a plug-in's editor. */
    AudioTabComponent* firstAuditionTab() const;

    FerrulePluginEditor& editor;
    StandaloneEditor* const standalone; // nullptr in a plug-in's editor, which refuses every run

private:
    void timerCallback() override { tick(); }

    const juce::String refusal, stopped;
    bool running = false;
    juce::String error;
    BeatClock clock;
};

} // namespace tinplate
