/*
 * Shows and edits a 16-value pattern of values from -1 to 1, highlighting the playhead step. The
 * geometry reserves a 2-pixel inset, 6-pixel gaps and a 14-pixel number strip along the bottom.
 * stepAt and valueAt map a pointer position to a step and a value. A press opens a stroke, each
 * press or drag edits the step under the pointer, and the release closes the stroke. changeStep
 * clamps a value, stores it and reports it. Invisible StepCell children give screen readers one
 * slider per step, and they use the same changeStep. Painting draws either plain bars or the
 * skin's thumbs.
 */
#include "editor/panel/StepSequencerComponent.h"

#include "editor/look/PluginLookAndFeel.h"

#include <cmath>

namespace tinplate
{
namespace
{
constexpr float kGap = 6.0f;
constexpr float kNumberStrip = 14.0f;

float roundToHundredth (float v) noexcept
{
    return std::round (v * 100.0f) / 100.0f;
}
} // namespace

//==============================================================================
/** One step as a screen reader sees it: an invisible slider over the step, -1..1 in hundredths. */
class StepSequencerComponent::StepCell : public juce::Component
{
public:
    StepCell (StepSequencerComponent& ownerIn, int indexIn) : owner (ownerIn), index (indexIn)
    {
        // Cells ignore the mouse, so presses and drags reach the owner and its stroke logic.
        setInterceptsMouseClicks (false, false);
        setTitle ("Step " + juce::String (index + 1));
        setAccessible (true);
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        class Value : public juce::AccessibilityRangedNumericValueInterface
        {
        public:
            explicit Value (StepCell& c) : cell (c) {}
            bool isReadOnly() const override { return false; }
            double getCurrentValue() const override { return cell.owner.getStep (cell.index); }
            // A screen-reader value is rounded to hundredths here and clamped in changeStep. It
            // then reaches onStepChanged exactly as a mouse edit would.
            void setValue (double v) override { cell.owner.changeStep (cell.index, roundToHundredth ((float) v)); }
            AccessibleValueRange getRange() const override { return { { -1.0, 1.0 }, 0.01 }; }

        private:
            StepCell& cell;
        };
        return std::make_unique<juce::AccessibilityHandler> (
            *this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
            juce::AccessibilityHandler::Interfaces { std::make_unique<Value> (*this) });
    }

private:
    StepSequencerComponent& owner;
    const int index;
};

//==============================================================================
StepSequencerComponent::StepSequencerComponent() : skin (FR::SkeuomorphicSkin::acquire())
{
    setTitle ("Steps");
    for (int i = 0; i < numSteps; ++i)
    {
        cells[(size_t) i] = std::make_unique<StepCell> (*this, i);
        addAndMakeVisible (*cells[(size_t) i]);
    }
}

StepSequencerComponent::~StepSequencerComponent() = default;

void StepSequencerComponent::setStep (int index, float value)
{
    // Equal values return early, so setting a pattern that is already shown costs no repaint.
    // setStep never calls onStepChanged.
    if (index < 0 || index >= numSteps || steps[(size_t) index] == value)
        return;
    steps[(size_t) index] = value;
    repaintView();
}

float StepSequencerComponent::getStep (int index) const noexcept
{
    return index >= 0 && index < numSteps ? steps[(size_t) index] : 0.0f;
}

void StepSequencerComponent::setPlayheadPosition (double position)
{
    // For example, 0.5 gives floor(8), which is step 8, the ninth step. jlimit keeps float
    // rounding just below 1.0 at step 15. A value of 1.0 or a negative value gives -1, which hides
    // the highlight.
    const int step = position >= 0.0 && position < 1.0
                         ? juce::jlimit (0, numSteps - 1, (int) std::floor (position * numSteps))
                         : -1;
    if (step == playhead)
        return;
    playhead = step;
    repaintView();
}

void StepSequencerComponent::setStepDescription (const juce::String& text)
{
    setDescription (text);
    for (auto& cell : cells)
        cell->setDescription (text);
}

void StepSequencerComponent::setArtOffsets (float originX, float spacing, float y) noexcept
{
    artOriginX = originX;
    artSpacing = spacing;
    artY = y;
}

//==============================================================================
float StepSequencerComponent::usableHeight() const noexcept
{
    // This can go negative. A height of 10 gives 6 - 14 = -8, which stepBounds clamps to 0 and
    // valueAt treats as having no range.
    return juce::jmax (0.0f, (float) getHeight() - 4.0f) - kNumberStrip;
}

float StepSequencerComponent::stepWidth() const noexcept
{
    const float w = juce::jmax (0.0f, (float) getWidth() - 4.0f);
    // The 90 pixels are the 15 gaps of 6 between 16 steps, so the last step ends exactly at 2 + w.
    // For example, a width of 500 gives (496 - 90) / 16 = 25.375.
    return (w - 90.0f) / (float) numSteps;
}

juce::Rectangle<float> StepSequencerComponent::stepBounds (int index) const noexcept
{
    const float c = stepWidth();
    return { 2.0f + (float) index * (c + kGap), 2.0f, juce::jmax (0.0f, c), juce::jmax (0.0f, usableHeight()) };
}

float StepSequencerComponent::centreLineY() const noexcept
{
    return 2.0f + usableHeight() / 2.0f;
}

int StepSequencerComponent::stepAt (float x) const noexcept
{
    const float c = stepWidth();
    if (c <= 0.0f || x < 2.0f)
        return -1;
    // With c = 25.375, x = 30 gives floor(28 / 31.375) = 0. Step 0 ends at 27.375, so x = 30 lies
    // in the gap and the result is -1.
    const int i = (int) std::floor ((x - 2.0f) / (c + kGap));
    if (i < 0 || i >= numSteps)
        return -1;
    const float left = 2.0f + (float) i * (c + kGap);
    return x < left + c ? i : -1;
}

float StepSequencerComponent::valueAt (float y) const noexcept
{
    const float half = usableHeight() / 2.0f;
    if (half <= 0.0f)
        return 0.0f;
    // The top of the drawing area (y = 2) maps to +1, the centre line to 0, and 2 + H to -1. With
    // H = 100, y = 27 gives (50 + 2 - 27) / 50 = 0.5.
    return roundToHundredth (juce::jlimit (-1.0f, 1.0f, (half + 2.0f - y) / half));
}

//==============================================================================
void StepSequencerComponent::changeStep (int index, float value)
{
    if (index < 0 || index >= numSteps)
        return;
    // The value is clamped before the comparison. So 1.7 sent to a step already at 1.0 changes
    // nothing and reports nothing.
    value = juce::jlimit (-1.0f, 1.0f, value);
    if (steps[(size_t) index] == value)
        return;
    steps[(size_t) index] = value;
    repaintView();
    if (onStepChanged)
        onStepChanged (index, value);
}

void StepSequencerComponent::editAt (juce::Point<float> position)
{
    const int i = stepAt (position.x);
    if (i >= 0)
        changeStep (i, valueAt (position.y));
}

void StepSequencerComponent::mouseDown (const juce::MouseEvent& e)
{
    // A stroke only opens when onStrokeStart is set. Without it, mouseUp never calls onStrokeEnd,
    // and edits still happen.
    if (! strokeOpen && onStrokeStart)
    {
        strokeOpen = true;
        onStrokeStart();
    }
    // The press itself edits the step under the pointer, so a single click sets a value without
    // any drag.
    editAt (e.position);
}

void StepSequencerComponent::mouseUp (const juce::MouseEvent&)
{
    if (strokeOpen)
    {
        strokeOpen = false;
        if (onStrokeEnd)
            onStrokeEnd();
    }
}

void StepSequencerComponent::mouseDrag (const juce::MouseEvent& e)
{
    editAt (e.position);
}

void StepSequencerComponent::mouseDoubleClick (const juce::MouseEvent& e)
{
    // stepAt returns -1 in a gap, and changeStep ignores -1, so a double-click between steps does
    // nothing.
    changeStep (stepAt (e.position.x), 0.0f);
}

void StepSequencerComponent::repaintView()
{
    // The counter is what repaintCount reports, so callers can check whether an unchanged value
    // skipped the repaint.
    ++repaints;
    repaint();
}

void StepSequencerComponent::resized()
{
    // Each cell is rounded outwards to whole pixels around its step, so the screen-reader outline
    // covers the drawn step.
    for (int i = 0; i < numSteps; ++i)
        cells[(size_t) i]->setBounds (stepBounds (i).getSmallestIntegerContainer());
}

std::unique_ptr<juce::AccessibilityHandler> StepSequencerComponent::makeStepAccessibilityHandler (int index)
{
    // An out-of-range index gives nullptr. Otherwise the cell builds a fresh handler on each call.
    if (index < 0 || index >= numSteps)
        return nullptr;
    return cells[(size_t) index]->createAccessibilityHandler();
}

std::unique_ptr<juce::AccessibilityHandler> StepSequencerComponent::createAccessibilityHandler()
{
    // The group role presents the view as a container, with the sixteen cell sliders inside it.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

//==============================================================================
bool StepSequencerComponent::drawsKnobArt() const
{
    // Knob art needs both a scheme and screen class that use it and a skin that is ready. If
    // either is missing, paint falls back to the plain bars.
    return FR::usesKnobArt (FR::schemeOf (*this), screenClass()) && FR::skinReady (skin.get());
}

void StepSequencerComponent::paint (juce::Graphics& g)
{
    if (drawsKnobArt())
        paintKnobArt (g);
    else
        paintPlain (g);
}

void StepSequencerComponent::paintPlain (juce::Graphics& g)
{
    const auto& s = FR::schemeOf (*this);
    const float H = usableHeight();
    const float mid = centreLineY();
    const float c = stepWidth();
    if (c <= 0.0f)
        return;

    for (int i = 0; i < numSteps; ++i)
    {
        const auto r = stepBounds (i);
        g.setColour (s.colour (4));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (s.colour (5));
        g.drawLine (r.getX(), mid, r.getRight(), mid, 1.0f);

        const float v = steps[(size_t) i];
        // Values within 0.005 of zero draw no bar, so a step rounded to 0.00 shows only the centre
        // line.
        if (std::abs (v) > 0.005f)
        {
            // Positive bars grow up from the centre line and negative bars grow down. With H =
            // 100, a value of -0.4 gives a 20-pixel bar starting at mid.
            const float length = std::abs (v) * H / 2.0f;
            const juce::Rectangle<float> bar (r.getX() + 2.0f, v > 0.0f ? mid - length : mid,
                                              juce::jmax (0.0f, c - 4.0f), length);
            g.setColour (s.colour (6).withAlpha (0.7f));
            g.fillRoundedRectangle (bar, 2.0f);
        }

        // The playhead step gets a 3-pixel outline in the accent colour. Every other step gets a
        // 1.5-pixel outline.
        if (i == playhead)
        {
            g.setColour (s.colour (6));
            g.drawRoundedRectangle (r, 4.0f, 3.0f);
        }
        else
        {
            g.setColour (s.colour (5));
            g.drawRoundedRectangle (r, 4.0f, 1.5f);
        }

        g.setColour (juce::Colour (0xFF808080));
        g.setFont (FR::makeFont (11.0f, juce::Font::bold));
        g.drawText (juce::String (i + 1), juce::Rectangle<float> (r.getX(), 2.0f + H + 1.0f, c, 13.0f),
                    juce::Justification::centred, false);
    }
}

void StepSequencerComponent::paintKnobArt (juce::Graphics& g)
{
    const auto& s = FR::schemeOf (*this);
    const bool steel = s.style == 2;
    const float H = usableHeight();
    const float c = stepWidth();
    if (c <= 0.0f || H <= 0.0f)
        return;

    // When the scheme's style is 2, thumbs are wider, no rail is drawn, and x and the bottom of
    // travel come from setArtOffsets instead of each step's bounds.
    const float thumbW = (steel ? 0.86f : 0.78f) * c;
    const float thumbH = thumbW * skin->stepThumbAspect (s);
    const float railH = 0.88f * H;

    for (int i = 0; i < numSteps; ++i)
    {
        const auto r = stepBounds (i);
        const float v = steps[(size_t) i];
        float centreX = r.getCentreX();
        float travelBottom = r.getCentreY() + railH / 2.0f;
        if (steel)
        {
            centreX = artOriginX + artSpacing * (float) i;
            travelBottom = artY;
        }
        else
        {
            skin->drawStepRail (
                g, juce::Rectangle<float> (0.0f, 0.0f, juce::jmax (4.0f, 0.18f * c), railH).withCentre (r.getCentre()));
        }
        // The thumb's centre runs over the rail's height: bottom at -1, top at +1.
        const float travel = railH - thumbH;
        // At -1 the thumb's bottom sits on travelBottom, and at +1 it rises by the whole travel.
        // With a rail of 88, a thumb of 20 and v = 0, the travel is 68, so the centre is
        // travelBottom - 10 - 34. If the thumb is taller than the rail, the travel is clamped to 0
        // and every value is drawn in the same place.
        const float centreY = travelBottom - thumbH / 2.0f - (v + 1.0f) / 2.0f * juce::jmax (0.0f, travel);
        skin->drawStepThumb (g, juce::Rectangle<float> (thumbW, thumbH).withCentre ({ centreX, centreY }), s, i);

        // The steel style labels only the playhead step. Every other style numbers all steps and
        // colours the playhead's number.
        if (steel && i != playhead)
            continue;
        const juce::Rectangle<float> numberBox (centreX - c / 2.0f, 2.0f + H + 1.0f, c, 13.0f);
        const auto text = juce::String (i + 1);
        if (steel)
        {
            g.setFont (FR::makeFont (12.5f, juce::Font::bold));
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The steel number is drawn twice: first a 60% black copy one pixel lower, then the
            // coloured text over it.
            g.drawText (text, numberBox.translated (0.0f, 1.0f), juce::Justification::centred, false);
        }
        else
        {
            g.setFont (FR::makeFont (11.0f, juce::Font::bold));
        }
        g.setColour (i == playhead ? s.colour (6) : juce::Colour (0xFF808080));
        g.drawText (text, numberBox, juce::Justification::centred, false);
    }
}

} // namespace tinplate
