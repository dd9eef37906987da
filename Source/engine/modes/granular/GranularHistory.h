#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace tinplate
{

/** Rain's and Cloud's memory of the recent input: per channel a clean ring and a fuzzed ring
    (tanh (6x) * 0.4) sharing one write index. Sized in prepare; writing and reading never allocate. */
class GranularHistory
{
public:
    void prepare (int numChannels, int ringLength)
    {
        channels = numChannels > 0 ? numChannels : 0;
        length = ringLength > 0 ? ringLength : 0;
        storage.assign (static_cast<size_t> (2 * channels) * static_cast<size_t> (length), 0.0f);
        writeIndex = 0;
    }

    void clear() noexcept
    {
        std::fill (storage.begin(), storage.end(), 0.0f);
        writeIndex = 0;
    }

    bool isEmpty() const noexcept { return channels == 0 || length == 0; }
    int numChannels() const noexcept { return channels; }
    int ringLength() const noexcept { return length; }
    int newestIndex() const noexcept { return writeIndex; }

    static float fuzz (float x) noexcept { return std::tanh (6.0f * x) * 0.4f; }

    /** Stores the newest sample of one channel at the write index. */
    void write (int channel, float x) noexcept
    {
        writableRing (channel, false)[writeIndex] = x;
        writableRing (channel, true)[writeIndex] = fuzz (x);
    }

    /** Moves on once every channel has stored this sample. */
    void advance() noexcept
    {
        if (++writeIndex == length)
            writeIndex = 0;
    }

    /** Ring position of the sample lag samples behind the newest one, for 0 <= lag < ring length. */
    int indexBehind (int lag) const noexcept
    {
        const int index = writeIndex - lag;
        return index < 0 ? index + length : index;
    }

    const float* ring (int channel, bool fuzzed) const noexcept
    {
        return storage.data() + static_cast<size_t> (2 * channel + (fuzzed ? 1 : 0)) * static_cast<size_t> (length);
    }

private:
    float* writableRing (int channel, bool fuzzed) noexcept
    {
        return storage.data() + static_cast<size_t> (2 * channel + (fuzzed ? 1 : 0)) * static_cast<size_t> (length);
    }

    std::vector<float> storage;
    int channels = 0, length = 0, writeIndex = 0;
};

} // namespace tinplate
