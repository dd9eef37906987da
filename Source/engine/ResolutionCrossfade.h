#pragma once

#include <vector>

namespace tinplate
{

/** Fades a spectral mode out over 5 ms before its resolution changes and back in after. */
class ResolutionCrossfade
{
public:
    enum class Phase
    {
        idle,
        fadingOut,
        fadingIn
    };

    void prepare (int maxBlockSize, double sampleRate);
    void reset() noexcept;

    /** Not a spectral mode this call: idle, gain 1, no ramp. */
    void setIdle() noexcept;

    /** Returns the resolution to run at this call and fills the ramp for n samples. */
    int resolve (int requested, int current, int low, int high, int numSamples) noexcept;

    bool isIdle() const noexcept { return phase == Phase::idle; }
    bool shouldApply() const noexcept { return apply; }
    float currentGain() const noexcept { return gain; }
    const float* ramp() const noexcept { return rampValues.data(); }
    int rampLength() const noexcept { return static_cast<int> (rampValues.size()); }
    Phase getPhase() const noexcept { return phase; }

private:
    Phase phase = Phase::idle;
    float gain = 1.0f;
    float step = 1.0f;
    bool apply = false;
    std::vector<float> rampValues;
};

} // namespace tinplate
