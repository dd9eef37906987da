#pragma once

#include <cmath>

namespace tinplate
{

/** Nearest integer with halves rounded away from zero (sample counts of Rain, Cloud and Hail). */
inline int granularNearestInt (double x) noexcept
{
    return static_cast<int> (std::round (x));
}

} // namespace tinplate
