#pragma once

#include "core/EngineSettings.h"
#include "engine/ModeFamily.h"

#include <algorithm>
#include <vector>

namespace tinplate::test
{

/** Prepares one block family and runs a signal through it in calls of at most `block` samples, the way the
    engine would, with the rig's settings. */
template <typename Family>
struct BlockFamilyRig
{
    using Signal = std::vector<std::vector<float>>; // one vector per channel

    Family family;
    EngineSettings settings;
    int engineMode;
    double rate;
    int block;

    BlockFamilyRig (int mode, int channels, double sampleRate, int blockSize)
        : engineMode (mode), rate (sampleRate), block (blockSize)
    {
        FamilyPrepare setup;
        setup.numChannels = channels;
        setup.maxBlockSize = blockSize;
        setup.sampleRate = sampleRate;
        family.prepare (setup, settings);
    }

    Signal run (const Signal& x)
    {
        const int channels = (int) x.size(), length = (int) x[0].size();
        Signal y = x;
        juce::AudioBuffer<float> in (channels, block), out (channels, block);
        for (int start = 0; start < length; start += block)
        {
            const int n = std::min (block, length - start);
            for (int ch = 0; ch < channels; ++ch)
                in.copyFrom (ch, 0, x[(size_t) ch].data() + start, n);
            family.processBlock ({ engineMode, in, out, n, rate }, settings);
            for (int ch = 0; ch < channels; ++ch)
                std::copy (out.getReadPointer (ch), out.getReadPointer (ch) + n, y[(size_t) ch].begin() + start);
        }
        return y;
    }
};

} // namespace tinplate::test
