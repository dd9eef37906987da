/*
 * Checks the shipped help table, parsed from helpTableText, against the keys the editor asks for
 * and the rules its lines follow. It then checks lookup, the joining of status text with help, and
 * parsing failures. Keys are plain parameter IDs, "mode." plus a name for every row of
 * kBlendModeRegistry and four extra modes, and "action." plus a name for buttons and menus. The
 * line rules are enforced by local helpers: hasDash, sentenceCount and a list of opening verbs.
 */
#include <gtest/gtest.h>

#include "core/ModeRegistry.h"
#include "editor/panel/HelpTable.h"

#include <set>

using namespace tinplate;

namespace
{
// Every parameter that carries a help line, spelled as its ID.
const char* const kParameterKeys[] = {
    "modRate",        "drvAmount",     "drvCrush",      "drvTone",     "drvBias",     "drvSymmetry", "drvBuzz",
    "drvBite",        "leadDrive",     "leadTone",      "leadVib",     "leadComp",    "leadSpace",   "resolution",
    "vocAttack",      "vocRelease",    "hfEmphasis",    "vocDrive",    "mathBalance", "mathRectify", "mathTame",
    "mathDrive",      "mathBody",      "mathTilt",      "mathDelay",   "scAttack",    "scRelease",   "scThreshold",
    "scDepth",        "fsCrossover",   "fsWidth",       "fsTilt",      "fsLFORate",   "sgThreshold", "sgTilt",
    "sgDistortion",   "psAmount",      "psTilt",        "psDelay",     "biChunk",     "biTilt",      "biDelay",
    "probBias",       "probHold",      "probCrossfade", "probStereo",  "relayPulse",  "relayTime",   "relayCrossfade",
    "relayFreeze",    "relayStereo",   "wsWindow",      "wsDrive",     "wsSmoothing", "fmDepth",     "fmFeedback",
    "amLFORate",      "amDepth",       "amDCOffset",    "amTrack",     "amStereo",    "scrubScale",  "scrubBias",
    "scrubSmoothing", "starsDecay",    "starsBias",     "starsRate",   "starsSpread", "starsFilter", "granSize",
    "granDensity",    "granBias",      "granPitch",     "granSpread",  "rsnPitch",    "rsnDecay",    "rsnDrive",
    "rsnDamp",        "rsnSpread",     "dlyTime",       "dlyFeedback", "dlyDrive",    "dlyTone",     "dlySpace",
    "hlxTime",        "hlxFeedback",   "hlxPitch",      "hlxDrive",    "hlxSpace",    "acdCutoff",   "acdReso",
    "acdDrive",       "acdTrack",      "acdDecay",      "vowAEIOU",    "vowThroat",   "vowDrive",    "vowPeak",
    "vowAir",         "crsRate",       "crsBits",       "crsDrive",    "crsTone",     "crsJitter",   "bpfRate1",
    "bpfRate2",       "bpfRate3",      "bpfDrive",      "bpfStereo",   "lphLow",      "lphHigh",     "lphReso",
    "lphDrive",       "fxLowCut",      "heat",          "fxHiCut",     "dynamics",    "dynRelease",  "morph",
    "outputVolDb",    "clipCeilingDb", "modDepth",      "smoothing",   "swing",
};

// Mode names added to the registry's names to complete the set of mode keys.
const char* const kExtraModes[] = { "Bin Interleave", "Loophole", "Frequency (FM)", "Amplitude (AM)" };

const char* const kActionKeys[] = {
    "random",
    "spice",
    "randomizeModulator",
    "shape",
    "clearSteps",
    "flipSteps",
    "shiftLeft",
    "shiftRight",
    "modsOn",
    "modsOff",
    "modOn",
    "modOff",
    "modSync",
    "length",
    "smoothLinear",
    "smoothCurved",
    "smoothRhythmic",
    "editModulator",
    "editMixModulator",
};

// Words a dial's line may open with.
const std::set<juce::String> kOpeningVerbs {
    "Sets",     "Adds",   "Makes",    "Shifts", "Skews", "Tilts",   "Evens",   "Boosts",  "Folds",   "Limits", "Pushes",
    "Blends",   "Delays", "Balances", "Favors", "Leans", "Picks",   "Offsets", "Softens", "Feeds",   "Lets",   "Slows",
    "Scatters", "Places", "Darkens",  "Sweeps", "Moves", "Removes", "Weights", "Wobbles", "Detunes", "Raises", "Cuts"
};

// Lines the table carries exactly as the product defines them, though they bend a rule.
const std::set<juce::String> kVerbatimExceptions { "action.shape", "mode.Scrub" };

/** A dash is a minus sign not joining two letters or digits ("self-oscillating" is a hyphen, not a dash). */
bool hasDash (const juce::String& line)
{
    // A '-' counts as a dash at the start or end of the line, or when either neighbour is a space
    // or punctuation. A signed value such as "-3.5" after a space is therefore caught too.
    for (int i = 0; i < line.length(); ++i)
        if (line[i] == '-')
            if (i == 0 || i == line.length() - 1 || ! juce::CharacterFunctions::isLetterOrDigit (line[i - 1])
                || ! juce::CharacterFunctions::isLetterOrDigit (line[i + 1]))
                return true;
    return false;
}

int sentenceCount (const juce::String& line)
{
    int count = 0;
    // Counts '.', '!' or '?' that end the line or are followed by a space, so the point in "3.5"
    // is not counted; "Sets it. Then more." gives 2.
    for (int i = 0; i < line.length(); ++i)
        if ((line[i] == '.' || line[i] == '!' || line[i] == '?') && (i == line.length() - 1 || line[i + 1] == ' '))
            ++count;
    return count;
}

HelpTable shippedTable()
{
    return parseHelpTable (helpTableText());
}
} // namespace

TEST (EditorHelp, TableHoldsExactlyTheListedKeys)
{
    const auto table = shippedTable();
    std::set<std::string> expected;
    for (auto* key : kParameterKeys)
        expected.insert (key);
    for (const auto& row : kBlendModeRegistry)
        expected.insert (std::string ("mode.") + row.name);
    for (auto* name : kExtraModes)
        expected.insert (std::string ("mode.") + name);
    for (auto* key : kActionKeys)
        expected.insert (std::string ("action.") + key);
    // The lists go into a set, so a key shared by two lists would leave the total short of 175.
    ASSERT_EQ (expected.size(), 175u);

    std::set<std::string> actual;
    for (const auto& entry : table)
        actual.insert (entry.first);
    for (const auto& key : expected)
        EXPECT_TRUE (actual.count (key)) << "missing " << key;
    for (const auto& key : actual)
        EXPECT_TRUE (expected.count (key)) << "unexpected " << key;
    // The raw text carries a _comment entry, which must not reach the parsed table, as the
    // unexpected-key check above requires.
    EXPECT_TRUE (helpTableText().contains ("\"_comment\""));
}

TEST (EditorHelp, EveryLineFollowsTheAuthoringRules)
{
    const auto table = shippedTable();
    for (const auto& [key, line] : table)
    {
        const juce::String k (key);
        const bool isMode = k.startsWith ("mode.");
        const bool isAction = k.startsWith ("action.");
        const bool exception = kVerbatimExceptions.count (k) > 0;

        // Each character must be printable ASCII, from 32 to 126.
        for (auto c : line)
            EXPECT_TRUE (c >= 32 && c < 127) << key << ": not ASCII";
        EXPECT_FALSE (hasDash (line)) << key << ": " << line;

        if (line.isEmpty())
        {
            // Only the two editing actions may have empty lines; the other checks are skipped for
            // them.
            EXPECT_TRUE (k == "action.editModulator" || k == "action.editMixModulator") << key << " is empty";
            continue;
        }

        // Mode lines get 84 minus the mode name's length, so mode.Soft gets 80; every other line
        // gets 78.
        const int budget = isMode ? 84 - k.fromFirstOccurrenceOf ("mode.", false, false).length() : 78;
        // Verbatim exceptions skip only the length and one-sentence checks; the ASCII, dash and
        // full-stop checks still apply.
        if (! exception)
        {
            EXPECT_LE (line.length(), budget) << key << ": " << line;
            EXPECT_EQ (sentenceCount (line), 1) << key << ": " << line;
        }
        EXPECT_TRUE (line.endsWithChar ('.')) << key << ": " << line;

        if (! isMode && ! isAction)
        {
            // The first word of every dial line must come from kOpeningVerbs.
            const auto first = line.upToFirstOccurrenceOf (" ", false, false);
            EXPECT_TRUE (kOpeningVerbs.count (first)) << key << " opens with '" << first << "'";
        }
    }
}

TEST (EditorHelp, NoDialLineRepeatsItsOwnLabel)
{
    // Every label a dial shows on the panel, for every mode that shows it, plus the fixed knobs.
    std::set<std::pair<juce::String, juce::String>> labelled {
        { "fxLowCut", "Low Cut" },    { "heat", "Tube" },          { "fxHiCut", "High Cut" },
        { "dynamics", "Dynamics" },   { "dynRelease", "Release" }, { "morph", "Mix" },
        { "outputVolDb", "Vol" },     { "clipCeilingDb", "Clip" }, { "modDepth", "Depth" },
        { "smoothing", "Smoothing" },
    };
    // Walks every engine mode, math op and dial position that modeDialLayout fills and records
    // each parameter with the label it shows there; one parameter can appear under several labels.
    for (int engineMode = 0; engineMode < 40; ++engineMode)
        for (int mathOp = 0; mathOp < 10; ++mathOp)
            for (int position = 0; position < 5; ++position)
                if (const auto slot = modeDialLayout (engineMode, mathOp, position); ! slot.isEmpty())
                    labelled.insert ({ slot.parameterId, slot.label });
    // A floor on the number of pairs, so an empty layout cannot pass the loop below without
    // checking anything.
    ASSERT_GT (labelled.size(), 60u);

    const auto table = shippedTable();
    for (const auto& [key, label] : labelled)
    {
        const auto found = table.find (key.toStdString());
        ASSERT_NE (found, table.end()) << key;
        // The label as a whole word, also with a plural or verb "s" ("Tilts" repeats "Tilt").
        juce::StringArray words;
        // Lowercases the line, strips everything except letters, digits and spaces, then splits on
        // spaces, so "Cut," matches "cut".
        words.addTokens (found->second.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789 "), " ",
                         {});
        const auto name = label.toLowerCase();
        // Padding with spaces lets a label match as a whole word at either end. For example, "Low
        // Cut" checks for " low cut " and " low cuts ".
        const auto line = " " + words.joinIntoString (" ") + " ";
        EXPECT_FALSE (line.contains (" " + name + " ") || line.contains (" " + name + "s "))
            << key << " (" << label << "): " << found->second;
    }
}

TEST (EditorHelp, GivenLinesAreVerbatim)
{
    EXPECT_EQ (lookupHelp ("drvAmount"), "Sets how hard the signal is pushed into the shaper.");
    EXPECT_EQ (lookupHelp ("dlyFeedback"), "Sets how much each echo feeds back, self-oscillating past 100%.");
    EXPECT_EQ (lookupHelp ("morph"), "Sets how much distortion you hear.");
    EXPECT_EQ (lookupHelp ("outputVolDb"), "Sets the final output level, after the soft clipper.");
    EXPECT_EQ (lookupHelp ("modRate"), "Sets full pattern cycles per second, independent of tempo and transport.");
    EXPECT_EQ (lookupHelp ("swing"), "Makes odd steps last longer, shifting the rhythm.");
    EXPECT_EQ (lookupHelp ("mode.Frequency (FM)"),
               "The input warps its own playback, swinging harder as it gets louder.");
    EXPECT_EQ (lookupHelp ("action.modsOff"), "Master switch for all Modulation.");
    EXPECT_EQ (lookupHelp ("action.smoothRhythmic"),
               "Starts slow, then moves fast to the next step, so that the rhythm is audible.");
}

TEST (EditorHelp, LookupAndComposition)
{
    // Empty, unknown and _comment keys all give an empty line.
    EXPECT_TRUE (lookupHelp ("").isEmpty());
    EXPECT_TRUE (lookupHelp ("_comment").isEmpty());
    EXPECT_TRUE (lookupHelp ("noSuchKey").isEmpty());

    // The help line is joined after the status text with ". ". When no line exists, as for an
    // empty action or an unknown mode, the status comes back unchanged.
    EXPECT_EQ (composeHelpLine ("Output Volume: -3.5 dB", "outputVolDb"),
               "Output Volume: -3.5 dB. Sets the final output level, after the soft clipper.");
    EXPECT_EQ (composeHelpLine ("Editing the Mix modulator", "action.editMixModulator"), "Editing the Mix modulator");
    EXPECT_EQ (composeHelpLine ("Mode: Nowhere", "mode.Nowhere"), "Mode: Nowhere");
    EXPECT_EQ (composeHelpLine ("Mode: Soft", "mode.Soft"),
               "Mode: Soft. A soft clip that rounds the peaks and thickens the body, warm to firm.");
}

TEST (EditorHelp, ParsingDegradesToNoLines)
{
    EXPECT_TRUE (parseHelpTable ("").empty());
    // A JSON array, or text that fails to parse, yields an empty table.
    EXPECT_TRUE (parseHelpTable ("[1, 2]").empty());
    EXPECT_TRUE (parseHelpTable ("{ broken").empty());
    const auto table = parseHelpTable (R"({ "_comment": "notes", "a": "Line.", "b": 3 })");
    EXPECT_EQ (table.size(), 2u);
    EXPECT_EQ (table.at ("a"), "Line.");
    // Non-string values are kept as their text, so 3 becomes "3".
    EXPECT_EQ (table.at ("b"), "3");
}
