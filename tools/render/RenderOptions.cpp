/*
 * Builds the command-line parser, the --help text and the roff manual page from one table,
 * kOptions, in which each OptionSpec holds a name, a value label, a help sentence, an example and
 * an apply function that writes into RenderOptions. parseOptions walks the arguments, finds each
 * option by its long or short name, takes its value from "=value" or from the next argument, and
 * calls apply. It then works out from the flags and positional arguments which job was asked for.
 * helpText lays the same table out in wrapped columns and manPage writes it as roff with escaping,
 * and both share the usages, description, exit status and example texts. Hidden entries are still
 * parsed but appear in neither text.
 */
#include "RenderOptions.h"

namespace tinplate::render
{
namespace
{
#ifndef TINPLATE_VERSION
// The version string comes from JucePlugin_VersionString unless the build defines
// TINPLATE_VERSION.
#define TINPLATE_VERSION JucePlugin_VersionString
#endif

constexpr const char* kTool = "tinplate-render";

// The texts --help and the manual page share, besides the option table.
constexpr const char* kUsages[] = {
    "[options] INPUT.wav OUTPUT.wav",
    "[options] --out-dir DIR [--jobs N] INPUT.wav...",
    "--preset-report [--out-dir DIR] INPUT.wav...",
    "--list-modes | --list-params | --list-presets",
};

constexpr const char* kDescription =
    "Runs WAV files through the Tinplate audio effect without a host or a sound card: block by block under a "
    "playing host clock, latency-compensated, and prints the output's peak and RMS levels, its latency and how "
    "much faster than real time it rendered. The output has the input's sample rate and, unless --float is "
    "given, its bit depth.";

// The caller supplies the preset name (main reads it from a fresh processor), so this text names
// whichever preset the store lists first.
juce::String startingPointText (const juce::String& startingPreset)
{
    return "Without --preset or --init, a render starts from the factory preset \"" + startingPreset
           + "\", the one a new plug-in instance opens on; --mode and --set then change only what they name, so "
             "that preset's tone settings and modulators stay. --init starts from every parameter's default "
             "instead, with every modulator off.";
}

// These lines describe the codes main returns; the same array feeds both --help and the manual
// page.
constexpr const char* kExitStatus[] = {
    "0  the render finished (a warning, such as clipped samples, still exits 0);",
    "1  a file could not be read, written or rendered, or a preset, mode or parameter is unknown;",
    "2  a bad command line: an unknown option, a missing or bad value, or the wrong number of files.",
};

constexpr const char* kExamples[] = {
    "in.wav out.wav",
    "--preset \"Delay Tinplate\" --tail auto in.wav out.wav",
    "--init --mode Soft --set drvAmount=70 in.wav out.wav",
    "--float --out-dir renders --jobs 2 loops/*.wav",
};

// target is assigned before validation, and the digits-only test rejects "", "-5", "+3", " 12" and
// "1e3" whatever their value. For example, "--block 0" gives target 0 < 1 and returns "--block
// expects a block size from 1 to 65536, got "0"".
std::optional<juce::String> parseWhole (const juce::String& option, const juce::String& value, int low, int high,
                                        const juce::String& what, int& target)
{
    target = value.getIntValue();
    if (value.isEmpty() || ! value.containsOnly ("0123456789") || target < low || target > high)
        return option + " expects " + what + " from " + juce::String (low) + " to " + juce::String (high) + ", got \""
               + value + "\"";
    return std::nullopt;
}

// This tests only the character set, not the form of the number; the value itself comes from
// getFloatValue or getDoubleValue, and the caller checks the range.
bool isNumber (const juce::String& text)
{
    return text.isNotEmpty() && text.containsOnly ("0123456789.-+eE");
}

// The order of this table is the order --help and the manual list the options; switch lambdas
// ignore their value argument, which parseOptions leaves empty.
const std::vector<OptionSpec> kOptions = {
    { "--help", "-h", nullptr, "Prints this help and exits.", "--help", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.showHelp = true;
          return std::nullopt;
      } },
    { "--version", nullptr, nullptr, "Prints the version and exits.", "--version", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.showVersion = true;
          return std::nullopt;
      } },
    { "--man", nullptr, nullptr, "Prints the manual page (roff) and exits; the build installs it.", nullptr, true,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.showManPage = true;
          return std::nullopt;
      } },
    { "--preset", nullptr, "NAME", "Starts from the factory or user preset NAME (see --list-presets).",
      "--preset \"Delay Tinplate\" in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          o.presetName = v;
          return std::nullopt;
      } },
    { "--init", nullptr, nullptr,
      "Starts from every parameter's default, with every modulator off, instead of from the starting preset.",
      "--init --mode Soft in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.init = true;
          return std::nullopt;
      } },
    { "--mode", nullptr, "NAME",
      "Switches to the mode NAME (see --list-modes); every other setting stays as the starting point has it.",
      "--mode Vocoder in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          o.modeName = v;
          return std::nullopt;
      } },
    { "--set", nullptr, "ID=VALUE",
      "Sets parameter ID to VALUE in its own units, after --preset, --init and --mode; repeat it for more "
      "(see --list-params).",
      "--set dlyFeedback=60 --set morph=80 in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          // eq <= 0 rejects both a missing '=' (-1) and an empty ID (0). For example,
          // "dlyFeedback=60" gives eq 11, ID "dlyFeedback" and value 60.0f; the ID is stored
          // untrimmed, and each --set is appended in order.
          const int eq = v.indexOfChar ('=');
          if (eq <= 0 || ! isNumber (v.substring (eq + 1).trim()))
              return "--set expects ID=VALUE with a number, got \"" + v + "\"";
          o.settings.emplace_back (v.substring (0, eq), v.substring (eq + 1).getFloatValue());
          return std::nullopt;
      } },
    { "--tail", nullptr, "SECONDS|auto",
      "Renders on past the end of the input, feeding silence, so delays and reverbs ring out: SECONDS (0 to 600), "
      "or auto, which stops once the output has stayed below -90 dBFS for half a second (60 s at most, for a "
      "feedback that never dies away). The default is 0, so that an output lines up with its input sample for "
      "sample and has its length, as scripts comparing the two expect.",
      "--preset \"Delay Tinplate\" --tail auto in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          // Resetting first makes a later --tail replace an earlier one completely; for example,
          // "--tail auto --tail 5" ends with automatic false and seconds 5.
          o.tail = {};
          if (v == "auto")
          {
              o.tail.automatic = true;
              return std::nullopt;
          }
          o.tail.seconds = v.getDoubleValue();
          // Excluding 'e', 'E', '+' and '-' means "-1", "+2" and "1e2" all fail even where
          // getDoubleValue would give them a value, while "2.5" passes; the upper bound is
          // kMaxSeconds (600).
          if (! isNumber (v) || v.containsAnyOf ("eE+-") || o.tail.seconds < 0.0
              || o.tail.seconds > TailOptions::kMaxSeconds)
              return "--tail expects seconds from 0 to 600 or \"auto\", got \"" + v + "\"";
          return std::nullopt;
      } },
    { "--float", nullptr, nullptr,
      "Writes 32-bit float WAV files instead of the input's bit depth, so a level above 0 dBFS is kept, not clipped.",
      "--float --set outputVolDb=6 in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.floatOutput = true;
          return std::nullopt;
      } },
    { "--block", nullptr, "N",
      "Processes blocks of N samples, 1 to 65536 (default 512), as a host with that buffer size would.",
      "--block 64 in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          // The value goes straight into blockSize, so the default of 512 holds only while --block
          // is absent.
          return parseWhole ("--block", v, 1, 65536, "a block size", o.blockSize);
      } },
    { "--bpm", nullptr, "BPM",
      "Runs the host clock at BPM beats per minute, above 0 and up to 999 (default 120); synced modulators and "
      "delays follow it.",
      "--bpm 90 in.wav out.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          o.bpm = v.getDoubleValue();
          // The tempo must be strictly positive, so "0" is rejected while "999" is accepted.
          if (! isNumber (v) || o.bpm <= 0.0 || o.bpm > 999.0)
              return "--bpm expects a tempo above 0 and up to 999, got \"" + v + "\"";
          return std::nullopt;
      } },
    { "--out-dir", nullptr, "DIR",
      "Renders each INPUT.wav into DIR under its own name (a batch); with --preset-report, keeps its renders there.",
      "--out-dir renders loops/*.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          o.outDir = v;
          return std::nullopt;
      } },
    { "--jobs", nullptr, "N", "Renders a batch on N worker threads, 1 to 256 (default: one per core).",
      "--jobs 2 --out-dir renders loops/*.wav", false,
      [] (RenderOptions& o, const juce::String& v) -> std::optional<juce::String> {
          // jobs stays 0, meaning one worker per core, unless --jobs is given; an explicit 0 fails
          // the 1-to-256 range.
          return parseWhole ("--jobs", v, 1, 256, "a number of workers", o.jobs);
      } },
    { "--list-modes", nullptr, nullptr, "Lists the modes, each with its family, and exits.", "--list-modes", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.listModes = true;
          return std::nullopt;
      } },
    { "--list-params", nullptr, nullptr,
      "Lists every parameter (ID, name, range, default, whether hosts automate it) and exits.", "--list-params", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.listParams = true;
          return std::nullopt;
      } },
    { "--list-presets", nullptr, nullptr, "Lists the presets (index, name, factory or user, mode) and exits.",
      "--list-presets", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.listPresets = true;
          return std::nullopt;
      } },
    { "--preset-report", nullptr, nullptr,
      "Renders every factory preset over the inputs, each brought to -12 dBFS peak, and prints their loudness "
      "against the dry input.",
      "--preset-report --out-dir presets loops/*.wav", false,
      [] (RenderOptions& o, const juce::String&) -> std::optional<juce::String> {
          o.presetReport = true;
          return std::nullopt;
      } },
};

// The search is linear over the long and short names, and the returned pointer points into the
// static table, so it stays valid for the life of the program.
const OptionSpec* findOption (const juce::String& name)
{
    for (const auto& option : kOptions)
        if (name == option.name || (option.shortName != nullptr && name == option.shortName))
            return &option;
    return nullptr;
}

juce::String usageLine()
{
    // Only the single-file and batch usages appear here; the preset-report form has its own usage
    // error in parseOptions.
    return juce::String ("usage: ") + kTool + " " + kUsages[0] + ", or " + kTool + " " + kUsages[1];
}

/** Words of text on lines of at most width characters; the first line goes on at firstColumn, the others
    start with indent spaces. */
juce::String wrapped (const juce::String& text, int firstColumn, int indent, int width = 100)
{
    // The text is split on spaces only, so a newline in the text would stay inside a word and the
    // column count would ignore it.
    juce::StringArray words;
    words.addTokens (text, " ", "");
    words.removeEmptyStrings();
    juce::String out;
    int column = firstColumn;
    bool lineStart = true;
    for (const auto& word : words)
    {
        // A break happens only after at least one word on the line, so a word wider than the width
        // sits alone rather than looping. For example, at width 100 and column 96, "delays" needs
        // 96 + 1 + 6 = 103 > 100 and starts a new line at indent.
        if (! lineStart && column + 1 + word.length() > width)
        {
            out << "\n" << juce::String::repeatedString (" ", indent);
            column = indent;
            lineStart = true;
        }
        if (! lineStart)
        {
            out << " ";
            ++column;
        }
        out << word;
        column += word.length();
        lineStart = false;
    }
    return out;
}

juce::String optionLabel (const OptionSpec& option)
{
    // This produces labels such as "-h, --help" and "--tail SECONDS|auto".
    juce::String label;
    if (option.shortName != nullptr)
        label << option.shortName << ", ";
    label << option.name;
    if (option.valueName != nullptr)
        label << " " << option.valueName;
    return label;
}

/** Text for the roff body: backslashes escaped, a dash that starts an option or a negative number set as a
    minus sign (a hyphen inside a word stays one), and no line starting with a control character. */
juce::String roff (const juce::String& text)
{
    juce::String escaped;
    juce::juce_wchar previous = ' ';
    // previous tracks the source character, not the escaped output. "(-200" becomes "(\-200",
    // "--tail" becomes "\-\-tail" because the second dash follows a dash, and a hyphen after a
    // letter, as in "per-core", stays a hyphen.
    for (auto c : text)
    {
        if (c == '\\')
            escaped << "\\e";
        else if (c == '-' && (previous == ' ' || previous == '-' || previous == '(' || previous == '"'))
            escaped << "\\-";
        else
            escaped << juce::String::charToString (c);
        previous = c;
    }
    // Only the start of the whole string is checked, which is enough because every text passed in
    // is a single line with no newline.
    if (escaped.startsWithChar ('.') || escaped.startsWithChar ('\''))
        escaped = "\\&" + escaped;
    return escaped;
}
} // namespace

const std::vector<OptionSpec>& optionTable()
{
    return kOptions;
}

// Options are applied in command-line order: a repeated option overwrites the earlier value,
// except --set, which appends.
std::optional<juce::String> parseOptions (const juce::StringArray& args, RenderOptions& options)
{
    juce::StringArray positional;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // A lone "-" and anything not starting with '-' count as positional; a value taken from
        // the next argument is used as given, even when it starts with '-'.
        if (! arg.startsWithChar ('-') || arg.length() < 2)
        {
            positional.add (arg);
            continue;
        }

        // --name=value is the same as --name value.
        const int eq = arg.startsWith ("--") ? arg.indexOfChar ('=') : -1;
        const auto name = eq > 0 ? arg.substring (0, eq) : arg;
        const auto* option = findOption (name);
        if (option == nullptr)
            return "unknown option " + name + " (see " + kTool + " --help)";

        juce::String value;
        if (option->valueName != nullptr)
        {
            if (eq > 0)
                value = arg.substring (eq + 1);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return "option " + name + " needs a value (" + option->valueName + ")";
        }
        else if (eq > 0)
            return "option " + name + " takes no value";

        if (auto error = option->apply (options, value))
            return error;
    }

    // These switches return before any file-count check, so "--help" works without files, and
    // --init with --preset is not rejected alongside them.
    if (options.showHelp || options.showVersion || options.showManPage || options.listModes || options.listParams
        || options.listPresets)
        return std::nullopt;
    if (options.init && options.presetName.isNotEmpty())
        return juce::String ("--init and --preset both choose where a render starts; give one of them");
    // --preset-report takes precedence over --out-dir, which then only tells the report where to
    // keep its renders.
    if (options.presetReport)
    {
        if (positional.isEmpty())
            return juce::String ("usage: ") + kTool + " " + kUsages[2];
        options.reportInputs = positional;
        return std::nullopt;
    }
    if (options.outDir.isNotEmpty())
    {
        if (positional.isEmpty())
            return juce::String ("usage: ") + kTool + " " + kUsages[1];
        options.batchInputs = positional;
        return std::nullopt;
    }
    // Without --preset-report or --out-dir, exactly one input and one output are required.
    if (positional.size() != 2)
        return usageLine() + " (see " + kTool + " --help)";
    options.inputPath = positional[0];
    options.outputPath = positional[1];
    return std::nullopt;
}

juce::String versionText()
{
    return juce::String (kTool) + " " + TINPLATE_VERSION;
}

juce::String helpText (const juce::String& startingPreset)
{
    // A label is padded to column 26 when it leaves at least two spaces before the help (length +
    // 2 <= 26); a longer label gets a line of its own, with the help starting on the next line at
    // column 26.
    constexpr int column = 26;
    juce::String text;
    for (const auto* usage : kUsages)
        text << (text.isEmpty() ? "Usage: " : "       ") << kTool << " " << usage << "\n";
    text << "\n"
         << wrapped (kDescription, 0, 0) << "\n\n"
         << wrapped (startingPointText (startingPreset), 0, 0) << "\n\nOptions:\n";
    for (const auto& option : kOptions)
    {
        if (option.hidden)
            continue;
        auto label = "  " + optionLabel (option);
        label = label.length() + 2 <= column ? label.paddedRight (' ', column)
                                             : label + "\n" + juce::String::repeatedString (" ", column);
        // firstColumn is column because the padded label already fills the first 26 characters of
        // the line.
        text << label << wrapped (option.help, column, column) << "\n";
        if (option.example != nullptr)
            text << juce::String::repeatedString (" ", column) << "e.g. " << kTool << " " << option.example << "\n";
    }
    text << "\nExamples:\n";
    for (const auto* example : kExamples)
        text << "  " << kTool << " " << example << "\n";
    text << "\nExit status:\n";
    for (const auto* line : kExitStatus)
        text << "  " << line << "\n";
    return text;
}

juce::String manPage (const juce::String& startingPreset)
{
    juce::String page;
    // The .TH date field is left as an empty string, and the version passes through roff so the
    // dash in the tool's name becomes a roff minus.
    page << ".TH TINPLATE\\-RENDER 1 \"\" \"" << roff (versionText()) << "\" \"User Commands\"\n"
         << ".SH NAME\n"
         << kTool << " \\- render WAV files through the Tinplate audio effect\n"
         << ".SH SYNOPSIS\n";
    for (const auto* usage : kUsages)
        page << ".B " << kTool << "\n" << roff (usage) << "\n.br\n";
    page << ".SH DESCRIPTION\n"
         << roff (kDescription) << "\n.PP\n"
         << roff (startingPointText (startingPreset)) << "\n.SH OPTIONS\n";
    for (const auto& option : kOptions)
    {
        if (option.hidden)
            continue;
        // .TP starts a tagged paragraph: the next line, holding the option label in bold and
        // italic, is the tag, and the help after it is the indented body.
        page << ".TP\n";
        if (option.shortName != nullptr)
            page << "\\fB" << roff (option.shortName) << "\\fR, ";
        page << "\\fB" << roff (option.name) << "\\fR";
        if (option.valueName != nullptr)
            page << " \\fI" << roff (option.valueName) << "\\fR";
        page << "\n" << roff (option.help) << "\n";
        if (option.example != nullptr)
            page << ".br\nExample: \\fB" << kTool << " " << roff (option.example) << "\\fR\n";
    }
    page << ".SH \"EXIT STATUS\"\n";
    for (const auto* line : kExitStatus)
        page << roff (line) << "\n.br\n";
    page << ".SH EXAMPLES\n";
    for (const auto* example : kExamples)
        page << ".B " << kTool << "\n" << roff (example) << "\n.br\n";
    // The "SEE ALSO" heading is quoted because .SH takes a heading that contains a space as one
    // quoted argument.
    page << ".SH \"SEE ALSO\"\n.BR tinplate (1)\n";
    return page;
}

} // namespace tinplate::render
