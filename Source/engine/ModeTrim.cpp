#include "engine/ModeTrim.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{
namespace
{
using TrimTable = float[5];

// Trim in dB at dial 0, 25, 50, 75 and 100, interpolated linearly.
float interpolateTrim (const TrimTable& table, float dial) noexcept
{
    const float x = std::clamp (0.04f * dial, 0.0f, 4.0f);
    const int k = std::min (static_cast<int> (x), 3);
    return table[k] + (table[k + 1] - table[k]) * (x - static_cast<float> (k));
}

constexpr TrimTable kSpectralGateTrim = { 0.0f, -8.42f, -14.97f, -18.14f, -20.33f };
constexpr TrimTable kSoftTrim = { 0.0f, -2.44f, -6.38f, -9.25f, -11.19f };
constexpr TrimTable kFoldTrim = { 0.0f, -3.37f, -8.84f, -11.74f, -12.77f };
constexpr TrimTable kFuzzTrim = { 0.0f, -0.92f, -4.15f, -6.29f, -9.22f };
constexpr TrimTable kRoarTrim = { 0.0f, 2.70f, -2.23f, -7.23f, -8.39f };
constexpr TrimTable kGrowlTrim = { 0.0f, -1.83f, -5.54f, -8.43f, -10.44f };

float dbToGain (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

float mathTrim (int mathOp) noexcept
{
    switch (mathOp)
    {
        case 1: return 1.99f; // Squared
        case 2: return 1.23f; // Subtract
        case 3: return 0.51f; // Divide
        case 5: return 1.04f; // Max
        case 6: return 1.68f; // XOR
        case 7: return 1.32f; // Absolute Difference
        case 8: return 2.04f; // Sign Multiply
        default: return 1.0f;
    }
}
} // namespace

int driveTypeForEngineMode (int engineMode) noexcept
{
    switch (engineMode)
    {
        case 18: return 0;
        case 20: return 2;
        case 21: return 3;
        case 22: return 4;
        case 23: return 5;
        default: return -1;
    }
}

float modeTrimGain (int engineMode, const EngineSettings& s) noexcept
{
    switch (engineMode)
    {
        case 1: return 0.77f;
        case 2: return 1.02f / std::sqrt (128.0f);
        case 4: return mathTrim (s.math.mathOp);
        case 10: return std::pow (10.0f, (0.75f * interpolateTrim (kSpectralGateTrim, s.spectralGate.sgDistortion) + 0.49f) / 20.0f);
        case 11: return 1.15f;
        case 14: return 1.03f;
        case 15: return 1.01f;
        case 16: return 1.83f;
        case 17: return 0.86f;
        case 18: return dbToGain (interpolateTrim (kSoftTrim, s.drive.drvAmount));
        case 20: return dbToGain (interpolateTrim (kFoldTrim, s.drive.drvAmount));
        case 21: return dbToGain (interpolateTrim (kFuzzTrim, s.drive.drvAmount));
        case 22: return dbToGain (interpolateTrim (kRoarTrim, s.drive.drvAmount));
        case 23: return dbToGain (interpolateTrim (kGrowlTrim, s.drive.drvAmount));
        case 24: return 0.57f;
        case 25: return 0.67f;
        case 26: return 0.68f;
        case 27: return 0.64f;
        case 28: return 0.42f;
        case 29: return 2.26f;
        case 30: return 0.69f;
        case 31: return 1.02f;
        default: return 1.0f;
    }
}

} // namespace tinplate
