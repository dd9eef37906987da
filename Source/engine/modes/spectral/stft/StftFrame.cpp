/*
 * Sets up the STFT frame and runs its per-frame transforms. prepare allocates the per-channel
 * rings, the window and the work buffer at the largest size. configure sets the order, a hop of a
 * quarter frame and the scaled Hann window, and reports whether the rings were kept. analyse
 * windows the latest N ring samples into a spectrum. synthesise inverts that spectrum and
 * overlap-adds it, windowed again, into the channel's accumulator at the shared position. The
 * header's run calls analyse and synthesise once per hop.
 */
#include "engine/modes/spectral/stft/StftFrame.h"

#include <cmath>

namespace tinplate
{

void StftFrame::prepare (int numChannels, FftBank* fftBank)
{
    transform.prepare (fftBank);
    channels.assign ((size_t) std::max (0, numChannels), {});
    for (auto& st : channels)
    {
        st.ring.assign (ringSize, 0.0f);
        st.acc.assign (ringSize, 0.0f);
    }
    // These are sized for the largest order so that configure never allocates; work holds the 2N
    // floats the packed transform needs.
    window.assign (maxSize, 0.0f);
    work.assign (2 * maxSize, 0.0f);
    configured = false;
    fftOrder = fftSize = activeChannels = 0;
    fftHop = 1;
    rate = 0.0;
}

StftFrame::Change StftFrame::configure (int order, int numChannels, double sampleRate) noexcept
{
    order = juce::jlimit (minOrder, maxOrder, order);
    if (configured && order == fftOrder && numChannels == activeChannels && sampleRate == rate)
        return Change::none;

    // The rings are kept only when an existing setup keeps its channel count and rate. For
    // example, moving from order 10 to 11 at the same rate returns orderOnly.
    const bool orderOnly = configured && numChannels == activeChannels && sampleRate == rate;

    fftOrder = order;
    fftSize = 1 << order;
    // For example, order 10 gives 1024-sample frames every 256 samples.
    fftHop = fftSize / 4;
    transform.setOrder (order);

    // Dividing by N - 1 makes the window symmetric, with zeros at both ends.
    const double denominator = (double) (fftSize - 1);
    for (int k = 0; k < fftSize; ++k)
        window[(size_t) k] = (float) (windowScale * (1.0 - std::cos (2.0 * M_PI * k / denominator)));

    activeChannels = numChannels;
    rate = sampleRate;
    configured = true;

    if (orderOnly)
        return Change::orderOnly;

    clearRings();
    return Change::full;
}

void StftFrame::clearRings() noexcept
{
    for (auto& st : channels)
    {
        std::fill (st.ring.begin(), st.ring.end(), 0.0f);
        std::fill (st.acc.begin(), st.acc.end(), 0.0f);
        st.pos = 0;
        st.counter = 0;
    }
}

void StftFrame::analyse (const float* ring, int ringLength, int first, float* spectrum) noexcept
{
    // run passes pos - fftSize, which can be negative. For example, pos 100 with N 1024 gives
    // -924, which wraps to 3172.
    first %= ringLength;
    if (first < 0)
        first += ringLength;

    // A frame that runs past the ring's end is read in two stretches.
    const int head = std::min (fftSize, ringLength - first);
    juce::FloatVectorOperations::multiply (spectrum, ring + first, window.data(), head);
    if (head < fftSize)
        juce::FloatVectorOperations::multiply (spectrum + head, ring, window.data() + head, fftSize - head);
    // The upper half is zeroed because the forward transform reads 2N floats, with the N real
    // samples first.
    std::fill (spectrum + fftSize, spectrum + 2 * fftSize, 0.0f);

    transform.forward (spectrum);
}

void StftFrame::synthesise (ChannelRings& st, float* spectrum) noexcept
{
    // Only bins 0..N/2 carry the output; the inverse rebuilds the rest from them.
    transform.inverse (spectrum);

    // Adding at the current position, which run has just moved past the newest input, is what
    // makes the output lag the input; the add splits in two where it reaches the ring's end.
    const int head = std::min (fftSize, ringSize - st.pos);
    juce::FloatVectorOperations::addWithMultiply (st.acc.data() + st.pos, spectrum, window.data(), head);
    if (head < fftSize)
        juce::FloatVectorOperations::addWithMultiply (st.acc.data(), spectrum + head, window.data() + head,
                                                      fftSize - head);
}

} // namespace tinplate
