/*
 * Keeps one FFT engine per order from 3 to 12; engines are built in prepare and looked up by order
 * afterwards.
 */
#include "engine/FftBank.h"

namespace tinplate
{

void FftBank::createMissing()
{
    // Only empty slots are filled, so repeated prepares keep existing engines.
    for (int order = minOrder; order <= maxOrder; ++order)
        if (engines[(size_t) (order - minOrder)] == nullptr)
            engines[(size_t) (order - minOrder)] = std::make_unique<juce::dsp::FFT> (order);
}

juce::dsp::FFT& FftBank::get (int order) const noexcept
{
    // For example, order 14 returns the order-12 engine.
    const int clamped = juce::jlimit (minOrder, maxOrder, order);
    jassert (engines[(size_t) (clamped - minOrder)] != nullptr);
    return *engines[(size_t) (clamped - minOrder)];
}

} // namespace tinplate
