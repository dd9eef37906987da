/*
 * A plain value holding every engine parameter for one call, in one nested group per mode family
 * plus the shared chain and the Mix modulator. The member initialisers give each field a default,
 * so a default-constructed value is a complete set. The registry's rows name which of these fields
 * each mode's five dials show.
 */
#pragma once

#include <cstdint>

namespace tinplate
{

/** Everything the engine hears for one call: parameter values in their own units, grouped by the
    mode family that reads them. A plain value; the processor builds a fresh one per engine call. */
struct EngineSettings
{
    struct Vocoder
    {
        // Log2 of the frame or band count. Vocoder clamps it to 3..12 and Distorted Vocoder to
        // 0..10, so the default 7 means a 128-sample frame (and 128 samples of latency) or 128
        // bands.
        int32_t resolution = 7;
        float vocAttack = 5.0f, vocRelease = 50.0f, hfEmphasis = 0.0f;
        float vocDrive = 0.5f; // fraction 0..1
    } vocoder;

    struct Fm
    {
        float fmDepth = 50.0f, fmFeedback = 0.0f;
    } fm;

    struct Math
    {
        // Picks the math row by operation number: 1 Squared, 2 Subtract, 3 Divide, 5 Max, 6 XOR, 7
        // Absolute Difference, 8 Sign Multiply. It also picks the per-operation trim.
        int32_t mathOp = 1;
        float mathBalance = 50.0f, mathRectify = 0.0f, mathTame = 50.0f, mathDrive = 0.0f, mathBody = 0.0f,
              mathTilt = 0.0f, mathDelay = 0.0f;
    } math;

    struct Sidechain
    {
        float scAttack = 0.5f, scRelease = 5.0f, scThreshold = 0.0f, scDepth = 100.0f;
    } sidechain;

    struct FrequencySplice
    {
        float fsCrossover = 1000.0f, fsWidth = 0.0f, fsTilt = 0.0f, fsLFORate = 0.0f;
    } frequencySplice;

    struct Am
    {
        float amDepth = 100.0f, amDCOffset = 50.0f, amLFORate = 220.0f, amTrack = 0.0f, amStereo = 0.0f;
    } am;

    struct SpectralGate
    {
        float sgThreshold = 25.0f, sgTilt = 0.0f, sgDistortion = 0.0f;
        // A separate copy from the vocoder's. Spectral Gate clamps it to 3..12, and its one-frame
        // latency is 2^resolution samples.
        int32_t resolution = 7;
    } spectralGate;

    struct PhaseSwap
    {
        float psAmount = 100.0f, psTilt = 0.0f, psDelay = 80.0f;
        // Phase Swap's own resolution, also clamped to 3..12 and setting a one-frame latency.
        int32_t resolution = 7;
    } phaseSwap;

    struct BinInterleave
    {
        int32_t biChunk = 1; // 1, 2, 4 or 8
        float biTilt = 0.0f, biDelay = 80.0f;
        int32_t resolution = 7;
    } binInterleave;

    struct Probabilistic
    {
        float probBias = 0.0f, probHold = 5.0f, probStereo = 100.0f, probCrossfade = 0.0f;
    } probabilistic;

    struct FmWindow
    {
        float wsWindow = 10.0f, wsDrive = 100.0f, wsSmoothing = 0.0f;
    } fmWindow;

    struct Scrub
    {
        float scrubScale = 50.0f, scrubBias = 0.0f, scrubSmoothing = 0.0f;
    } scrub;

    struct Hail
    {
        // An integer because it selects among discrete choices. Its dial uses the pulse unit,
        // which can read "Pulse: Random".
        int32_t relayPulse = 5;
        int32_t relayRandom = 0; // flag
        // relayTime is shown in milliseconds, and relayCrossfade in spaced percent ("100 %").
        float relayTime = 30.0f, relayCrossfade = 100.0f, relayFreeze = 0.0f, relayStereo = 0.0f;
    } hail;

    struct Rain
    {
        float starsDecay = 200.0f, starsBias = 0.0f, starsRate = 50.0f, starsSpread = 0.0f, starsFilter = 0.0f;
    } rain;

    struct Cloud
    {
        float granSize = 100.0f, granDensity = 50.0f, granBias = 0.0f, granPitch = 0.0f, granSpread = 20.0f;
    } cloud;

    struct Drive
    {
        // The values match the registry's driveShape numbers for the five drive rows.
        int32_t driveType = 0; // written by the engine: 0 Soft, 2 Fold, 3 Fuzz, 4 Roar, 5 Growl
        float drvAmount = 50.0f, drvCrush = 0.0f, drvTone = 100.0f, drvBias = 0.0f, drvSymmetry = 0.0f,
              drvBuzz = 100.0f, drvBite = 50.0f;
    } drive;

    struct Lead
    {
        float leadDrive = 50.0f, leadTone = 0.0f, leadComp = 40.0f, leadVib = 38.0f, leadSpace = 40.0f;
        // A double, unlike the dials, and not shown on any of Lead's five dials.
        double hostBpm = 120.0;
    } lead;

    struct Delay
    {
        // dlyTime is shown in milliseconds, with a 375 ms default. dlyFeedback is drawn by Random
        // under the feedback law, up to 85..100.
        float dlyTime = 375.0f, dlyFeedback = 40.0f, dlyDrive = 35.0f, dlyTone = -25.0f, dlySpace = 20.0f;
    } delay;

    struct Resonator
    {
        // rsnPitch is shown as a note name.
        float rsnPitch = 45.0f, rsnDecay = 55.0f, rsnDrive = 25.0f, rsnDamp = 45.0f, rsnSpread = 30.0f;
    } resonator;

    struct Helix
    {
        // hlxPitch reads in semitones per repeat, for example "+7 st per repeat".
        float hlxTime = 300.0f, hlxFeedback = 55.0f, hlxPitch = 12.0f, hlxDrive = 30.0f, hlxSpace = 35.0f;
    } helix;

    struct Lowpass
    {
        // acdCutoff is shown in Hz and drawn over its normalised travel. acdReso is capped by the
        // feedback law.
        float acdCutoff = 400.0f, acdReso = 70.0f, acdDrive = 40.0f, acdTrack = 55.0f, acdDecay = 220.0f;
    } lowpass;

    struct Vowel
    {
        float vowAEIOU = 25.0f, vowThroat = 0.0f, vowDrive = 45.0f, vowPeak = 45.0f, vowAir = 25.0f;
    } vowel;

    struct Crush
    {
        // crsRate is shown in Hz, and crsBits as a plain count ("Bits: 8").
        float crsRate = 6000.0f, crsBits = 8.0f, crsDrive = 30.0f, crsTone = 0.0f, crsJitter = 0.0f;
    } crush;

    struct Bandpass
    {
        // Rates are in Hz, and a rate dial can read "parked" instead of a rate.
        float bpfRate1 = 0.15f, bpfRate2 = 0.4f, bpfRate3 = 0.07f, bpfDrive = 45.0f, bpfStereo = 50.0f;
    } bandpass;

    struct Loophole
    {
        float lphLow = 16000.0f, lphHigh = 30.0f, lphReso = 0.0f, lphDrive = 0.0f;
    } loophole;

    struct Chain
    {
        // These apply to every mode after its own trim. Modulator destination 0 moves morph inside
        // the engine rather than through a parameter.
        float morph = 100.0f, fxLowCut = 20.0f, heat = 0.0f, fxHiCut = 8000.0f, dynamics = 0.0f, dynRelease = 80.0f,
              clipCeilingDb = -0.3f, outputVolDb = 0.0f;
    } chain;

    /** The Mix modulator, evaluated per sample inside the engine. */
    struct MixModulator
    {
        int32_t mixModOn = 0; // flag
        // Sixteen step values, zero by default.
        float mixSteps[16] = {};
        float mixSmoothing = 1.0f, mixSwing = 0.0f;
        int32_t mixShape = 0;
        // mixPhaseInc is added to mixPhase per sample, since the modulator is evaluated per sample
        // inside the engine.
        double mixPhase = 0.0, mixPhaseInc = 0.0;
        float mixDepth = 1.0f;
    } mixMod;
};

} // namespace tinplate
