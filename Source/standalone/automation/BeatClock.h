#pragma once

namespace tinplate
{

/** Run time in beats of a scripted run over a looping transport: the transport's position grows
    across its wraps, so steps and ramps stay continuous when the loop starts again. */
struct BeatClock
{
    double offset = 0.0;
    double lastPosition = 0.0;

    void reset() noexcept { *this = {}; }

    /** Takes the transport position and the loop's length in beats and returns the run time. A wrap
        adds the whole loop (the last position seen would lose the time between the last tick and the
        wrap on every pass); with no length known it adds the last position. */
    double update (double positionBeats, double loopBeats = 0.0) noexcept
    {
        if (positionBeats < lastPosition)
            offset += loopBeats > lastPosition ? loopBeats : lastPosition;
        lastPosition = positionBeats;
        return positionBeats + offset;
    }

    /** The transport was rewound to 0 at run time t (a new file was loaded): carry on from t. */
    void rebase (double runTime) noexcept
    {
        offset = runTime;
        lastPosition = 0.0;
    }
};

/** Beats at the scripted runs' fixed 120 BPM for a transport position in samples. */
inline double beatsForSamples (double samples, double sampleRate) noexcept
{
    return samples / (sampleRate > 0.0 ? sampleRate : 44100.0) * 2.0;
}

} // namespace tinplate
