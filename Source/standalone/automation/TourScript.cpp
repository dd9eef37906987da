/*
 * Turns JSON tour scripts into `TourScript` steps and locates the scripts. `parseTour` checks each
 * preset, sample and parameter name against a `TourContext` and gives up on the first problem,
 * setting `error` and returning no script. Optional numbers are clamped to their ranges, and a
 * `fade_to` becomes a morph modification. Sources come either from the first Resources folder
 * found above a start path or from compiled-in binary resources, named in both cases by
 * `tourDisplayName`.
 */
#include "standalone/automation/TourScript.h"

#if TINPLATE_HAS_RESOURCES
#include <BinaryData.h>
#endif

namespace tinplate
{
namespace
{
juce::String quoted (const juce::String& s)
{
    return "\"" + s + "\"";
}

bool isNumber (const juce::var& v)
{
    // JSON numbers may arrive as int, int64 or double; all three are accepted wherever a number is
    // wanted.
    return v.isInt() || v.isInt64() || v.isDouble();
}

/** One [name, value] or [name, from, to] entry; returns false with the error set. */
bool parseModification (const juce::var& entry, const juce::String& file, const TourContext& context,
                        TourModification& out, juce::String& error)
{
    // A two-item entry sets only `from`; a three-item entry also sets `to`. Values are taken as
    // given, without clamping.
    const auto* items = entry.getArray();
    if (items == nullptr || (items->size() != 2 && items->size() != 3) || ! (*items)[0].isString()
        || ! isNumber ((*items)[1]) || (items->size() == 3 && ! isNumber ((*items)[2])))
    {
        error = "Demo: \"modify\" wants [name, value] or [name, from, to] in " + file + ".";
        return false;
    }
    const auto name = (*items)[0].toString();
    // Each match pairs an id with a display name; exactly one match is required, and an ambiguous
    // name lists every candidate in the error.
    const auto matches = context.matchParameter (name);
    if (matches.empty())
    {
        error = "Demo: unknown parameter " + quoted (name) + " in " + file + ".";
        return false;
    }
    if (matches.size() > 1)
    {
        juce::StringArray names;
        for (const auto& m : matches)
            names.add (m.second);
        error = "Demo: " + quoted (name) + " names " + names.joinIntoString (", ") + ", pick one in " + file + ".";
        return false;
    }
    out.parameterId = matches.front().first;
    out.from = (float) (*items)[1];
    if (items->size() == 3)
        out.to = (float) (*items)[2];
    return true;
}
} // namespace

double TourScript::totalBeats() const noexcept
{
    double beats = 0.0;
    for (const auto& s : steps)
        beats += s.beats();
    return beats;
}

juce::String tourDisplayName (const juce::String& json, const juce::String& fileName)
{
    // Text that does not parse yields a void var whose `name` is empty, so the file name's stem is
    // used instead.
    const auto parsed = juce::JSON::parse (json);
    const auto name = parsed.getProperty ("name", {}).toString().trim();
    // The leading slash makes the bare file name an absolute path: `demo_script_intro.json` gives
    // `demo_script_intro`.
    return name.isNotEmpty() ? name
                             : juce::File::createFileWithoutCheckingPath ("/" + fileName).getFileNameWithoutExtension();
}

std::optional<TourScript> parseTour (const juce::String& json, const juce::String& file, const TourContext& context,
                                     juce::String& error)
{
    juce::var root;
    // Blank text, a parse failure and a non-object root all give the same message.
    if (json.trim().isEmpty() || juce::JSON::parse (json, root).failed() || ! root.isObject())
    {
        error = "Demo: could not parse " + file + ".";
        return std::nullopt;
    }
    const auto* steps = root.getProperty ("steps", {}).getArray();
    if (steps == nullptr || steps->isEmpty())
    {
        error = "Demo: no steps in " + file + ".";
        return std::nullopt;
    }

    TourScript script;
    script.name = tourDisplayName (json, file);
    for (const auto& stepVar : *steps)
    {
        TourStep step;
        step.preset = stepVar.getProperty ("preset", {}).toString();
        // Steps for which `isDry()` holds skip the preset check.
        if (! step.isDry() && ! context.hasPreset (step.preset))
        {
            error = "Demo: unknown preset " + quoted (step.preset) + " in " + file + ".";
            return std::nullopt;
        }
        if (stepVar.hasProperty ("sample"))
        {
            step.sample = stepVar["sample"].toString();
            if (! context.hasSample (step.sample))
            {
                error = "Demo: unknown sample " + quoted (step.sample) + " in " + file + ".";
                return std::nullopt;
            }
        }
        // A mix that is missing or not a number is ignored; 150 becomes 100.
        if (isNumber (stepVar.getProperty ("mix", {})))
            step.mix = juce::jlimit (0.0f, 100.0f, (float) stepVar["mix"]);
        if (isNumber (stepVar.getProperty ("fade_to", {})))
        {
            TourModification fade;
            fade.parameterId = "morph";
            // Starts from the morph value current when the step plays, instead of a fixed `from`.
            fade.fromCurrent = true;
            fade.to = juce::jlimit (0.0f, 100.0f, (float) stepVar["fade_to"]);
            step.modifications.push_back (fade);
        }
        if (stepVar.hasProperty ("modify"))
        {
            const auto modify = stepVar["modify"];
            const auto* list = modify.getArray();
            // A single [name, ...] entry or an array of them.
            const bool single = list != nullptr && ! list->isEmpty() && (*list)[0].isString();
            if (list == nullptr || list->isEmpty())
            {
                error = "Demo: \"modify\" wants [name, value] or [name, from, to] in " + file + ".";
                return std::nullopt;
            }
            // A first item that is a string marks a single entry, as in `["name", 1]`. The whole
            // value is then wrapped as one entry; otherwise each element, as in `[["a", 1], ["b",
            // 0, 1]]`, is parsed in turn.
            const juce::Array<juce::var> entries = single ? juce::Array<juce::var> { modify } : *list;
            for (const auto& entry : entries)
            {
                TourModification m;
                if (! parseModification (entry, file, context, m, error))
                    return std::nullopt;
                step.modifications.push_back (m);
            }
        }
        if (isNumber (stepVar.getProperty ("bars", {})))
            step.bars = juce::jlimit (0.25, 256.0, (double) stepVar["bars"]);
        script.steps.push_back (step);
    }
    return script;
}

std::vector<TourSource> findTourScripts (const juce::File& start)
{
    std::vector<TourSource> found;
    // A file such as the application is replaced by its folder before the upward search.
    auto dir = start.isDirectory() ? start : start.getParentDirectory();
    for (int level = 0; level <= 10; ++level)
    {
        const auto resources = dir.getChildFile ("Resources");
        auto files = resources.findChildFiles (juce::File::findFiles, false, "demo_script_*.json");
        // The nearest Resources folder with any match wins and higher folders are not searched;
        // sorting gives a stable order.
        if (! files.isEmpty())
        {
            files.sort();
            for (const auto& f : files)
            {
                const auto json = f.loadFileAsString();
                found.push_back ({ f.getFileName(), tourDisplayName (json, f.getFileName()), json });
            }
            return found;
        }
        if (dir.isRoot())
            break;
        dir = dir.getParentDirectory();
    }
    return found;
}

std::vector<TourSource> builtInTourScripts()
{
    std::vector<TourSource> found;
#if TINPLATE_HAS_RESOURCES
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String resource (BinaryData::namedResourceList[i]);
        // BinaryData resource names replace the file name's dot with an underscore, so matches end
        // in `_json`. The original file name is recovered for display.
        if (! resource.startsWith ("demo_script_") || ! resource.endsWith ("_json"))
            continue;
        int size = 0;
        const char* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        const auto fileName = juce::String (
            BinaryData::getNamedResourceOriginalFilename (BinaryData::namedResourceList[i]));
        const auto json = juce::String::fromUTF8 (data, size);
        found.push_back ({ fileName, tourDisplayName (json, fileName), json });
    }
    // Sorted by original file name, matching the order of the folder search.
    std::sort (found.begin(), found.end(),
               [] (const TourSource& a, const TourSource& b) { return a.fileName < b.fileName; });
#endif
    return found;
}

} // namespace tinplate
