#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <vector>

namespace tinplate
{

/** One parameter change of a tour step: set to `from`, or ramp from `from` to `to` over the step. */
struct TourModification
{
    juce::String parameterId;
    float from = 0.0f;
    std::optional<float> to;
    bool fromCurrent = false; // "fade_to" starts where the parameter stands
};

struct TourStep
{
    juce::String preset; // "Dry" plays without processing
    juce::String sample;
    std::optional<float> mix;
    std::vector<TourModification> modifications;
    double bars = 4.0;

    bool isDry() const { return preset == "Dry"; }
    double beats() const noexcept { return bars * 4.0; }
};

struct TourScript
{
    juce::String name;
    std::vector<TourStep> steps;

    double totalBeats() const noexcept;
    /** Seconds at the tours' 120 BPM. */
    double seconds() const noexcept { return totalBeats() * 60.0 / 120.0; }
};

/** What a tour is checked against: preset names, sample names and parameters of the running system. */
struct TourContext
{
    std::function<bool (const juce::String&)> hasPreset;
    std::function<bool (const juce::String&)> hasSample;
    /** Parameters whose ID or name matches, or failing that whose name after its first " - " does:
        pairs of {ID, name}. */
    std::function<std::vector<std::pair<juce::String, juce::String>> (const juce::String&)> matchParameter;
};

/** A tour script file found on disk or compiled in. */
struct TourSource
{
    juce::String fileName;
    juce::String displayName;
    juce::String json;
};

/** Parses and checks a tour; on failure returns nothing and sets error to the message shown to the user. */
std::optional<TourScript> parseTour (const juce::String& json, const juce::String& fileName, const TourContext& context,
                                     juce::String& error);

/** "demo_script_*.json" in the first "Resources" folder that has any, walking up from start through at
    most ten parents; sorted by file name. */
std::vector<TourSource> findTourScripts (const juce::File& start);

/** The tours compiled into the plug-in, for an installation without a Resources folder on disk. */
std::vector<TourSource> builtInTourScripts();

/** The display name of a script: its trimmed "name", else the file name without extension. */
juce::String tourDisplayName (const juce::String& json, const juce::String& fileName);

} // namespace tinplate
