// The render tool's one option table against what it drives: the parser, --help and the manual page.
#include "RenderOptions.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using namespace tinplate::render;

// Returns the parser's error message for a rejected command line and an empty optional for an
// accepted one; the options fields are filled as the arguments are read.
std::optional<juce::String> parse (const juce::StringArray& args, RenderOptions& options)
{
    return parseOptions (args, options);
}

/** A value each kind of option takes. */
juce::String goodValue (const OptionSpec& option)
{
    // Keyed by each option's valueName exactly as the table spells it, and each value must be one
    // the parser accepts: BPM is 90, since --bpm refuses 0.
    static const std::map<juce::String, juce::String> values = {
        { "NAME", "Soft" }, { "ID=VALUE", "morph=50" }, { "SECONDS|auto", "auto" }, { "N", "2" },
        { "BPM", "90" },    { "DIR", "renders" },
    };
    const auto found = values.find (option.valueName);
    // A value name missing here yields "?", so an option with a new kind of value fails the first
    // test unless its parser takes "?".
    return found != values.end() ? found->second : juce::String ("?");
}
} // namespace

// For each optionTable entry the command line is the option, a value if it takes one, and two file
// names; it must parse, and the help and man page must list it unless it is hidden.
TEST (RenderOptions, HelpAndManualPageListEveryOptionTheParserAccepts)
{
    const auto help = helpText ("Some Preset");
    const auto man = manPage ("Some Preset");
    for (const auto& option : optionTable())
    {
        const juce::String name (option.name);
        juce::StringArray args { name };
        if (option.valueName != nullptr)
            args.add (goodValue (option));
        args.addArray (juce::StringArray { "in.wav", "out.wav" });
        RenderOptions options;
        const auto error = parse (args, options);
        EXPECT_FALSE (error.has_value()) << name << ": " << error.value_or (juce::String());

        const auto label = name + (option.valueName != nullptr ? " " + juce::String (option.valueName) : "");
        // For --out-dir this gives \fB\-\-out-dir\fR: bold on, both leading dashes escaped, the
        // name, bold off.
        const auto manLabel = "\\fB\\-\\-" + name.substring (2) + "\\fR"; // a hyphen inside a word stays one
        if (option.hidden)
        {
            EXPECT_FALSE (help.contains (name)) << name;
            EXPECT_FALSE (man.contains (manLabel)) << name;
            continue;
        }
        EXPECT_TRUE (help.contains (label)) << label;
        EXPECT_TRUE (man.contains (manLabel)) << name;
        // ASSERT stops here so the next line never appends a null example.
        ASSERT_NE (option.example, nullptr) << name;
        EXPECT_TRUE (help.contains (juce::String ("e.g. tinplate-render ") + option.example)) << name;
    }

    // Every option the help text names is one the parser knows.
    juce::StringArray words;
    // Brackets, bars, commas and the other listed marks become spaces, so a token such as
    // "[--jobs" or "--mode," reduces to the bare option name before the split on spaces and
    // newlines.
    words.addTokens (help.replaceCharacters ("[]|,.;:()\"", "          "), " \n", "");
    for (const auto& word : words)
        if (word.startsWith ("--") && word.length() > 2)
        {
            RenderOptions options;
            // --tail and --set get values they accept and every other word gets "1"; only an
            // "unknown option" error fails, so an error about a value or the file names does not.
            const auto value = word == "--tail" ? "2" : word == "--set" ? "morph=1" : "1";
            const auto error = parse ({ word, value, "in.wav", "out.wav" }, options);
            EXPECT_FALSE (error.has_value() && error->startsWith ("unknown option")) << word;
        }

    EXPECT_TRUE (help.contains ("\"Some Preset\"")) << "the help names the starting preset";
    // The man page must open with a .TH line for section 1, with the hyphen in the name escaped.
    EXPECT_TRUE (man.startsWith (".TH TINPLATE\\-RENDER 1"));
    EXPECT_TRUE (man.contains ("\n.SH NAME\ntinplate-render \\- "));
    for (const auto& line : juce::StringArray::fromLines (help))
        EXPECT_LE (line.length(), 100) << line;
}

// Each case pairs a rejected command line with the start of its message; matching by prefix pins
// only what matters, and the --bogus=3 row shows the message names the option without its =3.
TEST (RenderOptions, BadCommandLinesNameTheirFault)
{
    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    // The --jobs row gives --out-dir and one input so the job count is its only fault; the last
    // two rows expect different usage lines for the two-file and --out-dir forms.
    const Case cases[] = {
        { { "--bogus", "in.wav", "out.wav" }, "unknown option --bogus (see tinplate-render --help)" },
        { { "-x", "in.wav", "out.wav" }, "unknown option -x (see tinplate-render --help)" },
        { { "--bogus=3", "in.wav", "out.wav" }, "unknown option --bogus (see" },
        { { "in.wav", "out.wav", "--mode" }, "option --mode needs a value (NAME)" },
        { { "--float=1", "in.wav", "out.wav" }, "option --float takes no value" },
        { { "--tail", "-1", "in.wav", "out.wav" }, "--tail expects seconds from 0 to 600 or \"auto\", got \"-1\"" },
        { { "--tail", "601", "in.wav", "out.wav" }, "--tail expects seconds" },
        { { "--tail", "soon", "in.wav", "out.wav" }, "--tail expects seconds" },
        { { "--tail", "1e3", "in.wav", "out.wav" }, "--tail expects seconds" },
        { { "--block", "0", "in.wav", "out.wav" }, "--block expects a block size from 1 to 65536" },
        { { "--jobs", "300", "--out-dir", "d", "in.wav" }, "--jobs expects a number of workers from 1 to 256" },
        { { "--bpm", "0", "in.wav", "out.wav" }, "--bpm expects a tempo above 0" },
        { { "--set", "morph", "in.wav", "out.wav" }, "--set expects ID=VALUE with a number" },
        { { "--init", "--preset", "Siren", "in.wav", "out.wav" }, "--init and --preset both choose" },
        { { "in.wav" }, "usage: tinplate-render [options] INPUT.wav OUTPUT.wav" },
        { { "--out-dir", "d" }, "usage: tinplate-render [options] --out-dir DIR" },
    };
    for (const auto& c : cases)
    {
        RenderOptions options;
        const auto error = parse (c.args, options);
        // ASSERT stops the loop before *error is read for a command line that parsed.
        ASSERT_TRUE (error.has_value()) << c.args.joinIntoString (" ");
        EXPECT_TRUE (error->startsWith (c.message)) << c.args.joinIntoString (" ") << ": " << *error;
    }
}

TEST (RenderOptions, ValuesLandWhereTheRenderReadsThem)
{
    RenderOptions options;
    // An empty optional means success, so ASSERT_FALSE requires the line to parse; --tail=2.5
    // shows the equals form works too.
    ASSERT_FALSE (parse ({ "--tail=2.5", "--init", "--set", "dlyTime=500", "--block", "64", "--bpm", "90.5", "in.wav",
                           "out.wav" },
                         options));
    EXPECT_EQ (options.tail.seconds, 2.5);
    EXPECT_FALSE (options.tail.automatic);
    EXPECT_TRUE (options.init);
    ASSERT_EQ (options.settings.size(), 1u);
    // --set splits at "=" into the parameter id and a float value.
    EXPECT_EQ (options.settings[0].first, "dlyTime");
    EXPECT_EQ (options.settings[0].second, 500.0f);
    EXPECT_EQ (options.blockSize, 64);
    EXPECT_EQ (options.bpm, 90.5);
    EXPECT_EQ (options.inputPath, "in.wav");
    EXPECT_EQ (options.outputPath, "out.wav");

    RenderOptions automatic;
    ASSERT_FALSE (parse ({ "--tail", "3", "--tail", "auto", "in.wav", "out.wav" }, automatic));
    EXPECT_TRUE (automatic.tail.automatic) << "the last --tail counts";

    RenderOptions help;
    ASSERT_FALSE (parse ({ "-h" }, help)) << "no files are needed for help";
    EXPECT_TRUE (help.showHelp);
    EXPECT_EQ (versionText(), juce::String ("tinplate-render ") + TINPLATE_TEST_VERSION);
}
