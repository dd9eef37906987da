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
    // Selects, not branches: which way a sample rounds is as good as random, and a mispredicted branch
    // costs more than the library call this replaces.
    const double up = fraction >= 0.5 ? 1.0 : 0.0, down = fraction <= -0.5 ? 1.0 : 0.0;
    return std::copysign (whole + up - down, x);
}

} // namespace tinplate
