#pragma once

#include "engine/modes/spectral/stft/PackedRealFft.h"

#include <algorithm>
#include <vector>

namespace tinplate
{

/** The short-time Fourier frame of the STFT modes: per channel a 4096-sample input ring and an overlap-add
    ring sharing one position, a symmetric Hann window scaled so that analysis times synthesis at hop N/4
    sums to one, and frames of N = 2^order samples every N/4 samples. The output lags the input by N. */
class StftFrame
{
public:
    static constexpr int ringSize = 4096;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int minOrder = 3;
    static constexpr int maxOrder = 12;
    static constexpr int maxSize = 1 << maxOrder;
    static constexpr float windowScale = 0.4082483f;

    /** What configure changed: nothing, only the order (rings kept), or everything (rings cleared). */
    enum class Change
    {
        none,
        orderOnly,
        full
    };

    /** Sizes the rings for numChannels and forgets any set-up; allocates. */
    void prepare (int numChannels, FftBank* bank);

    /** Sets the frame up for an order, channel count and rate; an order-only change keeps the rings. */
    Change configure (int order, int numChannels, double sampleRate) noexcept;

    bool isReady (int channel) const noexcept
    {
        return transform.isReady() && channel >= 0 && channel < std::min (activeChannels, (int) channels.size());
    }

    int order() const noexcept { return fftOrder; }
    int size() const noexcept { return fftSize; }
    int hop() const noexcept { return fftHop; }
    int bins() const noexcept { return fftSize / 2 + 1; }

    /** Runs the input through the rings. onInput (samples, count) sees every input stretch before the frame
        that follows it; onFrame (spectrum) turns the live frame's bins 0..N/2 (interleaved re, im, in place)
        into the output bins. */
    template <typename OnInput, typename OnFrame>
    void run (int channel, const float* input, float* output, int numSamples, OnInput&& onInput,
              OnFrame&& onFrame) noexcept
    {
        auto& st = channels[(size_t) channel];
        int i = 0;
        while (i < numSamples)
        {
            // After an order change the counter can already be past the new hop: the next sample ends a frame.
            const int untilFrame = std::max (1, fftHop - st.counter);
            const int count = std::min ({ numSamples - i, untilFrame, ringSize - st.pos });

            float* acc = st.acc.data() + st.pos;
            std::copy (acc, acc + count, output + i);
            std::fill (acc, acc + count, 0.0f);
            std::copy (input + i, input + i + count, st.ring.data() + st.pos);
            onInput (input + i, count);

            st.pos = (st.pos + count) & ringMask;
            st.counter += count;
            i += count;

            if (st.counter >= fftHop)
            {
                st.counter = 0;
                analyse (st.ring.data(), ringSize, st.pos - fftSize, work.data());
                onFrame (work.data());
                synthesise (st, work.data());
            }
        }
    }

    /** Windows the N samples of a ring that start at first (wrapped into the ring) and transforms them into
        spectrum (2N floats). */
    void analyse (const float* ring, int ringLength, int first, float* spectrum) noexcept;

private:
    struct ChannelRings
    {
        std::vector<float> ring, acc;
        int pos = 0, counter = 0;
    };

    void synthesise (ChannelRings& st, float* spectrum) noexcept;
    void clearRings() noexcept;

    PackedRealFft transform;
    std::vector<ChannelRings> channels;
    std::vector<float> window, work;
    int fftOrder = 0, fftSize = 0, fftHop = 1;
    int activeChannels = 0;
    double rate = 0.0;
    bool configured = false;
};

} // namespace tinplate
