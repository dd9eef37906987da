/*
 * Turns parameter values into the short texts the panel shows on its status line and beside knobs,
 * and steps free rates. chainValueText recognises the fixed chain controls by ID and returns empty
 * text for any other ID. modeDialValueText picks a format from the unit of the dial slot.
 * unitSuffixFor gives only the unit for both kinds of ID. stepMessage, lengthMessage and rateText
 * format step, length and rate readouts, and rateStep moves a rate by one grid step on a grid that
 * gets coarser at 0.2 Hz and again at 5 Hz.
 */
#include "editor/panel/ValueTexts.h"

#include "core/HailPatterns.h"
#include "core/ModeRegistry.h"
#include "core/ParameterIds.h"

#include <cmath>

namespace tinplate
{

juce::String chainValueText (const juce::String& id, double value)
{
    // For example, 119.9 shows as "119" and -0.5 shows as "0".
    const auto n = juce::String ((int) value); // truncated toward zero
    const auto v1 = juce::String (value, 1);

    // clang-format off
    if (id == id::fxLowCut)      return "Low Cut: " + n + " Hz";
    if (id == id::heat)          return "Tube: " + n + "%";
    if (id == id::fxHiCut)       return "High Cut: " + n + " Hz";
    if (id == id::dynRelease)    return "Release: " + n + " ms";
    if (id == id::morph)         return "Mix: " + n + "%";
    if (id == id::outputVolDb)   return "Output Volume: " + v1 + " dB";
    if (id == id::clipCeilingDb) return "Clip Ceiling: " + v1 + " dBFS";
    // clang-format on
    if (id == id::dynamics)
    {
        const int i = (int) value;
        // Values of 25 and -30 read "+25%" and "-30%". Anything strictly between -1 and 1
        // truncates to 0 and reads "Off".
        return "Dynamics: " + (i == 0 ? juce::String ("Off") : (i > 0 ? "+" : "") + juce::String (i) + "%");
    }
    return {};
}

juce::String unitSuffixFor (const juce::String& id)
{
    // The fixed chain IDs are checked first. Every other ID takes its suffix from its dial slot's
    // unit, and both percent units fall through to "%".
    if (id == id::fxLowCut || id == id::fxHiCut)
        return " Hz";
    if (id == id::dynRelease)
        return " ms";
    if (id == id::outputVolDb)
        return " dB";
    if (id == id::clipCeilingDb)
        return " dBFS";

    switch (dialSlotOf (id).unit)
    {
        case DialUnit::milliseconds:
        case DialUnit::millisecondsFine:
        case DialUnit::delayOrOff: return " ms";
        case DialUnit::hertz:
        case DialUnit::rateOrParked: return " Hz";
        case DialUnit::decibels: return " dB";
        case DialUnit::semitones:
        case DialUnit::semitonesPerRepeat: return " st";
        case DialUnit::note:
        case DialUnit::resolution:
        case DialUnit::count:
        case DialUnit::pulse: return {};
        case DialUnit::percent:
        case DialUnit::percentSpaced: break;
    }
    return "%";
}

juce::String modeDialValueText (const juce::String& id, const juce::String& label, double value)
{
    const int n = (int) value; // truncated toward zero
    const auto v1 = juce::String (value, 1);
    const auto v2 = juce::String (value, 2);

    switch (dialSlotOf (id).unit)
    {
        // The dial value n is a power of two, so a value of 4 shows "Resolution: 16". The clamp to
        // 0..30 keeps the shift inside an int.
        case DialUnit::resolution: return "Resolution: " + juce::String (1 << juce::jlimit (0, 30, n));
        case DialUnit::millisecondsFine: return label + ": " + v1 + " ms";
        case DialUnit::decibels: return label + ": " + v1 + " dB";
        // The label is always "Delay", and zero or less reads "Off". For example, 12.5 shows
        // "Delay: 12.50 ms".
        case DialUnit::delayOrOff: return value <= 0.0 ? juce::String ("Delay: Off") : "Delay: " + v2 + " ms";
        case DialUnit::milliseconds: return label + ": " + juce::String (n) + " ms";
        case DialUnit::hertz: return label + ": " + juce::String (n) + " Hz";
        // A rate of zero or below reads as parked, and anything higher shows two decimals.
        case DialUnit::rateOrParked: return value <= 0.0 ? label + ": parked" : label + ": " + v2 + " Hz";
        case DialUnit::note:
        {
            static const char* const notes[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
            // The double modulo keeps the index in 0..11 for negative n. The octave number is n/12
            // - 1, so 45 gives "A2" and 60 gives "C4".
            return "Pitch: " + juce::String (notes[((n % 12) + 12) % 12]) + juce::String (n / 12 - 1);
        }
        case DialUnit::semitonesPerRepeat:
            // Only positive values get a "+", so 3 shows "+3 st per repeat" and 0 shows "0 st per
            // repeat".
            return "Pitch: " + juce::String (n > 0 ? "+" : "") + juce::String (n) + " st per repeat";
        case DialUnit::semitones: return "Pitch: " + v1 + " st";
        case DialUnit::count: return label + ": " + juce::String (n);
        case DialUnit::pulse:
            // Values below kNumHailPatterns name a fixed pattern and show just "Pulse"; values
            // from kNumHailPatterns up show "Pulse: Random".
            return value < (double) kNumHailPatterns ? juce::String ("Pulse") : juce::String ("Pulse: Random");
        case DialUnit::percentSpaced: return label + ": " + juce::String (n) + " %";
        case DialUnit::percent: break;
    }
    // Plain percent units, for example "Drive: 40%" for a value of 40.9.
    return label + ": " + juce::String (n) + "%";
}

juce::String stepMessage (int stepIndex, float value, bool mixModulator)
{
    // stepIndex counts from zero and the text counts from one, so index 2 with 0.5 gives "Step 3:
    // +0.50". Zero also gets a "+".
    auto text = "Step " + juce::String (stepIndex + 1) + ": " + (value >= 0.0f ? "+" : "") + juce::String (value, 2);
    if (! mixModulator)
        return text;
    // The value falls into one of five bands. At 0.999 and above it reads as full distortion, and
    // at -0.999 and below as dry only. From -0.05 to 0.05 is a neutral zone, so 0.03 keeps the Mix
    // setting, and the two bands in between pull the mix one way or the other.
    const char* meaning = value >= 0.999f   ? "Full distortion, no dry signal."
                          : value > 0.05f   ? "Pulls the mix toward the distortion."
                          : value >= -0.05f ? "Keeps your Mix setting."
                          : value > -0.999f ? "Pulls the mix toward the dry signal."
                                            : "Dry signal only, distortion silent.";
    return text + ". " + meaning;
}

juce::String lengthMessage (int barsIndex, int divIndex)
{
    static const int bars[] = { 1, 2, 3, 4, 5, 6, 8, 12, 16 };
    // The bars index is clamped to the table and the divider is at least 1. Bars 4 with divider 2
    // gives "2 bars", bars 3 with divider 2 gives "3/2 bars", and bars 2 with divider 4 stays "2/4
    // bars" without reducing. Equal bars and divider give "1 bar".
    const int a = bars[juce::jlimit (0, 8, barsIndex)];
    const int b = juce::jmax (1, divIndex + 1);
    const auto text = a % b == 0 ? juce::String (a / b) : juce::String (a) + "/" + juce::String (b);
    return "Length: " + text + (a == b ? " bar" : " bars");
}

juce::String rateText (double hertz)
{
    // For example, 0.15 shows as "0.150" and 0.2 shows as "0.20".
    return juce::String (hertz, hertz < 0.2 ? 3 : 2);
}

double rateStep (double x, int direction)
{
    // A rate read back from the float parameter lies up to a few millionths of a step off its grid point
    // (0.73f is 73.0000019 hundredths): count it as on the point, or "-" would land on the same value.
    const auto onGrid = [x] (double q) {
        const double n = x / q, nearest = std::round (n);
        return std::abs (n - nearest) < 1.0e-4 ? nearest : n;
    };
    if (direction < 0)
    {
        // Going down, the boundaries are inclusive, so from 0.2 the finer grid applies: q = 0.001
        // and n = 200, and ceil(198.999999) = 199 gives 0.199. In the same way 5.0 steps down to
        // 4.99. A value off the grid drops to the grid point below it, so 0.734 goes to 0.73.
        const double q = x <= 0.2 ? 0.001 : x <= 5.0 ? 0.01 : 0.1;
        return std::ceil (onGrid (q) - 1.000001) * q;
    }
    // Going up, the boundaries are exclusive, so from 0.2 the coarser grid applies: q = 0.01 and n
    // = 20, and floor(21.000001) = 21 gives 0.21. In the same way 5.0 steps up to 5.1, and 0.734
    // rises to 0.74.
    const double q = x < 0.2 ? 0.001 : x < 5.0 ? 0.01 : 0.1;
    return std::floor (onGrid (q) + 1.000001) * q;
}

} // namespace tinplate
