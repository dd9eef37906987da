#include "engine/dsp/HeatShaper.h"
#include "engine/dsp/FastTanh.h"

namespace tinplate
{

// The heat shaper is the chain's costliest stage per sample, and it vectorises across samples: where the
// processor has AVX2, the same operations run eight lanes wide instead of four, chosen once at load time.
// Fused multiply-add stays off, so each lane computes exactly what the SSE2 build computes.
#if defined(__GNUC__) && ! defined(__clang__) && defined(__x86_64__) && ! defined(__SANITIZE_ADDRESS__) \
    && ! defined(__SANITIZE_THREAD__)
__attribute__ ((target_clones ("avx2", "default")))
#endif
void shapeHeatBlock (float* a, float* b, int n, float drive, float bias, float offset, float norm) noexcept
{
    for (float* samples : { a, b })
        for (int i = 0; i < n; ++i)
            samples[i] = (fastTanhAbsolute (drive * samples[i] + bias) - offset) * norm;
}

} // namespace tinplate
