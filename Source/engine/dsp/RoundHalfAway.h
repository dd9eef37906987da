#pragma once

#include <cmath>
#include <cstdint>

namespace tinplate
{

/** std::round (halves away from zero, the sign of zero kept) without the library call, for per-sample
    quantisers: the whole part by integer conversion, exact below 2^52, beyond which every double is whole. */
inline double roundHalfAway (double x) noexcept
{
    if (! (std::abs (x) < 4503599627370496.0)) // 2^52; NaN goes to the library too
        return std::round (x);
    const double whole = static_cast<double> (static_cast<int64_t> (x));
    const double fraction = x - whole; // exact: both lie on x's grid
    const double rounded = fraction >= 0.5 ? whole + 1.0 : (fraction <= -0.5 ? whole - 1.0 : whole);
    return std::copysign (rounded, x);
}

} // namespace tinplate
