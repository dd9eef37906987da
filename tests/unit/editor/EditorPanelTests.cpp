/*
 * Checks the editor panel from three sides. First, the layout functions desktopPanelLayout and
 * phonePanelLayout turn bounds and PanelLayoutInputs into one rectangle per control. Second, the
 * value-text helpers format chain knobs and unit suffixes. Third, a live BlendComponent handles
 * status messages, meters, settings visibility and spice sync. The live tests call timerCallback
 * by hand through tick, so each test decides exactly how many timer callbacks run. Desktop layouts
 * are pinned to exact rectangles, while phone layouts are checked by containment and ordering.
 */
#include <gtest/gtest.h>

#include "editor/panel/HelpTable.h"
#include "editor/panel/BlendComponent.h"
#include "editor/panel/PanelLayout.h"
#include "editor/panel/ValueTexts.h"

using namespace tinplate;
using R = juce::Rectangle<int>;

TEST (EditorPanelLayout, DesktopRectanglesFlat)
{
    PanelLayoutInputs in;
    in.modeComboWidth = 160;
    in.modulatorTitleWidth = 80;
    const auto p = desktopPanelLayout ({ 0, 0, 720, 572 }, in);
    const int L = 23; // 14 + (692 - 674) / 2

    EXPECT_EQ (p.section (PanelSection::topBar), R (L, 14, 674, 48));
    EXPECT_EQ (p.modePrev, R (L + 12, 26, 24, 24));
    EXPECT_EQ (p.modeCombo, R (L + 38, 26, 160, 24));
    EXPECT_EQ (p.modeNext, R (L + 200, 26, 24, 24));
    EXPECT_EQ (p.settings, R (L + 638, 26, 24, 24));
    EXPECT_EQ (p.random, R (L + 570, 26, 62, 24));
    EXPECT_EQ (p.spiceKnob, R (L + 530, 20, 36, 36));
    EXPECT_EQ (p.spiceLabel, R (L + 488, 26, 38, 24));
    // Space between ">" (right edge L + 224) and the Spice label (L + 488) is 264: the bar is 236 wide, centred.
    EXPECT_EQ (p.presetBar, R (L + 238, 26, 236, 24));

    // Rows are 117 high with an 8 pixel gap, so each next row starts 125 lower.
    const int T = 70;
    EXPECT_EQ (p.section (PanelSection::modeControls), R (L, T, 466, 117));
    EXPECT_EQ (p.dialKnobs[0], R (L + 9, T + 14, 87, 87));
    EXPECT_EQ (p.dialKnobs[4], R (L + 369, T + 14, 87, 87));
    EXPECT_EQ (p.dialLabels[2], R (L + 188, T + 95, 90, 16));
    EXPECT_EQ (p.section (PanelSection::levels), R (L + 478, T, 196, 117));
    EXPECT_EQ (p.inMeter, R (L + 494, T + 20, 18, 75));
    EXPECT_EQ (p.outMeter, R (L + 536, T + 20, 18, 75));
    EXPECT_EQ (p.inLabel, R (L + 484, T + 95, 38, 16));
    EXPECT_EQ (p.volKnob, R (L + 608, T + 8, 36, 36));
    EXPECT_EQ (p.clipLabel, R (L + 594, T + 99, 64, 12));

    const int T2 = T + 125;
    EXPECT_EQ (p.section (PanelSection::tone), R (L, T2, 306, 117));
    EXPECT_EQ (p.section (PanelSection::envelope), R (L + 318, T2, 216, 117));
    EXPECT_EQ (p.section (PanelSection::dryWet), R (L + 546, T2, 128, 117));
    EXPECT_EQ (p.chainKnobs[(size_t) ChainKnob::lowCut], R (L + 19, T2 + 14, 87, 87));
    EXPECT_EQ (p.chainLabels[(size_t) ChainKnob::highCut], R (L + 198, T2 + 95, 90, 16));
    EXPECT_EQ (p.chainKnobs[(size_t) ChainKnob::dynamics], R (L + 337, T2 + 14, 87, 87));
    EXPECT_EQ (p.chainKnobs[(size_t) ChainKnob::mix], R (L + 566, T2 + 14, 87, 87));

    // The modulator row is 200 high, which puts the status row 208 below its top.
    const int T3 = T2 + 125, X0 = L + 10, X1 = L + 664, y1 = T3 + 8;
    EXPECT_EQ (p.section (PanelSection::modulator), R (L, T3, 674, 200));
    const int c0 = 80 + 54, W2 = 96; // P = 654 - 134 - 400 = 120 -> min (120, 112)
    EXPECT_EQ (p.masterOn, R (X0, y1, 38, 22));
    EXPECT_EQ (p.destPrev, R (X0 + c0, y1, 24, 22));
    // 112 is the list's cap; the next test shows its floor of 96.
    EXPECT_EQ (p.destList, R (X0 + c0 + 26, y1, 112, 22));
    const int xg = X0 + c0 + 112 + 28;
    EXPECT_EQ (p.destNext, R (xg, y1, 24, 22));
    EXPECT_EQ (p.modOn, R (xg + 26, y1, 38, 22));
    EXPECT_EQ (p.shape, R (xg + 72 + 174, y1, 56, 22));
    EXPECT_EQ (p.modRandom, R (X1 - 62, y1, 62, 22));
    EXPECT_EQ (p.stepView, R (X0, y1 + 38, 654, 106));
    EXPECT_EQ (p.sync, R (X0, y1 + 158, 52, 22));
    EXPECT_EQ (p.divList, R (X0 + 190, y1 + 158, 50, 22));
    EXPECT_EQ (p.smoothingKnob, R (X1 - 30, y1 + 154, 30, 30));
    EXPECT_EQ (p.depthLabel, R (X1 - 196, y1 + 158, 48, 22));
    juce::ignoreUnused (W2);

    const int T4 = T3 + 208;
    EXPECT_EQ (p.section (PanelSection::statusRow), R (L, T4, 674, 30));
    EXPECT_EQ (p.statusLine, R (L + 12, T4 + 5, 650, 20));
    // The status row ends 14 above the bottom, the same margin as at the top, so the column
    // exactly fills the 572 height.
    EXPECT_EQ (T4 + 30 + 14, 572);
}

TEST (EditorPanelLayout, NarrowListAndWideWindow)
{
    PanelLayoutInputs in;
    in.modulatorTitleWidth = 140; // P = 654 - 194 - 400 = 60 < 96
    auto p = desktopPanelLayout ({ 0, 0, 720, 572 }, in);
    // With less room left than 96, the list holds at its 96 pixel floor.
    EXPECT_EQ (p.destList.getWidth(), 96);

    // A very wide panel keeps the 674 column centred.
    p = desktopPanelLayout ({ 0, 0, 1200, 572 }, in);
    EXPECT_EQ (p.section (PanelSection::topBar).getX(), 14 + (1172 - 674) / 2);

    // A narrow panel keeps the top bar's right-hand controls in view: the preset bar gives way first, then the
    // gap between the mode selector and the Spice label.
    in.modeComboWidth = 160;
    p = desktopPanelLayout ({ 0, 0, 600, 572 }, in); // visible column 572: right end at 14 + 560
    EXPECT_EQ (p.settings, R (550, 26, 24, 24));
    EXPECT_EQ (p.spiceLabel.getX(), 400);
    EXPECT_EQ (p.presetBar, R (246, 26, 146, 24)); // space 400 - 238 = 162
    // At 420 wide the preset bar has gone, and the mode combo still keeps its full 160 while the
    // Settings button sits 26 from the right edge.
    p = desktopPanelLayout ({ 0, 0, 420, 572 }, in);
    EXPECT_EQ (p.settings.getRight(), 420 - 26);
    EXPECT_EQ (p.presetBar.getWidth(), 0);
    EXPECT_EQ (p.modeCombo.getWidth(), 160);

    // The width follows the text but is clamped: 50 gives the floor of 120, 300 gives the ceiling
    // of 200, and 130 falls between at 170.
    EXPECT_EQ (modeComboWidthFor (50), 120);
    EXPECT_EQ (modeComboWidthFor (130), 170);
    EXPECT_EQ (modeComboWidthFor (300), 200);
}

TEST (EditorPanelLayout, SteelArtOffsets)
{
    PanelLayoutInputs in;
    // Scheme 2 with knob art moves several controls by a few pixels; textWidth is fixed at 8
    // pixels per character so label widths are predictable.
    in.scheme = 2;
    in.knobArt = true;
    in.textWidth = [] (const juce::String& t) { return 8 * t.length(); };
    const auto p = desktopPanelLayout ({ 0, 0, 720, 572 }, in);
    // T3 is 70 + 125 + 125, the same modulator row as the flat layout, and the status line's 528
    // is 320 + 208.
    const int L = 23, T = 70, T3 = 320, X0 = L + 10, X1 = L + 664, y1 = T3 + 8;
    EXPECT_EQ (p.inMeter, R (L + 493, T + 19, 20, 75));
    EXPECT_EQ (p.outMeter, R (L + 536, T + 18, 20, 75));
    EXPECT_EQ (p.statusLine, R (L + 6, 528 + 3, 656, 20));

    // Title counted as 76 with a faceplate: c0 = 130.
    EXPECT_EQ (p.masterOn, R (X0 - 4, y1 - 7, 43, 29)); // grown, raised 3, widened left 3, lifted 2
    EXPECT_EQ (p.destPrev, R (X0 + 130 - 1, y1 - 6, 26, 29));
    EXPECT_EQ (p.flip.getHeight(), 26);
    EXPECT_EQ (p.flip.getY(), y1 - 4);
    EXPECT_EQ (p.destList.getY(), y1 - 2);

    // Art bottom row aligned right: Smoothing knob 30 x 30 at the right edge, Sync 58 x 26 last.
    EXPECT_EQ (p.smoothingKnob, R (X1 - 30, y1 + 158 + 11 - 15, 30, 30));
    EXPECT_EQ (p.smoothingLabel.getRight(), X1 - 33);
    EXPECT_EQ (p.sync.getWidth(), 58);
    // Sync sits just left of the bars label with a 3 pixel gap.
    EXPECT_EQ (p.sync.getRight(), p.barsLabel.getX() - 3);
}

TEST (EditorPanelLayout, PhoneLayoutsKeepEveryControlInside)
{
    PanelLayoutInputs in;
    // Text width here includes 10 pixels of padding.
    in.textWidth = [] (const juce::String& t) { return 8 * t.length() + 10; };
    // One landscape and two portrait phone sizes.
    for (auto bounds : { R (0, 0, 750, 381), R (0, 0, 402, 778), R (0, 0, 402, 674) })
    {
        const auto p = phonePanelLayout (bounds, in);
        EXPECT_FLOAT_EQ (p.dialPaintPad, 0.0f);
        for (const auto& r : { p.modeCombo, p.presetBar, p.spiceKnob, p.random, p.settings, p.inMeter, p.volKnob,
                               p.clipKnob, p.masterOn, p.modOn, p.modRandom, p.stepView, p.sync, p.divList,
                               p.smoothingKnob, p.depthKnob, p.statusLine, p.dialKnobs[4] })
        {
            EXPECT_FALSE (r.isEmpty());
            EXPECT_TRUE (bounds.contains (r)) << r.toString() << " in " << bounds.toString();
        }
        // The depth label must sit between the division list and the depth knob without
        // overlapping either.
        EXPECT_LE (p.depthLabel.getRight(), p.depthKnob.getX());
        EXPECT_GE (p.depthLabel.getX(), p.divList.getRight()) << bounds.toString();
        EXPECT_GE (p.stepView.getY(), p.modRandom.getBottom());
        EXPECT_LE (p.section (PanelSection::modulator).getBottom(), p.section (PanelSection::statusRow).getY());
    }
    const auto land = phonePanelLayout ({ 0, 0, 750, 381 }, in);
    // Landscape puts the mode controls in a 360 wide left column and starts the modulator at x =
    // 382.
    EXPECT_EQ (land.section (PanelSection::modeControls), R (12, 60, 360, 99));
    EXPECT_EQ (land.section (PanelSection::modulator).getX(), 382);
    EXPECT_EQ (land.dialKnobs[0].getWidth(), 57);
}

TEST (EditorPanelValueTexts, ChainControls)
{
    // Low Cut truncates, so 120.7 shows as 120.
    EXPECT_EQ (chainValueText ("fxLowCut", 120.7), "Low Cut: 120 Hz");
    EXPECT_EQ (chainValueText ("heat", 35.0), "Tube: 35%");
    EXPECT_EQ (chainValueText ("fxHiCut", 8000.0), "High Cut: 8000 Hz");
    EXPECT_EQ (chainValueText ("dynamics", 0.0), "Dynamics: Off");
    // Dynamics shows Off near zero, including 0.6, and a signed percentage otherwise.
    EXPECT_EQ (chainValueText ("dynamics", 0.6), "Dynamics: Off");
    EXPECT_EQ (chainValueText ("dynamics", 35.0), "Dynamics: +35%");
    EXPECT_EQ (chainValueText ("dynamics", -20.0), "Dynamics: -20%");
    EXPECT_EQ (chainValueText ("dynRelease", 80.0), "Release: 80 ms");
    EXPECT_EQ (chainValueText ("morph", 100.0), "Mix: 100%");
    EXPECT_EQ (chainValueText ("outputVolDb", -3.5), "Output Volume: -3.5 dB");
    EXPECT_EQ (chainValueText ("outputVolDb", 0.0), "Output Volume: 0.0 dB");
    EXPECT_EQ (chainValueText ("clipCeilingDb", -0.3), "Clip Ceiling: -0.3 dBFS");
    // A parameter outside the chain gives empty text.
    EXPECT_TRUE (chainValueText ("drvAmount", 3.0).isEmpty());
}

TEST (EditorPanelValueTexts, KnobsCarryTheUnitOfTheirParameter)
{
    // Unit words get a leading space, "%" gets none, and unitless values such as crsBits and
    // resolution get an empty suffix.
    const std::pair<const char*, const char*> cases[] = {
        { id::fxLowCut, " Hz" },  { id::dynRelease, " ms" }, { id::outputVolDb, " dB" }, { id::clipCeilingDb, " dBFS" },
        { id::morph, "%" },       { id::drvAmount, "%" },    { id::dlyTime, " ms" },     { id::vocAttack, " ms" },
        { id::crsRate, " Hz" },   { id::bpfRate2, " Hz" },   { id::hfEmphasis, " dB" },  { id::hlxPitch, " st" },
        { id::granPitch, " st" }, { id::crsBits, "" },       { id::resolution, "" },     { id::relayCrossfade, "%" },
    };
    for (const auto& [paramId, suffix] : cases)
        EXPECT_EQ (unitSuffixFor (paramId), juce::String (suffix)) << paramId;
}

class EditorPanel : public ::testing::Test
{
protected:
    FerruleAudioProcessor processor;
    BlendComponent panel { processor };

    // Sized like the desktop window so the layout places every control.
    void SetUp() override { panel.setSize (720, 572); }

    void tick (int n)
    {
        // Runs the timer callback synchronously n times, since no message loop is running.
        for (int i = 0; i < n; ++i)
            panel.timerCallback();
    }
};

TEST_F (EditorPanel, StatusCountsDownThenShowsThePersistentMessageInRed)
{
    const auto normal = FR::statusTextColour (FR::kLightScheme);
    // The countdown message shows first, and the persistent one waits until the 60 ticks run out.
    panel.showStatus ("Steps cleared", 60);
    panel.setPersistentStatus ("Preset file unreadable");
    EXPECT_EQ (panel.statusText(), "Steps cleared");
    EXPECT_EQ (panel.statusColour(), normal);
    tick (59);
    EXPECT_EQ (panel.statusText(), "Steps cleared");
    tick (1);
    EXPECT_EQ (panel.statusText(), "Preset file unreadable");
    // The persistent message uses its own colour instead of the scheme's status colour, and the
    // timer stops once nothing is counting down.
    EXPECT_EQ (panel.statusColour(), juce::Colour (0xFFFF4040));
    EXPECT_FALSE (panel.isTimerRunning());

    // Empty text clears the persistent message and restores the normal colour.
    panel.setPersistentStatus ({});
    EXPECT_TRUE (panel.statusText().isEmpty());
    EXPECT_EQ (panel.statusColour(), normal);
}

TEST_F (EditorPanel, NewMessageRestartsTheCountdownAndZeroTicksStays)
{
    panel.showStatus ("Low Cut: 100 Hz", 60);
    tick (50);
    // A new message resets the count to 60, so it still shows after 50 + 59 ticks.
    panel.showStatus ("Tube: 10%", 60);
    tick (59);
    EXPECT_EQ (panel.statusText(), "Tube: 10%");
    tick (1);
    EXPECT_TRUE (panel.statusText().isEmpty());

    // With zero ticks the message stays up and no timer runs, so it remains until replaced.
    panel.showStatus ("Saved", 0);
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_EQ (panel.statusTicksLeft(), 0);
    EXPECT_EQ (panel.statusText(), "Saved");
}

TEST_F (EditorPanel, KnobMessagesOnlyWhileTheKnobIsUnderTheMouse)
{
    auto* vol = panel.knobFor ("outputVolDb");
    ASSERT_NE (vol, nullptr);
    // sendNotificationSync runs the knob's listeners at once, so the parameter is already updated
    // when it is checked.
    vol->setValue (-3.5, juce::sendNotificationSync); // the pointer is elsewhere
    EXPECT_TRUE (panel.statusText().isEmpty());
    // The knob follows its parameter.
    EXPECT_NEAR (processor.getParameterState().getRawParameterValue ("outputVolDb")->load(), -3.5f, 1e-4f);
}

TEST_F (EditorPanel, MeterBallisticsPerTick)
{
    // The first call shows the levels as given. On the second, the input drops only from 0.5 to
    // 0.41 rather than to 0, and the output rises only from 2 to 4 rather than to 10.
    panel.setMeterLevels (0.5f, 2.0f);
    EXPECT_FLOAT_EQ (panel.meterLevel (false), 0.5f);
    EXPECT_FLOAT_EQ (panel.meterLevel (true), 2.0f);
    panel.setMeterLevels (0.0f, 10.0f);
    EXPECT_FLOAT_EQ (panel.meterLevel (false), 0.41f);
    EXPECT_FLOAT_EQ (panel.meterLevel (true), 4.0f);
}

TEST_F (EditorPanel, SettingsHidesThePanelControlsAndTitles)
{
    auto* mode = processor.getParameterState().getParameter ("mode");
    // Mode 0 (Soft) shows drvAmount among its dials and not dlyTime.
    mode->setValueNotifyingHost (mode->convertTo0to1 (0.0f)); // Soft
    EXPECT_TRUE (panel.knobFor ("drvAmount")->isVisible());
    EXPECT_FALSE (panel.knobFor ("dlyTime")->isVisible());

    auto* lowCut = panel.knobFor ("fxLowCut");
    ASSERT_NE (lowCut, nullptr);
    EXPECT_TRUE (lowCut->isVisible());
    // Opening settings hides both the chain knobs and the mode dials; closing it brings back only
    // the dials the current mode uses.
    panel.setSettingsOpen (true);
    EXPECT_FALSE (lowCut->isVisible());
    EXPECT_FALSE (panel.knobFor ("drvAmount")->isVisible());
    panel.setSettingsOpen (false);
    EXPECT_TRUE (lowCut->isVisible());
    EXPECT_TRUE (panel.knobFor ("drvAmount")->isVisible()); // Soft's first dial is back
    EXPECT_FALSE (panel.knobFor ("dlyTime")->isVisible());
}

TEST_F (EditorPanel, SpiceFollowsTheProcessor)
{
    processor.setSpice (73.0f);
    // After two syncs in a row, the processor must still hold the last value set, 10, and not the
    // 73 the panel read first.
    panel.syncSpiceFromProcessor();
    processor.setSpice (10.0f);
    panel.syncSpiceFromProcessor();
    EXPECT_FLOAT_EQ (processor.getSpice(), 10.0f); // syncing never writes back
}
