/*
 * Builds the standalone tool bar and tabs around the panel, derives the window size from the
 * screen profile, and packs the tool bar row left to right above the tabs.
 */
#include "standalone/StandaloneChrome.h"

#include "standalone/RowLayout.h"

namespace tinplate
{
namespace
{
// Registers the basic formats and hands the manager back, so registration can happen inside the
// member initialiser list.
juce::AudioFormatManager& registered (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
    return formats;
}
} // namespace

// formats is declared before the tabs, so it exists when firstTab's initialiser registers it, and
// secondTab then shares the registered manager.
StandaloneChrome::StandaloneChrome (juce::Component& panel)
    : firstTab (registered (formats), AudioTabComponent::defaultSampleFolder()),
      secondTab (formats, AudioTabComponent::defaultSampleFolder()), frame (panel)
{
    const juce::Colour tabColour (0xFF323E44);
    tabs.addTab ("Blend", tabColour, &frame, false);
    tabs.addTab ("Audio", tabColour, &firstTab, false);
    tabs.setTitle ("Pages");
    tabs.setDescription ("The effect panel and the audio file player.");

    screenKind.setButtonText (screenKindName (currentScreenProfile().kind));
    play.setTitle ("Play");
    play.setDescription ("Plays the loaded file through the effect, or stops it.");
    loop.setTitle ("Loop");
    loop.setDescription ("Starts the file again when it ends.");
    viewLabel.setTitle ("View");
    viewLabel.setDescription ("The screen the panel is previewed on.");
    screenKind.setTitle ("Screen");
    screenKind.setDescription ("Previews the panel on the desktop, a tablet or a phone in either orientation.");
    // The picker chooses a tour, not the loop that plays: the label says so beside it.
    tourLabel.setTitle ("Tour");
    tourLabel.setDescription ("Names the drop-down beside it: the tour the Demo button plays.");
    demoSelector.setTitle ("Demo tour");
    demoSelector.setDescription (
        "Chooses the scripted tour the Demo button plays (the loop is chosen on the Audio tab).");
    demoSelector.setTooltip ("Picks the tour that Demo plays (not the loop: that is on the Audio tab).");
    demo.setTitle ("Demo");
    demo.setDescription ("Plays the chosen tour: presets and control moves in time with the loop.");
    for (auto* c : chromeComponents())
        c->setWantsKeyboardFocus (false);
}

std::vector<juce::Component*> StandaloneChrome::chromeComponents()
{
    return { &tabs, &play, &loop, &viewLabel, &screenKind, &tourLabel, &demoSelector, &demo, &firstTab, &secondTab };
}

juce::Point<int> StandaloneChrome::windowSize()
{
    const auto content = ScreenFrame::contentSize();
    const auto design = designSize (currentScreenProfile(), content.x, content.y);
    // s is the design-to-content scale, and the content times 1/s gives the window: content
    // 400×800 with design 800×1600 gives s = 0.5 and a window of 800 × (1600 + 66). A zero size or
    // scale keeps the factor at 1.
    const float s = std::min ((float) content.y / (float) design.y, (float) content.x / (float) design.x);
    const float f = content.x > 0 && content.y > 0 && s > 0.0f ? 1.0f / s : 1.0f;
    return { juce::roundToInt ((float) content.x * f), juce::roundToInt ((float) content.y * f) + 66 };
}

void StandaloneChrome::layOut (juce::Rectangle<int> bounds)
{
    // The bar is up to 36 pixels tall; the row inside it loses 8 at each side and 4 at the top,
    // and is 8 shorter than the bar.
    auto bar = bounds.removeFromTop (std::min (36, bounds.getHeight()));
    auto row = bar.reduced (8, 0).withTrimmedTop (4).withHeight (std::max (0, bar.getHeight() - 8));
    for (auto* c : chromeComponents())
        c->setTransform ({});
    // The widths and gaps add up to 564; a narrower row clips the later widgets, down to zero
    // width.
    placeFromLeft (row, play, 70, 8);
    placeFromLeft (row, loop, 60, 8);
    placeFromLeft (row, viewLabel, 38, 4);
    placeFromLeft (row, screenKind, 132, 8);
    placeFromLeft (row, tourLabel, 38, 4);
    placeFromLeft (row, demoSelector, 120, 4);
    placeFromLeft (row, demo, 70, 0);
    tabs.setBounds (bounds);
}

} // namespace tinplate
