#pragma once

namespace tinplate
{

/** The heat waveshaper over a block, in place: x -> (tanh (drive x + bias) - offset) * norm, with
    fastTanhAbsolute's operations for every sample, whatever width the processor runs them at. */
void shapeHeatBlock (float* samples, int n, float drive, float bias, float offset, float norm) noexcept;

} // namespace tinplate
