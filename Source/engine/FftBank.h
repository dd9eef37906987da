#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>
#include <memory>

namespace tinplate
{

/** FFT engines of orders 3 to 12 (sizes 8 to 4096), created once and kept for the engine's life. */
class FftBank
{
public:
    static constexpr int minOrder = 3;
    static constexpr int maxOrder = 12;

    /** Creates the missing engines; allocates, so only from prepare. */
    void createMissing();

    /** The engine of an order clamped to 3..12. */
    juce::dsp::FFT& get (int order) const noexcept;

private:
    std::array<std::unique_ptr<juce::dsp::FFT>, maxOrder - minOrder + 1> engines;
};

} // namespace tinplate
