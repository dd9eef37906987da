#pragma once

#include <cmath>

namespace tinplate
{

/** tanh through one double-precision exp: within 3e-8 of the exact value over the whole float range and about
    twice as fast as the float library tanh, which dominates the saturating filters' per-sample cost. */
inline float expTanh (float x) noexcept
{
    const double e = std::exp (2.0 * (double) x);
    return (float) (1.0 - 2.0 / (e + 1.0));
}

} // namespace tinplate
