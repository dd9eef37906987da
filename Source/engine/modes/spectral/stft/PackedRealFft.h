#pragma once

#include "engine/FftBank.h"

#include <complex>
#include <vector>

namespace tinplate
{

/** Real transforms of size N = 2^order carried out with the bank's complex engine of half the size: the N real
    samples are read as N/2 complex ones and the halves are untangled with one twiddle pass. Gives the same bins
    0..N/2 as the engine's real-only forward transform and the same samples as its real-only inverse (1/N scaled,
    the imaginary parts of bins 0 and N/2 ignored), at about half the work. Order 3 uses the real-only calls. */
class PackedRealFft
{
public:
    /** Sizes the scratch and twiddle tables; allocates. */
    void prepare (FftBank* bank);

    /** Chooses the order and computes its twiddles; no allocation. */
    void setOrder (int order) noexcept;

    bool isReady() const noexcept { return half != nullptr || full != nullptr; }

    /** data: 2N floats, the N real samples first; afterwards bins 0..N/2 as interleaved re, im. */
    void forward (float* data) noexcept;

    /** data: bins 0..N/2 as interleaved re, im (2N floats of room); afterwards the N real samples. */
    void inverse (float* data) noexcept;

private:
    using Complex = std::complex<float>;

    FftBank* bank = nullptr;
    const juce::dsp::FFT* half = nullptr; // order - 1, for orders 4 and up
    const juce::dsp::FFT* full = nullptr; // order 3
    std::vector<Complex> scratch, twiddles;
    int size = 0;
};

} // namespace tinplate
