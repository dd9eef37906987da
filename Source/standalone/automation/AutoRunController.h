#pragma once

#include "editor/AutoRunRequest.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tinplate
{

class ScriptedRun;
class StandaloneEditor;

/** Starts a demo tour or a screenshot session from the environment and reports its progress through a
    status file, so an external recorder can follow; quits the application when done. */
class AutoRunController : private juce::Timer
{
public:
    enum class State
    {
        idle,
        waiting,
        armed,
        running,
        finishing,
        done,
        error
    };

    AutoRunController (StandaloneEditor& editor, ScriptedRun& demo, ScriptedRun& shots);
    ~AutoRunController() override;

    /** Reads the configuration and arms the state machine; does nothing when no tool is asked for. */
    void start (const AutoRunConfig& config);

    /** One tick of the 20 Hz timer. */
    void tick();

    State state() const noexcept { return current; }
    const juce::String& message() const noexcept { return lastMessage; }
    double estimatedSeconds() const noexcept { return seconds; }

    /** Called instead of quitting the application when the run ends (tests replace it). */
    std::function<void()> onQuit;

private:
    void timerCallback() override { tick(); }
    void fail (const juce::String& text);
    void finish();
    void writeStatus (const juce::String& stateName);

    StandaloneEditor& editor;
    ScriptedRun& demoTool;
    ScriptedRun& shotTool;
    ScriptedRun* tool = nullptr;
    AutoRunConfig config;
    State current = State::idle;
    int countdown = 0;
    double seconds = 0.0;
    bool estimateKnown = false;
    juce::String lastMessage;
};

} // namespace tinplate
