/*
 * Tunes three band-pass biquads once per block from the vowel settings, then runs each channel on
 * its own. The input is soft-clipped and sent through the three formant bands in parallel, each
 * weighted by its vowel gain. A high-passed "air" part is added, formed by subtracting a one-pole
 * low-pass from the driven signal. Coefficients are shared by all channels, while each channel
 * keeps its own biquad and low-pass state across blocks until clear.
 */
#include "engine/modes/filter/VowelMode.h"

#include <algorithm>
#include <cmath>
#include "engine/dsp/FastTanh.h"
#include "engine/modes/filter/VowelFormants.h"

namespace tinplate
{

void VowelMode::prepare (const FamilyPrepare& spec, const EngineSettings&)
{
    channels.assign ((size_t) std::max (spec.numChannels, 0), {});
}

void VowelMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const int numChannels = std::min (call.input.getNumChannels(), call.output.getNumChannels());
    const int n = std::min ({ call.numSamples, call.input.getNumSamples(), call.output.getNumSamples() });
    if (numChannels < 1 || n < 1 || (int) channels.size() < numChannels)
        return;

    beginRun();

    const auto& s = settings.vowel;
    const double fs = call.sampleRate > 0.0 ? call.sampleRate : 44100.0;

    const auto formants = VowelFormants::at (s.vowAEIOU, s.vowThroat, fs);
    // Q runs from 3 at 0 % to 30 at 100 %.
    const double q = 3.0 * std::pow (10.0, (double) std::clamp (s.vowPeak / 100.0f, 0.0f, 1.0f));
    std::array<BiquadCoefficients, 3> bands;
    for (size_t m = 0; m < 3; ++m)
        bands[m] = BiquadCoefficients::bandPass (fs, formants.frequency[m], q);

    // Narrower peaks pass less energy; the output gain follows sqrt(Q) to keep the level steady.
    const float outGain = (float) (2.2 * std::sqrt (q / 8.45));
    const float g1 = formants.gain[0] * outGain, g2 = formants.gain[1] * outGain, g3 = formants.gain[2] * outGain;

    const float drive = 1.0f + 15.0f * std::clamp (s.vowDrive / 100.0f, 0.0f, 1.0f);
    // Full drive is 16x, and its 1/sqrt make-up brings that down to 0.25x.
    const float driveMakeUp = 1.0f / std::sqrt (drive);
    // One-pole coefficient for a 3.5 kHz corner; at 44.1 kHz it is 1 - exp(-0.499) ≈ 0.393.
    const float airCoefficient = (float) (1.0 - std::exp (-2.0 * M_PI * 3500.0 / fs));
    const float air = std::clamp (s.vowAir / 100.0f, 0.0f, 1.0f);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        auto& st = channels[(size_t) ch];
        const float* in = call.input.getReadPointer (ch);
        float* out = call.output.getWritePointer (ch);

        for (int i = 0; i < n; ++i)
        {
            const float u = fastTanh (drive * in[i]) * driveMakeUp;
            const float voiced = g1 * st.formants[0].process (bands[0], u) + g2 * st.formants[1].process (bands[1], u)
                                 + g3 * st.formants[2].process (bands[2], u);
            st.airLow += airCoefficient * (u - st.airLow);
            // u minus its low-passed copy leaves only the content above about 3.5 kHz, which is
            // added back scaled by air.
            out[i] = voiced + air * (u - st.airLow);
        }
    }
}

void VowelMode::clear()
{
    for (auto& st : channels)
    {
        for (auto& f : st.formants)
            f.reset();
        st.airLow = 0.0f;
    }
}

} // namespace tinplate
