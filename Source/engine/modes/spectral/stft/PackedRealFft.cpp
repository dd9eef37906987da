#include "engine/modes/spectral/stft/PackedRealFft.h"

#include <cmath>

namespace tinplate
{

void PackedRealFft::prepare (FftBank* fftBank)
{
    bank = fftBank;
    half = full = nullptr;
    size = 0;
    scratch.assign ((size_t) (1 << FftBank::maxOrder) / 2 + 1, {});
    twiddles.assign ((size_t) (1 << FftBank::maxOrder) / 2 + 1, {});
}

void PackedRealFft::setOrder (int order) noexcept
{
    order = juce::jlimit (FftBank::minOrder, FftBank::maxOrder, order);
    size = 1 << order;
    half = full = nullptr;
    if (bank == nullptr)
        return;

    if (order <= FftBank::minOrder)
    {
        full = &bank->get (order);
        return;
    }

    half = &bank->get (order - 1);
    for (int k = 0; k <= size / 2; ++k)
    {
        const double angle = -2.0 * M_PI * k / size;
        twiddles[(size_t) k] = { (float) std::cos (angle), (float) std::sin (angle) };
    }
}

void PackedRealFft::forward (float* data) noexcept
{
    if (full != nullptr)
    {
        full->performRealOnlyForwardTransform (data, true);
        return;
    }

    // z[n] = x[2n] + i x[2n+1]; Z = DFT(z); X[k] = E[k] + W^k O[k] with E, O the spectra of the even and odd
    // samples, E[k] = (Z[k] + conj Z[M-k]) / 2 and O[k] = -i (Z[k] - conj Z[M-k]) / 2.
    const int m = size / 2;
    auto* z = reinterpret_cast<Complex*> (data);
    half->perform (z, scratch.data(), false);
    scratch[(size_t) m] = scratch[0];

    for (int k = 0; k <= m / 2; ++k)
    {
        const Complex zk = scratch[(size_t) k], zc = std::conj (scratch[(size_t) (m - k)]);
        const Complex even = 0.5f * (zk + zc);
        const Complex odd = Complex (0.0f, -0.5f) * (zk - zc);
        // Bin M - k pairs with bin k: its even part is conj (even), its odd part conj (odd).
        z[k] = even + twiddles[(size_t) k] * odd;
        z[m - k] = std::conj (even) + twiddles[(size_t) (m - k)] * std::conj (odd);
    }
    z[m] = { scratch[0].real() - scratch[0].imag(), 0.0f };
    z[0] = { scratch[0].real() + scratch[0].imag(), 0.0f };
}

void PackedRealFft::inverse (float* data) noexcept
{
    if (full != nullptr)
    {
        full->performRealOnlyInverseTransform (data);
        return;
    }

    // E[k] = (X[k] + conj X[M-k]) / 2, O[k] = W^-k (X[k] - conj X[M-k]) / 2, z = IDFT(E + i O); the engine's
    // 1/M scaling of the half-size inverse gives the 1/N scaled real inverse.
    const int m = size / 2;
    auto* x = reinterpret_cast<Complex*> (data);
    x[0].imag (0.0f); // a real signal has no imaginary part at DC or Nyquist
    x[m].imag (0.0f);

    for (int k = 0; k <= m / 2; ++k)
    {
        const Complex xk = x[k], xc = std::conj (x[m - k]);
        const Complex even = 0.5f * (xk + xc);
        const Complex odd = 0.5f * (xk - xc) * std::conj (twiddles[(size_t) k]);
        scratch[(size_t) k] = even + Complex (0.0f, 1.0f) * odd;
        if (k != 0 && k != m - k)
        {
            // The partner bin M - k, from the same pair of input bins.
            const Complex xk2 = x[m - k], xc2 = std::conj (x[k]);
            const Complex even2 = 0.5f * (xk2 + xc2);
            const Complex odd2 = 0.5f * (xk2 - xc2) * std::conj (twiddles[(size_t) (m - k)]);
            scratch[(size_t) (m - k)] = even2 + Complex (0.0f, 1.0f) * odd2;
        }
    }

    half->perform (scratch.data(), x, true);
}

} // namespace tinplate
