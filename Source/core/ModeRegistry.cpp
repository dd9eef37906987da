#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"

namespace tinplate
{

const BlendModeRow kBlendModeRegistry[kNumRegistryModes] = {
    { 26, "Soft", 18, 1, "Drive" },
    { 31, "Growl", 23, 1, "Drive" },
    { 28, "Fold", 20, 1, "Drive" },
    { 29, "Fuzz", 21, 1, "Drive" },
    { 30, "Roar", 22, 1, "Drive" },
    { 32, "Lead", 24, 1, "Drive" },
    { 38, "Crush", 30, 1, "Drive" },
    { 33, "Delay", 25, 1, "Time" },
    { 35, "Helix", 27, 1, "Time" },
    { 34, "Resonator", 26, 1, "Time" },
    { 23, "Scrub", 14, 1, "Time" },
    { 36, "Lowpass", 28, 1, "Spectral" },
    { 39, "Bandpass", 31, 1, "Spectral" },
    { 37, "Vowel", 29, 1, "Spectral" },
    { 2, "Vocoder", 1, 1, "Spectral" },
    { 3, "Distorted Vocoder", 2, 1, "Spectral" },
    { 5, "Spectral Gate", 10, 1, "Spectral" },
    { 6, "Phase Swap", 11, 1, "Spectral" },
    { 18, "Max", 4, 5, "Math" },
    { 15, "Subtract", 4, 2, "Math" },
    { 19, "Absolute Difference", 4, 7, "Math" },
    { 16, "Divide", 4, 3, "Math" },
    { 8, "Squared", 4, 1, "Math" },
    { 20, "Sign Multiply", 4, 8, "Math" },
    { 21, "XOR", 4, 6, "Math" },
    { 10, "Rain", 16, 1, "Granular" },
    { 11, "Hail", 15, 1, "Granular" },
    { 25, "Cloud", 17, 1, "Granular" },
};

juce::StringArray modeChoiceNames()
{
    juce::StringArray names;
    for (const auto& row : kBlendModeRegistry)
        names.add (row.name);
    for (int index = kNumRegistryModes; index < kNumModeChoices; ++index)
        names.add ("Unused " + juce::String (index + 1));
    return names;
}

const BlendModeRow& registryRowForChoice (int choiceIndex) noexcept
{
    return kBlendModeRegistry[juce::jlimit (0, kNumRegistryModes - 1, choiceIndex)];
}

int modeChoiceFromRaw (float rawModeValue) noexcept
{
    return static_cast<int> (rawModeValue);
}

int currentEngineMode (float rawModeValue) noexcept
{
    return registryRowForChoice (modeChoiceFromRaw (rawModeValue)).engineMode;
}

int currentMathOp (float rawModeValue) noexcept
{
    return registryRowForChoice (modeChoiceFromRaw (rawModeValue)).mathOp;
}

int registryIndexForName (juce::StringRef name) noexcept
{
    for (int i = 0; i < kNumRegistryModes; ++i)
        if (juce::String (kBlendModeRegistry[i].name) == name)
            return i;
    return -1;
}

namespace
{
struct DialRow
{
    int engineMode;
    int mathOp; // 0: any
    DialSlot slots[5];
};

// clang-format off
const DialRow kDialRows[] = {
    { 1, 0, { { id::resolution, "Resolution" }, { id::vocAttack, "Attack" }, { id::vocRelease, "Release" }, { id::hfEmphasis, "HF Emphasis" }, {} } },
    { 2, 0, { { id::resolution, "Resolution" }, { id::vocAttack, "Attack" }, { id::vocRelease, "Release" }, { id::vocDrive, "Drive" }, { id::hfEmphasis, "HF Emphasis" } } },
    { 4, 1, { { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathBody, "Body" }, { id::mathRectify, "Rectify" }, { id::mathDelay, "Delay" } } },
    { 4, 2, { { id::mathBalance, "Balance" }, { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathRectify, "Rectify" }, { id::mathDelay, "Delay" } } },
    { 4, 5, { { id::mathBalance, "Balance" }, { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathRectify, "Rectify" }, { id::mathDelay, "Delay" } } },
    { 4, 3, { { id::mathBalance, "Balance" }, { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathRectify, "Rectify" }, { id::mathTame, "Tame" } } },
    { 4, 6, { { id::mathBalance, "Balance" }, { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathRectify, "Rectify" }, { id::mathTame, "Tame" } } },
    { 4, 7, { { id::mathBalance, "Balance" }, { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathDelay, "Delay" }, {} } },
    { 4, 8, { { id::mathTilt, "Tilt" }, { id::mathDrive, "Drive" }, { id::mathTame, "Tame" }, {}, {} } },
    { 10, 0, { { id::resolution, "Resolution" }, { id::sgThreshold, "Threshold" }, { id::sgTilt, "Tilt" }, { id::sgDistortion, "Drive" }, {} } },
    { 11, 0, { { id::resolution, "Resolution" }, { id::psAmount, "Amount" }, { id::psTilt, "Tilt" }, { id::psDelay, "Delay" }, {} } },
    { 14, 0, { { id::scrubScale, "Scale" }, { id::scrubBias, "Bias" }, { id::scrubSmoothing, "Smoothing" }, {}, {} } },
    { 15, 0, { { id::relayPulse, "Pulse" }, { id::relayTime, "Time" }, { id::relayCrossfade, "Crossfade" }, { id::relayFreeze, "Freeze" }, { id::relayStereo, "Stereo" } } },
    { 16, 0, { { id::starsRate, "Rate" }, { id::starsDecay, "Decay" }, { id::starsBias, "Bias" }, { id::starsSpread, "Spread" }, { id::starsFilter, "Filter" } } },
    { 17, 0, { { id::granSize, "Size" }, { id::granDensity, "Density" }, { id::granBias, "Bias" }, { id::granPitch, "Pitch" }, { id::granSpread, "Spread" } } },
    { 18, 0, { { id::drvAmount, "Amount" }, { id::drvCrush, "Crush" }, { id::drvTone, "Tone" }, { id::drvBias, "Bias" }, {} } },
    { 20, 0, { { id::drvAmount, "Amount" }, { id::drvCrush, "Crush" }, { id::drvTone, "Tone" }, { id::drvSymmetry, "Symmetry" }, {} } },
    { 21, 0, { { id::drvAmount, "Amount" }, { id::drvCrush, "Crush" }, { id::drvTone, "Tone" }, {}, {} } },
    { 22, 0, { { id::drvAmount, "Amount" }, { id::drvCrush, "Crush" }, { id::drvTone, "Tone" }, { id::drvBuzz, "Buzz" }, {} } },
    { 23, 0, { { id::drvAmount, "Amount" }, { id::drvCrush, "Crush" }, { id::drvTone, "Tone" }, { id::drvBite, "Bite" }, {} } },
    { 24, 0, { { id::leadDrive, "Drive" }, { id::leadTone, "Tone" }, { id::leadComp, "Comp" }, { id::leadVib, "Vib" }, { id::leadSpace, "Space" } } },
    { 25, 0, { { id::dlyTime, "Time" }, { id::dlyFeedback, "Feedback" }, { id::dlyDrive, "Drive" }, { id::dlyTone, "Tone" }, { id::dlySpace, "Space" } } },
    { 26, 0, { { id::rsnPitch, "Pitch" }, { id::rsnDecay, "Decay" }, { id::rsnDrive, "Drive" }, { id::rsnDamp, "Damp" }, { id::rsnSpread, "Spread" } } },
    { 27, 0, { { id::hlxTime, "Time" }, { id::hlxFeedback, "Feedback" }, { id::hlxPitch, "Pitch" }, { id::hlxDrive, "Drive" }, { id::hlxSpace, "Space" } } },
    { 28, 0, { { id::acdCutoff, "Cutoff" }, { id::acdReso, "Reso" }, { id::acdDrive, "Drive" }, { id::acdTrack, "Track" }, { id::acdDecay, "Decay" } } },
    { 29, 0, { { id::vowAEIOU, "AEIOU" }, { id::vowThroat, "Throat" }, { id::vowDrive, "Drive" }, { id::vowPeak, "Peak" }, { id::vowAir, "Air" } } },
    { 30, 0, { { id::crsRate, "Rate" }, { id::crsBits, "Bits" }, { id::crsDrive, "Drive" }, { id::crsTone, "Tone" }, { id::crsJitter, "Jitter" } } },
    { 31, 0, { { id::bpfRate1, "Rate 1" }, { id::bpfRate2, "Rate 2" }, { id::bpfRate3, "Rate 3" }, { id::bpfDrive, "Drive" }, { id::bpfStereo, "Stereo" } } },
};
// clang-format on
} // namespace

DialSlot modeDialLayout (int engineMode, int mathOp, int position) noexcept
{
    if (position < 0 || position > 4)
        return {};
    for (const auto& row : kDialRows)
        if (row.engineMode == engineMode && (row.mathOp == 0 || row.mathOp == mathOp))
            return row.slots[position];
    return {};
}

DialSlot destinationTarget (int destination, int engineMode, int mathOp) noexcept
{
    switch (destination)
    {
        case 0: return { nullptr, "Mix" }; // moves `morph` inside the engine, not a parameter
        case 1: return { id::heat, "Tube" };
        case 2: return { id::dynamics, "Dynamics" };
        case 3: case 4: case 5: case 6: case 7: return modeDialLayout (engineMode, mathOp, destination - 3);
        case 8: return { id::dynRelease, "Release" };
        case 9: return { id::fxLowCut, "Low Cut" };
        case 10: return { id::fxHiCut, "High Cut" };
        case 11: return { id::outputVolDb, "Volume" };
        default: return {};
    }
}

} // namespace tinplate
