#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace tinplate
{

/** Hyperbolic tangent for the hot preamp loops: within a few float ulps of std::tanh, branch-free so
    that loops over it vectorise (the library's float tanh goes through a slow scalar expm1). */
inline float leadTanh (float x) noexcept
{
    const float ax = std::fabs (x);

    // Near zero: the odd series (the exponential form loses relative precision there).
    const float x2 = ax * ax;
    const float series = ax * (1.0f + x2 * (-1.0f / 3.0f + x2 * (2.0f / 15.0f + x2 * (-17.0f / 315.0f + x2 * (62.0f / 2835.0f)))));

    // Elsewhere (1 - e) / (1 + e) with e = exp(-2|x|): 2^n times a degree-7 polynomial on |f| <= ln2 / 2.
    const float y = std::fmax (-2.0f * ax, -87.0f);
    const float n = std::nearbyint (y * 1.44269504f);
    const float f = (y - n * 0.693145752f) - n * 1.42860677e-06f;
    const float p = 1.0f + f * (1.0f + f * (0.5f + f * (1.0f / 6.0f + f * (1.0f / 24.0f + f * (1.0f / 120.0f
                    + f * (1.0f / 720.0f + f * (1.0f / 5040.0f)))))));
    const int32_t bits = ((int32_t) n + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    const float e = p * scale;
    const float far = (1.0f - e) / (1.0f + e);

    return std::copysign (ax < 0.25f ? series : far, x);
}

} // namespace tinplate
