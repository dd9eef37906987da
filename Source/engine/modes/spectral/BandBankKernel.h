#pragma once

namespace tinplate
{

/** One run of the band-pass bank over a block of one channel. Every band sees the same input, so the input
    side of each section reduces to b0 × (x[t] - x[t-2]), handed in as the excitation. All arrays are 32-byte
    aligned; the band arrays hold numBands entries (a multiple of bandBankPadding, unused bands all zero). */
struct BandBankRun
{
    static constexpr int padding = 16;
    static constexpr int maxLanes = 8;

    const float* b0 = nullptr;
    const float* a1 = nullptr;
    const float* a2 = nullptr;
    const float* emphasis = nullptr;
    float* y1 = nullptr;
    float* y2 = nullptr;
    float* envelope = nullptr;
    int numBands = 0;
    float attack = 1.0f, release = 1.0f;

    const float* excitation = nullptr; // numSamples values
    float* sums = nullptr;             // numSamples results: sum of o × e × emphasis over the bands
    float* lanes = nullptr;            // scratch, numSamples × maxLanes
    int numSamples = 0;
};

/** True when this machine can run the 8-lane kernel (AVX2 and FMA). */
bool bandBankWideKernelAvailable() noexcept;

/** Runs the bank: per band and sample o = b0 e - a1 y1 - a2 y2, envelope attack/release on |o|, and the
    emphasised product summed over the bands. wide picks the 8-lane kernel when it is available. */
void runBandBank (const BandBankRun& run, bool wide) noexcept;

} // namespace tinplate
