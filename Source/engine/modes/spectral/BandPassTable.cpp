/*
 * Fills every band-pass section of the table for one sample rate, level by level.
 */
#include "engine/modes/spectral/BandPassTable.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

void BandPassTable::build (double sampleRate) noexcept
{
    rate = sampleRate;
    const double nyquist = sampleRate / 2.0;
    const double span = nyquist / 20.0;

    for (int level = 0; level < levels; ++level)
    {
        const int bands = 1 << level;
        for (int i = 0; i < bands; ++i)
        {
            // Band i spans 20·span^(i/bands) to 20·span^((i+1)/bands), so each level's top band
            // ends at Nyquist. At 48 kHz, level 0 is one band from 20 Hz to 24 kHz, with a centre
            // near 693 Hz and Q near 0.029.
            const double lo = 20.0 * std::pow (span, (double) i / bands);
            const double hi = 20.0 * std::pow (span, (double) (i + 1) / bands);
            const double f = std::sqrt (lo * hi);
            const double q = f / std::max (1.0, hi - lo);

            const double w0 = 2.0 * M_PI * f / sampleRate;
            const double alpha = std::sin (w0) / (2.0 * q);
            // Level L starts at index 2^L - 1, matching get().
            auto& s = table[(size_t) (bands - 1 + i)];
            s.b0 = (float) ((std::sin (w0) / 2.0) / (1.0 + alpha));
            s.a1 = (float) (-2.0 * std::cos (w0) / (1.0 + alpha));
            s.a2 = (float) ((1.0 - alpha) / (1.0 + alpha));
            s.centre = (float) f;
            s.gain = (float) (1.0 / std::max (q, 0.001));
        }
    }
}

} // namespace tinplate
