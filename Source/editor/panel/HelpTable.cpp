/*
 * Loads the compiled-in help.json once into a key-to-line map and appends a key's line to status
 * texts.
 */
#include "editor/panel/HelpTable.h"

#if TINPLATE_HAS_RESOURCES
#include "BinaryData.h"
#endif

#include <mutex>

namespace tinplate
{

HelpTable parseHelpTable (const juce::String& jsonText)
{
    HelpTable table;
    const auto parsed = juce::JSON::parse (jsonText);
    if (auto* object = parsed.getDynamicObject())
        for (const auto& property : object->getProperties())
            if (property.name.toString() != "_comment")
                table[property.name.toString().toStdString()] = property.value.toString();
    return table;
}

juce::String helpTableText()
{
#if TINPLATE_HAS_RESOURCES
    // The resource is found by its original file name; a build without it yields empty text and so
    // an empty table.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (juce::String (BinaryData::originalFilenames[i]) == "help.json")
        {
            int size = 0;
            if (const auto* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size))
                return juce::String::fromUTF8 (data, size);
        }
#endif
    return {};
}

juce::String lookupHelp (const juce::String& key)
{
    if (key.isEmpty())
        return {};

    // call_once fills the table on the first call with a non-empty key; concurrent first callers
    // wait for it.
    static std::once_flag loaded;
    static HelpTable table;
    std::call_once (loaded, [] { table = parseHelpTable (helpTableText()); });

    const auto found = table.find (key.toStdString());
    return found != table.end() ? found->second : juce::String();
}

juce::String composeHelpLine (const juce::String& baseText, const juce::String& key)
{
    const auto line = lookupHelp (key);
    // "Output Volume" with the line "Sets the level" becomes "Output Volume. Sets the level".
    return line.isNotEmpty() ? baseText + ". " + line : baseText;
}

} // namespace tinplate
