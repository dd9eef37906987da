#pragma once

// The vocabulary of a mode's row in the registry: what the engine, the chain, the presets and the panel
// need to know about one selectable mode. The rows themselves are in core/ModeRegistry.h.

namespace tinplate
{

/** Engine mode numbers, as the processor hands them to the engine. The gaps are numbers no mode uses;
    the engine treats them as a plain copy. */
struct EngineMode
{
    enum Number : int
    {
        vocoder = 1,
        distortedVocoder = 2,
        math = 4,
        spectralGate = 10,
        phaseSwap = 11,
        scrub = 14,
        hail = 15,
        rain = 16,
        cloud = 17,
        soft = 18,
        fold = 20,
        fuzz = 21,
        roar = 22,
        growl = 23,
        lead = 24,
        delay = 25,
        resonator = 26,
        helix = 27,
        lowpass = 28,
        vowel = 29,
        crush = 30,
        bandpass = 31,
    };
};

/** The engine object that runs a mode. Several modes may share one (the five drive shapes, the seven
    math operations). */
enum class FamilyId
{
    drive,
    crush,
    lead,
    delay,
    resonator,
    helix,
    scrub,
    lowpass,
    vowel,
    bandpass,
    vocoder,
    distortedVocoder,
    spectralGate,
    phaseSwap,
    math,
    rain,
    cloud,
    hail
};

/** How the engine calls a family: one call over the block, one per channel, or a spectral block set-up
    followed by one call per channel. */
enum class Routine
{
    block,
    perChannel,
    spectral
};

/** How a dial's value reads on the status line and which unit its knob shows. */
enum class DialUnit
{
    percent,            // "Amount: 60%"
    percentSpaced,      // "Crossfade: 100 %"
    milliseconds,       // "Time: 375 ms"
    millisecondsFine,   // "Attack: 5.0 ms"
    delayOrOff,         // "Delay: Off", "Delay: 1.23 ms"
    hertz,              // "Cutoff: 1200 Hz"
    rateOrParked,       // "Rate 1: 0.40 Hz", "Rate 2: parked"
    decibels,           // "HF Emphasis: -3.5 dB"
    note,               // "Pitch: A2"
    semitonesPerRepeat, // "Pitch: +7 st per repeat"
    semitones,          // "Pitch: 7.0 st"
    resolution,         // "Resolution: 128"
    count,              // "Bits: 8", "Scale: 50"
    pulse               // "Pulse", "Pulse: Random"
};

/** How Random draws a dial. Most dials take a uniform value over their range; the ones that can run wild
    (feedback, resonance, heavy drive) or whose range is logarithmic have a law of their own. */
enum class DialLaw
{
    uniform,
    heavyDrive,    // u^(2 - hot) of 50..100
    crush,         // u^(2 - hot) of 100
    feedback,      // up to 85..100
    helixFeedback, // up to 70..100
    skewed         // uniform over the range's normalised travel
};

struct DialSlot
{
    const char* parameterId = nullptr; // nullptr: empty position
    const char* label = nullptr;
    DialUnit unit = DialUnit::percent;
    DialLaw law = DialLaw::uniform;

    constexpr bool isEmpty() const noexcept { return parameterId == nullptr; }
};

inline constexpr int kNumDialSlots = 5;

/** The dial the trim curve follows. */
enum class TrimDial
{
    none,
    driveAmount,
    spectralGateDrive
};

/** The mode's output level trim, applied before the shared chain. */
struct TrimRule
{
    enum class Kind
    {
        gain,         // a constant gain
        perOperation, // the gain of the row whose math operation is playing (1 when none matches)
        dialCurve     // 10^((scale dB(dial) + offsetDb) / 20), dB(dial) linear between the points
    };

    Kind kind = Kind::gain;
    float gain = 1.0f;
    TrimDial dial = TrimDial::none;
    float curveDb[5] {}; // at dial 0, 25, 50, 75 and 100
    float scale = 1.0f;
    float offsetDb = 0.0f;

    static constexpr TrimRule constant (float g) noexcept { return { Kind::gain, g, TrimDial::none, {}, 1.0f, 0.0f }; }
    static constexpr TrimRule ofOperation (float g) noexcept
    {
        return { Kind::perOperation, g, TrimDial::none, {}, 1.0f, 0.0f };
    }
    static constexpr TrimRule curve (TrimDial d, float a, float b, float c, float e, float f, float scale = 1.0f,
                                     float offsetDb = 0.0f) noexcept
    {
        return { Kind::dialCurve, 1.0f, d, { a, b, c, e, f }, scale, offsetDb };
    }
};

/** The latency a mode reports: none, one analysis frame (2^resolution samples), or a fixed time. */
struct LatencyRule
{
    enum class Kind
    {
        none,
        frame,
        seconds
    };

    Kind kind = Kind::none;
    double seconds = 0.0;

    static constexpr LatencyRule zero() noexcept { return {}; }
    static constexpr LatencyRule oneFrame() noexcept { return { Kind::frame, 0.0 }; }
    static constexpr LatencyRule fixed (double s) noexcept { return { Kind::seconds, s }; }
};

/** How long a mode's own output can go on after its input stops. The latency it reports and the shared
    chain's ring come on top for every mode; this is only what the mode itself keeps. */
struct TailRule
{
    enum class Kind
    {
        none,  // nothing it keeps rings long enough to count
        fixed, // at most `seconds`, whatever its dials
        decay, // a ring that falls by e every `seconds`, from as loud as the mode gets
        frame, // one analysis frame (2^resolution samples) beyond the latency
        dials  // worked out from its dials: feedback loops, decays, how far back its grains reach
    };

    Kind kind = Kind::none;
    double seconds = 0.0;

    static constexpr TailRule none() noexcept { return {}; }
    static constexpr TailRule fixed (double s) noexcept { return { Kind::fixed, s }; }
    static constexpr TailRule decay (double timeConstant) noexcept { return { Kind::decay, timeConstant }; }
    static constexpr TailRule frame() noexcept { return { Kind::frame, 0.0 }; }
    static constexpr TailRule dials() noexcept { return { Kind::dials, 0.0 }; }
};

/** The resolution (log2 of the frame or band count) a spectral mode runs at; empty for the others. */
struct ResolutionRange
{
    int lowest = 0, highest = 0;

    constexpr bool isEmpty() const noexcept { return lowest == 0 && highest == 0; }
    constexpr int clamp (int r) const noexcept { return r < lowest ? lowest : (r > highest ? highest : r); }
};

/** How a mode is run: its family and routine, the shape a shared family plays it with, whether its
    family has state to clear once it stops, its band bank, resolution, latency and tail. */
struct ModeRunning
{
    FamilyId family = FamilyId::drive;
    Routine routine = Routine::block;
    int driveShape = -1; // the drive group's `driveType` for the drive shapes, else -1
    bool clearsWhenIdle = true;
    bool bandBank = false;
    ResolutionRange resolution {};
    LatencyRule latency {};
    TailRule tail {};
};

/** One selectable mode: the registry's columns, then everything else about it. */
struct BlendModeRow
{
    int itemId;
    const char* name;
    int engineMode;
    int mathOp;
    const char* category;

    ModeRunning running;
    TrimRule trim;
    DialSlot dials[kNumDialSlots];
};

} // namespace tinplate
