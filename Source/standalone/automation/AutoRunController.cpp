/*
 * Runs one automated demo or screenshot session as a timer-driven state machine: start picks the
 * tool and checks the editor, then each 20 Hz tick moves from waiting to armed (tool prepared,
 * waiting for an optional go file) to running, finishing and done, with any failure jumping to
 * error. Transitions are written to the status file, and both done and error stop the timer and
 * can quit the application.
 */
#include "standalone/automation/AutoRunController.h"

#include "standalone/automation/DemoController.h"
#include "standalone/StandaloneEditor.h"

namespace tinplate
{
namespace
{
constexpr int kTicksPerSecond = 20;
// 30 ticks at 20 Hz is 1.5 seconds, used both before preparing and after the tool stops.
constexpr int kSettleTicks = 30;
// The armed state waits at most 2400 ticks, two minutes, for the go file.
constexpr int kGoTimeoutTicks = 120 * kTicksPerSecond;
} // namespace

AutoRunController::AutoRunController (StandaloneEditor& e, ScriptedRun& demo, ScriptedRun& shots)
    : editor (e), demoTool (demo), shotTool (shots)
{
    onQuit = [] {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };
}

AutoRunController::~AutoRunController()
{
    stopTimer();
}

void AutoRunController::start (const AutoRunConfig& newConfig)
{
    config = newConfig;
    // An unknown tool name leaves the state and timer as they were, though the new configuration
    // is kept.
    if (config.tool == "demo")
        tool = &demoTool;
    else if (config.tool == "screenshots")
        tool = &shotTool;
    else
        return;

    if (! editor.isDesktopStandalone())
    {
        fail (AutoRunConfig::refusal);
        return;
    }
    if (config.script.isNotEmpty() && ! editor.selectDemo (config.script))
    {
        fail ("unknown demo script \"" + config.script + "\"");
        return;
    }
    editor.useHostResizingOnly();
    current = State::waiting;
    countdown = kSettleTicks;
    startTimerHz (kTicksPerSecond);
}

void AutoRunController::tick()
{
    switch (current)
    {
        case State::waiting:
        {
            // The tool is prepared on the 30th tick after start, not the first.
            if (--countdown > 0)
                return;
            juce::String error;
            const bool prepared = tool->prepare (error);
            seconds = prepared ? tool->estimateSeconds() : 0.0;
            if (! prepared)
                fail (error);
            else if (seconds <= 0.0)
                fail ("auto-run: nothing to do");
            else
            {
                estimateKnown = true;
                current = State::armed;
                countdown = kGoTimeoutTicks;
                writeStatus ("armed");
            }
            return;
        }
        case State::armed:
            // With no go file set the run starts on the first armed tick; otherwise it starts once
            // the file exists.
            if (config.goFile == juce::File() || config.goFile.existsAsFile())
            {
                if (tool->start() && tool->isRunning())
                {
                    current = State::running;
                    // Running is allowed the estimate plus a minute: 45 seconds gives (45 + 60) ×
                    // 20 = 2100 ticks before the tool is stopped as overrunning.
                    countdown = std::max (1, (int) std::ceil ((seconds + 60.0) * kTicksPerSecond));
                    writeStatus ("running");
                }
                else
                    fail (tool->lastError().isNotEmpty() ? tool->lastError()
                                                         : juce::String ("auto-run: the tool refused to start"));
            }
            else if (--countdown <= 0)
                fail ("auto-run: timed out waiting for the go signal");
            return;
        case State::running:
            if (tool->isRunning())
            {
                if (--countdown <= 0)
                {
                    tool->stop ({}, true);
                    fail ("auto-run: the tool overran its estimate");
                }
            }
            else
            {
                // Once the tool stops by itself, a further settle period passes before done is
                // reported.
                current = State::finishing;
                countdown = kSettleTicks;
            }
            return;
        case State::finishing:
            if (--countdown <= 0)
            {
                current = State::done;
                writeStatus ("done");
                finish();
            }
            return;
        case State::idle:
        case State::done:
        case State::error: return;
    }
}

void AutoRunController::fail (const juce::String& text)
{
    current = State::error;
    lastMessage = text;
    editor.getPanel().showStatus (text, AutoRunConfig::statusTicks);
    writeStatus ("error");
    finish();
}

void AutoRunController::finish()
{
    stopTimer();
    // Quitting is posted to the message loop with a copy of the callback, so the application is
    // asked to quit after the current tick returns.
    if (config.quitWhenDone && onQuit)
        juce::MessageManager::callAsync ([quit = onQuit] { quit(); });
}

void AutoRunController::writeStatus (const juce::String& stateName)
{
    if (config.statusFile == juce::File())
        return;

    auto* status = new juce::DynamicObject();
    status->setProperty ("state", stateName);
    status->setProperty ("tool", config.tool);
    // The message goes out only with the error state; the size and canvas fields only once a tool
    // has been prepared with a positive estimate.
    if (lastMessage.isNotEmpty() && stateName == "error")
        status->setProperty ("message", lastMessage);
    if (estimateKnown)
    {
        status->setProperty ("seconds", seconds);
        status->setProperty ("width", editor.getWidth());
        status->setProperty ("height", editor.getHeight());
        const auto canvas = editor.getPanel().getScreenBounds();
        status->setProperty ("canvasX", canvas.getX());
        status->setProperty ("canvasY", canvas.getY());
        status->setProperty ("canvasW", canvas.getWidth());
        status->setProperty ("canvasH", canvas.getHeight());
        if (auto* demo = dynamic_cast<DemoController*> (tool); demo != nullptr && demo->script())
            status->setProperty ("script", demo->script()->name);
    }
    // The var takes over the reference-counted DynamicObject made above.
    config.writeStatus (juce::var (status));
}

} // namespace tinplate
