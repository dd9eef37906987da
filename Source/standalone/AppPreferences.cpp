/*
 * Maps the standalone application's preferences to and from text in a juce::PropertySet through
 * one table of fields. Each field has a key, a function giving its text, and a parser that sets
 * its value only from usable text. read starts from a fallback and lets each key present in the
 * settings overwrite its value. writeChanges writes only the keys whose text differs between two
 * states. Equality compares the same texts, so two states are equal exactly when every field
 * writes the same text.
 */
#include "standalone/AppPreferences.h"

#include <cmath>
#include <optional>

namespace tinplate
{
namespace
{
// Accepts an optional leading minus and then digits only, nine characters at most, so the value
// always fits an int; " 2 " passes as 2, while "+2" and "2.0" are refused.
std::optional<int> wholeNumber (const juce::String& text, int low, int high)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.substring (t.startsWithChar ('-') ? 1 : 0).containsOnly ("0123456789") || t.length() > 9)
        return std::nullopt;
    const int value = t.getIntValue();
    return value >= low && value <= high ? std::optional<int> (value) : std::nullopt;
}

// Only digits, signs, points and exponent letters pass the character test; getDoubleValue then
// reads the number, and a result that is not finite or lies outside low..high gives nothing.
std::optional<double> number (const juce::String& text, double low, double high)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
        return std::nullopt;
    const double value = t.getDoubleValue();
    return std::isfinite (value) && value >= low && value <= high ? std::optional<double> (value) : std::nullopt;
}

std::optional<juce::File> absoluteFile (const juce::String& text)
{
    // juce::File takes absolute paths only; anything else is not a path this application wrote.
    return juce::File::isAbsolutePath (text) ? std::optional<juce::File> (juce::File (text)) : std::nullopt;
}

// Any timing other than aligned is written as "classic".
const char* dryTimingText (DryTiming timing)
{
    return timing == DryTiming::aligned ? "aligned" : "classic";
}

std::optional<DryTiming> dryTimingFromText (const juce::String& text)
{
    // Only the exact text of a known timing matches, so "Aligned" gives no value.
    for (const auto timing : { DryTiming::classic, DryTiming::aligned })
        if (text == dryTimingText (timing))
            return timing;
    return std::nullopt;
}

/** One remembered value: its key, its text in the settings file, and the way back (false, changing
    nothing, when the text is no usable value). */
struct Field
{
    // The key under which read looks up, and writeChanges stores, this field's text.
    const char* key;
    // The text written for the current value; writeChanges and operator== compare these texts
    // rather than the values.
    juce::String (*text) (const AppPreferences&);
    bool (*parse) (AppPreferences&, const juce::String&);
};

// Each parser keeps the current value when the text is unusable (value_or) and returns whether it
// took the new one.
const Field fields[] = {
    { "scheme", [] (const AppPreferences& p) { return juce::String (p.sound.theme); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = wholeNumber (t, 0, 3);
          p.sound.theme = v.value_or (p.sound.theme);
          return v.has_value();
      } },
    { "spice", [] (const AppPreferences& p) { return juce::String (p.sound.spice); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = number (t, Preferences::lowestSpice, Preferences::highestSpice);
          p.sound.spice = static_cast<float> (v.value_or (p.sound.spice));
          return v.has_value();
      } },
    { "tempo", [] (const AppPreferences& p) { return juce::String (p.sound.tempo); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = number (t, Preferences::lowestTempo, Preferences::highestTempo);
          p.sound.tempo = v.value_or (p.sound.tempo);
          return v.has_value();
      } },
    { "inputChannels", [] (const AppPreferences& p) { return juce::String (p.sound.inputChannelMode); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = wholeNumber (t, 0, Preferences::highestInputChannelMode);
          p.sound.inputChannelMode = v.value_or (p.sound.inputChannelMode);
          return v.has_value();
      } },
    { "dryTiming", [] (const AppPreferences& p) { return juce::String (dryTimingText (p.sound.dryTiming)); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = dryTimingFromText (t.trim());
          p.sound.dryTiming = v.value_or (p.sound.dryTiming);
          return v.has_value();
      } },
    { "view", [] (const AppPreferences& p) { return juce::String (static_cast<int> (p.view)); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = wholeNumber (t, 0, 3);
          // The number is cast straight to ScreenKind, which is why only 0 to 3 are accepted.
          p.view = static_cast<ScreenKind> (v.value_or (static_cast<int> (p.view)));
          return v.has_value();
      } },
    { "loop", [] (const AppPreferences& p) { return juce::String (p.looping ? "1" : "0"); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto v = wholeNumber (t, 0, 1);
          // Only "0" or "1" read as a flag, so "true" leaves looping as it was.
          p.looping = v.has_value() ? *v != 0 : p.looping;
          return v.has_value();
      } },
    { "tour", [] (const AppPreferences& p) { return p.tour; },
      [] (AppPreferences& p, const juce::String& t) {
          // The tour text is taken as it stands, with no check, so this parser always reports
          // success.
          p.tour = t;
          return true;
      } },
    { "audioFile", [] (const AppPreferences& p) { return p.audioFile.getFullPathName(); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto f = absoluteFile (t);
          p.audioFile = f.value_or (p.audioFile);
          return f.has_value();
      } },
    { "audioFolder", [] (const AppPreferences& p) { return p.audioFolder.getFullPathName(); },
      [] (AppPreferences& p, const juce::String& t) {
          const auto f = absoluteFile (t);
          p.audioFolder = f.value_or (p.audioFolder);
          return f.has_value();
      } },
};
} // namespace

AppPreferences AppPreferences::read (const juce::PropertySet& settings, const AppPreferences& fallback)
{
    auto result = fallback;
    for (const auto& field : fields)
        if (settings.containsKey (field.key))
            field.parse (result, settings.getValue (field.key)); // an unusable value leaves the fallback's
    return result;
}

bool AppPreferences::writeChanges (juce::PropertySet& settings, const AppPreferences& before, const AppPreferences& now)
{
    bool wrote = false;
    for (const auto& field : fields)
        if (const auto text = field.text (now); text != field.text (before))
        {
            settings.setValue (field.key, text);
            wrote = true;
        }
    return wrote;
}

juce::StringArray AppPreferences::keys()
{
    juce::StringArray result;
    for (const auto& field : fields)
        result.add (field.key);
    return result;
}

bool AppPreferences::operator== (const AppPreferences& other) const
{
    for (const auto& field : fields)
        if (field.text (*this) != field.text (other))
            return false;
    return true;
}

} // namespace tinplate
