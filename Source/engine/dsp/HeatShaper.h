#pragma once

namespace tinplate
{

/** The heat waveshaper over a block of two channels, in place: x -> (tanh (drive x + bias) - offset) * norm,
    with fastTanhAbsolute's operations for every sample, whatever width the processor runs them at. Both
    channels in one call: the chain's modulated calls are short, and each call costs its set-up. */
void shapeHeatBlock (float* a, float* b, int n, float drive, float bias, float offset, float norm) noexcept;

} // namespace tinplate
