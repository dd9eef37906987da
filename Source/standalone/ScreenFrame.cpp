/*
 * Letterboxes the panel into a simulated device screen scaled to fit the frame, laying the panel
 * out at that screen's design size.
 */
#include "standalone/ScreenFrame.h"

namespace tinplate
{

ScreenFrame::ScreenFrame (juce::Component& p) : panel (p)
{
    setTitle ("Device screen");
    setDescription ("The panel as it shows on the chosen screen.");
    addAndMakeVisible (panel);
}

juce::Point<int> ScreenFrame::contentSize()
{
    const auto profile = currentScreenProfile();
    const int w = profile.width - profile.safeLeft - profile.safeRight;
    const int h = profile.height - profile.safeTop - profile.safeBottom;
    // A non-desktop profile uses its size minus the safe insets; a desktop, or insets that leave
    // no area, falls back to the design size.
    if (screenClass (profile.kind) != ScreenClass::desktop && w > 0 && h > 0)
        return { w, h };
    return designSize (profile, 0, 0);
}

void ScreenFrame::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xFF000000));
}

void ScreenFrame::resized()
{
    const auto c = contentSize();
    if (c.x <= 0 || c.y <= 0 || getWidth() <= 0 || getHeight() <= 0)
        return;
    // r fits the content into the frame: content 400×800 in a 1000×1000 frame gives min(1.25, 2.5)
    // = 1.25, a centred 500×1000 screen.
    const float r = std::min ((float) getHeight() / (float) c.y, (float) getWidth() / (float) c.x);
    const int screenW = juce::roundToInt (r * (float) c.x), screenH = juce::roundToInt (r * (float) c.y);
    const auto design = designSize (currentScreenProfile(), screenW, screenH);
    panel.setBounds (0, 0, design.x, design.y);
    const auto screen = juce::Rectangle<int> (screenW, screenH).withCentre (getLocalBounds().getCentre());
    panel.setTransform (letterboxTransform (screen, design));
}

} // namespace tinplate
