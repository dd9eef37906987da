#include "editor/panel/ValueTexts.h"

#include "core/ParameterIds.h"

namespace tinplate
{

juce::String chainValueText (const juce::String& id, double value)
{
    const auto n = juce::String ((int) value); // truncated toward zero
    const auto v1 = juce::String (value, 1);

    if (id == id::fxLowCut)      return "Low Cut: " + n + " Hz";
    if (id == id::heat)          return "Tube: " + n + "%";
    if (id == id::fxHiCut)       return "High Cut: " + n + " Hz";
    if (id == id::dynRelease)    return "Release: " + n + " ms";
    if (id == id::morph)         return "Mix: " + n + "%";
    if (id == id::outputVolDb)   return "Output Volume: " + v1 + " dB";
    if (id == id::clipCeilingDb) return "Clip Ceiling: " + v1 + " dBFS";
    if (id == id::dynamics)
    {
        const int i = (int) value;
        return "Dynamics: " + (i == 0 ? juce::String ("Off") : (i > 0 ? "+" : "") + juce::String (i) + "%");
    }
    return {};
}

juce::String unitSuffixFor (const juce::String& id)
{
    if (id == id::fxLowCut || id == id::fxHiCut)
        return " Hz";
    if (id == id::dynRelease)
        return " ms";
    if (id == id::outputVolDb)
        return " dB";
    if (id == id::clipCeilingDb)
        return " dBFS";

    // Mode dials in other units than percent.
    for (const char* msDial : { id::vocAttack, id::vocRelease, id::mathDelay, id::dlyTime, id::hlxTime, id::acdDecay,
                                id::psDelay, id::relayTime, id::starsDecay, id::granSize })
        if (id == msDial)
            return " ms";
    for (const char* hzDial : { id::acdCutoff, id::crsRate, id::bpfRate1, id::bpfRate2, id::bpfRate3 })
        if (id == hzDial)
            return " Hz";
    if (id == id::hfEmphasis)
        return " dB";
    if (id == id::hlxPitch || id == id::granPitch)
        return " st";
    for (const char* countDial : { id::resolution, id::crsBits, id::scrubScale, id::relayPulse, id::rsnPitch })
        if (id == countDial)
            return {};
    return "%";
}

} // namespace tinplate
