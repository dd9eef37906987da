/*
 * Maps a vowel position and a throat setting to three formant centres and gains by blending two
 * neighbouring rows of a five-row vowel table. The rows run A, E, I, O, U.
 */
#include "engine/modes/filter/VowelFormants.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

namespace
{
struct Vowel
{
    float f[3];
    float g[3];
};

// A, E, I, O, U
// clang-format off
constexpr Vowel kVowels[5] = {
    { { 730.0f, 1090.0f, 2440.0f }, { 1.0f, 0.5f, 0.25f } },
    { { 530.0f, 1840.0f, 2480.0f }, { 1.0f, 0.45f, 0.3f } },
    { { 270.0f, 2290.0f, 3010.0f }, { 1.0f, 0.55f, 0.35f } },
    { { 570.0f, 840.0f, 2410.0f }, { 1.0f, 0.55f, 0.16f } },
    { { 300.0f, 870.0f, 2240.0f }, { 1.0f, 0.35f, 0.12f } },
};
// clang-format on
} // namespace

VowelFormants VowelFormants::at (float position, float throat, double sampleRate) noexcept
{
    const float p = 4.0f * std::clamp (position / 100.0f, 0.0f, 1.0f);
    const int j = std::clamp ((int) p, 0, 3);
    const float q = std::clamp (p - (float) j, 0.0f, 1.0f);

    const float d = std::clamp (throat / 100.0f, -1.0f, 1.0f);
    // Throat -100 scales every formant by 0.667 and +100 by 1.5.
    const float shift = d < 0.0f ? 1.0f + 0.333f * d : 1.0f + 0.5f * d;
    const float top = (float) (0.45 * sampleRate);

    const auto& from = kVowels[j];
    const auto& to = kVowels[j + 1];
    VowelFormants result;
    for (int m = 0; m < 3; ++m)
    {
        // Geometric blend example: the first formant halfway from A (730) to E (530) is sqrt(730 *
        // 530) ≈ 622 Hz.
        const float f = std::pow (to.f[m], q) * std::pow (from.f[m], 1.0f - q) * shift;
        // The max keeps the upper bound at or above 60 when the sample rate is very low, so the
        // clamp stays ordered.
        result.frequency[(size_t) m] = std::clamp (f, 60.0f, std::max (top, 60.0f));
        result.gain[(size_t) m] = from.g[m] + (to.g[m] - from.g[m]) * q;
    }
    return result;
}

} // namespace tinplate
