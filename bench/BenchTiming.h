// What the bench tables measure with: the calling thread's CPU time, and the middle of a set of runs.
#pragma once

#include <algorithm>
#include <ctime>
#include <vector>

namespace tinplate::bench
{
/** CPU time of the calling thread, in seconds: other processes on the machine do not count. */
inline double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double) ts.tv_sec + (double) ts.tv_nsec * 1e-9;
}

/** The middle of a handful of values (the mean of the two middle ones for an even count). */
inline double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}
} // namespace tinplate::bench
