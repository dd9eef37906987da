#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tinplate
{

/** A number with "-" and "+" buttons that repeat, accelerating, while held; the value drags too. */
class StepperControl : public juce::Component, public juce::Timer
{
public:
    StepperControl();
    ~StepperControl() override;

    void setRange (double newMinimum, double newMaximum, double newInterval);
    void setValue (double newValue, bool notify);
    double getValue() const noexcept { return value; }
    void setTextFromValue (std::function<juce::String (double)> formatter);
    juce::String valueText() const;

    juce::String format { "%.0f" };
    std::function<void (double)> onValueChange;
    /** A press on a button or the value opens a gesture and its release closes it, so a held button or a
        drag reaches the host as one edit however many values it runs through. */
    std::function<void()> onGestureStart, onGestureEnd;
    bool isInGesture() const noexcept { return gestureOpen; }
    std::function<double (double value, int direction)> stepFunction;
    int buttonSize = 0;
    int valueOffsetX = 0;
    int valueHeight = 0;

    /** A press on "-" (-1) or "+" (+1): one step now, then repeats from 400 ms down to 30 ms. */
    void pressButton (int direction);
    void releaseButton();
    int repeatInterval() const noexcept { return repeatMs; }

    /** Value drag: 2 pixels per step, up is positive, from the value the drag began with. */
    void beginDrag();
    void dragBy (int verticalDistance);

    void timerCallback() override;
    void resized() override;
    void lookAndFeelChanged() override;
    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Rectangle<int> valueBox() const;
    /** The parts a mouse press lands on: the value (drag) and the "-" (-1) or "+" (+1) button. */
    juce::Component& valueDisplay() noexcept { return valueLabel; }
    juce::Button& stepButton (int direction) noexcept { return direction < 0 ? minusButton : plusButton; }

private:
    double stepFrom (double from, int direction) const;
    void changeTo (double newValue);
    void updateText();
    void endGesture();

    double value = 0.0, minimum = 0.0, maximum = 100.0, interval = 1.0;
    std::function<juce::String (double)> textFromValue;
    juce::TextButton minusButton { "-" }, plusButton { "+" };
    juce::Label valueLabel;
    int repeatDirection = 0;
    int repeatMs = 400;
    double dragStartValue = 0.0;
    bool gestureOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepperControl)
};

} // namespace tinplate
