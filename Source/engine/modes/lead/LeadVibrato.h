#pragma once

#include <vector>

namespace tinplate
{

/** Fixed-speed vibrato: a modulated delay around 6 ms, driven by a two-cosine LFO (about 4.1 Hz). */
class LeadVibrato
{
public:
    void prepare (int numChannels, int maxBlockSize, double sampleRate);
    void reset() noexcept;

    /** Works in place. depth is the vibrato dial 0..1 (up to a third of a semitone of sweep). */
    void process (float* const* channels, int numChannels, int n, float depth) noexcept;

    /** The LFO normaliser: the largest |sin(2a + 1) + 0.5 sin(a)| over 512 points of a cycle. */
    static double lfoNormaliser() noexcept;

    int getNumChannels() const noexcept { return (int) rings.size(); }

private:
    std::vector<std::vector<float>> rings;
    int ringLength = 0, writeIndex = 0;
    double phase = 0.0, phaseStep = 0.0, sampleRate = 44100.0, normaliser = 1.0;
};

} // namespace tinplate
