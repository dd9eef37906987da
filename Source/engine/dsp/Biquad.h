/*
 * Builds biquad coefficients from the audio-cookbook formulas and runs a filter one sample at a
 * time in transposed direct form II. Each builder works in double and stores floats already
 * divided by a0. BiquadState holds only its two memory values and takes the coefficients on every
 * call, so one coefficient set can drive any number of states, such as one per channel. A shelf
 * can be built from a ShelfCorner kept across calls, so a moving gain skips the corner's
 * trigonometry.
 */
#pragma once

#include <cmath>

namespace tinplate
{

/** Biquad coefficients normalised by a0 (audio-cookbook forms). */
struct BiquadCoefficients
{
    // With b0 at 1 and the rest at 0, the default passes the input unchanged.
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    static BiquadCoefficients normalised (double b0, double b1, double b2, double a0, double a1, double a2) noexcept
    {
        // Dividing everything by a0 lets process leave out the leading feedback term; a0 must not
        // be zero.
        return { (float) (b0 / a0), (float) (b1 / a0), (float) (b2 / a0), (float) (a1 / a0), (float) (a2 / a0) };
    }

    static BiquadCoefficients lowPass (double sampleRate, double frequency, double q) noexcept
    {
        // With q = 1/sqrt(2), alpha is sin(w0)/sqrt(2). For example, at 48 kHz and a 12 kHz
        // corner, w0 = pi/2, so cs = 0 and alpha ≈ 0.707.
        const double w0 = 2.0 * M_PI * frequency / sampleRate, cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
        return normalised ((1.0 - cs) / 2.0, 1.0 - cs, (1.0 - cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
    }

    static BiquadCoefficients highPass (double sampleRate, double frequency, double q) noexcept
    {
        const double w0 = 2.0 * M_PI * frequency / sampleRate, cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
        return normalised ((1.0 + cs) / 2.0, -(1.0 + cs), (1.0 + cs) / 2.0, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
    }

    /** Constant 0 dB peak gain band-pass. */
    static BiquadCoefficients bandPass (double sampleRate, double frequency, double q) noexcept
    {
        const double w0 = 2.0 * M_PI * frequency / sampleRate, cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
        return normalised (alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * cs, 1.0 - alpha);
    }

    /** What a shelf's coefficients take from its corner and the sample rate, apart from the gain:
        cos(w0) and the given alpha. A shelf whose gain moves while its corner stays keeps one of these. */
    struct ShelfCorner
    {
        double cs = 1.0, alpha = 0.0;

        ShelfCorner() = default;
        ShelfCorner (double sampleRate, double frequency, double alphaIn) noexcept
            : cs (std::cos (2.0 * M_PI * frequency / sampleRate)), alpha (alphaIn)
        {
        }
    };

    /** Shelves with A = 10^(gain/40) and the given alpha. */
    static BiquadCoefficients lowShelf (double sampleRate, double frequency, double gainDb, double alpha) noexcept
    {
        return lowShelf (ShelfCorner (sampleRate, frequency, alpha), gainDb);
    }

    static BiquadCoefficients lowShelf (const ShelfCorner& corner, double gainDb) noexcept
    {
        // A is the square root of the linear gain: +6 dB gives A ≈ 1.41, so the shelf levels out
        // near 2. sq appears in both the numerator and the denominator.
        const double A = std::pow (10.0, gainDb / 40.0), cs = corner.cs, sq = 2.0 * std::sqrt (A) * corner.alpha;
        return normalised (A * ((A + 1) - (A - 1) * cs + sq), 2 * A * ((A - 1) - (A + 1) * cs),
                           A * ((A + 1) - (A - 1) * cs - sq), (A + 1) + (A - 1) * cs + sq,
                           -2 * ((A - 1) + (A + 1) * cs), (A + 1) + (A - 1) * cs - sq);
    }

    static BiquadCoefficients highShelf (double sampleRate, double frequency, double gainDb, double alpha) noexcept
    {
        return highShelf (ShelfCorner (sampleRate, frequency, alpha), gainDb);
    }

    static BiquadCoefficients highShelf (const ShelfCorner& corner, double gainDb) noexcept
    {
        // At 0 dB, A = 1, so the numerator equals the denominator and the filter passes the signal
        // unchanged.
        const double A = std::pow (10.0, gainDb / 40.0), cs = corner.cs, sq = 2.0 * std::sqrt (A) * corner.alpha;
        return normalised (A * ((A + 1) + (A - 1) * cs + sq), -2 * A * ((A - 1) + (A + 1) * cs),
                           A * ((A + 1) + (A - 1) * cs - sq), (A + 1) - (A - 1) * cs + sq, 2 * ((A - 1) - (A + 1) * cs),
                           (A + 1) - (A - 1) * cs - sq);
    }

    static BiquadCoefficients peaking (double sampleRate, double frequency, double gainDb, double q) noexcept
    {
        const double A = std::pow (10.0, gainDb / 40.0), w0 = 2.0 * M_PI * frequency / sampleRate;
        const double cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * q);
        return normalised (1 + alpha * A, -2 * cs, 1 - alpha * A, 1 + alpha / A, -2 * cs, 1 - alpha / A);
    }
};

/** Transposed direct form II state. */
struct BiquadState
{
    float s1 = 0.0f, s2 = 0.0f;

    float process (const BiquadCoefficients& c, float x) noexcept
    {
        const float y = c.b0 * x + s1;
        // s1 reads the old s2 before s2 is overwritten, and both use this sample's y. Swapping
        // these two lines would feed back the wrong sample.
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }

    void reset() noexcept { s1 = s2 = 0.0f; }
};

} // namespace tinplate
