#include "core/SettingsSnapshot.h"
#include "core/ModeRegistry.h"
#include "core/ParameterTable.h"
#include "core/HailPatterns.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

float overriddenValue (const ParameterTable& params, const ModOverrides& overrides, int parameterIndex) noexcept
{
    for (const auto& entry : overrides)
        if (entry.parameterIndex == parameterIndex)
            return entry.value;
    return params.raw (parameterIndex);
}

EngineSettings buildEngineSettings (const ParameterTable& params, const ModOverrides& overrides) noexcept
{
    // Most calls run with no modulator moving: then every field is a plain raw read.
    const bool anyOverride = std::any_of (overrides.begin(), overrides.end(),
                                          [] (const ModOverride& entry) { return ! entry.isEmpty(); });
    const auto v = [&] (int index) {
        return anyOverride ? overriddenValue (params, overrides, index) : params.raw (index);
    };
    const auto truncated = [&] (int index) { return static_cast<int32_t> (v (index)); };

    EngineSettings s;
    const int32_t resolution = truncated (param::resolution);

    s.vocoder = { resolution, v (param::vocAttack), v (param::vocRelease), v (param::hfEmphasis),
                  v (param::vocDrive) * 0.01f };
    s.fm = { v (param::fmDepth), v (param::fmFeedback) };
    s.math = { currentMathOp (params.raw (param::mode)), v (param::mathBalance), v (param::mathRectify),
               v (param::mathTame),  v (param::mathDrive), v (param::mathBody), v (param::mathTilt),
               v (param::mathDelay) };
    s.sidechain = { v (param::scAttack), v (param::scRelease), v (param::scThreshold), v (param::scDepth) };
    s.frequencySplice = { v (param::fsCrossover), v (param::fsWidth), v (param::fsTilt), v (param::fsLFORate) };
    s.am = { v (param::amDepth), v (param::amDCOffset), v (param::amLFORate), v (param::amTrack), v (param::amStereo) };
    s.spectralGate = { v (param::sgThreshold), v (param::sgTilt), v (param::sgDistortion), resolution };
    s.phaseSwap = { v (param::psAmount), v (param::psTilt), v (param::psDelay), resolution };
    s.binInterleave = { 1 << juce::jlimit (0, 3, truncated (param::biChunk)), v (param::biTilt), v (param::biDelay),
                        resolution };
    s.probabilistic = { v (param::probBias), v (param::probHold), v (param::probStereo), v (param::probCrossfade) };
    s.fmWindow = { v (param::wsWindow), v (param::wsDrive), v (param::wsSmoothing) };
    s.scrub = { v (param::scrubScale), v (param::scrubBias), v (param::scrubSmoothing) };

    // Ties to even, as the pulse dial's top value must land exactly on "random".
    const auto pulse = static_cast<int32_t> (std::nearbyint (v (param::relayPulse)));
    s.hail = { pulse, pulse >= hailPatternCount() ? 1 : 0, v (param::relayTime), v (param::relayCrossfade),
               v (param::relayFreeze), v (param::relayStereo) };
    s.rain = { v (param::starsDecay), v (param::starsBias), v (param::starsRate), v (param::starsSpread),
               v (param::starsFilter) };
    s.cloud = { v (param::granSize), v (param::granDensity), v (param::granBias), v (param::granPitch),
                v (param::granSpread) };
    s.drive = { 0, v (param::drvAmount), v (param::drvCrush), v (param::drvTone), v (param::drvBias),
                v (param::drvSymmetry), v (param::drvBuzz), v (param::drvBite) };
    s.lead = { v (param::leadDrive), v (param::leadTone), v (param::leadComp), v (param::leadVib),
               v (param::leadSpace), 120.0 };
    s.delay = { v (param::dlyTime), v (param::dlyFeedback), v (param::dlyDrive), v (param::dlyTone), v (param::dlySpace) };
    s.resonator = { v (param::rsnPitch), v (param::rsnDecay), v (param::rsnDrive), v (param::rsnDamp),
                    v (param::rsnSpread) };
    s.helix = { v (param::hlxTime), v (param::hlxFeedback), v (param::hlxPitch), v (param::hlxDrive), v (param::hlxSpace) };
    s.lowpass = { v (param::acdCutoff), v (param::acdReso), v (param::acdDrive), v (param::acdTrack), v (param::acdDecay) };
    s.vowel = { v (param::vowAEIOU), v (param::vowThroat), v (param::vowDrive), v (param::vowPeak), v (param::vowAir) };
    s.crush = { v (param::crsRate), v (param::crsBits), v (param::crsDrive), v (param::crsTone), v (param::crsJitter) };
    s.bandpass = { v (param::bpfRate1), v (param::bpfRate2), v (param::bpfRate3), v (param::bpfDrive),
                   v (param::bpfStereo) };
    s.loophole = { v (param::lphLow), v (param::lphHigh), v (param::lphReso), v (param::lphDrive) };

    // morph and the clip ceiling never take an override: the Mix modulator acts inside the engine.
    s.chain = { params.raw (param::morph),    v (param::fxLowCut),   v (param::heat),
                v (param::fxHiCut),           v (param::dynamics),   v (param::dynRelease),
                params.raw (param::clipCeilingDb), v (param::outputVolDb) };
    return s;
}

} // namespace tinplate
