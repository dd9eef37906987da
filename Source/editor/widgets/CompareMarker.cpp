/*
 * Draws a two-half A/B switch: a rounded body with the half for the current sound filled, its
 * letter in a contrasting colour and the other letter dimmed. setShowsB stores which sound is on
 * and rewrites the screen-reader description; the click itself is left to the owner's onClick.
 */
#include "editor/widgets/CompareMarker.h"

#include "editor/look/Scheme.h"

namespace tinplate
{

CompareMarker::CompareMarker() : juce::Button ("Compare")
{
    setTitle ("Compare");
    describe();
}

void CompareMarker::setShowsB (bool b)
{
    // Setting the same state again changes nothing and causes no repaint.
    if (b == bActive)
        return;
    bActive = b;
    describe();
    repaint();
}

void CompareMarker::describe()
{
    setDescription (juce::String ("You hear sound ") + (bActive ? "B" : "A")
                    + ". Click to switch to the other sound; right-click the panel to copy one over the other");
}

void CompareMarker::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto& s = FR::schemeOf (*this);
    const auto bounds = getLocalBounds().toFloat().reduced (0.5f);
    constexpr float corner = 4.0f;

    g.setColour (s.colour (4));
    g.fillRoundedRectangle (bounds, corner);

    const auto half = [&] (bool right) {
        auto r = bounds;
        return right ? r.removeFromRight (r.getWidth() / 2) : r.removeFromLeft (r.getWidth() / 2);
    };
    // The lit half: a rounded shape clipped to its side, so the outer corners stay round.
    {
        juce::Graphics::ScopedSaveState save (g);
        // half (false) is the left A half and half (true) is the right B half. The whole rounded
        // rectangle is filled under a clip to that half, so the outer corners stay round and the
        // middle edge stays straight.
        g.reduceClipRegion (half (bActive).getSmallestIntegerContainer());
        const auto accent = s.colour (6);
        // The fill is darker while the button is pressed and brighter while hovered.
        g.setColour (down ? accent.darker (0.3f) : (highlighted ? accent.brighter (0.15f) : accent));
        g.fillRoundedRectangle (bounds, corner);
    }

    g.setColour (s.colour (5));
    g.drawRoundedRectangle (bounds, corner, 1.0f);

    g.setFont (FR::makeFont (13.0f, juce::Font::bold));
    for (const bool right : { false, true })
    {
        const bool lit = right == bActive;
        g.setColour (lit ? s.colour (6).contrasting (0.9f) : s.colour (7).withMultipliedAlpha (0.6f));
        g.drawText (right ? "B" : "A", half (right), juce::Justification::centred, false);
    }
}

} // namespace tinplate
