/*
 * Builds the host parameter list and translates between registration indices, string ids and
 * modulator destinations. createParameterLayout pushes the main controls, then six controls per
 * modulator in registration-slot order, then the depths, then every dial from the X-macro list, so
 * the push order follows param::Index. parameterIdAt walks the same blocks from an index to an id,
 * and parameterIndexOf inverts it by search. Modulator ids are stored per destination, so their
 * numeric suffix follows the destination number, not the registration slot.
 */
#include "core/ParameterLayout.h"
#include "core/ModeRegistry.h"
#include "core/HailPatterns.h"

namespace tinplate
{
namespace
{
// clang-format off
#define TINPLATE_MOD_IDS(base) \
    { base, base "2", base "3", base "4", base "5", base "6", base "7", base "8", base "9", base "10", base "11", base "12" }
// clang-format on

constexpr const char* kModIds[7][kNumModulators] = {
    TINPLATE_MOD_IDS ("seqEnabled"), TINPLATE_MOD_IDS ("modSync"), TINPLATE_MOD_IDS ("modRate"),
    TINPLATE_MOD_IDS ("seqBars"),    TINPLATE_MOD_IDS ("seqDiv"),  TINPLATE_MOD_IDS ("smoothing"),
    TINPLATE_MOD_IDS ("modDepth"),
};
#undef TINPLATE_MOD_IDS

// Same order as the first twelve param::Index values, which parameterIdAt relies on.
constexpr const char* kMainIds[12] = { id::morph,       id::mode,          id::direction,   id::fxLowCut,
                                       id::heat,        id::fxHiCut,       id::dynamics,    id::dynRelease,
                                       id::outputVolDb, id::clipCeilingDb, id::modsEnabled, id::smoothShape };

#define TINPLATE_DIAL_ID_ENTRY(pid, ...) #pid,
// Entry i is the id of parameter firstDial + i.
constexpr const char* kDialIds[] = { TINPLATE_DIAL_PARAMETERS (TINPLATE_DIAL_ID_ENTRY) };
#undef TINPLATE_DIAL_ID_ENTRY
static_assert (std::size (kDialIds) == 112);

// Indexed by destination number; 9 and 10 are the cut destinations that move in proportion.
constexpr const char* kDestinationNames[kNumModulators] = { "Mix",     "Tube",     "Dynamics",
                                                            "Dial 1",  "Dial 2",   "Dial 3",
                                                            "Dial 4",  "Dial 5",   "Dynamics Release",
                                                            "Low Cut", "High Cut", "Volume" };

// Row of kModIds that holds the depth ids, after the six control rows.
constexpr int kModControlSuffix = 6;

juce::NormalisableRange<float> makeRange (float start, float end, float step, float skew, float centre)
{
    juce::NormalisableRange<float> range (start, end, step, skew);
    // A positive centre replaces the skew passed in; crsRate spans 100..20000 with 2000 at
    // mid-travel.
    if (centre > 0.0f)
        range.setSkewForCentre (centre);
    return range;
}

juce::ParameterID pid (const char* name)
{
    // Every parameter gets version hint 0.
    return juce::ParameterID (name, 0);
}

juce::AudioParameterFloatAttributes floatAttributes (bool automatable)
{
    return juce::AudioParameterFloatAttributes().withAutomatable (automatable);
}

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const char* paramId, const juce::String& name,
                                                      juce::NormalisableRange<float> range, float defaultValue,
                                                      bool automatable)
{
    return std::make_unique<juce::AudioParameterFloat> (pid (paramId), name, range, defaultValue,
                                                        floatAttributes (automatable));
}

std::unique_ptr<juce::AudioParameterChoice> makeChoice (const char* paramId, const juce::String& name,
                                                        const juce::StringArray& choices, int defaultIndex,
                                                        bool automatable)
{
    return std::make_unique<juce::AudioParameterChoice> (
        pid (paramId), name, choices, defaultIndex,
        juce::AudioParameterChoiceAttributes().withAutomatable (automatable));
}

std::unique_ptr<juce::AudioParameterBool> makeBool (const char* paramId, const juce::String& name, bool defaultValue,
                                                    bool automatable)
{
    return std::make_unique<juce::AudioParameterBool> (
        pid (paramId), name, defaultValue, juce::AudioParameterBoolAttributes().withAutomatable (automatable));
}
} // namespace

const char* parameterIdAt (int index) noexcept
{
    if (index < 0 || index >= param::count)
        return nullptr;
    if (index < param::firstModulatorControl)
        return kMainIds[index];
    if (index < param::firstModulatorDepth)
    {
        // Index 43 is slot (43 - 12) / 6 = 5 and control 31 % 6 = 1 (sync). Slot 5 holds
        // destination 9, which gives "modSync10".
        const int slot = (index - param::firstModulatorControl) / 6;
        return kModIds[(index - param::firstModulatorControl) % 6][kModRegistrationOrder[slot]];
    }
    // Depths map by slot the same way: index 89 is slot 5, destination 9.
    if (index < param::firstDial)
        return kModIds[kModControlSuffix][kModRegistrationOrder[index - param::firstModulatorDepth]];
    // Dials follow in X-macro order.
    return kDialIds[index - param::firstDial];
}

int parameterIndexOf (juce::StringRef parameterId) noexcept
{
    // Each call makes a linear pass with one string compare per parameter and returns the first
    // match; DestinationTable calls it only at construction.
    for (int i = 0; i < param::count; ++i)
        if (juce::String (parameterIdAt (i)) == parameterId)
            return i;
    // An unregistered id gives -1.
    return -1;
}

const char* modControlId (int destination, ModControl control) noexcept
{
    if (destination < 0 || destination >= kNumModulators)
        return nullptr;
    // Indexed by destination directly, unlike parameterIdAt, which goes through the registration
    // slot.
    return kModIds[static_cast<int> (control)][destination];
}

const char* modDepthId (int destination) noexcept
{
    if (destination < 0 || destination >= kNumModulators)
        return nullptr;
    return kModIds[kModControlSuffix][destination];
}

const char* destinationName (int destination) noexcept
{
    // Invalid destinations get an empty name rather than nullptr.
    if (destination < 0 || destination >= kNumModulators)
        return "";
    return kDestinationNames[destination];
}

int barsValueForChoice (int choiceIndex) noexcept
{
    // Matches the Bars choice labels below index for index; choices out of range fall back to 1
    // bar.
    constexpr int bars[] = { 1, 2, 3, 4, 5, 6, 8, 12, 16 };
    return (choiceIndex >= 0 && choiceIndex <= 8) ? bars[choiceIndex] : 1;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;
    params.reserve (param::count);

    // This push order defines the registration indices, so each line must stay at its param::Index
    // position.
    params.push_back (makeFloat (id::morph, "Main - Mix", makeRange (0, 100, 1, 1, 0), 100, true));
    params.push_back (makeChoice (id::mode, "Main - Mode", modeChoiceNames(), 0, true));
    params.push_back (makeChoice (id::direction, "Direction", { "1 > 2", "2 > 1", "1 > 1" }, 0, false));
    params.push_back (makeFloat (id::fxLowCut, "Main - Low Cut", makeRange (20, 2000, 0, 0.3f, 0), 20, true));
    params.push_back (makeFloat (id::heat, "Main - Tube", makeRange (0, 100, 1, 1, 0), 0, true));
    params.push_back (makeFloat (id::fxHiCut, "Main - High Cut", makeRange (200, 20000, 0, 0.3f, 0), 8000, true));
    params.push_back (makeFloat (id::dynamics, "Main - Dynamics", makeRange (-100, 100, 1, 1, 0), 0, true));
    params.push_back (makeFloat (id::dynRelease, "Main - Release", makeRange (20, 2000, 1, 0.3f, 0), 80, true));
    params.push_back (makeFloat (id::outputVolDb, "Main - Volume", makeRange (-60, 6, 0.1f, 1, 0), 0, true));
    params.push_back (makeFloat (id::clipCeilingDb, "Main - Clip", makeRange (-12, 0, 0.1f, 1, 0), -0.3f, true));
    params.push_back (makeBool (id::modsEnabled, "Main - Modulators", true, true));
    params.push_back (makeChoice (id::smoothShape, "Main - Smoothing Shape", { "Linear", "Curved", "Rhythmic" }, 0,
                                  false));

    // Iterating registration order puts destination kModRegistrationOrder[s] in slot s, matching
    // modControlIndex.
    for (const int d : kModRegistrationOrder)
    {
        const juce::String prefix = juce::String (kDestinationNames[d]) + " Mod - ";
        // Pushed in ModControl order: on, sync, rate, bars, divider, smoothing.
        params.push_back (makeBool (modControlId (d, ModControl::on), prefix + "On", false, true));
        params.push_back (makeBool (modControlId (d, ModControl::sync), prefix + "Sync", true, false));
        params.push_back (makeFloat (modControlId (d, ModControl::rate), prefix + "Rate",
                                     makeRange (0.001f, 20, 0.001f, 1, 1), 0.5f, false));
        params.push_back (makeChoice (modControlId (d, ModControl::bars), prefix + "Bars",
                                      { "1", "2", "3", "4", "5", "6", "8", "12", "16" }, 0, false));
        // Labels 1..8 are choice indices 0..7; ModulatorControls::read adds 1.
        params.push_back (makeChoice (modControlId (d, ModControl::divider), prefix + "Divider",
                                      { "1", "2", "3", "4", "5", "6", "7", "8" }, 0, false));
        params.push_back (makeFloat (modControlId (d, ModControl::smoothing), prefix + "Smoothing",
                                     makeRange (0, 100, 1, 1, 0), 100, false));
    }
    // The depth block follows every control block, starting at firstModulatorDepth.
    for (const int d : kModRegistrationOrder)
        params.push_back (makeFloat (modDepthId (d), juce::String (kDestinationNames[d]) + " Mod - Depth",
                                     makeRange (0, 100, 1, 1, 0), 100, true));

    // The Hail pulse range ends at the pattern count: its top value selects random repeats.
    const auto pulseEnd = static_cast<float> (hailPatternCount());
// An end below zero marks the range that ends at pulseEnd; every other end is used as given.
#define TINPLATE_ADD_DIAL(pidName, name, start, end, step, skew, centre, def, automatable) \
    params.push_back (makeFloat (#pidName, name, \
                                 makeRange ((float) (start), (end) < 0 ? pulseEnd : (float) (end), (float) (step), \
                                            (float) (skew), (float) (centre)), \
                                 (float) (def), automatable));
    TINPLATE_DIAL_PARAMETERS (TINPLATE_ADD_DIAL)
#undef TINPLATE_ADD_DIAL

    jassert (params.size() == param::count);
    // The layout takes ownership of every pushed parameter.
    return { params.begin(), params.end() };
}

} // namespace tinplate
