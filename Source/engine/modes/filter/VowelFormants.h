#pragma once

#include <array>

namespace tinplate
{

/** The three formants (centre and gain) of a point between the vowels A, E, I, O and U. */
struct VowelFormants
{
    std::array<float, 3> frequency {};
    std::array<float, 3> gain {};

    /** position: 0..100 % across A E I O U; throat: -100..100 % (0.667x to 1.5x on every formant).
        Centres glide geometrically between neighbouring vowels, gains linearly; centres are held to 60 Hz .. 0.45 fs. */
    static VowelFormants at (float position, float throat, double sampleRate) noexcept;
};

} // namespace tinplate
