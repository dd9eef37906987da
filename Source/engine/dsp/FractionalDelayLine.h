#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace tinplate
{

/** A circular float line read at fractional positions. The write index lives with the caller, so that
    the lines of several channels can share one. Sized once in prepare; reads and writes never allocate. */
class FractionalDelayLine
{
public:
    void setSize (int length) { buffer.assign ((size_t) std::max (0, length), 0.0f); }

    void clear() noexcept { std::fill (buffer.begin(), buffer.end(), 0.0f); }

    int size() const noexcept { return (int) buffer.size(); }
    bool empty() const noexcept { return buffer.empty(); }

    void write (int index, float x) noexcept { buffer[(size_t) index] = x; }

    /** Reads `delay` samples behind `writeIndex` (0 <= delay < size): a linear blend of the samples
        floor(delay) and floor(delay) + 1 behind it, weighted toward the older one by the fraction. */
    float readBehind (int writeIndex, double delay) const noexcept
    {
        const double whole = std::floor (delay);
        const float frac = (float) (delay - whole);
        const int length = size();

        int newer = writeIndex - (int) whole;
        if (newer < 0)
            newer += length;
        const int older = newer == 0 ? length - 1 : newer - 1;

        const float a = buffer[(size_t) newer];
        return a + frac * (buffer[(size_t) older] - a);
    }

    /** Reads at an absolute position (one line length either side of the line), interpolating toward
        the next index. */
    float readAt (double position) const noexcept
    {
        const int length = size();
        if (position < 0.0)
            position += length;

        int index = (int) position;
        const float frac = (float) (position - index);
        if (index >= length) // a tiny negative position can round up to the length itself
            index -= length;
        const int next = index + 1 == length ? 0 : index + 1;

        const float a = buffer[(size_t) index];
        return a + frac * (buffer[(size_t) next] - a);
    }

private:
    std::vector<float> buffer;
};

} // namespace tinplate
