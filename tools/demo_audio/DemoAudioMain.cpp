// Synthesises the two demo loops a new user hears first: a drum groove and a C-minor chord
// progression, both 4 bars at 120 BPM, 44.1 kHz stereo, 16-bit WAV. Deterministic output.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr double kSampleRate = 44100.0;
constexpr double kBpm = 120.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int kBars = 4;
// 44100 × 60 / 120 = 22050 samples per beat.
const int kBeatSamples = static_cast<int> (kSampleRate * 60.0 / kBpm);
// 22050 × 4 beats × 4 bars = 352800 samples, 8 seconds.
const int kLength = kBeatSamples * 4 * kBars;

struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo (int n) : left ((size_t) n, 0.0f), right ((size_t) n, 0.0f) {}

    void add (int index, float l, float r)
    {
        // Writes outside the buffer are dropped, so a hit or a release tail running past the
        // loop's end is cut off instead of wrapping.
        if (index >= 0 && index < (int) left.size())
        {
            left[(size_t) index] += l;
            right[(size_t) index] += r;
        }
    }
};

/** Small deterministic noise source (xorshift). */
struct Noise
{
    // The fixed seed makes every run give the same noise. Snare and hats draw from one generator
    // in call order, so reordering hits changes the sound.
    uint32_t state = 0x9e3779b9u;
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing by 2^31 maps the 32-bit state onto roughly [-1, 1).
        return static_cast<float> (state) / 2147483648.0f - 1.0f;
    }
};

void kick (Stereo& out, int start, float gain)
{
    double phase = 0.0;
    // 0.45 s is 19845 samples.
    const int n = (int) (0.45 * kSampleRate);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kSampleRate;
        // The pitch falls from 158 Hz at the start toward 48 Hz.
        const double freq = 48.0 + 110.0 * std::exp (-t * 28.0);
        // The phase is accumulated because the frequency changes each sample; sin(2πft) with a
        // moving f would not give that glide.
        phase += 2.0 * kPi * freq / kSampleRate;
        const double body = std::sin (phase) * std::exp (-t * 7.0);
        // For the first 90 samples, about 2 ms, a fading overtone adds the attack click.
        const double click = (i < 90 ? (1.0 - i / 90.0) * 0.35 : 0.0) * std::sin (phase * 3.1);
        // tanh soft-clips the sum, so body plus click never exceeds the gain.
        const auto v = (float) (std::tanh (1.6 * (body + click)) * gain);
        out.add (start + i, v, v);
    }
}

void snare (Stereo& out, int start, float gain, Noise& noise)
{
    const int n = (int) (0.28 * kSampleRate);
    double phase = 0.0, lp = 0.0, hpIn = 0.0, hpOut = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kSampleRate;
        phase += 2.0 * kPi * (185.0 + 40.0 * std::exp (-t * 40.0)) / kSampleRate;
        const double tone = std::sin (phase) * std::exp (-t * 22.0) * 0.55;
        const double raw = noise.next();
        // A one-pole low-pass followed by a one-pole high-pass band-limits the noise into the
        // snare's rattle.
        lp += 0.45 * (raw - lp);
        hpOut = 0.92 * (hpOut + lp - hpIn);
        hpIn = lp;
        const double rattle = hpOut * std::exp (-t * 13.0) * 0.9;
        const auto v = (float) ((tone + rattle) * gain);
        // The left channel is scaled by 0.96, which puts the snare a touch right.
        out.add (start + i, v * 0.96f, v);
    }
}

void hat (Stereo& out, int start, float gain, bool open, Noise& noise)
{
    // Open hats ring for 0.32 s, closed ones for 0.06 s.
    const int n = (int) ((open ? 0.32 : 0.06) * kSampleRate);
    double hpIn = 0.0, hpOut = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double t = i / kSampleRate;
        const double raw = noise.next();
        hpOut = 0.55 * (hpOut + raw - hpIn);
        hpIn = raw;
        const double env = std::exp (-t * (open ? 9.0 : 70.0));
        const auto v = (float) (hpOut * env * gain);
        out.add (start + i, v * 0.8f, v); // hats sit slightly right
    }
}

Stereo makeDrums()
{
    Stereo out (kLength);
    Noise noise;
    // 22050 / 4 = 5512 samples per sixteenth.
    const int sixteenth = kBeatSamples / 4;
    // Kick, snare and hat lanes over one bar of sixteenths; the fourth bar has a fill.
    const char* kickLane = "x.....x...x.....";
    const char* kickFill = "x.....x...x...x.";
    const char* snareLane = "....x.......x...";
    const char* snareFill = "....x.......x.xx";
    const char* hatLane = "x.x.x.x.x.x.x.o.";
    for (int bar = 0; bar < kBars; ++bar)
    {
        const bool fill = bar == kBars - 1;
        for (int step = 0; step < 16; ++step)
        {
            // A little swing on the off sixteenths keeps the loop from sounding mechanical.
            const int swing = (step % 2 == 1) ? sixteenth / 9 : 0;
            // Odd steps land 5512 / 9 = 612 samples late.
            const int at = (bar * 16 + step) * sixteenth + swing;
            if ((fill ? kickFill : kickLane)[step] == 'x')
                kick (out, at, 0.82f);
            const char s = (fill ? snareFill : snareLane)[step];
            if (s == 'x')
                snare (out, at, (fill && step > 12) ? 0.42f : 0.62f, noise);
            if (hatLane[step] != '.')
                hat (out, at, step % 4 == 0 ? 0.26f : 0.18f, hatLane[step] == 'o', noise);
        }
    }
    return out;
}

double midiToHz (int note)
{
    // Note 69 is 440 Hz; note 60 comes out at about 261.6 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

/** A soft detuned-saw pad voice with a gentle low-pass and a slow attack. */
void padNote (Stereo& out, int start, int length, int note, float gain, float pan)
{
    const double freq = midiToHz (note);
    const double detune[3] = { 0.996, 1.0, 1.005 };
    double phases[3] = { 0.1, 0.37, 0.71 };
    double lp1 = 0.0, lp2 = 0.0;
    const int release = (int) (0.25 * kSampleRate);
    // The voice runs 0.25 s (11025 samples) past its length to fade out.
    for (int i = 0; i < length + release; ++i)
    {
        const double t = i / kSampleRate;
        double saw = 0.0;
        for (int v = 0; v < 3; ++v)
        {
            phases[v] += freq * detune[v] / kSampleRate;
            // The phase wraps into [0, 1), so 2p − 1 is a saw from −1 to 1.
            phases[v] -= std::floor (phases[v]);
            saw += 2.0 * phases[v] - 1.0;
        }
        saw /= 3.0;
        // The cutoff starts at 2300 Hz and settles toward 900 Hz.
        const double cutoff = 900.0 + 1400.0 * std::exp (-t * 1.5);
        // One coefficient drives two cascaded one-pole stages for a steeper slope.
        const double a = 1.0 - std::exp (-2.0 * kPi * cutoff / kSampleRate);
        lp1 += a * (saw - lp1);
        lp2 += a * (lp1 - lp2);
        // A 60 ms linear attack, then a linear release that reaches zero at the end of the
        // release.
        double env = std::min (1.0, t / 0.06);
        if (i >= length)
            env *= 1.0 - (double) (i - length) / release;
        const auto v = (float) (lp2 * env * gain);
        // pan scales the two channels in opposite directions; pan 0 leaves them equal.
        out.add (start + i, v * (1.0f - pan), v * (1.0f + pan));
    }
}

void bassNote (Stereo& out, int start, int length, int note, float gain)
{
    const double freq = midiToHz (note);
    double phase = 0.0;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / kSampleRate;
        phase += 2.0 * kPi * freq / kSampleRate;
        // A 10 ms attack and a slow decay, with a 400-sample ramp to zero at the end so the note
        // stops without a click.
        const double env = std::min (1.0, t / 0.01) * std::exp (-t * 1.2) * std::min (1.0, (length - i) / 400.0);
        const double tone = std::sin (phase) + 0.25 * std::sin (2.0 * phase);
        const auto v = (float) (std::tanh (1.2 * tone) * env * gain);
        out.add (start + i, v, v);
    }
}

Stereo makeChords()
{
    Stereo out (kLength);
    const int bar = kBeatSamples * 4;
    // i - VI - III - VII in C minor: Cm, Ab, Eb, Bb, voiced close around middle C.
    const int chords[4][4] = { { 60, 63, 67, 72 }, { 60, 63, 68, 56 }, { 58, 63, 67, 55 }, { 58, 62, 65, 53 } };
    const int roots[4] = { 36, 32, 39, 34 };
    for (int b = 0; b < kBars; ++b)
    {
        for (int v = 0; v < 4; ++v)
        {
            // Voices 0 to 3 sit at −0.27, −0.09, 0.09 and 0.27.
            const float pan = (v - 1.5f) * 0.18f;
            // The chord is struck on beat 1 and re-struck softer on the "and" of 3.
            padNote (out, b * bar, kBeatSamples * 5 / 2, chords[b][v], 0.16f, pan);
            // The second strike starts at 2.5 beats and lasts 1.5 beats, reaching the bar's end
            // before the release.
            padNote (out, b * bar + kBeatSamples * 5 / 2, kBeatSamples * 3 / 2, chords[b][v], 0.11f, pan);
        }
        // The bass notes stop 200 samples early, leaving a small gap before the next bass note.
        bassNote (out, b * bar, kBeatSamples * 2 - 200, roots[b], 0.34f);
        bassNote (out, b * bar + kBeatSamples * 5 / 2, kBeatSamples * 3 / 2 - 200, roots[b], 0.26f);
    }
    return out;
}

void normalise (Stereo& s, float peakTarget)
{
    float peak = 0.0f;
    for (size_t i = 0; i < s.left.size(); ++i)
        peak = std::max ({ peak, std::abs (s.left[i]), std::abs (s.right[i]) });
    // A silent buffer is left as it is, avoiding a division by zero.
    if (peak <= 0.0f)
        return;
    // One gain for both channels keeps the stereo balance.
    const float g = peakTarget / peak;
    for (size_t i = 0; i < s.left.size(); ++i)
    {
        s.left[i] *= g;
        s.right[i] *= g;
    }
}

void put16 (std::FILE* f, uint16_t v)
{
    // WAV integers are little-endian: low byte first.
    std::fputc (v & 0xff, f), std::fputc (v >> 8, f);
}
void put32 (std::FILE* f, uint32_t v)
{
    put16 (f, (uint16_t) (v & 0xffff)), put16 (f, (uint16_t) (v >> 16));
}

bool writeWav (const std::string& path, const Stereo& s)
{
    std::FILE* f = std::fopen (path.c_str(), "wb");
    if (f == nullptr)
        return false;
    const auto frames = (uint32_t) s.left.size();
    // Each frame is 2 channels × 2 bytes.
    const uint32_t dataBytes = frames * 4;
    std::fwrite ("RIFF", 1, 4, f);
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    put32 (f, 36 + dataBytes);
    std::fwrite ("WAVEfmt ", 1, 8, f);
    // fmt chunk: 16 bytes, format 1 (PCM), 2 channels, rate, 176400 bytes per second, 4-byte
    // frames, 16 bits.
    put32 (f, 16);
    put16 (f, 1);
    put16 (f, 2);
    put32 (f, (uint32_t) kSampleRate);
    put32 (f, (uint32_t) kSampleRate * 4);
    put16 (f, 4);
    put16 (f, 16);
    std::fwrite ("data", 1, 4, f);
    put32 (f, dataBytes);
    for (uint32_t i = 0; i < frames; ++i)
        for (float x : { s.left[i], s.right[i] })
            put16 (f, (uint16_t) (int16_t) std::lround (std::clamp (x, -1.0f, 1.0f) * 32767.0f));
    // fclose flushes buffered output, so its result also reports a failed write.
    return std::fclose (f) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The output folder defaults to "samples" and is not created here.
    const std::string dir = argc > 1 ? argv[1] : "samples";
    auto drums = makeDrums();
    auto chords = makeChords();
    normalise (drums, 0.89f);
    normalise (chords, 0.71f);
    // If the drums fail to write, the chords are not attempted.
    if (! writeWav (dir + "/Full_Drums_120.wav", drums) || ! writeWav (dir + "/Chord Sequence C Minor_120.wav", chords))
    {
        std::fprintf (stderr, "error: cannot write demo audio into %s\n", dir.c_str());
        return 1;
    }
    std::printf ("wrote %s/Full_Drums_120.wav and %s/Chord Sequence C Minor_120.wav\n", dir.c_str(), dir.c_str());
    return 0;
}
