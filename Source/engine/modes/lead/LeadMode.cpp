/*
 * Runs the lead chain in place on the work buffer. processBlock checks sizes against prepare's
 * limits, copies the input into work, then applies dynamics, vibrato, pre-EQ, the oversampled
 * preamp and the cabinet. A high-passed copy of the first one or two channels goes through the
 * reverb in send, the echo writes dry plus echo from work into the output, and the reverb is added
 * last. Filter memories live in channelStates per channel and persist between blocks until clear.
 */
#include "engine/modes/lead/LeadMode.h"
#include "engine/dsp/FastTanh.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{

namespace
{
constexpr double twoPi = 6.283185307179586;

float cornerCoefficient (double frequency, double rate) noexcept
{
    // One-pole coefficient for a corner frequency: 1 - exp(-2π f / rate).
    return (float) (1.0 - std::exp (-twoPi * frequency / rate));
}
} // namespace

void LeadMode::prepare (const FamilyPrepare& setup, const EngineSettings&)
{
    preparedChannels = std::max (1, setup.numChannels);
    preparedBlock = std::max (1, setup.maxBlockSize);
    const double fs = setup.sampleRate;

    work.setSize (preparedChannels, preparedBlock);
    send.setSize (preparedChannels, preparedBlock);
    work.clear();
    send.clear();
    channelStates.assign ((size_t) preparedChannels, ChannelState {});

    dynamics.prepare (fs);
    vibrato.prepare (preparedChannels, preparedBlock, fs);
    echo.prepare (preparedChannels, preparedBlock, fs);

    // The preamp filters run inside the oversampler, at four times the host rate.
    preampLowPass = cornerCoefficient (6500.0, 4.0 * fs);
    // A DC-blocker pole near 10 Hz; at 48 kHz it is about 0.99967.
    preampDcPole = (float) (1.0 - twoPi * 10.0 / (4.0 * fs));
    sendCoef = cornerCoefficient (250.0, fs);

    juce::Reverb::Parameters params;
    params.roomSize = 0.72f;
    params.damping = 0.6f;
    params.wetLevel = 1.0f;
    params.dryLevel = 0.0f;
    params.width = 1.0f;
    params.freezeMode = 0.0f;
    // Parameters first: setting the rate snaps the reverb's smoothed gains to them, so it never ramps
    // from its own defaults (which pass the send through dry).
    reverb.setParameters (params);
    reverb.setSampleRate (fs);
    reverb.reset();
    // Off here, so the first block with space above zero resets the reverb again.
    reverbOn = false;

    using OS = juce::dsp::Oversampling<float>;
    // Two 2x stages give 4x oversampling with half-band polyphase IIR filters.
    oversampler = std::make_unique<OS> ((size_t) preparedChannels, 2, OS::filterHalfBandPolyphaseIIR, false, false);
    // Buffers are sized for preparedBlock, which is why processBlock refuses longer blocks.
    oversampler->initProcessing ((size_t) preparedBlock);
    oversampler->reset();
    markClean();
}

void LeadMode::clear()
{
    std::fill (channelStates.begin(), channelStates.end(), ChannelState {});
    echo.reset();
    vibrato.reset();
    dynamics.reset();
    reverbOn = false;
    reverb.reset();
    if (oversampler != nullptr)
        oversampler->reset();
}

void LeadMode::processBlock (const FamilyCall& call, const EngineSettings& settings)
{
    const auto& input = call.input;
    auto& output = call.output;
    const int n = call.numSamples;
    const int channels = output.getNumChannels();
    // Any mismatch with the prepared sizes returns early and leaves the output as it was.
    if (channels < 1 || input.getNumChannels() < 1 || n < 1 || oversampler == nullptr || channels > preparedChannels
        || n > preparedBlock || n > output.getNumSamples() || n > input.getNumSamples())
        return;

    markDirty();

    const auto& l = settings.lead;
    const float drive = juce::jlimit (0.0f, 1.0f, l.leadDrive / 100.0f);
    const float comp = juce::jlimit (0.0f, 1.0f, l.leadComp / 100.0f);
    const float space = juce::jlimit (0.0f, 1.0f, l.leadSpace / 100.0f);
    // leadTone -100..100 becomes a tilt of -3..+3 dB.
    const float tone = 3.0f * juce::jlimit (-1.0f, 1.0f, l.leadTone / 100.0f);
    const float vib = juce::jlimit (0.0f, 1.0f, l.leadVib / 100.0f);

    fillWork (input, channels, n);
    float* const* lanes = work.getArrayOfWritePointers();
    dynamics.process (lanes, channels, n, comp, drive);
    vibrato.process (lanes, channels, n, vib);
    runPreEq (drive, call.sampleRate, channels, n);
    runPreamp (drive, channels, n);
    runCabinet (drive, tone, call.sampleRate, channels, n);

    const int reverbChannels = runReverb (space, channels, n);

    float* const* outs = output.getArrayOfWritePointers();
    // The echo reads the processed work and writes the output; its level runs 0..0.2 with space.
    echo.process (work.getArrayOfReadPointers(), outs, channels, n, l.hostBpm, 0.2f * space);

    const float reverbLevel = 0.16f * space;
    // Reverb is added only to the channels it processed, at a level of up to 0.16.
    for (int ch = 0; ch < reverbChannels; ++ch)
        juce::FloatVectorOperations::addWithMultiply (outs[ch], send.getReadPointer (ch), reverbLevel, n);
}

void LeadMode::fillWork (const juce::AudioBuffer<float>& input, int channels, int n)
{
    spreadInputChannels (input, work, channels, n);
}

void LeadMode::runPreEq (float drive, double rate, int channels, int n) noexcept
{
    // Tightens the lows and pushes the mids into the preamp.
    const auto tighten = BiquadCoefficients::highPass (rate, 80.0 + 40.0 * drive, 1.0 / std::sqrt (2.0));
    // Drive raises the high-pass from 80 to 120 Hz and the 950 Hz boost from 3 to 8 dB.
    const auto mids = BiquadCoefficients::peaking (rate, 950.0, 3.0 + 5.0 * drive, 0.8);
    for (int ch = 0; ch < channels; ++ch)
    {
        auto& st = channelStates[(size_t) ch];
        float* x = work.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            x[i] = st.preEq[1].process (mids, st.preEq[0].process (tighten, x[i]));
    }
}

void LeadMode::runPreamp (float drive, int channels, int n) noexcept
{
    juce::dsp::AudioBlock<float> hostBlock (work.getArrayOfWritePointers(), (size_t) channels, (size_t) n);
    auto up = oversampler->processSamplesUp (hostBlock);

    // Preamp gain runs from 8 dB at drive 0 to 38 dB at drive 1.
    const float gain = std::pow (10.0f, (30.0f * drive + 8.0f) / 20.0f);
    const float bias = 0.25f * drive, biasOffset = fastTanh (bias); // the same tanh, so silence stays exactly silent
    const float secondGain = 4.5f * drive + 1.5f;
    const float R = preampDcPole, c = preampLowPass;
    const size_t m = up.getNumSamples();

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& st = channelStates[(size_t) ch];
        float* x = up.getChannelPointer ((size_t) ch);

        // The two saturators run as separate passes so they vectorise; only the filters are serial.
        for (size_t i = 0; i < m; ++i)
            x[i] = fastTanh (gain * x[i] + bias) - biasOffset;

        float zPrev = st.preampX, yPrev = st.preampY, q = st.preampLp;
        for (size_t i = 0; i < m; ++i)
        {
            const float z = x[i];
            const float y = R * (z + yPrev - zPrev);
            zPrev = z;
            yPrev = y;
            // A one-pole low-pass near 6.5 kHz smooths the first stage before the second.
            q += c * (y - q);
            x[i] = q;
        }
        st.preampX = zPrev;
        st.preampY = yPrev;
        st.preampLp = q;

        for (size_t i = 0; i < m; ++i)
            x[i] = fastTanh (x[i] * secondGain);
    }

    // Downsampling writes the result back into work through hostBlock.
    oversampler->processSamplesDown (hostBlock);
}

void LeadMode::runCabinet (float drive, float tone, double rate, int channels, int n) noexcept
{
    // Fixed cabinet voicing, then the tone tilt: two shelves of opposite gain.
    const double butterworthQ = 1.0 / std::sqrt (2.0);
    const auto shelfAlpha = [rate] (double frequency) { return std::sin (twoPi * frequency / rate) / std::sqrt (2.0); };
    // The two 5200 Hz low-passes use the Q values of a fourth-order Butterworth cascade; the
    // shelves cut the lows and lift the highs by the same tone amount, or the reverse.
    const std::array<BiquadCoefficients, cabinetStages> stages {
        BiquadCoefficients::highPass (rate, 90.0, butterworthQ),
        BiquadCoefficients::peaking (rate, 450.0, -2.5, 1.0),
        BiquadCoefficients::peaking (rate, 2400.0, 4.0, 1.1),
        BiquadCoefficients::lowPass (rate, 5200.0, 0.5411961),
        BiquadCoefficients::lowPass (rate, 5200.0, 1.3065630),
        BiquadCoefficients::lowShelf (rate, 350.0, -tone, shelfAlpha (350.0)),
        BiquadCoefficients::highShelf (rate, 2500.0, tone, shelfAlpha (2500.0)),
    };
    // Cuts level as preamp gain rises: 2 - 0.55 × gain dB, so -2.4 dB at drive 0 and about -18.9
    // dB at drive 1.
    const float level = std::pow (10.0f, (2.0f - 0.55f * (30.0f * drive + 8.0f)) / 20.0f);

    for (int ch = 0; ch < channels; ++ch)
    {
        auto& st = channelStates[(size_t) ch];
        float* x = work.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            float v = x[i] * level;
            for (int s = 0; s < cabinetStages; ++s)
                v = st.cabinet[(size_t) s].process (stages[(size_t) s], v);
            x[i] = v;
        }
    }
}

int LeadMode::runReverb (float space, int channels, int n) noexcept
{
    // With space near zero the reverb is skipped and 0 channels are returned, so processBlock adds
    // nothing.
    if (space <= 0.001f)
    {
        reverbOn = false;
        return 0;
    }
    if (! reverbOn)
    {
        reverb.reset();
        reverbOn = true;
    }

    // Only the highs go to the reverb, so the low end stays dry.
    const int sent = std::min (channels, 2);
    for (int ch = 0; ch < sent; ++ch)
    {
        auto& st = channelStates[(size_t) ch];
        const float* y = work.getReadPointer (ch);
        float* out = send.getWritePointer (ch);
        float lp = st.sendLp;
        for (int i = 0; i < n; ++i)
        {
            // The input minus its 250 Hz low-pass, which gives a high-pass feed for the reverb.
            lp += sendCoef * (y[i] - lp);
            out[i] = y[i] - lp;
        }
        st.sendLp = lp;
    }

    // With more than two output channels only the first two get reverb.
    if (sent == 1)
        reverb.processMono (send.getWritePointer (0), n);
    else
        reverb.processStereo (send.getWritePointer (0), send.getWritePointer (1), n);
    return sent;
}

} // namespace tinplate
