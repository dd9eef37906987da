/*
 * Tests the tour script parser, script discovery, and the beat clock that times a running tour.
 * fakeContext replaces the application's lookups with fixed preset, sample and parameter names.
 * With it, each parser error and each clamp can be reached from a small JSON string that steps
 * wraps into a whole script. Discovery runs on a temporary folder tree, and BeatClock is fed
 * transport positions by hand.
 */
#include <gtest/gtest.h>

#include "standalone/automation/BeatClock.h"
#include "standalone/automation/TourScript.h"

namespace
{
using namespace tinplate;

TourContext fakeContext()
{
    TourContext c;
    // "Dry" is not listed here, yet cases using it pass the preset check and fail only on later
    // fields.
    c.hasPreset = [] (const juce::String& n) { return n == "Growler" || n == "Siren"; };
    c.hasSample = [] (const juce::String& n) { return n == "Full_Drums_120"; };
    // The number of matches picks the outcome: none gives "unknown parameter", two give the "pick
    // one" error, and one resolves. Both "Mix" and "morph" resolve to the id morph.
    c.matchParameter = [] (const juce::String& n) {
        std::vector<std::pair<juce::String, juce::String>> found;
        if (n == "Mix" || n == "morph")
            found.push_back ({ "morph", "Main - Mix" });
        if (n == "Rate")
            found = { { "aRate", "Delay - Rate" }, { "bRate", "Hail - Rate" } };
        return found;
    };
    return c;
}

juce::String steps (const juce::String& stepsJson)
{
    // Wraps comma-separated step objects in a script named "T".
    return "{\"name\": \"T\", \"steps\": [" + stepsJson + "]}";
}
} // namespace

TEST (TourScript, EveryErrorOfTheParser)
{
    const juce::String modifyShape = "Demo: \"modify\" wants [name, value] or [name, from, to] in t.json.";
    struct Case
    {
        juce::String json, message;
    };
    const Case cases[] = {
        { "{ not json", "Demo: could not parse t.json." },
        { "", "Demo: could not parse t.json." },
        { "{\"name\": \"T\"}", "Demo: no steps in t.json." },
        { steps (""), "Demo: no steps in t.json." },
        { steps ("{\"preset\": \"Nope\"}"), "Demo: unknown preset \"Nope\" in t.json." },
        { steps ("{\"preset\": \"Dry\", \"sample\": \"Nope\"}"), "Demo: unknown sample \"Nope\" in t.json." },
        { steps ("{\"preset\": \"Dry\", \"modify\": [\"Mix\"]}"), modifyShape },
        { steps ("{\"preset\": \"Dry\", \"modify\": [\"Mix\", 1, 2, 3]}"), modifyShape },
        { steps ("{\"preset\": \"Dry\", \"modify\": [[\"Mix\", 1], [\"Mix\"]]}"), modifyShape },
        { steps ("{\"preset\": \"Dry\", \"modify\": 5}"), modifyShape },
        { steps ("{\"preset\": \"Dry\", \"modify\": [\"Wobble\", 1]}"),
          "Demo: unknown parameter \"Wobble\" in t.json." },
        { steps ("{\"preset\": \"Dry\", \"modify\": [\"Rate\", 1]}"),
          "Demo: \"Rate\" names Delay - Rate, Hail - Rate, pick one in t.json." },
    };
    for (const auto& c : cases)
    {
        juce::String error;
        // Each case gets a fresh context and error string, and a failed parse must return no tour.
        EXPECT_FALSE (parseTour (c.json, "t.json", fakeContext(), error).has_value()) << c.json;
        EXPECT_EQ (error, c.message) << c.json;
    }
}

TEST (TourScript, StepsCarryMixFadesModificationsAndClampedBars)
{
    const auto json = steps ("{\"preset\": \"Dry\", \"sample\": \"Full_Drums_120\", \"mix\": 0, \"bars\": 2},"
                             "{\"preset\": \"Growler\", \"modify\": [\"Mix\", 50, 80], \"bars\": 0.1},"
                             "{\"preset\": \"Siren\", \"modify\": [[\"morph\", 70], [\"Mix\", 0, 70]], \"bars\": 1000},"
                             "{\"preset\": \"Siren\", \"mix\": 150, \"fade_to\": -5}");
    juce::String error;
    const auto tour = parseTour (json, "t.json", fakeContext(), error);
    ASSERT_TRUE (tour.has_value()) << error;
    ASSERT_EQ (tour->steps.size(), 4u);

    const auto& dry = tour->steps[0];
    EXPECT_TRUE (dry.isDry());
    EXPECT_EQ (dry.sample, "Full_Drums_120");
    EXPECT_EQ (dry.mix, 0.0f);
    // Two bars give 8 beats, so a bar is 4 beats.
    EXPECT_EQ (dry.beats(), 8.0);

    const auto& ramp = tour->steps[1];
    // A bar count below the minimum of 0.25 bars is raised to it: 0.25 × 4 = 1 beat.
    EXPECT_EQ (ramp.beats(), 1.0) << "0.1 bars clamps to a quarter bar";
    ASSERT_EQ (ramp.modifications.size(), 1u);
    EXPECT_EQ (ramp.modifications[0].parameterId, "morph");
    EXPECT_EQ (ramp.modifications[0].from, 50.0f);
    EXPECT_EQ (ramp.modifications[0].to, 80.0f);

    const auto& list = tour->steps[2];
    // 1000 bars is capped at 256.
    EXPECT_EQ (list.bars, 256.0);
    ASSERT_EQ (list.modifications.size(), 2u);
    EXPECT_FALSE (list.modifications[0].to.has_value()) << "[name, value] sets without a ramp";
    EXPECT_EQ (list.modifications[1].to, 70.0f);

    const auto& clamped = tour->steps[3];
    // A mix of 150 is capped at 100. fade_to -5 becomes one ramp from the current value to 0, so
    // the target is clamped too.
    EXPECT_EQ (clamped.mix, 100.0f);
    EXPECT_EQ (clamped.bars, 4.0) << "default length";
    ASSERT_EQ (clamped.modifications.size(), 1u);
    EXPECT_TRUE (clamped.modifications[0].fromCurrent);
    EXPECT_EQ (clamped.modifications[0].to, 0.0f);

    // 2 + 0.25 + 256 + 4 bars at 4 beats each: 8 + 1 + 1024 + 16 beats.
    EXPECT_DOUBLE_EQ (tour->totalBeats(), 8.0 + 1.0 + 1024.0 + 16.0);
    // Half the beats in seconds means 2 beats per second, which is 120 BPM.
    EXPECT_DOUBLE_EQ (tour->seconds(), tour->totalBeats() / 2.0);
}

TEST (TourScript, DiscoveryWalksUpToTheFirstResourcesFolderWithScripts)
{
    const auto root = juce::File::createTempFile ("tours");
    root.createDirectory();
    const auto deep = root.getChildFile ("a/b/c/d");
    deep.createDirectory();
    // This Resources folder is closer to the start, but it holds no demo_script file, so the
    // search goes on up to the root's.
    root.getChildFile ("a/Resources").createDirectory();
    root.getChildFile ("a/Resources/other.json").replaceWithText ("{}");
    root.getChildFile ("Resources").createDirectory();
    root.getChildFile ("Resources/demo_script_b.json").replaceWithText ("{\"name\": \"  Second \"}");
    root.getChildFile ("Resources/demo_script_a.json").replaceWithText ("{\"steps\": []}");

    // The start is a file inside deep, as an executable path would be.
    const auto found = findTourScripts (deep.getChildFile ("app"));
    ASSERT_EQ (found.size(), 2u);
    // Results are ordered by file name, not by the order the files were written.
    EXPECT_EQ (found[0].fileName, "demo_script_a.json");
    EXPECT_EQ (found[0].displayName, "demo_script_a") << "no name: the file name";
    // A script's name is trimmed of spaces; an empty "steps" list does not stop the file being
    // listed.
    EXPECT_EQ (found[1].displayName, "Second");

    EXPECT_TRUE (findTourScripts (root.getChildFile ("a/b/c/d/e/f/g/h/i/j/k/l/app")).empty())
        << "more than ten folders up is out of reach";
    root.deleteRecursively();
}

TEST (BeatClock, RunTimeKeepsGrowingAcrossWrapsAndReloads)
{
    BeatClock clock;
    EXPECT_EQ (clock.update (3.0, 16.0), 3.0);
    EXPECT_EQ (clock.update (15.9, 16.0), 15.9);
    // 15.9 going back to 0.1 in a 16-beat loop counts as a wrap: 16 + 0.1.
    EXPECT_DOUBLE_EQ (clock.update (0.1, 16.0), 16.1) << "a wrap adds the whole loop";
    EXPECT_DOUBLE_EQ (clock.update (0.5), 16.5);
    clock.rebase (20.0);
    // After rebase, the position counts from 20 instead of from the last run time.
    EXPECT_DOUBLE_EQ (clock.update (0.25, 16.0), 20.25) << "a new file restarts the transport at the step's time";
    BeatClock unknownLength;
    unknownLength.update (7.5);
    // With no loop length, a backward jump adds the last position: 7.5 + 0.5.
    EXPECT_DOUBLE_EQ (unknownLength.update (0.5), 8.0);
}
