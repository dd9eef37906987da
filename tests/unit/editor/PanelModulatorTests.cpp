/*
 * Tests of the modulator section. They cover which of the twelve modulator slots a mode offers and
 * the order the arrows step through them, and how the section's controls rebind to the selected
 * modulator. They also cover status messages (posted for clicks, not for parameter changes), step
 * shapes, shifting and drawing, randomising, and the modulation rings drawn on knobs. The
 * PanelModulators fixture starts each test in Soft with the master modulator switch on. Steps are
 * read back from the processor as whole 16-step patterns so they can be compared with shapes or
 * with the step view.
 */
#include <gtest/gtest.h>

#include "core/ParameterLayout.h"
#include "editor/look/ArtKeys.h"
#include "editor/panel/BlendComponent.h"
#include "core/StepPatterns.h"
#include "support/ModulationTestAccess.h"
#include "support/PanelFixture.h"
#include "support/PanelMouse.h"

using namespace tinplate;

namespace
{
// SetUp leaves four mode dials, Amount, Crush, Tone and Bias, so slots 3 to 6 are available and
// slot 7 is not.
class PanelModulators : public test::PanelFixture
{
protected:
    ModulatorSection& mods = panel.modulatorSection();

    void SetUp() override
    {
        // The base SetUp must run first, because it provides the panel that the next line drives.
        PanelFixture::SetUp();
        panel.modeControls().selectItemId (26); // Soft: Amount, Crush, Tone, Bias
        setRaw (id::modsEnabled, 1.0f);
    }

    // Copies the 16 steps of modulator k into a StepPattern, so whole patterns can be compared
    // with == against stepShape results or the view.
    StepPattern processorSteps (int k)
    {
        StepPattern steps {};
        for (int i = 0; i < 16; ++i)
            steps[(size_t) i] = processor.getStep (k, i);
        return steps;
    }

    // Reads the switch parameter as on when it is above 0.5.
    bool on (int k) { return raw (modControlId (k, ModControl::on)) > 0.5f; }
};

// Looks up a registry row by mode name. It is only called with names that exist in the registry.
const BlendModeRow& row (const char* name)
{
    return kBlendModeRegistry[registryIndexForName (name)];
}
} // namespace

// Fuzz has three dials, so slots 6 and 7 are unavailable, as is 12, which is past the last slot.
TEST (ModulatorAvailability, DestinationsFollowTheModesDials)
{
    const auto& fuzz = row ("Fuzz"); // three dials
    for (int k : { 0, 1, 2, 3, 4, 5, 8, 9, 10, 11 })
        EXPECT_TRUE (modulatorAvailable (k, fuzz)) << k;
    EXPECT_FALSE (modulatorAvailable (6, fuzz));
    EXPECT_FALSE (modulatorAvailable (7, fuzz));
    EXPECT_FALSE (modulatorAvailable (12, fuzz));
    EXPECT_EQ (destinationLabel (3, row ("Resonator")), "Pitch");
    EXPECT_EQ (destinationLabel (0, fuzz), "Mix");
    EXPECT_EQ (destinationLabel (11, fuzz), "Volume");

    // Priority order 3 4 5 6 7 9 1 10 2 8 0 11, skipping what the mode lacks, wrapping at both ends.
    const std::tuple<int, int, int> steps[] = { { 11, 1, 3 }, { 3, -1, 11 }, { 5, 1, 9 },
                                                { 9, -1, 5 }, { 0, 1, 11 },  { 8, 1, 0 } };
    // Traces in Fuzz: 5 forward skips the missing 6 and 7 and lands on 9. 11 forward wraps to 3,
    // and 3 back wraps to 11. 0 is followed by 11, and 8 by 0.
    for (const auto& [from, direction, to] : steps)
        EXPECT_EQ (steppedModulator (from, direction, fuzz), to) << from << " by " << direction;
    // Vocoder also wraps from Volume to slot 3.
    EXPECT_EQ (steppedModulator (11, 1, row ("Vocoder")), 3); // Volume wraps to Dial 1 when it exists
}

// In Soft the list holds the four dial names, then seven fixed destinations ending with Mix and
// Volume. In both checks the selected list id is the slot number plus one: slot 6 gives 7 and slot
// 0 gives 1.
TEST_F (PanelModulators, DestinationListAndModeFallback)
{
    juce::StringArray labels;
    for (const auto& item : dropdownItemsOf (mods.destListControl()))
        labels.add (item.text);
    EXPECT_EQ (labels, juce::StringArray ({ "Amount", "Crush", "Tone", "Bias", "Low Cut", "Tube", "High Cut",
                                            "Dynamics", "Release", "Mix", "Volume" }));

    mods.selectModulator (6); // Bias
    EXPECT_EQ (panel.selectedModulator(), 6);
    EXPECT_TRUE (panel.statusText().startsWith ("Editing the Bias modulator"));
    EXPECT_EQ (mods.destListControl().getSelectedId(), 7);

    // Switching to Fuzz removes slot 6. The selection falls back to slot 0 and the list shrinks to
    // ten items.
    panel.modeControls().selectItemId (29); // Fuzz has no fourth dial
    EXPECT_EQ (panel.selectedModulator(), 0);
    EXPECT_EQ (mods.destListControl().getNumItems(), 10);
    EXPECT_EQ (mods.destListControl().getSelectedId(), 1);

    // Selecting an unavailable slot is ignored and slot 0 stays selected. Next then steps 0 to 11,
    // then wraps to 3.
    mods.selectModulator (7); // unavailable: the Mix modulator
    EXPECT_EQ (panel.selectedModulator(), 0);
    test::press (mods.destNextControl());
    EXPECT_EQ (panel.selectedModulator(), 11);
    test::press (mods.destNextControl());
    EXPECT_EQ (panel.selectedModulator(), 3);
}

// All of modulator 1's values are written before it is selected, so the checks prove that
// selecting it loads them into the controls.
TEST_F (PanelModulators, SelectionRebindsTheControls)
{
    setRaw (modDepthId (1), 30.0f);
    setRaw (modControlId (1, ModControl::bars), 2.0f);
    setRaw (modControlId (1, ModControl::sync), 0.0f);
    setRaw (modControlId (1, ModControl::rate), 0.15f);
    processor.setStep (1, 5, -0.75f);

    mods.selectModulator (1);
    EXPECT_DOUBLE_EQ (mods.depthControl().getValue(), 30.0);
    EXPECT_EQ (mods.barsControl().getText(), "3");
    EXPECT_FALSE (mods.syncControl().getToggleState());
    EXPECT_EQ (mods.syncControl().getButtonText(), "Free");
    // With sync at 0 the rate control replaces the bars list, and the rate shows three decimals.
    EXPECT_TRUE (mods.rateControl().isVisible());
    EXPECT_FALSE (mods.barsControl().isVisible());
    EXPECT_EQ (mods.rateControl().valueText(), "0.150 Hz");
    EXPECT_FLOAT_EQ (mods.stepViewControl().getStep (5), -0.75f);

    // Turning a knob of the modulator on show moves only that modulator's parameter.
    const float otherDepth = raw (modDepthId (3));
    mods.depthControl().setValue (70.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (raw (modDepthId (1)), 70.0f);
    EXPECT_FLOAT_EQ (raw (modDepthId (3)), otherDepth);

    // The length message only follows a choice by the user, never a parameter change.
    setRaw (modControlId (1, ModControl::sync), 1.0f);
    panel.showStatus ({}, 0);
    setRaw (modControlId (1, ModControl::divider), 1.0f);
    EXPECT_TRUE (panel.statusText().isEmpty());
    mods.barsControl().setSelectedItemIndex (1, juce::sendNotificationSync); // as the drop-down does
    EXPECT_TRUE (panel.statusText().startsWith ("Length: 1 bar"));
    EXPECT_FLOAT_EQ (raw (modControlId (1, ModControl::bars)), 1.0f);
}

TEST_F (PanelModulators, SwitchesSayWhatTheyDidAndDimTheSection)
{
    mods.selectModulator (1);
    setRaw (modControlId (1, ModControl::on), 0.0f);
    EXPECT_EQ (mods.modOnControl().getButtonText(), "Off");
    EXPECT_NEAR (mods.stepViewControl().getAlpha(), 0.35f, 0.01f);

    test::press (mods.modOnControl());
    EXPECT_TRUE (on (1));
    EXPECT_EQ (mods.modOnControl().getButtonText(), "On");
    EXPECT_TRUE (panel.statusText().startsWith ("Tube modulator: On"));
    EXPECT_NEAR (mods.stepViewControl().getAlpha(), 1.0f, 0.01f);

    test::press (mods.masterOnControl());
    EXPECT_FLOAT_EQ (raw (id::modsEnabled), 0.0f);
    EXPECT_TRUE (panel.statusText().startsWith ("Modulators: Off"));
    EXPECT_EQ (mods.masterOnControl().getButtonText(), "Off");
    EXPECT_NEAR (mods.destListControl().getAlpha(), 0.35f, 0.01f);
    EXPECT_NEAR (mods.depthControl().getAlpha(), 0.35f, 0.01f);

    test::press (mods.syncControl());
    EXPECT_TRUE (panel.statusText().startsWith ("Timing: Free"));
    EXPECT_TRUE (mods.rateLabelControl().isVisible());

    // Host automation of a switch is no click: no message.
    panel.showStatus ({}, 0);
    setRaw (modControlId (1, ModControl::on), 0.0f);
    setRaw (id::modsEnabled, 1.0f);
    EXPECT_TRUE (panel.statusText().isEmpty());
    EXPECT_EQ (mods.masterOnControl().getButtonText(), "On");
}

// The shape counter is shared by all modulators. Three presses on modulator 3 reach Triangle,
// which is stepShape(2), and also switch the modulator on. The next press, on modulator 1, gives
// Square, stepShape(3), not the first shape. Modulator 3's steps stay as they were.
TEST_F (PanelModulators, StepActionsAndTheSharedShapeCounter)
{
    mods.selectModulator (3);
    setRaw (modControlId (3, ModControl::on), 0.0f);
    for (const char* name : { "Ramp Up", "Sine", "Triangle" })
    {
        test::press (mods.shapeControl());
        EXPECT_TRUE (panel.statusText().startsWith (juce::String ("Shape: ") + name));
    }
    EXPECT_EQ (processorSteps (3), stepShape (2).steps);
    EXPECT_TRUE (on (3));

    mods.selectModulator (1);
    test::press (mods.shapeControl());
    EXPECT_TRUE (panel.statusText().startsWith ("Shape: Square"));
    EXPECT_EQ (processorSteps (1), stepShape (3).steps);
    EXPECT_EQ (processorSteps (3), stepShape (2).steps);

    // Shifting left puts -1 at step 7 and +1 at step 15. Shifting right again restores the Square
    // pattern exactly.
    test::press (mods.shiftControl (-1));
    EXPECT_FLOAT_EQ (processor.getStep (1, 7), -1.0f);
    EXPECT_FLOAT_EQ (processor.getStep (1, 15), 1.0f);
    EXPECT_TRUE (panel.statusText().startsWith ("Steps shifted left"));
    test::press (mods.shiftControl (1));
    EXPECT_EQ (processorSteps (1), stepShape (3).steps);
    test::press (mods.flipControl());
    EXPECT_FLOAT_EQ (processor.getStep (1, 0), -1.0f);
    EXPECT_FLOAT_EQ (mods.stepViewControl().getStep (0), -1.0f);
    test::press (mods.clearControl());
    EXPECT_EQ (processorSteps (1), StepPattern {});
    EXPECT_TRUE (panel.statusText().startsWith ("Steps cleared"));
}

// A press near the top of step 2 writes +1. The status counts steps from 1, so it reads Step 3.
TEST_F (PanelModulators, DrawnStepsReachTheProcessorWithTheirMessage)
{
    mods.selectModulator (0);
    test::PanelMouse mouse (mods.stepViewControl());
    mouse.down (mods.stepViewControl().stepBounds (2).getCentre().withY (2.0f));
    EXPECT_FLOAT_EQ (processor.getStep (0, 2), 1.0f);
    EXPECT_EQ (panel.statusText(), "Step 3: +1.00. Full distortion, no dry signal.");

    // refreshSteps pulls a step changed in the processor into the view.
    processor.setStep (0, 9, 0.4f);
    panel.refreshSteps();
    EXPECT_FLOAT_EQ (mods.stepViewControl().getStep (9), 0.4f);

    // Playhead 0.5 of 16 steps is step 8, and a negative playhead gives -1.
    panel.setPlayhead (0.5);
    EXPECT_EQ (mods.stepViewControl().playheadStep(), 8);
    panel.setPlayhead (-1.0);
    EXPECT_EQ (mods.stepViewControl().playheadStep(), -1);
}

// With nothing switched on, the selection stays where it is. With 2, 10 and 7 on in Soft, 7 is
// unavailable, and in the priority order 10 comes before 2, so 10 is chosen.
TEST_F (PanelModulators, SelectFirstActivePicksByPriority)
{
    for (int k = 0; k < 12; ++k)
        setRaw (modControlId (k, ModControl::on), 0.0f);
    mods.selectModulator (8);
    panel.selectFirstActiveModulator(); // none on: nothing changes
    EXPECT_EQ (panel.selectedModulator(), 8);

    setRaw (modControlId (2, ModControl::on), 1.0f);
    setRaw (modControlId (10, ModControl::on), 1.0f);
    setRaw (modControlId (7, ModControl::on), 1.0f); // Dial 5: Soft has none
    panel.selectFirstActiveModulator();
    EXPECT_EQ (panel.selectedModulator(), 10);
}

TEST_F (PanelModulators, RandomWithoutSpiceSwitchesEveryModulatorOff)
{
    panel.spice().setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (processor.getSpice(), 0.0f);
    EXPECT_TRUE (panel.statusText().startsWith ("Spice: 0%"));
    for (int k : { 0, 1, 3, 9 })
        setRaw (modControlId (k, ModControl::on), 1.0f);
    setRaw (id::heat, 12.0f);
    setRaw (id::morph, 40.0f);

    // The fixed seed makes the five runs repeatable.
    juce::Random random (2024);
    for (int run = 0; run < 5; ++run)
    {
        const auto modeBefore = raw (id::mode);
        panel.randomizeAll (random);
        // With no spice each run still changes the mode and switches all twelve modulators off.
        // Heat keeps its value and morph goes to 100.
        EXPECT_NE (raw (id::mode), modeBefore);
        for (int k = 0; k < 12; ++k)
            EXPECT_FALSE (on (k)) << k;
        EXPECT_FLOAT_EQ (raw (id::heat), 12.0f); // no spice, no chain changes
        EXPECT_FLOAT_EQ (raw (id::morph), 100.0f);
        EXPECT_TRUE (panel.statusText().startsWith ("Random"));
    }
}

// With the master switch off, random only moves the selection to slot 0. It leaves modulator 1's
// switch and the master switch as they were.
TEST_F (PanelModulators, RandomWithTheMasterOffOnlySelectsMix)
{
    setRaw (id::modsEnabled, 0.0f);
    setRaw (modControlId (1, ModControl::on), 1.0f);
    mods.selectModulator (1);
    processor.setSpice (100.0f);
    juce::Random random (7);
    panel.randomizeAll (random);
    EXPECT_EQ (panel.selectedModulator(), 0);
    EXPECT_TRUE (on (1));
    EXPECT_FLOAT_EQ (raw (id::modsEnabled), 0.0f);
}

TEST_F (PanelModulators, RandomWithFullSpiceMovesADialAndShowsIt)
{
    processor.setSpice (100.0f);
    juce::Random random (31);
    for (int run = 0; run < 5; ++run)
    {
        panel.randomizeAll (random);
        const int k = panel.selectedModulator();
        // Each run selects a slot from 3 to 7, which is on at depth 100 and synced. The step view
        // shows exactly that modulator's processor steps.
        EXPECT_TRUE (k >= 3 && k <= 7) << k; // full spice always chooses every dial; the first is shown
        EXPECT_TRUE (on (k));
        EXPECT_FLOAT_EQ (raw (modDepthId (k)), 100.0f);
        EXPECT_TRUE (raw (modControlId (k, ModControl::sync)) > 0.5f);
        EXPECT_EQ (processorSteps (k), [&] {
            StepPattern s {};
            for (int i = 0; i < 16; ++i)
                s[(size_t) i] = mods.stepViewControl().getStep (i);
            return s;
        }());
    }
}

// The heat knob is the Tube knob, the target of modulator 1. A live modulation of 50 is stored as
// that value's proportion of the knob's range. The band keys are left out while no editor is
// hovered.
TEST_F (PanelModulators, RingsAreWrittenOnlyWhenTheyChange)
{
    auto* tube = panel.knobFor (id::heat);
    ASSERT_NE (tube, nullptr);
    setRaw (id::heat, 20.0f);
    ModulationTestAccess::setActive (processor.modulation(), 1, true);
    ModulationTestAccess::setValue (processor.modulation(), 1, 50.0f);

    panel.updateModulationRings();
    ASSERT_TRUE (tube->getProperties().contains (FR::key::modLive));
    EXPECT_NEAR ((double) tube->getProperties()[FR::key::modLive], tube->valueToProportionOfLength (50.0), 1e-9);
    EXPECT_FALSE (tube->getProperties().contains (FR::key::modLo)); // nobody looks at it
    EXPECT_EQ (panel.rings().decoratedKnob (1), tube);

    ModulationRings rings;
    ModulationRings::View view;
    view.knobFor = [this] (const juce::String& pid) { return panel.knobFor (pid); };
    const auto& soft = kBlendModeRegistry[0];
    // This first update writes the initial state. The next one must find nothing to change and
    // return 0; after the value moves it returns 1.
    rings.update (processor, soft, view);
    EXPECT_EQ (rings.update (processor, soft, view), 0); // nothing moved: nothing repainted
    ModulationTestAccess::setValue (processor.modulation(), 1, 55.0f);
    EXPECT_EQ (rings.update (processor, soft, view), 1);

    // The band shows while the editor of that modulator is looked at.
    view.selectedModulator = 1;
    view.editorHovered = true;
    setRaw (modDepthId (1), 50.0f);
    EXPECT_EQ (rings.update (processor, soft, view), 1);
    EXPECT_NEAR ((double) tube->getProperties()[FR::key::modLo], tube->valueToProportionOfLength (0.0), 1e-6);
    EXPECT_NEAR ((double) tube->getProperties()[FR::key::modHi], tube->valueToProportionOfLength (60.0), 1e-6);

    // Deactivating the modulation removes all three keys in one update, and the update after that
    // has nothing left to do.
    ModulationTestAccess::setActive (processor.modulation(), 1, false);
    EXPECT_EQ (rings.update (processor, soft, view), 1);
    for (const auto* key : { &FR::key::modLive, &FR::key::modLo, &FR::key::modHi })
        EXPECT_FALSE (tube->getProperties().contains (*key));
    EXPECT_EQ (rings.update (processor, soft, view), 0);
}

// Choice 2 writes 2 to the smoothShape parameter and posts a status starting Smoothing: Rhythmic.
TEST_F (PanelModulators, SmoothingShapeFromTheSettings)
{
    mods.chooseSmoothingShape (2);
    EXPECT_FLOAT_EQ (raw (id::smoothShape), 2.0f);
    EXPECT_TRUE (panel.statusText().startsWith ("Smoothing: Rhythmic"));
}
