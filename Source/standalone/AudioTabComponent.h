#pragma once

#include "standalone/WaveformDisplayComponent.h"

#include <functional>
#include <memory>

namespace tinplate
{

/** The standalone application's audition tab: loads a file into memory, shows its waveform and play
    position, steps through the sample folder and starts and stops playback. */
class AudioTabComponent : public juce::Component
{
public:
    /** formats reads the files; sampleFolder is where "<" and ">" look. */
    AudioTabComponent (juce::AudioFormatManager& formats, juce::File sampleFolder);
    ~AudioTabComponent() override;

    /** The "samples" folder an installed or freshly built standalone sees: beside the application, then
        in each folder above it (a run from the build tree finds the source tree's), then the working folder. */
    static juce::File defaultSampleFolder();
    static juce::File findSampleFolderFrom (const juce::File& applicationFile);

    void setStandaloneMode (bool standalone);
    bool loadByName (const juce::String& name);
    bool hasFileNamed (const juce::String& name);
    bool loadFile (const juce::File& file);
    void loadPrevious();
    void loadNext();
    void setPosition (double fractionOfLength);

    /** Files are handed on resampled to this rate (the device's); 0 hands them on at their own rate. */
    void setPlaybackRate (double rate);
    double getPlaybackRate() const noexcept { return playbackRate; }

    /** Stops the tab's own playback display (the transport was stopped elsewhere). */
    void showStopped();

    /** The folder Load opens on: the sample folder until a file is chosen elsewhere. */
    juce::File browseFolder() const { return chooserFolder; }
    void setBrowseFolder (const juce::File& newFolder);

    bool isLoaded() const noexcept { return loaded; }
    /** The file being auditioned; none before the first load. */
    juce::File currentFile() const { return loadedFile; }
    /** Why the last file asked for was not loaded, naming it; empty after a load that worked. */
    juce::String statusText() const { return statusLabel.getText(); }
    bool isPlaying() const noexcept { return playing; }
    int currentIndex() const noexcept { return index; }
    const juce::Array<juce::File>& files() const noexcept { return fileList; }
    const juce::AudioBuffer<float>& buffer() const noexcept { return fileBuffer; }
    double fileSampleRate() const noexcept { return sampleRate; }
    juce::String labelText() const { return nameLabel.getText(); }
    juce::TextButton& playButton() noexcept { return play; }
    const WaveformDisplayComponent& waveform() const noexcept { return waveformDisplay; }

    std::function<void()> onPlay, onStop;
    std::function<void (const juce::AudioBuffer<float>&, double)> onBufferLoaded;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void scanIfNeeded();
    void rescan();
    void togglePlay();
    void chooseFile();
    void handOn();
    void showStatus (const juce::String& text);

    juce::AudioFormatManager& formatManager;
    const juce::File folder;
    juce::File chooserFolder, loadedFile;
    WaveformDisplayComponent waveformDisplay;
    juce::TextButton play { "Play" }, load { "Load" }, previous { "<" }, next { ">" };
    juce::Label nameLabel, statusLabel;
    std::unique_ptr<juce::FileChooser> chooser;

    juce::AudioBuffer<float> fileBuffer;
    double sampleRate = 44100.0;
    double playbackRate = 0.0;
    bool loaded = false, playing = false, scanned = false;
    juce::Array<juce::File> fileList;
    int index = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioTabComponent)
};

} // namespace tinplate
