#pragma once

namespace tinplate
{

/** Hail's rhythmic chunk patterns: '1' a live chunk, '2' an instant repeat of the chunk before. */
inline constexpr int kNumHailPatterns = 116;

/** The pattern at index 0..115 as a digit string ("12" for the first), or nullptr. */
const char* hailPattern (int index) noexcept;

/** Number of patterns; the top of the pulse range selects random repeats. */
int hailPatternCount() noexcept;

} // namespace tinplate
