/*
 * Runs two copies of an external worker program against one shared preset folder at the same time,
 * then checks the resulting UserPresets.json. Each worker prints one line per operation its store
 * reported as done. applyReport folds both reports into a map from id to expected name and heat,
 * and the file must then hold exactly those ids with those values.
 */
#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <map>

namespace
{
struct Expected
{
    // Heat is kept as text so a value from a report and one from the file compare as equal
    // strings.
    juce::String name, heat;
};

/** Replays one worker's report of the operations its store said were done. */
void applyReport (const juce::String& output, std::map<juce::String, Expected>& live, juce::StringArray& failures)
{
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // A line reads "verb id heat name...". The name may contain spaces, so every word from the
        // fourth onward is joined back together.
        const auto words = juce::StringArray::fromTokens (line, " ", {});
        if (words.isEmpty())
            continue;
        // Both reports are replayed one after the other, which relies on each worker touching only
        // its own presets. Any line with an unknown verb is recorded as a failure.
        if (words[0] == "saved" || words[0] == "overwrote")
            live[words[1]] = { words.joinIntoString (" ", 3), words[2] };
        else if (words[0] == "removed")
            live.erase (words[1]);
        else
            failures.add (line);
    }
}
} // namespace

// Two processes save, overwrite and delete their own user presets in one shared file at the same time:
// every change a store reported as done must be in the file afterwards, and nothing else.
TEST (PresetStoreAcrossProcesses, TwoWritersKeepEveryPresetWhoseSaveSucceeded)
{
    // A folder name not yet in use, so the run starts with no user file.
    const auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                            .getNonexistentChildFile ("tinplate-shared-presets", "", false);
    const juce::String worker (TINPLATE_PRESET_WORKER);

    juce::ChildProcess first, second;
    ASSERT_TRUE (first.start (juce::StringArray { worker, folder.getFullPathName(), "A", "11", "150" }));
    ASSERT_TRUE (second.start (juce::StringArray { worker, folder.getFullPathName(), "B", "22", "150" }));
    const auto firstReport = first.readAllProcessOutput();
    const auto secondReport = second.readAllProcessOutput();
    ASSERT_TRUE (first.waitForProcessToFinish (60000) && second.waitForProcessToFinish (60000));
    EXPECT_EQ (first.getExitCode(), 0u);
    EXPECT_EQ (second.getExitCode(), 0u);

    std::map<juce::String, Expected> live;
    juce::StringArray failures;
    applyReport (firstReport, live, failures);
    applyReport (secondReport, live, failures);
    EXPECT_TRUE (failures.isEmpty()) << failures.joinIntoString ("\n");
    // Too few surviving presets would make the comparison prove little.
    EXPECT_GT (live.size(), 40u) << "the workers kept too few presets to show anything";

    juce::var parsed;
    const auto text = folder.getChildFile ("UserPresets.json").loadFileAsString();
    ASSERT_TRUE (juce::JSON::parse (text, parsed).wasOk());
    const auto* presets = parsed["presets"].getArray();
    ASSERT_NE (presets, nullptr);

    std::map<juce::String, Expected> inFile;
    for (const auto& preset : *presets)
        inFile[preset["id"].toString()] = { preset["name"].toString(),
                                            juce::String ((double) preset["tone"]["heat"], 0) };
    // The map collapses repeated ids, so a size smaller than the array means an id was stored
    // twice.
    EXPECT_EQ (inFile.size(), (size_t) presets->size()) << "an id appears twice";

    int missing = 0, wrong = 0;
    for (const auto& [id, expected] : live)
    {
        const auto found = inFile.find (id);
        if (found == inFile.end())
            ADD_FAILURE() << "lost " << id << " " << expected.name << " (" << ++missing << ")";
        else if (found->second.name != expected.name || found->second.heat != expected.heat)
            ADD_FAILURE() << id << " holds " << found->second.name << " heat " << found->second.heat << ", expected "
                          << expected.name << " heat " << expected.heat << " (" << ++wrong << ")";
        // Stops after about ten mismatches to keep the output readable.
        if (missing + wrong > 10)
            break;
    }
    // Any id in the file that no report kept means a removed or never-confirmed preset was left in
    // the file.
    EXPECT_EQ (inFile.size(), live.size()) << "the file holds presets nobody kept";

    folder.deleteRecursively();
}
