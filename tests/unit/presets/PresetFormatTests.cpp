/*
 * Tests the JSON preset format in both directions. writePreset turns a processor's parameters and
 * modulator steps into an object with a fixed key order. applyPreset resets a processor to its
 * defaults and then takes every member it can read from such an object. Each test drives a
 * TestProcessor through setParam and setStep, writes or applies a preset, then checks raw values
 * with rawParam or the written keys with memberNames. Together they pin down key order, which
 * dials and modulators get written, number and step text, clamping, lenient type conversion, and
 * the refusal of anything that is not an object.
 */
#include <gtest/gtest.h>

#include "support/ModulatorTestSupport.h"
#include "core/ParameterLayout.h"
#include "presets/PresetFormat.h"

using namespace tinplate;
using namespace tinplate::testing;

namespace
{
juce::var parse (const juce::String& json)
{
    // The jassert only stops debug builds; in other builds a malformed literal comes back as a
    // non-object var, which applyPreset refuses.
    auto value = juce::JSON::parse (json);
    jassert (value.isObject());
    return value;
}

// Names come back in stored order, so comparing the arrays checks key order as well as the key
// set. Anything that is not an object gives an empty list.
juce::StringArray memberNames (const juce::var& object)
{
    juce::StringArray names;
    if (auto* o = object.getDynamicObject())
        for (const auto& member : o->getProperties())
            names.add (member.name.toString());
    return names;
}

// A choice parameter's raw value is its item index, so truncating it gives the selected position.
int choiceIndex (const FerruleAudioProcessor& processor, int index)
{
    return static_cast<int> (rawParam (processor, index));
}
} // namespace

// formatStepValue rounds to two decimals and drops trailing zeros and the point. Values that round
// to zero print as "0", never "-0" (for example -0.004). 0.126 becomes "0.13", and -0.999 rounds
// to "-1".
TEST (PresetFormat, StepTextIsTheShortestTwoDecimalForm)
{
    const std::pair<float, const char*> cases[] = {
        { 0.85f, "0.85" }, { -0.1f, "-0.1" },  { 1.0f, "1" },     { -1.0f, "-1" }, { 0.0f, "0" },      { -0.004f, "0" },
        { 0.004f, "0" },   { 0.333f, "0.33" }, { -0.999f, "-1" }, { 0.5f, "0.5" }, { 0.126f, "0.13" }, { 2.5f, "2.5" },
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ (formatStepValue (value), text) << value;
}

TEST (PresetFormat, WritesKeysInOrderWithTheCurrentModesDialsOnly)
{
    TestProcessor processor;
    resetSound (processor);
    setParam (processor, param::mode, 3.0f); // Fuzz
    setParam (processor, param::smoothShape, 2.0f);
    setParam (processor, param::drvBias, 70.0f); // a dial Fuzz does not show
    // No written key carries direction, which matches applyPreset leaving direction alone.
    setParam (processor, param::direction, 2.0f);

    // Group order is fixed. modeDials holds only the selected mode's dials, so the drvBias value
    // of 70 must not appear. smoothingShape index 2 is written by name, as "Rhythmic".
    const auto preset = writePreset (processor);
    EXPECT_EQ (memberNames (preset), juce::StringArray ({ "version", "mode", "modulatorsOn", "smoothingShape",
                                                          "modeDials", "tone", "mix", "levels" }));
    EXPECT_EQ ((int) preset["version"], 1);
    EXPECT_EQ (preset["mode"].toString(), "Fuzz");
    EXPECT_TRUE (preset["modulatorsOn"].isBool());
    EXPECT_EQ (preset["smoothingShape"].toString(), "Rhythmic");
    EXPECT_EQ (memberNames (preset["modeDials"]), juce::StringArray ({ "drvAmount", "drvCrush", "drvTone" }));
    EXPECT_EQ (memberNames (preset["tone"]), juce::StringArray ({ "fxLowCut", "heat", "fxHiCut" }));
    EXPECT_EQ (memberNames (preset["mix"]), juce::StringArray ({ "morph", "dynamics", "dynRelease" }));
    EXPECT_EQ (memberNames (preset["levels"]), juce::StringArray ({ "outputVolDb", "clipCeilingDb" }));
    EXPECT_FALSE (preset.hasProperty ("modulators")); // every modulator off
}

TEST (PresetFormat, DialsFollowRegistrationOrderNotDialPosition)
{
    TestProcessor processor;
    resetSound (processor);
    setParam (processor, param::mode, 22.0f); // Squared: Tilt, Drive, Body, Rectify, Delay
    // The mode's dials are written in parameter registration order, so Rectify and Delay come
    // before Body even though Body sits third on screen.
    EXPECT_EQ (memberNames (writePreset (processor)["modeDials"]),
               juce::StringArray ({ "mathTilt", "mathDrive", "mathRectify", "mathDelay", "mathBody" }));
}

TEST (PresetFormat, WritesModulatorsThatAreOnWithEncodedValues)
{
    TestProcessor processor;
    resetSound (processor);
    setParam (processor, param::mode, 19.0f); // Subtract
    setParam (processor, param::mathDelay, 0.123456f);
    setParam (processor, modControlIndex (10, ModControl::on), 1.0f);
    setParam (processor, modControlIndex (10, ModControl::sync), 0.0f);
    setParam (processor, modControlIndex (10, ModControl::rate), 2.5f);
    setParam (processor, modControlIndex (10, ModControl::bars), 7.0f);
    setParam (processor, modControlIndex (10, ModControl::divider), 2.0f);
    // Only modulator 10 is switched on, so it is the only entry under "modulators", keyed by its
    // name "HiCut".
    setParam (processor, modDepthIndex (10), 35.0f);
    setParam (processor, modControlIndex (10, ModControl::smoothing), 12.0f);
    // These steps exercise formatStepValue inside the steps text: -0.004 is written as "0" and
    // 0.333 as "0.33".
    const float steps[16] = { 1, -0.004f, 0.25f, -0.5f, 0.333f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1 };
    for (int s = 0; s < 16; ++s)
        processor.setStep (10, s, steps[s]);

    const auto preset = writePreset (processor);
    // Dial values are rounded to four decimals: 0.123456 is written as 0.1235.
    EXPECT_DOUBLE_EQ ((double) preset["modeDials"]["mathDelay"], 0.1235);
    EXPECT_EQ (memberNames (preset["modulators"]), juce::StringArray ({ "HiCut" }));

    const auto hiCut = preset["modulators"]["HiCut"];
    EXPECT_EQ (memberNames (hiCut),
               juce::StringArray ({ "on", "sync", "rate", "bars", "divider", "depth", "smoothing", "steps" }));
    EXPECT_TRUE (hiCut["on"].isBool() && (bool) hiCut["on"]);
    EXPECT_TRUE (hiCut["sync"].isBool() && ! (bool) hiCut["sync"]);
    EXPECT_DOUBLE_EQ ((double) hiCut["rate"], 2.5);
    // Choice members are written as the choice text, not the index: bars index 7 is "12" and
    // divider index 2 is "3". Flags are written as JSON booleans.
    EXPECT_EQ (hiCut["bars"].toString(), "12");
    EXPECT_EQ (hiCut["divider"].toString(), "3");
    EXPECT_DOUBLE_EQ ((double) hiCut["depth"], 35.0);
    EXPECT_DOUBLE_EQ ((double) hiCut["smoothing"], 12.0);
    EXPECT_EQ (hiCut["steps"].toString(), "1,0,0.25,-0.5,0.33,0,0,0,0,0,0,0,0,0,0,-1");
}

TEST (PresetFormat, WrittenPresetAppliesBackToTheSameSound)
{
    TestProcessor source;
    // The fixed seed keeps the random sound the same on every run. Steps are rounded to hundredths
    // so the two-decimal steps text loses nothing.
    juce::Random random (11);
    for (int i = 0; i < param::count; ++i)
        source.getParameterTable().parameter (i).setValueNotifyingHost (random.nextFloat());
    setParam (source, param::mode, 7.0f);
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            source.setStep (d, s, std::round ((random.nextFloat() * 2.0f - 1.0f) * 100.0f) / 100.0f);
    const auto written = writePreset (source);

    TestProcessor target;
    ASSERT_TRUE (applyPreset (target, written));
    // The test compares the written text rather than every raw value, because dials outside the
    // mode never reach the file and may differ between source and target.
    EXPECT_EQ (juce::JSON::toString (writePreset (target)), juce::JSON::toString (written));
}

TEST (PresetFormat, ApplyingStartsFromDefaultsAndLeavesDirectionAlone)
{
    TestProcessor processor;
    setParam (processor, param::direction, 2.0f);
    setParam (processor, param::heat, 55.0f);
    setParam (processor, modControlIndex (4, ModControl::on), 1.0f);
    processor.setStep (4, 4, 0.9f);
    int callbacks = 0;
    // The callback must fire exactly once per successful apply.
    processor.presetAppliedCallback = [&] { ++callbacks; };

    ASSERT_TRUE (applyPreset (processor, parse (R"({"mode": "Growl"})")));
    EXPECT_EQ (callbacks, 1);
    // Applying starts from defaults: heat, modulator 4's switch and its step all fall back, and
    // only the named mode is set (Growl is index 1).
    EXPECT_EQ (choiceIndex (processor, param::mode), 1);
    EXPECT_EQ (choiceIndex (processor, param::direction), 2);
    for (int i = 0; i < param::count; ++i)
    {
        if (i == param::mode || i == param::direction)
            continue;
        auto& parameter = processor.getParameterTable().parameter (i);
        // getDefaultValue is normalised, so it is converted to plain units before being compared
        // with the raw value.
        EXPECT_FLOAT_EQ (rawParam (processor, i), parameter.convertFrom0to1 (parameter.getDefaultValue()))
            << parameterIdAt (i);
    }
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            EXPECT_EQ (processor.getStep (d, s), 0.0f);

    // No "mode" at all selects the default mode.
    ASSERT_TRUE (applyPreset (processor, parse (R"({"tone": {"heat": 12}})")));
    EXPECT_EQ (choiceIndex (processor, param::mode), 0);
    // Groups other than the missing mode are still read: heat comes from "tone".
    EXPECT_EQ (rawParam (processor, param::heat), 12.0f);
}

TEST (PresetFormat, ChoicesAcceptNamesThenNumbers)
{
    struct Case
    {
        const char* json;
        int expectedMode;
    };
    // Names are tried first, then numbers, and unreadable text or negatives give index 0.
    // Too-large values hold at the last index, 63. "Unused 40" matches a choice by its name,
    // giving 39. Every case uses a fresh processor, and the reset inside applyPreset makes 0 the
    // fallback.
    const Case cases[] = {
        { R"({"mode": "Vowel"})", 13 },
        { R"({"mode": "7"})", 7 },
        { R"({"mode": "Bogus"})", 0 },
        { R"({"mode": 9})", 9 },
        { R"({"mode": "-4"})", 0 },
        { R"({"mode": 500})", 63 },
        { R"({"mode": "Unused 40"})", 39 },
        // Numbers far outside any int hold at the ends instead of wrapping or overflowing a cast.
        { R"({"mode": 1e30})", 63 },
        { R"({"mode": -1e30})", 0 },
        { R"({"mode": 1e400})", 63 },
        { R"({"mode": "4294967296"})", 63 },
    };
    for (const auto& c : cases)
    {
        TestProcessor processor;
        ASSERT_TRUE (applyPreset (processor, parse (c.json)));
        EXPECT_EQ (choiceIndex (processor, param::mode), c.expectedMode) << c.json;
    }
}

TEST (PresetFormat, StepsTextIsClampedAndPaddedWithZeros)
{
    TestProcessor processor;
    ASSERT_TRUE (applyPreset (processor,
                              parse (R"({"mode": "Soft", "modulators": {"Dial 2": {"on": true, "steps": "1,2,-3"},
        "Volume": {"steps": "0.5,abc,0.25,,nan,1,1,1,1,1,1,1,1,1,1,1,-0.75,0.9"}}})")));
    // "Dial 2" is modulator 4. Its values clamp to [-1, 1], so 2 becomes 1 and -3 becomes -1, and
    // the 13 steps it lacks are filled with 0.
    const float dial2[16] = { 1, 1, -1 };
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (processor.getStep (4, s), dial2[s]) << s;
    // "Volume" is modulator 11. Each bad token becomes 0 on its own, and the tokens after it keep
    // their positions.
    EXPECT_EQ (processor.getStep (11, 0), 0.5f);
    EXPECT_EQ (processor.getStep (11, 1), 0.0f); // not a number
    EXPECT_EQ (processor.getStep (11, 2), 0.25f);
    EXPECT_EQ (processor.getStep (11, 3), 0.0f);  // empty token
    EXPECT_EQ (processor.getStep (11, 4), 0.0f);  // "nan" is no number either
    EXPECT_EQ (processor.getStep (11, 15), 1.0f); // the 17th and 18th are ignored
    EXPECT_EQ (rawParam (processor, modControlIndex (4, ModControl::on)), 1.0f);
    EXPECT_EQ (rawParam (processor, modControlIndex (11, ModControl::on)), 0.0f); // only steps given
}

TEST (PresetFormat, HugeNumbersHoldAtTheEndsOfEachRange)
{
    TestProcessor processor;
    // "Dial 1" is modulator 3. Plain numbers, choice numbers and step text each clamp to their
    // range's end rather than overflowing.
    ASSERT_TRUE (applyPreset (processor, parse (R"({"mode": "Soft", "tone": {"heat": 1e300, "fxLowCut": -1e300},
        "modulators": {"Dial 1": {"on": true, "bars": 1e30, "divider": -1e30, "rate": 1e400,
                                  "steps": "1e300,-1e300,1e400"}}})")));
    const auto& heat = processor.getParameterTable().parameter (param::heat).getNormalisableRange();
    EXPECT_EQ (rawParam (processor, param::heat), heat.end);
    const auto& lowCut = processor.getParameterTable().parameter (param::fxLowCut).getNormalisableRange();
    EXPECT_EQ (rawParam (processor, param::fxLowCut), lowCut.start);
    const auto& bars = processor.getParameterTable().parameter (modControlIndex (3, ModControl::bars));
    EXPECT_EQ (choiceIndex (processor, modControlIndex (3, ModControl::bars)), bars.getNormalisableRange().end);
    // divider -1e30 holds at the first choice.
    EXPECT_EQ (choiceIndex (processor, modControlIndex (3, ModControl::divider)), 0);
    const auto& rate = processor.getParameterTable().parameter (modControlIndex (3, ModControl::rate));
    EXPECT_EQ (rawParam (processor, modControlIndex (3, ModControl::rate)), rate.getNormalisableRange().end);
    EXPECT_EQ (processor.getStep (3, 0), 1.0f);
    EXPECT_EQ (processor.getStep (3, 1), -1.0f);
    // Huge step values clamp to ±1, like the ordinary values above.
    EXPECT_EQ (processor.getStep (3, 2), 1.0f);
}

TEST (PresetFormat, MembersOfTheWrongTypeAreConvertedAndStrangersIgnored)
{
    TestProcessor processor;
    setParam (processor, param::direction, 1.0f);
    // Text that holds a number is read as that number, and unknown groups, keys and modulators are
    // skipped. A group that is not an object, like "levels" here, is ignored.
    ASSERT_TRUE (applyPreset (processor, parse (R"({
        "mode": "Delay", "modulatorsOn": 0, "smoothingShape": "Curved",
        "modeDials": {"dlyTime": "600", "dlyFeedback": 500, "direction": 2, "seqEnabled": true, "noSuchDial": 4,
                      "heat": 20},
        "tone": {"fxHiCut": 3},
        "mix": {"morph": "nan"},
        "levels": "not an object",
        "modulators": {"Dial 1": {"on": "1", "sync": false, "rate": "3", "bars": "4", "divider": 6, "depth": 20,
                                  "smoothing": 0, "swing": 50},
                       "Nonsense": {"on": true}}})")));

    // The number 0 counts as false for modulatorsOn, and the name "Curved" selects shape index 1.
    EXPECT_EQ (rawParam (processor, param::modsEnabled), 0.0f);
    EXPECT_EQ (choiceIndex (processor, param::smoothShape), 1);
    EXPECT_EQ (rawParam (processor, param::dlyTime), 600.0f);
    EXPECT_EQ (rawParam (processor, param::dlyFeedback), 110.0f); // limited to the range
    EXPECT_EQ (rawParam (processor, param::heat), 20.0f);         // any group may carry any parameter
    // 3 lies below fxHiCut's range, so it is clamped up to 200.
    EXPECT_EQ (rawParam (processor, param::fxHiCut), 200.0f);
    EXPECT_EQ (rawParam (processor, param::morph), 0.0f); // text that reads as no number counts as 0
    // direction given inside modeDials is still ignored; the earlier value of 1 stays.
    EXPECT_EQ (choiceIndex (processor, param::direction), 1);
    EXPECT_EQ (rawParam (processor, modControlIndex (0, ModControl::on)), 0.0f); // modulator IDs are not dials

    // "on": "1" is read as true, and "swing" is not a modulator member, so it is dropped.
    EXPECT_EQ (rawParam (processor, modControlIndex (3, ModControl::on)), 1.0f);
    EXPECT_EQ (rawParam (processor, modControlIndex (3, ModControl::sync)), 0.0f);
    EXPECT_FLOAT_EQ (rawParam (processor, modControlIndex (3, ModControl::rate)), 3.0f);
    EXPECT_EQ (choiceIndex (processor, modControlIndex (3, ModControl::bars)), 3); // by name: "4"
    // A number that reads as a choice name counts as that name: divider 6 is the choice "6".
    EXPECT_EQ (choiceIndex (processor, modControlIndex (3, ModControl::divider)), 5);
    EXPECT_EQ (rawParam (processor, modDepthIndex (3)), 20.0f);
    EXPECT_EQ (rawParam (processor, modControlIndex (3, ModControl::smoothing)), 0.0f);
}

TEST (PresetFormat, SomethingOtherThanAnObjectChangesNothing)
{
    TestProcessor processor;
    setParam (processor, param::heat, 44.0f);
    bool callbackRan = false;
    processor.presetAppliedCallback = [&] { callbackRan = true; };
    // Null, a number, a string and an array all make applyPreset return false before any reset, so
    // heat keeps 44 and the callback never runs.
    for (const auto& value : { juce::var(), juce::var (3), juce::var ("Soft"), juce::JSON::parse ("[1, 2]") })
        EXPECT_FALSE (applyPreset (processor, value));
    EXPECT_EQ (rawParam (processor, param::heat), 44.0f);
    EXPECT_FALSE (callbackRan);
}
