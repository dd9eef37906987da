#pragma once

#include <cstddef>

namespace tinplate::test
{

/** Counts heap allocations, mutex locks and file opens made by this thread while armed. */
struct RealtimeCounts
{
    size_t allocations = 0, locks = 0, fileOpens = 0;
};

void armRealtimeGuard() noexcept;
RealtimeCounts disarmRealtimeGuard() noexcept;

} // namespace tinplate::test
