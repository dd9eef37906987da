// The fuzz targets in the ordinary test run: every input of the checked-in corpus (seeds and the inputs
// that once broke something), then a few hundred seeded mutations of them. make fuzz runs the same
// targets under libFuzzer for longer.
#include "fuzz/FuzzTargets.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
using Bytes = std::vector<uint8_t>;

/** Tokens that tend to break parsers and number handling. */
const char* const kTokens[] = { "nan",
                                "-nan",
                                "inf",
                                "-inf",
                                "1e999",
                                "-1e999",
                                "3.4e38",
                                "-0",
                                "1e-320",
                                "\"",
                                "'",
                                "<",
                                ">",
                                "/>",
                                "&amp;",
                                "&#0;",
                                "=\"",
                                " id=\"mode\" value=\"",
                                "<PARAM id=\"morph\" value=\"nan\"/>",
                                "<StepSequencer s3=\"inf\"/>",
                                "{",
                                "}",
                                "[",
                                "]",
                                ",",
                                ":",
                                "\"steps\": \"",
                                "\"mode\": ",
                                "\"presets\": [",
                                "\"modulators\": {\"Dial 1\": {\"on\": true, \"steps\": \"nan,inf,-inf\"}}",
                                "\xff\xfe",
                                "\xc3\x28",
                                "\\u0000" };

// Applies one to four random edits: flip a bit, overwrite a byte, erase a span, duplicate a span,
// insert a token, or truncate. The input is taken by value, so the corpus entry stays as it was.
Bytes mutate (Bytes bytes, juce::Random& random)
{
    const int rounds = 1 + random.nextInt (4);
    for (int r = 0; r < rounds; ++r)
    {
        const int size = (int) bytes.size();
        // On empty input both at and span are 0. The byte edits are skipped and erase, duplicate
        // and truncate change nothing, but a token can still be inserted.
        const int at = size > 0 ? random.nextInt (size) : 0;
        // The span is at most 64 bytes and never runs past the end. For example, with size 10 and
        // at = 7 it is 1 to 3.
        const int span = size > at ? 1 + random.nextInt (std::min (64, size - at)) : 0;
        switch (random.nextInt (6))
        {
            case 0:
                if (size > 0)
                    bytes[(size_t) at] ^= (uint8_t) (1 << random.nextInt (8));
                break;
            case 1:
                if (size > 0)
                    bytes[(size_t) at] = (uint8_t) random.nextInt (256);
                break;
            case 2: bytes.erase (bytes.begin() + at, bytes.begin() + at + span); break;
            case 3: bytes.insert (bytes.begin() + at, bytes.begin() + at, bytes.begin() + at + span); break;
            case 4:
            {
                // The token is picked from the whole table, whose size comes from the array
                // itself.
                const char* token = kTokens[random.nextInt ((int) (sizeof (kTokens) / sizeof (kTokens[0])))];
                bytes.insert (bytes.begin() + at, token, token + std::strlen (token));
                break;
            }
            // Truncates at at, which empties the input when at is 0.
            default: bytes.resize ((size_t) at); break;
        }
    }
    return bytes;
}

Bytes readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    // Copies the loaded block into a byte vector.
    const auto* data = static_cast<const uint8_t*> (block.getData());
    return Bytes (data, data + block.getSize());
}

/** Keeps a failing input where the test runs, so it can join the corpus once mended. */
juce::String keep (const std::string& target, const Bytes& input)
{
    // getNonexistentChildFile picks a name not yet taken, so several failing inputs of one target
    // are each kept.
    const auto file = juce::File::getCurrentWorkingDirectory().getNonexistentChildFile ("fuzz-failure-" + target,
                                                                                        ".bin", false);
    file.replaceWithData (input.data(), input.size());
    return file.getFullPathName();
}

class FuzzReplay : public ::testing::TestWithParam<std::string>
{
protected:
    // Runs once after every target's test, calling the fuzz targets' shutdown.
    static void TearDownTestSuite() { tinplate::fuzz::shutdown(); }
};
} // namespace

TEST_P (FuzzReplay, CorpusAndSeededMutationsKeepEveryCheck)
{
    const auto& name = GetParam();
    const auto target = tinplate::fuzz::findTarget (name);
    ASSERT_NE (target, nullptr);

    std::vector<Bytes> corpus;
    for (const auto& file :
         juce::File (TINPLATE_FUZZ_CORPUS).getChildFile (name).findChildFiles (juce::File::findFiles, false))
        corpus.push_back (readBytes (file));
    // Each target's corpus must hold at least four inputs.
    ASSERT_GE (corpus.size(), 4u) << "the corpus of " << name << " is missing";

    int failures = 0;
    const auto run = [&] (const Bytes& input, const juce::String& what) {
        // A target returns an empty string when every check passes, and a description of the
        // failure otherwise.
        const auto failure = target (input.data(), input.size());
        // Only the first three failures are reported and kept. failures still counts every one, so
        // the check at the end fails on any of them.
        if (! failure.empty() && failures++ < 3)
            ADD_FAILURE() << what << ": " << failure << " (input kept in " << keep (name, input) << ")";
    };

    for (size_t i = 0; i < corpus.size(); ++i)
        run (corpus[i], "corpus input " + juce::String ((int) i));

    // The seed depends only on the target's name, so each target gets the same 300 mutations on
    // every run.
    juce::Random random (0x7145 + juce::String (name).hashCode());
    for (int i = 0; i < 300; ++i)
        run (mutate (corpus[(size_t) random.nextInt ((int) corpus.size())], random), "mutation " + juce::String (i));
    EXPECT_EQ (failures, 0);
}

// gtest parameter names allow only letters, digits and underscores, so the dash is removed
// ("state-xml" becomes "statexml").
INSTANTIATE_TEST_SUITE_P (Targets, FuzzReplay, ::testing::Values ("state", "state-xml", "preset", "user-file"),
                          [] (const auto& test) {
                              return juce::String (test.param).removeCharacters ("-").toStdString();
                          });
