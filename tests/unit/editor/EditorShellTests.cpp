/*
 * Tests for the editor shell and screen profiles. They cover parsing layout and screen text into a
 * ScreenProfile, design sizes and resize limits, letterbox transforms, and a FerrulePluginEditor
 * on a FerruleAudioProcessor, both as a plugin and inside a standalone wrapper with tool bar
 * chrome. The screen kind is process-wide state set by setScreenKind, so tests that change it hold
 * a DesktopProfileGuard to restore desktop. Readability checks use the sRGB relative-luminance
 * contrast ratio and require at least 4.5. Editor behaviour is driven through panel callbacks, the
 * processor's preset callback and direct calls to refreshFromProcessor rather than a running
 * timer.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/ParameterIds.h"
#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"
#include "editor/look/ScreenProfile.h"
#include "standalone/StandaloneChrome.h"
#include "support/StandaloneWrapper.h"
#include "support/StandaloneApp.h"

using namespace tinplate;

namespace
{
/** Puts the process-wide profile back to desktop when a test leaves. */
struct DesktopProfileGuard
{
    // The destructor runs even when an ASSERT ends a test early, so a failing test cannot leave
    // later tests on a phone or tablet profile.
    ~DesktopProfileGuard() { setScreenKind (ScreenKind::desktop); }
};

// Each channel is linearised, with the 0.03928 knee and 2.4 exponent of sRGB, and the channels are
// weighted 0.2126, 0.7152 and 0.0722, giving 0 for black and 1 for white.
float luminance (juce::Colour c)
{
    const auto channel = [] (float v) { return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * channel (c.getFloatRed()) + 0.7152f * channel (c.getFloatGreen())
           + 0.0722f * channel (c.getFloatBlue());
}

/** Contrast ratio of text on a background; a see-through text colour counts as no contrast at all. */
float contrast (juce::Colour text, juce::Colour background)
{
    // A text colour with any transparency returns 1, the lowest possible ratio, so it fails every
    // 4.5 check.
    if (text.getAlpha() < 0xFF)
        return 1.0f;
    const auto la = luminance (text), lb = luminance (background);
    // Adding 0.05 on both sides bounds the ratio: white on black gives 1.05 / 0.05 = 21.
    return (std::max (la, lb) + 0.05f) / (std::min (la, lb) + 0.05f);
}

/** Every label of the component tree that shows text (the text of a combo box is the box's own). */
void collectShownLabels (juce::Component& parent, std::vector<juce::Label*>& out)
{
    for (auto* child : parent.getChildren())
    {
        // A hidden child's whole subtree is skipped, so labels inside it never count.
        if (! child->isVisible() || dynamic_cast<juce::ComboBox*> (child) != nullptr)
            continue;
        // Labels with empty text are not collected, but their children are still searched.
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().isNotEmpty())
            out.push_back (label);
        collectShownLabels (*child, out);
    }
}
} // namespace

// Layout text is trimmed and matched case-sensitively. Screen text is WIDTHxHEIGHT, with x or X,
// plus optional top, left, bottom and right insets. Incomplete insets or a zero dimension fall
// back to the kind's defaults, and for phones the orientation of the size picks portrait or
// landscape.
TEST (EditorScreenProfile, ParsesLayoutAndScreenText)
{
    struct Case
    {
        const char* layout;
        const char* screen;
        // The fields are kind, width, height, then safe insets top, left, bottom and right, in the
        // order the failure message prints them.
        ScreenProfile expected;
    };
    const Case cases[] = {
        { "", "", { ScreenKind::desktop, 0, 0, 0, 0, 0, 0 } },
        { "Phone", "874x402", { ScreenKind::desktop, 874, 402, 0, 0, 0, 0 } }, // case-sensitive: not a phone
        { "tablet", "", { ScreenKind::tablet, 1194, 834, 24, 0, 20, 0 } },
        { " tablet ", "1000x700", { ScreenKind::tablet, 1000, 700, 24, 0, 20, 0 } },
        { "phone", "874x402", { ScreenKind::phoneLandscape, 874, 402, 0, 62, 21, 62 } },
        { "phone", "874X402", { ScreenKind::phoneLandscape, 874, 402, 0, 62, 21, 62 } },
        { "phone", "402x874", { ScreenKind::phonePortrait, 402, 874, 62, 0, 34, 0 } },
        { "phone", "", { ScreenKind::phonePortrait, 402, 874, 62, 0, 34, 0 } },
        { "phone", "402x874:10,0,5,0", { ScreenKind::phonePortrait, 402, 874, 10, 0, 5, 0 } },
        { "phone", "402x874:10,5", { ScreenKind::phonePortrait, 402, 874, 62, 0, 34, 0 } },
        { "phone", "0x874", { ScreenKind::phonePortrait, 402, 874, 62, 0, 34, 0 } },
        { "phone", "900x400:1,2,3,4", { ScreenKind::phoneLandscape, 900, 400, 1, 2, 3, 4 } },
    };
    for (const auto& c : cases)
    {
        const auto p = parseScreenProfile (c.layout, c.screen);
        EXPECT_TRUE (p == c.expected) << "layout '" << c.layout << "' screen '" << c.screen << "' gave kind "
                                      << (int) p.kind << " " << p.width << "x" << p.height << " insets " << p.safeTop
                                      << "," << p.safeLeft << "," << p.safeBottom << "," << p.safeRight;
    }
}

// On desktop and tablet designSize ignores the reference and gives 720x572. For phones the
// reference's orientation decides, so 874x402 gives the landscape design even from a portrait
// profile. The portrait height follows the reference height up to 778.
TEST (EditorScreenProfile, DesignSizesAndLimits)
{
    const auto desktop = defaultProfile (ScreenKind::desktop);
    const auto tablet = defaultProfile (ScreenKind::tablet);
    const auto portrait = defaultProfile (ScreenKind::phonePortrait);
    const auto landscape = defaultProfile (ScreenKind::phoneLandscape);

    EXPECT_EQ (designSize (desktop, 0, 0), juce::Point<int> (720, 572));
    EXPECT_EQ (designSize (tablet, 1500, 300), juce::Point<int> (720, 572));
    EXPECT_EQ (designSize (portrait, 0, 0), juce::Point<int> (402, 778));
    EXPECT_EQ (designSize (landscape, 0, 0), juce::Point<int> (750, 381));
    EXPECT_EQ (designSize (portrait, 874, 402), juce::Point<int> (750, 381));  // the reference decides
    EXPECT_EQ (designSize (landscape, 402, 874), juce::Point<int> (402, 778)); // 874 clamps to 778
    EXPECT_EQ (designSize (landscape, 400, 700), juce::Point<int> (402, 704));
    EXPECT_EQ (designSize (landscape, 400, 500), juce::Point<int> (402, 674));

    // The limits are 80% and 250% of the design size, truncated: 720 * 0.8 = 576, 720 * 2.5 = 1800
    // and 572 * 2.5 = 1430.
    const auto limits = resizeLimitsFor ({ 720, 572 });
    EXPECT_EQ (limits.minWidth, 576);
    EXPECT_EQ (limits.minHeight, 457); // 457.6 truncated
    EXPECT_EQ (limits.maxWidth, 1800);
    EXPECT_EQ (limits.maxHeight, 1430);
    EXPECT_EQ (screenClass (ScreenKind::phoneLandscape), ScreenClass::phone);
    EXPECT_EQ (screenClass (ScreenKind::tablet), ScreenClass::tablet);
}

TEST (EditorScreenProfile, LetterboxScalesUniformlyAndCentres)
{
    // Wider than the design aspect: height decides, equal side bars.
    auto t = letterboxTransform ({ 0, 0, 1000, 572 }, { 720, 572 });
    EXPECT_FLOAT_EQ (t.mat00, 1.0f);
    EXPECT_FLOAT_EQ (t.mat11, 1.0f);
    EXPECT_FLOAT_EQ (t.mat02, 140.0f);
    EXPECT_FLOAT_EQ (t.mat12, 0.0f);

    // Taller: width decides, bars above and below; offsets are integer.
    t = letterboxTransform ({ 10, 20, 1440, 1300 }, { 720, 572 });
    EXPECT_FLOAT_EQ (t.mat00, 2.0f);
    EXPECT_FLOAT_EQ (t.mat02, 10.0f);
    EXPECT_FLOAT_EQ (t.mat12, 20.0f + (1300 - 1144) / 2);

    // Odd remainders use integer division after rounding the scaled size.
    t = letterboxTransform ({ 0, 0, 577, 1000 }, { 720, 572 });
    const float s = 577.0f / 720.0f;
    EXPECT_FLOAT_EQ (t.mat00, s);
    EXPECT_FLOAT_EQ (t.mat12, (float) ((1000 - juce::roundToInt (s * 572.0f)) / 2));
}

// A desktop editor opens at 720x572 with a fixed 720:572 aspect and registers a preset callback on
// the processor. The inner scope ends the editor's life before the final check that its
// destruction cleared that callback.
TEST (EditorShell, OpensAtDesignSizeWithLimitsAndAspect)
{
    DesktopProfileGuard guard;
    setScreenKind (ScreenKind::desktop);
    FerruleAudioProcessor processor;
    {
        FerrulePluginEditor editor (processor);
        EXPECT_EQ (editor.getWidth(), 720);
        EXPECT_EQ (editor.getHeight(), 572);
        auto* c = editor.getConstrainer();
        ASSERT_NE (c, nullptr);
        EXPECT_EQ (c->getMinimumWidth(), 576);
        EXPECT_EQ (c->getMinimumHeight(), 457);
        EXPECT_EQ (c->getMaximumWidth(), 1800);
        EXPECT_EQ (c->getMaximumHeight(), 1430);
        EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 720.0 / 572.0);
        EXPECT_TRUE (editor.isResizable());
        EXPECT_TRUE (processor.presetAppliedCallback != nullptr);

        // A wide window letter-boxes the panel; the host label shares its transform.
        editor.setSize (1200, 572);
        EXPECT_EQ (editor.getPanel().getBounds(), juce::Rectangle<int> (0, 0, 720, 572));
        EXPECT_FLOAT_EQ (editor.getPanel().getTransform().mat02, 240.0f);
        EXPECT_TRUE (editor.getHostLabel().getTransform() == editor.getPanel().getTransform());
        // The host label sits in design coordinates with its right edge at 712, 8 px inside the
        // panel. Its higher child index means it paints over the panel.
        EXPECT_EQ (editor.getHostLabel().getBounds(), juce::Rectangle<int> (492, 0, 220, 14));
        EXPECT_GT (editor.getIndexOfChildComponent (&editor.getHostLabel()),
                   editor.getIndexOfChildComponent (&editor.getPanel())); // drawn over the panel's margin

        // Every button leaves the keyboard to the host.
        std::function<void (juce::Component&)> check = [&] (juce::Component& parent) {
            for (auto* child : parent.getChildren())
            {
                if (auto* b = dynamic_cast<juce::Button*> (child))
                {
                    EXPECT_FALSE (b->getWantsKeyboardFocus()) << b->getButtonText();
                }
                check (*child);
            }
        };
        check (editor);

        // Snapshotting the resized editor runs its paint path at the letterboxed size.
        auto image = editor.createComponentSnapshot (editor.getLocalBounds());
        EXPECT_TRUE (image.isValid());
    }
    EXPECT_TRUE (processor.presetAppliedCallback == nullptr); // cleared when the editor closes
}

// The screen kind is read when an editor is built, so two editors on one processor get different
// design sizes when the kind changes between them.
TEST (EditorShell, PhoneProfileGivesPhoneDesignSize)
{
    DesktopProfileGuard guard;
    setScreenKind (ScreenKind::phoneLandscape);
    FerruleAudioProcessor processor;
    FerrulePluginEditor editor (processor);
    EXPECT_EQ (editor.getWidth(), 750);
    EXPECT_EQ (editor.getHeight(), 381);

    setScreenKind (ScreenKind::phonePortrait);
    FerrulePluginEditor portrait (processor);
    EXPECT_EQ (portrait.getWidth(), 402);
    EXPECT_EQ (portrait.getHeight(), 778);
}

// For each theme the tool bar shows "Tour" 4 px left of the demo drop-down on the same row, wide
// enough for the word in the label's own font. Its readability is checked against Dark's colour 0
// whatever the theme, and the drop-down's tooltip must mention the tour.
TEST (EditorShell, StandaloneToolBarSaysTheDropDownPicksTheTour)
{
    DesktopProfileGuard guard;
    const test::ScopedStandaloneWrapper standalone;
    FerruleAudioProcessor processor (juce::File {});
    test::attachStandalone (processor);
    for (const int scheme : { 0, 1, 2, 3 })
    {
        processor.setTheme (scheme);
        const auto editor = test::standaloneEditor (processor);
        auto& chrome = *editor->standaloneChrome();
        EXPECT_EQ (chrome.tourLabel.getText(), "Tour");
        EXPECT_TRUE (chrome.tourLabel.isVisible());
        EXPECT_EQ (chrome.tourLabel.getRight() + 4, chrome.demoSelector.getX()) << "right beside the drop-down";
        EXPECT_EQ (chrome.tourLabel.getY(), chrome.demoSelector.getY());
        const auto font = chrome.tourLabel.getLookAndFeel().getLabelFont (chrome.tourLabel);
        // The border is subtracted from the label's bounds, so the width check uses the space the
        // text actually gets.
        const auto textArea = chrome.tourLabel.getBorderSize().subtractedFrom (chrome.tourLabel.getLocalBounds());
        EXPECT_GE ((float) textArea.getWidth(), font.getStringWidthFloat ("Tour")) << "the word fits unsquashed";
        EXPECT_GE (contrast (chrome.tourLabel.findColour (juce::Label::textColourId), FR::kDarkScheme.colour (0)), 4.5f)
            << "readable on the tool bar with scheme " << scheme;
        EXPECT_TRUE (chrome.demoSelector.getTooltip().contains ("tour"));

        // Everything in the tool bar and on the Audio tab has a name and a description for screen readers.
        juce::Array<juce::Component*> controls;
        // The two tab components themselves are left out, but the first tab's direct children are
        // added. Each control must carry both a title and a description, and a failure names its
        // type.
        for (auto* c : chrome.chromeComponents())
            if (c != &chrome.firstTab && c != &chrome.secondTab)
                controls.add (c);
        controls.addArray (chrome.firstTab.getChildren());
        for (auto* c : controls)
            EXPECT_TRUE (c->getTitle().isNotEmpty() && c->getDescription().isNotEmpty()) << typeid (*c).name();
    }
}

TEST (EditorShell, EveryLabelReadsAfterTheViewSwitchesScreens)
{
    // The application opens on the desktop, where the skinned schemes print their labels on the faceplate (in
    // its ink, or not at all where the faceplate carries them); its View button then switches to screens that
    // draw flat section boxes, where every label must read on the box in the scheme's own colours.
    DesktopProfileGuard guard;
    setScreenKind (ScreenKind::desktop);
    const test::ScopedStandaloneWrapper standalone;
    FerruleAudioProcessor processor (juce::File {});
    test::attachStandalone (processor);
    for (const int scheme : { 0, 1, 2, 3 })
    {
        setScreenKind (ScreenKind::desktop);
        processor.setTheme (scheme);
        const auto editor = test::standaloneEditor (processor);
        const auto& colours = FR::schemeForIndex (scheme);
        // Each theme starts on desktop, visits both phone kinds and returns to desktop, so the
        // last pass checks that coming back restores the faceplate colours.
        for (const auto kind : { ScreenKind::phoneLandscape, ScreenKind::phonePortrait, ScreenKind::desktop })
        {
            editor->showScreenKind (kind);
            auto& panel = editor->getPanel();
            // ASSERT stops the test here because the label checks below branch on whether the
            // panel draws art.
            ASSERT_EQ (panel.drawsArt(), colours.isSkinned() && kind == ScreenKind::desktop);
            std::vector<juce::Label*> labels;
            collectShownLabels (panel, labels);
            EXPECT_GE (labels.size(), 13u); // five dials, six chain knobs, Vol, Clip, In, Out and more
            for (auto* label : labels)
            {
                const auto ink = label->findColour (juce::Label::textColourId);
                if (panel.drawsArt())
                {
                    // Back on the faceplate: the knob labels take its ink again, or leave the print alone.
                    if (label->getText() == "Time" || label->getText() == "Low Cut" || label->getText() == "Vol")
                    {
                        EXPECT_TRUE (ink == colours.inkColour() || ink.isTransparent()) << label->getText();
                    }
                }
                else
                {
                    // Off the faceplate, every shown label needs a 4.5:1 contrast against colour
                    // 1, the section box.
                    EXPECT_GE (contrast (ink, colours.colour (1)), 4.5f)
                        << colours.name << " " << screenKindName (kind) << ": \"" << label->getText() << "\"";
                }
            }
        }
    }
}

// setTheme(0) before construction makes the editor open on Light. The panel's onThemeChosen both
// stores the choice on the processor and recolours the main look-and-feel at once.
TEST (EditorShell, ThemeChoiceIsStoredAndRecolours)
{
    FerruleAudioProcessor processor;
    processor.setTheme (0);
    FerrulePluginEditor editor (processor);
    EXPECT_EQ (editor.getMainLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
               juce::Colour (0xFFFFFFFF));

    ASSERT_TRUE (editor.getPanel().onThemeChosen != nullptr);
    editor.getPanel().onThemeChosen (1);
    EXPECT_EQ (processor.getTheme(), 1);
    EXPECT_EQ (editor.getMainLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
               juce::Colour (0xFF323E44));
    EXPECT_EQ (&editor.getMainLookAndFeel().scheme(), &FR::kDarkScheme);

    // An index of 9 is stored as 3, clamped to the last scheme, unlike schemeForIndex, which falls
    // back to Light.
    editor.getPanel().onThemeChosen (9);
    EXPECT_EQ (processor.getTheme(), 3);

    // A preset load re-reads the processor's scheme.
    processor.setTheme (2);
    // Calling the callback by hand stands for a preset load, so the editor re-reads theme 2 and
    // switches to Cream.
    processor.presetAppliedCallback();
    EXPECT_EQ (&editor.getMainLookAndFeel().scheme(), &FR::kCreamScheme);
}

// refreshFromProcessor does the timer's work and is called directly here. It copies the meter
// levels, the track name shown as "on: " plus the name, and the selected modulator's phase into
// the panel.
TEST (EditorShell, TimerCarriesMetersAndHostLabel)
{
    FerruleAudioProcessor processor;
    FerrulePluginEditor editor (processor);

    // One block's peaks reach both meters on the next tick (the attack is instant).
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 10, 0.5f);
    block.setSample (1, 20, -0.25f);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    ASSERT_GT (processor.getOutputLevel(), 0.0f);
    editor.refreshFromProcessor();
    // meterLevel(false) reads 0.5, the larger absolute peak of the two channels (0.5 against
    // |-0.25|), and meterLevel(true) must equal the processor's output level.
    EXPECT_FLOAT_EQ (editor.getPanel().meterLevel (false), 0.5f);
    EXPECT_FLOAT_EQ (editor.getPanel().meterLevel (true), processor.getOutputLevel());
    juce::AudioProcessor::TrackProperties track;
    track.name = "Bass DI";
    processor.updateTrackProperties (track);
    editor.refreshFromProcessor();
    EXPECT_EQ (editor.getHostLabel().getText(), "on: Bass DI");

    track.name = juce::String();
    processor.updateTrackProperties (track);
    editor.refreshFromProcessor();
    // An empty track name clears the label rather than showing "on: " with nothing after it.
    EXPECT_TRUE (editor.getHostLabel().getText().isEmpty());

    // The selected modulator's phase becomes the playhead only while it and the master switch are on.
    auto& state = processor.getParameterState();
    const int k = editor.getPanel().selectedModulator();
    ASSERT_GE (k, 0);
    auto* selectedOn = state.getParameter (tinplate::modControlId (k, tinplate::ModControl::on));
    ASSERT_NE (selectedOn, nullptr);
    processor.modulation().setPhase (k, 0.25);
    state.getParameter (id::modsEnabled)->setValueNotifyingHost (1.0f);
    selectedOn->setValueNotifyingHost (0.0f);
    editor.refreshFromProcessor();
    // -1 is the panel's no-playhead value. With the master switch on but the selected modulator
    // off, the playhead still shows -1.
    EXPECT_DOUBLE_EQ (editor.getPanel().playhead(), -1.0);

    selectedOn->setValueNotifyingHost (1.0f);
    editor.refreshFromProcessor();
    EXPECT_DOUBLE_EQ (editor.getPanel().playhead(), 0.25);

    // Turning the master switch off hides the playhead again, even with the selected modulator on.
    state.getParameter (id::modsEnabled)->setValueNotifyingHost (0.0f);
    editor.refreshFromProcessor();
    EXPECT_DOUBLE_EQ (editor.getPanel().playhead(), -1.0);
}
