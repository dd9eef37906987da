/*
 * Converts an in-memory buffer from one sample rate to another, one channel at a time, with a
 * windowed-sinc interpolator. Each channel is run over a copy padded with its own opening samples.
 * The interpolator's startup delay is then dropped, so the output begins at the file's first
 * sample.
 */
#include "standalone/AudioResampling.h"

#include <cmath>

namespace tinplate
{

juce::AudioBuffer<float> resampleBuffer (const juce::AudioBuffer<float>& buffer, double fromRate, double toRate)
{
    const int length = buffer.getNumSamples();
    // Rates that are not positive, an empty buffer, or rates within a millionth of each other all
    // return the input unchanged.
    if (fromRate <= 0.0 || toRate <= 0.0 || length == 0 || std::abs (fromRate - toRate) < 1.0e-6)
        return buffer;

    const double ratio = fromRate / toRate; // input samples per output sample
    // For example, 1000 samples at 48000 going to 44100 gives ratio 1.0884 and 918.75 samples,
    // rounded to 919; the result is never shorter than one sample.
    const int outLength = std::max (1, (int) std::lround (length / ratio));
    const int latency = (int) std::ceil (juce::WindowedSincInterpolator::getBaseLatency());
    // The interpolator's delay counted in output samples; that many leading outputs are made and
    // then discarded.
    const int skip = (int) std::lround (juce::WindowedSincInterpolator::getBaseLatency() / ratio);

    // The tail is padded with the file's start, so a looping file runs smoothly across its seam.
    const int padding = latency * 2 + 4;
    juce::AudioBuffer<float> input (buffer.getNumChannels(), length + padding);
    juce::AudioBuffer<float> output (buffer.getNumChannels(), outLength);
    std::vector<float> scratch ((size_t) (outLength + skip));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        input.copyFrom (ch, 0, buffer, ch, 0, length);
        for (int i = 0; i < padding; ++i)
            input.setSample (ch, length + i, buffer.getSample (ch, i % length));

        juce::WindowedSincInterpolator interpolator;
        interpolator.process (ratio, input.getReadPointer (ch), scratch.data(), outLength + skip, input.getNumSamples(),
                              0);
        // Copying from scratch + skip drops the delayed start, leaving exactly outLength aligned
        // samples.
        output.copyFrom (ch, 0, scratch.data() + skip, outLength);
    }
    return output;
}

} // namespace tinplate
