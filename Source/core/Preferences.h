#pragma once

#include <atomic>

namespace tinplate
{

/** When the dry part of the mix is heard against a mode that reports latency: as it arrives (classic,
    so the host's latency compensation puts it early), or delayed by that latency, and so is the host's
    bypass (aligned). */
enum class DryTiming
{
    classic,
    aligned
};

/** What an instance keeps beside its sound: the colour scheme, Random's spice, the standalone's own tempo
    and its input channel mode, and the dry timing. The state saves and restores them as one unit. */
struct Preferences
{
    int theme = 3;            // kept as stored: a number no scheme answers to shows the first scheme
    float spice = 50.0f;      // 0..100
    double tempo = 120.0;     // bpm, 20..300
    int inputChannelMode = 1; // 0..2
    DryTiming dryTiming = DryTiming::classic;

    // What a stored preference may hold (the theme is kept as stored).
    static constexpr double lowestSpice = 0.0, highestSpice = 100.0;
    static constexpr double lowestTempo = 20.0, highestTempo = 300.0;
    static constexpr int highestInputChannelMode = 2;
};

/** Preferences that the audio thread (the tempo) and the editor read at once: each field an atomic of its
    own, read and written whole as a Preferences. */
class SharedPreferences
{
public:
    Preferences get() const noexcept
    {
        return { theme.load(), spice.load(), tempo.load(), inputChannelMode.load(), dryTiming.load() };
    }

    void set (const Preferences& p) noexcept
    {
        theme = p.theme;
        spice = p.spice;
        tempo = p.tempo;
        inputChannelMode = p.inputChannelMode;
        dryTiming = p.dryTiming;
    }

    std::atomic<int> theme { Preferences {}.theme };
    std::atomic<float> spice { Preferences {}.spice };
    std::atomic<double> tempo { Preferences {}.tempo };
    std::atomic<int> inputChannelMode { Preferences {}.inputChannelMode };
    std::atomic<DryTiming> dryTiming { Preferences {}.dryTiming };
};

} // namespace tinplate
