/*
 * Holds a number between "-" and "+" buttons, with the value shown in a label between them. The
 * control listens to all three children itself, so one set of mouse handlers tells a step press
 * from a value drag by eventComponent. Presses and drags go through changeTo and then setValue,
 * which clamps to the range, skips repeats and notifies. A held button is driven by the Timer, and
 * onGestureStart and onGestureEnd bracket each press and release. The text comes from
 * textFromValue if one is set, otherwise from the printf-style format.
 */
#include "editor/widgets/StepperControl.h"

#include "editor/look/Scheme.h"

#include <cmath>

namespace tinplate
{

StepperControl::StepperControl()
{
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    valueLabel.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    valueLabel.setBorderSize ({});
    valueLabel.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);

    for (auto* c : { static_cast<juce::Component*> (&minusButton), static_cast<juce::Component*> (&valueLabel),
                     static_cast<juce::Component*> (&plusButton) })
    {
        addAndMakeVisible (*c);
        // With this listener in place, mouse events on a child reach this control's mouseDown,
        // mouseDrag and mouseUp with eventComponent set to that child.
        c->addMouseListener (this, false);
    }
    minusButton.setWantsKeyboardFocus (false);
    plusButton.setWantsKeyboardFocus (false);
    minusButton.setTitle ("Step down");
    minusButton.setDescription ("Lowers the value by one step; hold to repeat");
    plusButton.setTitle ("Step up");
    plusButton.setDescription ("Raises the value by one step; hold to repeat");
    updateText();
}

StepperControl::~StepperControl()
{
    // The timer is stopped before the listeners go, so no repeat step fires during destruction.
    stopTimer();
    for (auto* c : { static_cast<juce::Component*> (&minusButton), static_cast<juce::Component*> (&valueLabel),
                     static_cast<juce::Component*> (&plusButton) })
        c->removeMouseListener (this);
}

void StepperControl::setRange (double newMinimum, double newMaximum, double newInterval)
{
    minimum = newMinimum;
    // A maximum below the minimum is raised to it. The current value is clamped without calling
    // onValueChange.
    maximum = juce::jmax (newMinimum, newMaximum);
    interval = newInterval;
    const auto clamped = juce::jlimit (minimum, maximum, value);
    if (clamped != value)
    {
        value = clamped;
        updateText();
    }
}

void StepperControl::setValue (double newValue, bool notify)
{
    newValue = juce::jlimit (minimum, maximum, newValue);
    // An unchanged value, including one clamped to where it already was, neither redraws nor
    // notifies.
    if (newValue == value)
        return;
    value = newValue;
    updateText();
    if (notify && onValueChange)
        onValueChange (value);
}

void StepperControl::setTextFromValue (std::function<juce::String (double)> formatter)
{
    textFromValue = std::move (formatter);
    updateText();
}

juce::String StepperControl::valueText() const
{
    if (textFromValue)
        return textFromValue (value);
    char text[32] {};
    // Without a formatter, format must take a single double; the text is cut off at 31 characters.
    std::snprintf (text, sizeof (text), format.toRawUTF8(), value);
    return juce::String (text);
}

void StepperControl::lookAndFeelChanged()
{
    updateText(); // the value text follows the scheme
}

void StepperControl::updateText()
{
    valueLabel.setText (valueText(), juce::dontSendNotification);
    valueLabel.setColour (juce::Label::textColourId, FR::schemeOf (*this).colour (7));
}

double StepperControl::stepFrom (double from, int direction) const
{
    // A stepFunction replaces the fixed interval entirely, for example to take uneven steps.
    return stepFunction ? stepFunction (from, direction) : from + direction * interval;
}

void StepperControl::changeTo (double newValue)
{
    setValue (newValue, true);
}

void StepperControl::pressButton (int direction)
{
    repeatDirection = direction;
    changeTo (stepFrom (value, direction));
    repeatMs = 400;
    // The first repeat comes 400 ms after the press, and each later interval is 70% of the one
    // before.
    startTimer (repeatMs);
}

void StepperControl::releaseButton()
{
    stopTimer();
    repeatDirection = 0;
}

void StepperControl::timerCallback()
{
    if (repeatDirection == 0)
    {
        stopTimer();
        return;
    }
    changeTo (stepFrom (value, repeatDirection));
    // The intervals run 400, 280, 196, 137, 95, 66, 46, 32 ms and then stay at 30.
    repeatMs = juce::jmax (30, (int) (0.7 * repeatMs));
    startTimer (repeatMs);
}

void StepperControl::beginDrag()
{
    dragStartValue = value;
}

void StepperControl::dragBy (int verticalDistance)
{
    // Two pixels make one step and up is positive; lround rounds halves away from zero. For
    // example, 10 pixels up gives +5 steps and 3 pixels down gives -2.
    const int steps = (int) std::lround (-0.5 * verticalDistance);
    double target = dragStartValue;
    // Each drag event starts again from dragStartValue, so steps do not add up across events. The
    // stepFunction is applied once per step.
    if (stepFunction)
        for (int i = 0; i < std::abs (steps); ++i)
            target = stepFunction (target, steps > 0 ? 1 : -1);
    else
        target += steps * interval;
    changeTo (target);
}

void StepperControl::mouseDown (const juce::MouseEvent& e)
{
    const bool onPart = e.eventComponent == &minusButton || e.eventComponent == &plusButton
                        || e.eventComponent == &valueLabel;
    // A second press before the release does not open a second gesture.
    if (onPart && ! gestureOpen)
    {
        gestureOpen = true;
        if (onGestureStart)
            onGestureStart();
    }
    if (e.eventComponent == &minusButton)
        pressButton (-1);
    else if (e.eventComponent == &plusButton)
        pressButton (1);
    else if (e.eventComponent == &valueLabel)
        beginDrag();
}

void StepperControl::mouseDrag (const juce::MouseEvent& e)
{
    if (e.eventComponent == &valueLabel)
        dragBy (e.getDistanceFromDragStartY());
}

void StepperControl::mouseUp (const juce::MouseEvent& e)
{
    // Every release, including the end of a drag, closes the gesture, but only a button release
    // stops the repeat.
    if (e.eventComponent == &minusButton || e.eventComponent == &plusButton)
        releaseButton();
    endGesture();
}

void StepperControl::endGesture()
{
    if (! gestureOpen)
        return;
    gestureOpen = false;
    if (onGestureEnd)
        onGestureEnd();
}

juce::Rectangle<int> StepperControl::valueBox() const
{
    // Without a buttonSize, each button is as wide as the control is high, up to 25 pixels.
    const int b = buttonSize > 0 ? buttonSize : juce::jmin (getHeight(), 25);
    auto box = juce::Rectangle<int> (b, 0, juce::jmax (0, getWidth() - 2 * b), getHeight());
    if (valueHeight > 0)
        box = box.withSizeKeepingCentre (box.getWidth(), valueHeight);
    return box;
}

void StepperControl::resized()
{
    const int b = buttonSize > 0 ? buttonSize : juce::jmin (getHeight(), 25);
    const int h = juce::jmin (getHeight(), b);
    const int y = (getHeight() - h) / 2;
    minusButton.setBounds (0, y, b, h);
    plusButton.setBounds (getWidth() - b, y, b, h);
    // Only the label moves by valueOffsetX; paint draws the frame at the unshifted valueBox.
    valueLabel.setBounds (valueBox().translated (valueOffsetX, 0));
}

void StepperControl::paint (juce::Graphics& g)
{
    const auto& scheme = FR::schemeOf (*this);
    const auto box = valueBox().toFloat();
    const auto r = juce::Rectangle<float> (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (0.0f, box.getWidth() - 1),
                                           juce::jmax (0.0f, box.getHeight() - 1));
    // Style 0 fills the value box with colour 0 and every other style with colour 4.
    g.setColour (scheme.colour (scheme.style != 0 ? 4 : 0));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (scheme.colour (5));
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    valueLabel.setColour (juce::Label::textColourId, scheme.colour (7));
}

} // namespace tinplate
