// Synthetic mouse gestures delivered straight to a component, for editor tests without a display.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tinplate::test
{

class PanelMouse
{
public:
    explicit PanelMouse (juce::Component& target) : component (target), receiver (target) {}

    /** Events on target delivered to a listener of it, as a parent that listens to its children gets them. */
    PanelMouse (juce::Component& target, juce::MouseListener& listener) : component (target), receiver (listener) {}

    void down (juce::Point<float> p)
    {
        downAt = p;
        dragged = false;
        receiver.mouseDown (event (p, juce::ModifierKeys::leftButtonModifier, 1));
    }

    void drag (juce::Point<float> p)
    {
        dragged = true;
        receiver.mouseDrag (event (p, juce::ModifierKeys::leftButtonModifier, 1));
    }

    void up (juce::Point<float> p) { receiver.mouseUp (event (p, {}, 1)); }

    void doubleClick (juce::Point<float> p)
    {
        down (p);
        up (p);
        receiver.mouseDoubleClick (event (p, {}, 2));
    }

    /** Press, move vertically by dy pixels in small steps, release. */
    void dragVertically (juce::Point<float> from, float dy)
    {
        down (from);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            drag (from.translated (0.0f, dy * (float) i / (float) steps));
        up (from.translated (0.0f, dy));
    }

private:
    juce::MouseEvent event (juce::Point<float> p, juce::ModifierKeys mods, int clicks) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &component,
                                 &component, now, downAt, now, clicks, dragged);
    }

    juce::Component& component;
    juce::MouseListener& receiver;
    juce::Point<float> downAt;
    bool dragged = false;
};

} // namespace tinplate::test

namespace juce
{
// JUCE's Linux message loop step; tests pump it to run the panel's asynchronous drop-down callbacks.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace tinplate::test
{

/** Runs every message already posted to the message thread. */
inline void pumpMessages()
{
    for (int i = 0; i < 20; ++i)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }
        juce::Thread::sleep (1);
    }
}

/** A click as the button delivers it: a toggle flips with a click notification, any button runs onClick. */
inline void press (juce::Button& button)
{
    if (button.getClickingTogglesState())
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    else if (button.onClick)
        button.onClick();
}

} // namespace tinplate::test
