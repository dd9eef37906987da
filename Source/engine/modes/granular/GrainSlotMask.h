#pragma once

#include <cstdint>

#if defined(_MSC_VER)
#include <intrin.h>
#endif

namespace tinplate
{

/** Which of up to 64 grain slots are sounding. Visits the sounding slots in slot order and finds the
    first free one without scanning every slot each sample. */
class GrainSlotMask
{
public:
    explicit constexpr GrainSlotMask (int numSlots) noexcept
        : all (numSlots >= 64 ? ~std::uint64_t { 0 } : (std::uint64_t { 1 } << numSlots) - 1)
    {
    }

    bool any() const noexcept { return bits != 0; }
    bool full() const noexcept { return bits == all; }
    bool isActive (int slot) const noexcept { return ((bits >> slot) & 1u) != 0; }
    void clear() noexcept { bits = 0; }
    void activate (int slot) noexcept { bits |= std::uint64_t { 1 } << slot; }
    void release (int slot) noexcept { bits &= ~(std::uint64_t { 1 } << slot); }

    /** Lowest free slot; only valid when not full. */
    int firstFree() const noexcept { return lowestBit (~bits & all); }

    /** Calls fn (slot) for every sounding slot in ascending order; fn may release its own slot. */
    template <typename Fn>
    void forEachActive (Fn&& fn)
    {
        for (auto pending = bits; pending != 0; pending &= pending - 1)
            fn (lowestBit (pending));
    }

private:
    static int lowestBit (std::uint64_t x) noexcept
    {
#if defined(_MSC_VER)
        unsigned long index = 0;
        _BitScanForward64 (&index, x);
        return static_cast<int> (index);
#else
        return __builtin_ctzll (x);
#endif
    }

    std::uint64_t all;
    std::uint64_t bits = 0;
};

} // namespace tinplate
