/*
 * Computes every rectangle of the editor panel from its bounds and a few measured inputs, for a
 * fixed-width desktop column and for a phone screen in either orientation. desktopPanelLayout
 * centres a 674-px column and stacks the sections downwards with 8-px gaps, filling them through
 * helpers for knob rows, the modulator's button row and the knob-art bottom row; phonePanelLayout
 * does the same through lambdas that size everything from the box they are given. Both finish by
 * deriving the status line and settings view from sections already placed, so those must be set
 * first.
 */
#include "editor/panel/PanelLayout.h"

namespace tinplate
{
namespace
{
using R = juce::Rectangle<int>;

int widthOf (const PanelLayoutInputs& in, const juce::String& text)
{
    // Without a measuring callback each character counts as 8 px, so "Depth" is 40 px wide.
    return in.textWidth ? in.textWidth (text) : 8 * text.length();
}

/** Knobs of a box in a row of equal columns centred in the box. */
void knobRow (PanelLayout& p, const R& box, std::initializer_list<ChainKnob> knobs, int column, int knobSize,
              int knobDx, int knobDy, int labelDy, int labelH)
{
    // The columns are centred as a group: the 306-px tone box with three 90-px columns starts (306
    // - 270) / 2 = 18 px in. A box narrower than the row gives a negative offset and the row
    // reaches past it on both sides.
    int x = box.getX() + (box.getWidth() - column * (int) knobs.size()) / 2;
    for (auto k : knobs)
    {
        // Slots are indexed by the enum value, so each knob lands in its own entry whatever order
        // it is listed in; knobDx shifts the knob inside its column while the label spans the
        // whole column.
        p.chainKnobs[(size_t) k] = { x + knobDx, box.getY() + knobDy, knobSize, knobSize };
        p.chainLabels[(size_t) k] = { x, box.getY() + labelDy, column, labelH };
        x += column;
    }
}

// Must run after modulatorTopRow, since each step adjusts the rectangles it placed and those of
// the step before.
void steelTopRowTweaks (PanelLayout& p)
{
    for (auto* r : { &p.masterOn, &p.destPrev, &p.destNext, &p.modOn, &p.shiftLeft, &p.shiftRight, &p.flip, &p.clear,
                     &p.shape, &p.modRandom })
        *r = r->expanded (1, 2);
    for (auto* r : { &p.masterOn, &p.destPrev, &p.destNext, &p.modOn, &p.shiftLeft, &p.shiftRight })
        *r = r->withTop (r->getY() - 3);
    p.masterOn = p.masterOn.withLeft (p.masterOn.getX() - 3);
    for (auto* r : { &p.destPrev, &p.destNext, &p.modOn, &p.shiftLeft, &p.shiftRight })
        *r = r->translated (0, 1);
    // Traced for masterOn at y1, 22 high: expanded gives top y1-2 and height 26, withTop makes it
    // y1-5 and 29, and this lift ends at y1-7; destPrev goes y1-2, y1-5, y1-4, then y1-6.
    for (auto* r : { &p.masterOn, &p.destPrev, &p.destList, &p.destNext, &p.modOn, &p.shiftLeft, &p.shiftRight, &p.flip,
                     &p.clear, &p.shape, &p.modRandom })
        *r = r->translated (0, -2);
}

/** The modulator's controls: two button rows, the step view and the bottom row. */
void modulatorTopRow (PanelLayout& p, int X0, int X1, int y1, int c0, int listWidth)
{
    // Buttons are 24 px on a 26-px pitch; the destination list starts c0 past X0, which leaves
    // room for the title, everything from destNext on moves right with listWidth, and modRandom
    // stays pinned to X1.
    p.masterOn = { X0, y1, 38, 22 };
    p.destPrev = { X0 + c0, y1, 24, 22 };
    p.destList = { X0 + c0 + 26, y1, listWidth, 22 };
    const int xg = X0 + c0 + listWidth + 28;
    p.destNext = { xg, y1, 24, 22 };
    p.modOn = { xg + 26, y1, 38, 22 };
    // 72 past xg covers destNext (24), a 2-px gap, modOn (38) and an 8-px gap before the shift
    // buttons.
    const int c = xg + 72;
    p.shiftLeft = { c, y1, 24, 22 };
    p.shiftRight = { c + 26, y1, 24, 22 };
    p.flip = { c + 58, y1, 56, 22 };
    p.clear = { c + 116, y1, 56, 22 };
    p.shape = { c + 174, y1, 56, 22 };
    p.modRandom = { X1 - 62, y1, 62, 22 };
}

void artBottomRow (PanelLayout& p, const PanelLayoutInputs& in, int X1, int y3)
{
    // Only scheme 2 gets the smaller 30-px knobs and the taller sync button.
    const bool steel = in.scheme == 2;
    const int knob = steel ? 30 : 36;
    const int rowCentre = y3 + 11;
    int x = X1;

    // place works leftwards from X1: it takes the width off x, centres the rectangle on the row's
    // centre, then leaves 3 px, so with a 36-px knob the smoothing knob spans X1-36 to X1 and y3-7
    // to y3+29.
    const auto place = [&] (int width, int height) {
        x -= width;
        R r { x, rowCentre - height / 2, width, height };
        x -= 3;
        return r;
    };
    p.smoothingKnob = place (knob, knob);
    p.smoothingLabel = place (widthOf (in, "Smoothing"), 22);
    p.depthKnob = place (knob, knob);
    p.depthLabel = place (widthOf (in, "Depth"), 22);
    p.divList = place (50, 22);
    p.divLabel = place (widthOf (in, "Div"), 22);
    p.barsList = place (50, 22);
    p.barsLabel = place (widthOf (in, "Bars"), 22);
    p.sync = steel ? place (58, 26) : place (52, 22);

    // Only scheme 1 gets a logo strip, from 52 px into the step view to 7 px short of the sync
    // button, width clamped at 0; it reads stepView, so stepView must be placed before this runs.
    if (in.scheme == 1)
    {
        const int left = p.stepView.getX() + 52;
        p.logoStrip = { left, rowCentre - 10, juce::jmax (0, p.sync.getX() - 7 - left), 21 };
    }
}
} // namespace

int modeComboWidthFor (int widestNameWidth) noexcept
{
    // A 100-px name gives 140; a 200-px name would give 240 and is capped at 200.
    return juce::jlimit (120, 200, widestNameWidth + 40);
}

PanelLayout desktopPanelLayout (R bounds, const PanelLayoutInputs& in)
{
    PanelLayout p;
    // The steel adjustments apply only when the scheme paints knob art.
    const bool steelArt = in.knobArt && in.scheme == 2;
    const auto area = bounds.reduced (14);
    // The 674-px column is centred inside a 14-px margin: 1000-px bounds leave a 972-px area, so
    // it starts 14 + 149 px in. On a narrower area the offset clamps to 0 and the column keeps its
    // width.
    const int L = bounds.getX() + 14 + juce::jmax (0, (area.getWidth() - 674) / 2);
    const int y = bounds.getY();
    const int R0 = L + 674;
    // The top bar's controls hang from the right end of what is visible, so a narrow panel squeezes the
    // preset bar first and then the gap before the Spice controls, instead of pushing them out of view.
    const int visibleColumn = juce::jlimit (0, 674, area.getWidth());

    // Top bar.
    p.section (PanelSection::topBar) = { L, y + 14, 674, 48 };
    const int y0 = y + 26;
    p.modePrev = { L + 12, y0, 24, 24 };
    // 50 px of the visible column is kept for the arrows and margins, so the combo narrows only
    // when that column is shorter than its requested width plus 50, and never below 0.
    p.modeCombo = { L + 38, y0, juce::jmax (0, juce::jmin (in.modeComboWidth, visibleColumn - 50)), 24 };
    p.modeNext = { p.modeCombo.getRight() + 2, y0, 24, 24 };
    // From here controls are placed right to left, each taking its width off right and leaving a
    // gap: settings, Random 6 px to its left, then the Spice knob and its label 4 px apart.
    int right = L + visibleColumn - 12;
    p.settings = { right - in.settingsWidth, y0, in.settingsWidth, 24 };
    right = p.settings.getX() - 6;
    p.random = { right - 62, y0, 62, 24 };
    right = p.random.getX() - 4;
    // The 36-px knob starts 6 px higher so that it is centred on the 24-px row.
    p.spiceKnob = { right - 36, y0 - 6, 36, 36 };
    right = p.spiceKnob.getX() - 4;
    p.spiceLabel = { right - 38, y0, 38, 24 };
    const int spaceLeft = p.modeNext.getRight();
    const int space = juce::jmax (0, p.spiceLabel.getX() - spaceLeft);
    // The preset bar gets the space between the mode arrows and the Spice label less 16, at most
    // 236 px, centred: 300 px of space gives 236 starting 32 px in, 100 gives 84 starting 8 px in.
    const int presetWidth = juce::jmax (0, juce::jmin (space - 16, 236));
    p.presetBar = { spaceLeft + (space - presetWidth) / 2, y0, presetWidth, 24 };

    // MODE CONTROLS and LEVELS.
    const int T = p.section (PanelSection::topBar).getBottom() + 8;
    p.section (PanelSection::modeControls) = { L, T, 466, 117 };
    for (int i = 0; i < 5; ++i)
    {
        // Each 87-px dial sits 1 px inside its 90-px label column; five columns take 450 of the
        // 466-px box.
        p.dialKnobs[(size_t) i] = { L + 8 + 90 * i + 1, T + 14, 87, 87 };
        p.dialLabels[(size_t) i] = { L + 8 + 90 * i, T + 95, 90, 16 };
    }
    p.section (PanelSection::levels) = { L + 478, T, 196, 117 };
    // Steel-art meters are 2 px wider and 1 to 2 px higher than the flat ones.
    p.inMeter = steelArt ? R { L + 493, T + 19, 20, 75 } : R { L + 494, T + 20, 18, 75 };
    p.outMeter = steelArt ? R { L + 536, T + 18, 20, 75 } : R { L + 536, T + 20, 18, 75 };
    p.inLabel = { L + 484, T + 95, 38, 16 };
    p.outLabel = { L + 526, T + 95, 38, 16 };
    // Volume and clip are placed from the column's right end R0, not from the levels box.
    p.volKnob = { R0 - 66, T + 8, 36, 36 };
    p.volLabel = { R0 - 80, T + 44, 64, 12 };
    p.clipKnob = { R0 - 66, T + 63, 36, 36 };
    p.clipLabel = { R0 - 80, T + 99, 64, 12 };

    // TONE, ENVELOPE FOLLOWER, DRY / WET.
    const int T2 = T + 117 + 8;
    p.section (PanelSection::tone) = { L, T2, 306, 117 };
    p.section (PanelSection::envelope) = { L + 318, T2, 216, 117 };
    p.section (PanelSection::dryWet) = { L + 546, T2, 128, 117 };
    knobRow (p, p.section (PanelSection::tone), { ChainKnob::lowCut, ChainKnob::tube, ChainKnob::highCut }, 90, 87, 1,
             14, 95, 16);
    knobRow (p, p.section (PanelSection::envelope), { ChainKnob::dynamics, ChainKnob::release }, 90, 87, 1, 14, 95, 16);
    knobRow (p, p.section (PanelSection::dryWet), { ChainKnob::mix }, 90, 87, 1, 14, 95, 16);

    // MODULATOR.
    const int T3 = T2 + 117 + 8;
    p.section (PanelSection::modulator) = { L, T3, 674, 200 };
    const int X0 = L + 10, X1 = L + 664;
    const int y1 = T3 + 8;
    // With knob art the title width is a fixed 76 instead of the measured one.
    const int c0 = (in.knobArt ? 76 : in.modulatorTitleWidth) + 54;
    // P is what the 654-px row leaves after c0 and 400 px of other buttons, and the list width is
    // P held within 96 to 112: c0 = 130 gives P = 124 and a 112-px list.
    const int P = 654 - c0 - 400;
    const int W2 = P < 96 ? 96 : juce::jmin (P, 112);
    modulatorTopRow (p, X0, X1, y1, c0, W2);
    if (steelArt)
        steelTopRowTweaks (p);

    p.stepView = { X0, y1 + 38, 654, 106 };
    // 158 is 38 down to the step view, its 106 px, and a 14-px gap.
    const int y3 = y1 + 158;
    if (in.knobArt)
    {
        artBottomRow (p, in, X1, y3);
    }
    else
    {
        p.sync = { X0, y3, 52, 22 };
        p.barsLabel = { X0 + 56, y3, 40, 22 };
        p.barsList = { X0 + 96, y3, 50, 22 };
        p.divLabel = { X0 + 150, y3, 40, 22 };
        p.divList = { X0 + 190, y3, 50, 22 };
        // y1 + 154 is y3 - 4, which centres the 30-px knobs on the 22-px row.
        p.smoothingKnob = { X1 - 30, y1 + 154, 30, 30 };
        p.smoothingLabel = { X1 - 102, y3, 70, 22 };
        p.depthKnob = { X1 - 146, y1 + 154, 30, 30 };
        p.depthLabel = { X1 - 196, y3, 48, 22 };
    }

    // Status row.
    const int T4 = T3 + 200 + 8;
    p.section (PanelSection::statusRow) = { L, T4, 674, 30 };
    p.statusLine = { L + 12, T4 + 5, 650, 20 };
    if (steelArt)
        p.statusLine = { L + 6, T4 + 3, 656, 20 };

    // Settings view: the six titled boxes, grown upwards on a coloured scheme.
    auto covered = p.section (PanelSection::modeControls);
    // The union runs from the top of the mode controls to the bottom of the modulator and leaves
    // out the top bar and the status row.
    for (auto s : { PanelSection::levels, PanelSection::tone, PanelSection::envelope, PanelSection::dryWet,
                    PanelSection::modulator })
        covered = covered.getUnion (p.section (s));
    // Scheme 0 keeps the union as it is; every other scheme raises its top by 4 px.
    p.settingsView = in.scheme != 0 ? covered.withTop (covered.getY() - 4) : covered;
    p.dialPaintPad = 6.0f;
    return p;
}

PanelLayout phonePanelLayout (R bounds, const PanelLayoutInputs& in)
{
    PanelLayout p;
    p.dialPaintPad = 0.0f;
    // Only a screen wider than tall counts as landscape; a square one takes the portrait layout.
    const bool landscape = bounds.getWidth() > bounds.getHeight();
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const int m = 12;

    // With one row the right side mirrors the desktop bar. With two rows Random, Spice and the
    // preset bar go 30 px lower, Random aligns with the row's right end under settings, and the
    // preset bar starts at the row's left edge instead of being centred.
    const auto topBarRow = [&] (R row, int spiceSize, bool twoRows) {
        const int y0 = row.getY();
        p.modePrev = { row.getX(), y0, 24, 24 };
        p.modeCombo = { row.getX() + 26, y0, juce::jmin (in.modeComboWidth, row.getWidth() - 52), 24 };
        p.modeNext = { p.modeCombo.getRight() + 2, y0, 24, 24 };
        const int y1 = twoRows ? y0 + 30 : y0;
        int right = row.getRight();
        p.settings = { right - in.settingsWidth, y0, in.settingsWidth, 24 };
        right = twoRows ? right : p.settings.getX() - 6;
        p.random = { right - 62, y1, 62, 24 };
        // The knob is centred on the 24-px row: a 34-px knob starts 5 px above it.
        p.spiceKnob = { p.random.getX() - 4 - spiceSize, y1 + 12 - spiceSize / 2, spiceSize, spiceSize };
        p.spiceLabel = { p.spiceKnob.getX() - 4 - 38, y1, 38, 24 };
        const int left = twoRows ? row.getX() : p.modeNext.getRight();
        const int space = juce::jmax (0, p.spiceLabel.getX() - left);
        const int width = juce::jmax (0, juce::jmin (space - 16, 236));
        p.presetBar = { left + (twoRows ? 0 : (space - width) / 2), y1, width, 24 };
        if (twoRows)
            p.settings = p.settings.withY (y0);
    };

    const auto dialRow = [&] (const R& box, int column, int knob, int knobDy, int labelDy) {
        // For five 72-px columns with 62-px knobs, each knob sits 5 px into its column.
        const int x0 = box.getX() + (box.getWidth() - 5 * column) / 2;
        for (int i = 0; i < 5; ++i)
        {
            p.dialKnobs[(size_t) i] = { x0 + i * column + (column - knob) / 2, box.getY() + knobDy, knob, knob };
            p.dialLabels[(size_t) i] = { x0 + i * column, box.getY() + labelDy, column, 16 };
        }
    };

    // Meters sit 10 and 50 px in, their labels 10 px wider on each side; volume and clip keep 12
    // px from the right edge, each with a 60-px label centred under it.
    const auto levelsBox = [&] (const R& box, int meterH, int knob) {
        p.inMeter = { box.getX() + 10, box.getY() + 18, 18, meterH };
        p.outMeter = { box.getX() + 50, box.getY() + 18, 18, meterH };
        p.inLabel = { box.getX() + 10 - 10, box.getBottom() - 22, 38, 16 };
        p.outLabel = { box.getX() + 50 - 10, box.getBottom() - 22, 38, 16 };
        p.volKnob = { box.getRight() - 12 - knob, box.getY() + 8, knob, knob };
        p.volLabel = { p.volKnob.getCentreX() - 30, p.volKnob.getBottom(), 60, 12 };
        p.clipKnob = { box.getRight() - 12 - knob, box.getBottom() - 20 - knob, knob, knob };
        p.clipLabel = { p.clipKnob.getCentreX() - 30, p.clipKnob.getBottom(), 60, 12 };
    };

    const auto modulatorBox = [&] (const R& box) {
        const int X0 = box.getX() + 10, X1 = box.getRight() - 10;
        const int y1 = box.getY() + 8;
        const int titleRight = X0 + 46 + in.modulatorTitleWidth + 8;
        // The list gets what is left between the title and the right-hand buttons, held within 88
        // to 112 px, and the top row is then laid right to left from X1.
        const int listW = juce::jlimit (88, 112, X1 - titleRight - 38 - 2 * 26 - 4);
        p.masterOn = { X0, y1, 38, 24 };
        p.modOn = { X1 - 38, y1, 38, 24 };
        p.destNext = { p.modOn.getX() - 26, y1, 24, 24 };
        p.destList = { p.destNext.getX() - 2 - listW, y1, listW, 24 };
        p.destPrev = { p.destList.getX() - 26, y1, 24, 24 };
        const int y2 = y1 + 36;
        // The second row sits 36 px lower and is also filled right to left: Random, then shape,
        // clear and flip on a 58-px pitch, then the shift buttons after an 8-px gap.
        p.modRandom = { X1 - 62, y2, 62, 24 };
        p.shape = { p.modRandom.getX() - 58, y2, 56, 24 };
        p.clear = { p.shape.getX() - 58, y2, 56, 24 };
        p.flip = { p.clear.getX() - 58, y2, 56, 24 };
        p.shiftRight = { p.flip.getX() - 32, y2, 24, 24 };
        p.shiftLeft = { p.shiftRight.getX() - 26, y2, 24, 24 };

        // The step view takes what the two button rows and the bottom row leave.
        const int stepTop = box.getY() + 80;
        // The height is the box's bottom less a 10-px margin, 32 px for the bottom row and a 12-px
        // gap, never under 24: a 300-px box gives 300 - 54 - 80 = 166.
        p.stepView = { X0, stepTop, box.getWidth() - 20, juce::jmax (24, box.getBottom() - 10 - 32 - 12 - stepTop) };
        // rowMid is the centre of the 32-px band below a 12-px gap, and the 24-px controls start
        // 12 px above it.
        const int rowMid = p.stepView.getBottom() + 12 + 16;
        const int rowY = rowMid - 12;
        p.sync = { X0, rowY, 56, 24 };
        // Phone labels carry a 2 px border instead of 5, so they are 6 px narrower than on desktop.
        const auto labelWidth = [&] (const char* text) { return widthOf (in, text) - 6; };
        p.barsLabel = { p.sync.getRight() + 2, rowY, labelWidth ("Bars"), 24 };
        p.barsList = { p.barsLabel.getRight(), rowY, 32, 24 };
        p.divLabel = { p.barsList.getRight() + 2, rowY, labelWidth ("Div"), 24 };
        p.divList = { p.divLabel.getRight(), rowY, 26, 24 };

        int smoothW = labelWidth ("Smoothing"), depthW = labelWidth ("Depth");
        // room is what is left for two knobs once both labels and their gaps are taken out; each
        // knob gets half of it, held within 22 to 32.
        const int room = X1 - p.divList.getRight() - 2 - smoothW - depthW - 2;
        const int knob = juce::jlimit (22, 32, room / 2);
        // There is overflow only when half the room was under 22 and the knob was raised to 22.
        if (const int overflow = 2 * knob - room; overflow > 0)
        {
            // Too narrow for both labels at full width: they give up the difference and squeeze their text.
            const int fromSmoothing = (overflow * smoothW + smoothW + depthW - 1) / (smoothW + depthW);
            smoothW -= fromSmoothing;
            depthW -= overflow - fromSmoothing;
        }
        // Knobs are centred on rowMid, and the controls run right to left from X1: smoothing knob,
        // its label, a 2-px gap, depth knob, its label.
        p.smoothingKnob = { X1 - knob, rowMid - knob / 2, knob, knob };
        p.smoothingLabel = { p.smoothingKnob.getX() - smoothW, rowY, smoothW, 24 };
        p.depthKnob = { p.smoothingLabel.getX() - 2 - knob, rowMid - knob / 2, knob, knob };
        p.depthLabel = { p.depthKnob.getX() - depthW, rowY, depthW, 24 };
    };

    if (landscape)
    {
        // Landscape stacks the smaller boxes in a 360-px column on the left on a 105-px pitch and
        // puts the modulator and status row to its right, from x + 382.
        p.section (PanelSection::topBar) = { x + m, y + m, w - 2 * m, 40 };
        topBarRow (p.section (PanelSection::topBar).reduced (8, 8), 34, false);
        const int T = p.section (PanelSection::topBar).getBottom() + 8;
        p.section (PanelSection::modeControls) = { x + m, T, 360, 99 };
        dialRow (p.section (PanelSection::modeControls), 68, 57, 20, 77);
        p.section (PanelSection::tone) = { x + m, T + 105, 244, 99 };
        p.section (PanelSection::dryWet) = { x + m + 252, T + 105, 108, 99 };
        p.section (PanelSection::envelope) = { x + m, T + 210, 194, 99 };
        p.section (PanelSection::levels) = { x + m + 202, T + 210, 158, 99 };
        const int column = 68;
        knobRow (p, p.section (PanelSection::tone), { ChainKnob::lowCut, ChainKnob::tube, ChainKnob::highCut }, column,
                 57, 5, 20, 77, 16);
        knobRow (p, p.section (PanelSection::envelope), { ChainKnob::dynamics, ChainKnob::release }, column, 57, 5, 20,
                 77, 16);
        knobRow (p, p.section (PanelSection::dryWet), { ChainKnob::mix }, column, 57, 5, 20, 77, 16);
        levelsBox (p.section (PanelSection::levels), 57, 30);

        const int right = x + w - m;
        const int statusTop = y + h - m - 48;
        // The modulator reaches from the top of the left column to 8 px above the status row,
        // which is 48 px tall at the bottom margin.
        p.section (PanelSection::modulator) = { x + 382, T, right - (x + 382), statusTop - 8 - T };
        modulatorBox (p.section (PanelSection::modulator));
        p.section (PanelSection::statusRow) = { x + 382, statusTop, right - (x + 382), 48 };
    }
    else
    {
        // Gaps shrink on short screens so nothing overlaps.
        const int shortBy = juce::jmax (0, 758 - h);
        const int gap = juce::jmax (4, 8 - shortBy / 8);
        const int barPad = juce::jmax (4, 8 - shortBy / 8);
        const int full = w - 2 * m;

        // Two 24-px rows 6 px apart, plus the padding above and below.
        p.section (PanelSection::topBar) = { x + m, y + m, full, 24 * 2 + 6 + 2 * barPad };
        topBarRow (p.section (PanelSection::topBar).reduced (8, barPad), 34, true);
        int top = p.section (PanelSection::topBar).getBottom() + gap;
        p.section (PanelSection::modeControls) = { x + m, top, full, 104 };
        dialRow (p.section (PanelSection::modeControls), 72, 62, 20, 82);
        top += 104 + gap;
        const int dryW = 108;
        p.section (PanelSection::tone) = { x + m, top, full - dryW - 8, 104 };
        p.section (PanelSection::dryWet) = { x + m + full - dryW, top, dryW, 104 };
        knobRow (p, p.section (PanelSection::tone), { ChainKnob::lowCut, ChainKnob::tube, ChainKnob::highCut }, 72, 62,
                 5, 20, 82, 16);
        knobRow (p, p.section (PanelSection::dryWet), { ChainKnob::mix }, 72, 62, 5, 20, 82, 16);
        top += 104 + gap;
        // The envelope takes the width left after the 170-px levels box and an 8-px gap.
        p.section (PanelSection::envelope) = { x + m, top, full - 170 - 8, 104 };
        p.section (PanelSection::levels) = { x + m + full - 170, top, 170, 104 };
        knobRow (p, p.section (PanelSection::envelope), { ChainKnob::dynamics, ChainKnob::release }, 72, 62, 5, 20, 82,
                 16);
        levelsBox (p.section (PanelSection::levels), 62, 32);
        top += 104 + gap;
        const int statusTop = y + h - m - 48;
        // The modulator takes the height left above the status row after a gap, or 0 if none is
        // left.
        p.section (PanelSection::modulator) = { x + m, top, full, juce::jmax (0, statusTop - gap - top) };
        modulatorBox (p.section (PanelSection::modulator));
        p.section (PanelSection::statusRow) = { x + m, statusTop, full, 48 };
    }

    // Both orientations inset the status row 12 px at the sides and 5 px at top and bottom; the
    // phone settings view is the plain union, without the desktop's 4-px raise.
    p.statusLine = p.section (PanelSection::statusRow).reduced (12, 5);
    auto covered = p.section (PanelSection::modeControls);
    for (auto s : { PanelSection::levels, PanelSection::tone, PanelSection::envelope, PanelSection::dryWet,
                    PanelSection::modulator })
        covered = covered.getUnion (p.section (s));
    p.settingsView = covered;
    return p;
}

} // namespace tinplate
