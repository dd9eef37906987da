/*
 * Exercises the audio tab and the resampler it relies on. TabRig builds a temporary folder with
 * two WAV files of different rates and lengths plus a text file, and opens an AudioTabComponent on
 * it. It records the tab's onBufferLoaded, onPlay and onStop callbacks into plain fields, so each
 * test drives the tab and then reads back what it handed on. The resampling test checks that a
 * converted sine keeps its pitch, level, length and timing.
 */
#include <gtest/gtest.h>

#include "standalone/AudioResampling.h"
#include "standalone/AudioTabComponent.h"

namespace
{
using namespace tinplate;

// Writes a mono 16-bit WAV whose samples all equal value; the ASSERT_NE only leaves this helper,
// so the calling test carries on after a failed writer.
void writeWav (const juce::File& file, double rate, int length, float value)
{
    juce::AudioBuffer<float> b (1, length);
    for (int i = 0; i < length; ++i)
        b.setSample (0, i, value);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), rate, 1,
                                                                          16, {}, 0));
    ASSERT_NE (writer, nullptr);
    writer->writeFromAudioSampleBuffer (b, 0, length);
}

// Fixture that owns the folder, the format manager and the tab; the callback lambdas capture this,
// so a TabRig must not be copied or moved.
struct TabRig
{
    TabRig()
    {
        // createTempFile only yields an unused path, which createDirectory then turns into the
        // folder.
        folder = juce::File::createTempFile ("samples");
        folder.createDirectory();
        // Written in reverse of sorted order, so the tab's sorted list must be a_loop then b_loop;
        // the differing rates and lengths (48000/200 against 44100/100) show which file reached
        // the callback.
        writeWav (folder.getChildFile ("b_loop.wav"), 44100.0, 100, 0.25f);
        writeWav (folder.getChildFile ("a_loop.wav"), 48000.0, 200, 0.5f);
        // A non-audio file the folder list must leave out, yet a direct load must report it.
        folder.getChildFile ("notes.txt").replaceWithText ("not audio");
        // Formats are registered before the tab is built, because the tab is given this manager.
        formats.registerBasicFormats();
        tab = std::make_unique<AudioTabComponent> (formats, folder);
        tab->onBufferLoaded = [this] (const juce::AudioBuffer<float>& b, double rate) {
            handedLength = b.getNumSamples();
            handedRate = rate;
        };
        tab->onPlay = [this] { ++plays; };
        tab->onStop = [this] { ++stops; };
    }
    ~TabRig()
    {
        // The tab is released before its folder is deleted.
        tab.reset();
        folder.deleteRecursively();
    }

    juce::File folder;
    juce::AudioFormatManager formats;
    std::unique_ptr<AudioTabComponent> tab;
    // Zero means nothing has been handed on or clicked yet.
    int handedLength = 0, plays = 0, stops = 0;
    double handedRate = 0.0;
};
} // namespace

TEST (AudioTab, PlayNeedsAFileAndTheArrowsWrapAroundTheFolder)
{
    TabRig r;
    // With no file loaded, Play neither fires onPlay nor changes its label.
    r.tab->playButton().onClick();
    EXPECT_EQ (r.plays, 0);
    EXPECT_EQ (r.tab->playButton().getButtonText(), "Play");

    // In a list of two, stepping back from "nothing" lands on index 1, b_loop.
    r.tab->loadPrevious();
    EXPECT_EQ (r.tab->labelText(), "b_loop.wav") << "< with nothing loaded takes the last file";
    EXPECT_EQ (r.tab->files().size(), 2) << "only audio files, sorted";
    r.tab->loadNext();
    EXPECT_EQ (r.tab->labelText(), "a_loop.wav") << "> wraps from the last to the first";
    // No playback rate has been set, so the buffer arrives at its own 200 samples and 48 kHz.
    EXPECT_EQ (r.handedLength, 200);
    EXPECT_EQ (r.handedRate, 48000.0);

    r.tab->playButton().onClick();
    EXPECT_EQ (r.plays, 1);
    EXPECT_EQ (r.tab->playButton().getButtonText(), "Stop");
    r.tab->playButton().onClick();
    EXPECT_EQ (r.stops, 1);

    // The lookup is by name without extension.
    EXPECT_TRUE (r.tab->hasFileNamed ("b_loop"));
    EXPECT_FALSE (r.tab->loadByName ("missing"));
    EXPECT_EQ (r.tab->labelText(), "a_loop.wav") << "a missing name leaves the tab as it was";
}

TEST (AudioTab, FilesReachTheTransportAtTheDeviceRate)
{
    TabRig r;
    r.tab->setPlaybackRate (44100.0);
    ASSERT_TRUE (r.tab->loadByName ("a_loop"));
    EXPECT_EQ (r.handedRate, 44100.0);
    // 200 × 44100 / 48000 = 183.75, which reaches the callback as 184 samples.
    EXPECT_EQ (r.handedLength, 184) << "200 samples at 48 kHz last 184 at 44.1 kHz";
    // Changing the rate hands the loaded file on again without another load call.
    r.tab->setPlaybackRate (48000.0);
    EXPECT_EQ (r.handedLength, 200) << "a device at the file's rate gets the file itself";
}

TEST (AudioResampling, KeepsPitchAndLength)
{
    // One second of a 1 kHz sine at 44.1 kHz, the same on both channels.
    constexpr double from = 44100.0, to = 48000.0, hz = 1000.0;
    juce::AudioBuffer<float> sine (2, 44100);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            sine.setSample (ch, i, (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / from));
    const auto out = resampleBuffer (sine, from, to);
    // 44100 samples × 48000 / 44100 = 48000, so length in seconds is kept.
    ASSERT_EQ (out.getNumSamples(), 48000);
    ASSERT_EQ (out.getNumChannels(), 2);

    // Counts sign changes on channel 1 over samples 1000 to 47000, away from the filter's edges at
    // both ends.
    int crossings = 0;
    for (int i = 1000; i < 47000; ++i)
        crossings += (out.getSample (1, i - 1) < 0.0f) != (out.getSample (1, i) < 0.0f) ? 1 : 0;
    // Two crossings per cycle over 46000 samples at 48 kHz: 2 × 1000 × 46000 / 48000 = 1916 by
    // integer division, ±2.
    EXPECT_NEAR (crossings, 2 * 1000 * 46000 / 48000, 2) << "1 kHz stays 1 kHz";
    // Peak near 1 means the conversion neither loses nor adds gain.
    EXPECT_NEAR (out.getMagnitude (0, 1000, 46000), 1.0f, 0.02f);

    // Aligned in time: the resampled sine matches the ideal one, not a delayed copy.
    for (int i = 2000; i < 2010; ++i)
        EXPECT_NEAR (out.getSample (0, i), std::sin (juce::MathConstants<double>::twoPi * hz * i / to), 0.05) << i;
}

TEST (AudioTab, AFileThatCannotBeReadIsNamedAndThePlayingOneStays)
{
    TabRig r;
    // A .wav name with a RIFF-like text body: it passes the extension test but cannot be decoded.
    r.folder.getChildFile ("c_broken.wav").replaceWithText ("RIFF but not really a wave file");
    ASSERT_TRUE (r.tab->loadByName ("a_loop"));
    EXPECT_TRUE (r.tab->statusText().isEmpty());

    // One case per kind of failure: not an audio type, an undecodable WAV, a missing file; the
    // broken case checks only the prefix of its message.
    const std::pair<juce::File, const char*> cases[] = {
        { r.folder.getChildFile ("notes.txt"),
          "Cannot read \"notes.txt\": it is not a WAV, AIFF, FLAC or Ogg-Vorbis file." },
        { r.folder.getChildFile ("c_broken.wav"), "Cannot read \"c_broken.wav\"" },
        { r.folder.getChildFile ("gone.wav"), "Cannot find \"gone.wav\": it was moved or deleted." },
    };
    for (const auto& [file, message] : cases)
    {
        // Each failed load leaves the label, current file and the last handed buffer of a_loop
        // untouched.
        EXPECT_FALSE (r.tab->loadFile (file));
        EXPECT_TRUE (r.tab->statusText().startsWith (message)) << r.tab->statusText();
        EXPECT_EQ (r.tab->labelText(), "a_loop.wav") << "the file playing goes on";
        EXPECT_EQ (r.tab->currentFile(), r.folder.getChildFile ("a_loop.wav"));
        EXPECT_EQ (r.handedLength, 200);
    }

    // The arrows name a broken file of the folder and move past it at the next press.
    r.tab->loadNext();
    // The folder is listed again, so c_broken.wav now sorts between b_loop and the wrap back to
    // a_loop.
    EXPECT_EQ (r.tab->labelText(), "b_loop.wav");
    EXPECT_TRUE (r.tab->statusText().isEmpty()) << "a load that works clears the message";
    r.tab->loadNext();
    EXPECT_TRUE (r.tab->statusText().startsWith ("Cannot read \"c_broken.wav\"")) << r.tab->statusText();
    r.tab->loadNext();
    EXPECT_EQ (r.tab->labelText(), "a_loop.wav");
}
