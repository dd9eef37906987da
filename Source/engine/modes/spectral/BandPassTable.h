#pragma once

#include <array>
#include <cstddef>

namespace tinplate
{

/** Band-pass sections for the filter-bank vocoder: 11 levels, level L splitting 20 Hz to Nyquist into 2^L
    log-spaced bands (2047 sections in all). Audio-cookbook band-pass with constant skirt gain (peak gain Q). */
class BandPassTable
{
public:
    static constexpr int levels = 11;
    static constexpr int sections = (1 << levels) - 1;

    struct Section
    {
        float b0 = 0.0f, a1 = 0.0f, a2 = 0.0f; // b1 = 0 and b2 = -b0
        float centre = 0.0f;                   // Hz
        float gain = 1.0f;                     // 1 / Q
    };

    /** Computes every section for a sample rate; no allocation. */
    void build (double sampleRate) noexcept;

    double builtFor() const noexcept { return rate; }

    const Section& get (int level, int band) const noexcept { return table[(std::size_t) ((1 << level) - 1 + band)]; }

private:
    std::array<Section, sections> table {};
    double rate = 0.0;
};

} // namespace tinplate
