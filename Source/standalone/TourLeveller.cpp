/*
 * Levels audio in place for scripted tours: per sample, a peak envelope steers a slow gain towards
 * a target level, then a limiter with instant attack and smoothed release keeps the boosted peak
 * under a ceiling before a hard clip to ±1.
 */
#include "standalone/TourLeveller.h"

#include <cmath>

namespace tinplate
{
namespace
{
float coefficient (double seconds, double fs) noexcept
{
    return (float) std::exp (-1.0 / (seconds * fs));
}
} // namespace

void TourLeveller::process (juce::AudioBuffer<float>& buffer, double sampleRate) noexcept
{
    if (! on.load())
    {
        started = false;
        return;
    }
    // The first block after switching on starts from unity gain and an empty envelope, so state
    // left from an earlier tour is not reused.
    if (! started)
    {
        started = true;
        env = 0.0f;
        gain = 1.0f;
        limiter = 1.0f;
    }

    const double fs = std::max (1.0, sampleRate);
    const float attack = coefficient (0.01, fs), release = coefficient (0.4, fs);
    const float gainDown = coefficient (0.25, fs), gainUp = coefficient (1.5, fs);
    const float limiterRelease = coefficient (0.15, fs);
    constexpr float makeUp = 1.3335f, ceiling = 0.891f;

    const int channels = buffer.getNumChannels();
    auto* const* data = buffer.getArrayOfWritePointers();
    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        float m = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            m = std::max (m, std::abs (data[ch][i]));

        env += (m - env) * (1.0f - (m > env ? attack : release));
        // Aims the envelope at 0.8 within 1 to 6 times gain: an envelope of 0.2 gives 4, while
        // quiet input, floored at 0.02, gives 6.
        const float target = juce::jlimit (1.0f, 6.0f, 0.8f / std::max (env, 0.02f));
        gain += (target - gain) * (1.0f - (target < gain ? gainDown : gainUp));

        const float p = gain * m * makeUp;
        const float wanted = p > ceiling ? ceiling / p : 1.0f;
        if (wanted >= limiter)
            limiter += (wanted - limiter) * (1.0f - limiterRelease);
        else
            limiter = wanted;

        const float g = gain * makeUp * limiter;
        for (int ch = 0; ch < channels; ++ch)
            data[ch][i] = juce::jlimit (-1.0f, 1.0f, data[ch][i] * g);
    }
}

} // namespace tinplate
