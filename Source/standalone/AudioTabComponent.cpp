/*
 * Holds the standalone audition tab. It reads a whole file into fileBuffer, shows it in the
 * waveform display, and hands it to onBufferLoaded through handOn, resampled to the device rate
 * when one is set. A sorted list of the sample folder's files, built lazily by rescan, backs the
 * "<" and ">" stepping and the look-ups by name. index ties the loaded file to that list and is -1
 * when the file is not in it. Play and Stop only flip the button and call onPlay or onStop; the
 * actual playback runs elsewhere.
 */
#include "standalone/AudioTabComponent.h"

#include "core/DataLocation.h"
#include "standalone/AudioResampling.h"
#include "standalone/RowLayout.h"

namespace tinplate
{

namespace
{
/** "WAV, AIFF, FLAC or Ogg-Vorbis": the kinds of file the formats read, for a message. */
juce::String formatNames (const juce::AudioFormatManager& formats)
{
    juce::StringArray names;
    for (int i = 0; i < formats.getNumKnownFormats(); ++i)
        names.add (formats.getKnownFormat (i)->getFormatName().upToLastOccurrenceOf (" file", false, true));
    // One format gives its name alone, and none gives an empty string, so the ", ... or" form
    // applies only from two names upward.
    if (names.size() < 2)
        return names.joinIntoString ({});
    const auto last = names[names.size() - 1];
    names.remove (names.size() - 1);
    return names.joinIntoString (", ") + " or " + last;
}
} // namespace

AudioTabComponent::AudioTabComponent (juce::AudioFormatManager& formats, juce::File sampleFolder)
    : formatManager (formats), folder (std::move (sampleFolder)), chooserFolder (folder), waveformDisplay (formats)
{
    for (auto* b : { &play, &load, &previous, &next })
    {
        addAndMakeVisible (*b);
        b->setWantsKeyboardFocus (false);
    }
    play.setTitle ("Play");
    play.setDescription ("Plays the loaded file dry, without the effect, for comparison.");
    load.setTitle ("Load");
    load.setDescription ("Chooses any audio file to audition.");
    previous.setTitle ("Previous sample");
    previous.setDescription ("Loads the previous file of the sample folder.");
    next.setTitle ("Next sample");
    next.setDescription ("Loads the next file of the sample folder.");
    nameLabel.setTitle ("Loaded file");
    nameLabel.setDescription ("Name of the file being auditioned.");
    statusLabel.setTitle ("File status");
    statusLabel.setDescription ("Says which file could not be loaded, and why.");
    statusLabel.setColour (juce::Label::textColourId, juce::Colour (0xFFFFB45A));
    waveformDisplay.setTitle ("Waveform");
    waveformDisplay.setDescription ("Overview of the loaded file with the play position.");

    play.onClick = [this] { togglePlay(); };
    load.onClick = [this] { chooseFile(); };
    previous.onClick = [this] { loadPrevious(); };
    next.onClick = [this] { loadNext(); };

    addAndMakeVisible (nameLabel);
    addAndMakeVisible (statusLabel);
    addAndMakeVisible (waveformDisplay);
    // Starts with the buttons shown and the name line empty; the host-track text appears only when
    // standalone mode is switched off.
    setStandaloneMode (true);
}

AudioTabComponent::~AudioTabComponent() = default;

juce::File AudioTabComponent::findSampleFolderFrom (const juce::File& applicationFile)
{
    auto dir = applicationFile.getParentDirectory();
    // Checks at most eleven folders, the application's own and ten above it, and stops early at
    // the root or at a folder that does not exist; finding none gives an empty File.
    for (int level = 0; level <= 10 && dir.exists(); ++level)
    {
        const auto candidate = dir.getChildFile ("samples");
        if (candidate.isDirectory())
            return candidate;
        if (dir.isRoot())
            break;
        dir = dir.getParentDirectory();
    }
    return {};
}

juce::File AudioTabComponent::defaultSampleFolder()
{
    const auto found = findSampleFolderFrom (dataSearchStart());
    if (found != juce::File())
        return found;
    // This fallback is returned even if it does not exist; rescan then finds no files, and the
    // arrows do nothing.
    return juce::File::getCurrentWorkingDirectory().getChildFile ("samples");
}

void AudioTabComponent::setStandaloneMode (bool standalone)
{
    for (auto* b : { &play, &load, &previous, &next })
        b->setVisible (standalone);
    nameLabel.setText (standalone ? juce::String() : juce::String ("Live input from host track"),
                       juce::dontSendNotification);
}

void AudioTabComponent::rescan()
{
    // Clearing the list and index before the folder check means a missing folder leaves an empty
    // list that is still marked scanned.
    fileList.clear();
    index = -1;
    scanned = true;
    if (! folder.isDirectory())
        return;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, formatManager.getWildcardForAllFormats(), juce::File::findFiles))
        fileList.add (entry.getFile());
    // Sorting by full path keeps "<" and ">" in a fixed order however the directory iterator
    // returns entries.
    std::sort (fileList.begin(), fileList.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
}

void AudioTabComponent::scanIfNeeded()
{
    if (! scanned)
        rescan();
}

bool AudioTabComponent::hasFileNamed (const juce::String& name)
{
    // Matches the name without its extension, so with both "a.wav" and "a.flac" present, "a" finds
    // whichever sorts first.
    scanIfNeeded();
    for (const auto& f : fileList)
        if (f.getFileNameWithoutExtension() == name)
            return true;
    return false;
}

bool AudioTabComponent::loadByName (const juce::String& name)
{
    // Always rescans here, unlike hasFileNamed, so a file added since the last scan can still be
    // found.
    rescan();
    for (int i = 0; i < fileList.size(); ++i)
        if (fileList[i].getFileNameWithoutExtension() == name)
        {
            const bool ok = loadFile (fileList[i]);
            if (ok)
                index = i;
            return ok;
        }
    return false;
}

bool AudioTabComponent::loadFile (const juce::File& file)
{
    // The file playing goes on playing; the status line names the one that did not load.
    if (! file.existsAsFile())
    {
        showStatus ("Cannot find \"" + file.getFileName() + "\": it was moved or deleted.");
        return false;
    }
    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr)
    {
        showStatus ("Cannot read \"" + file.getFileName() + "\": it is not a " + formatNames (formatManager)
                    + " file.");
        return false;
    }
    // lengthInSamples is 64-bit, but the buffer is sized and read with an int length, so longer
    // files are refused before any allocation.
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        showStatus ("Cannot load \"" + file.getFileName() + "\": it is too long.");
        return false;
    }

    // The old buffer is replaced only after every check has passed, so a failed load leaves the
    // previous file and its playback untouched.
    fileBuffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&fileBuffer, 0, (int) reader->lengthInSamples, 0, true, true);
    sampleRate = reader->sampleRate;
    // A file picked through Load from outside the sample folder gets -1, so ">" then starts at the
    // first file and "<" at the last.
    index = fileList.indexOf (file);
    waveformDisplay.setBuffer (fileBuffer, sampleRate);
    nameLabel.setText (file.getFileName(), juce::dontSendNotification);
    showStatus ({});
    loadedFile = file;
    loaded = true;
    // Called last, so the receiver sees the new buffer and sample rate already in place.
    handOn();
    return true;
}

void AudioTabComponent::showStatus (const juce::String& text)
{
    statusLabel.setText (text, juce::dontSendNotification);
}

void AudioTabComponent::setBrowseFolder (const juce::File& newFolder)
{
    if (newFolder.isDirectory())
        chooserFolder = newFolder;
}

void AudioTabComponent::setPlaybackRate (double rate)
{
    // Setting the same rate again does nothing; a new rate re-sends the loaded file at that rate
    // at once.
    if (rate == playbackRate)
        return;
    playbackRate = rate;
    if (loaded)
        handOn();
}

void AudioTabComponent::handOn()
{
    if (! onBufferLoaded)
        return;
    // For example, a 44100 file with a 48000 device is sent resampled and tagged 48000, while a
    // rate of 0 sends the file as read at its own rate.
    if (playbackRate > 0.0 && std::abs (playbackRate - sampleRate) > 1.0e-6)
        onBufferLoaded (resampleBuffer (fileBuffer, sampleRate, playbackRate), playbackRate);
    else
        onBufferLoaded (fileBuffer, sampleRate);
}

void AudioTabComponent::loadPrevious()
{
    scanIfNeeded();
    if (fileList.isEmpty())
        return;
    // Wraps from the first file, or from no position (-1), to the last: with five files, index 0
    // goes to 4.
    const int target = index <= 0 ? fileList.size() - 1 : index - 1;
    loadFile (fileList[target]);
    index = target; // past a file that did not load too, so the arrows never stick on it
}

void AudioTabComponent::loadNext()
{
    scanIfNeeded();
    if (fileList.isEmpty())
        return;
    // Wraps from the last file, or from no position, to the first: with five files, index 4 goes
    // to 0.
    const int target = index < 0 || index >= fileList.size() - 1 ? 0 : index + 1;
    loadFile (fileList[target]);
    index = target;
}

void AudioTabComponent::togglePlay()
{
    // Stopping is always possible, but starting needs a loaded file, so Play does nothing before
    // the first load that worked.
    if (playing)
    {
        showStopped();
        if (onStop)
            onStop();
    }
    else if (loaded)
    {
        playing = true;
        play.setButtonText ("Stop");
        if (onPlay)
            onPlay();
    }
}

void AudioTabComponent::showStopped()
{
    playing = false;
    play.setButtonText ("Play");
}

void AudioTabComponent::chooseFile()
{
    // The chooser is kept in a member because an asynchronous JUCE file chooser has to stay alive
    // until its callback runs.
    chooser = std::make_unique<juce::FileChooser> ("Select an audio file...", chooserFolder,
                                                   formatManager.getWildcardForAllFormats());
    juce::Component::SafePointer<AudioTabComponent> safeThis (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [safeThis] (const juce::FileChooser& fc) {
                              // The safe pointer drops the result if the tab was destroyed while
                              // the dialog was open; a cancelled dialog yields an empty File.
                              if (safeThis == nullptr || fc.getResult() == juce::File())
                                  return;
                              // The browse folder moves to the chosen file's folder even when that
                              // file then fails to load.
                              safeThis->setBrowseFolder (fc.getResult().getParentDirectory());
                              safeThis->loadFile (fc.getResult());
                          });
}

void AudioTabComponent::setPosition (double fractionOfLength)
{
    waveformDisplay.setPosition (fractionOfLength);
    waveformDisplay.repaint();
}

void AudioTabComponent::paint (juce::Graphics& g)
{
    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
}

void AudioTabComponent::resized()
{
    auto area = getLocalBounds().reduced (16);
    // Each std::min here clamps to the height that is left, so a very small tab never gets
    // negative sizes.
    auto row = area.removeFromTop (std::min (36, area.getHeight()));
    placeFromLeft (row, play, 80, 8);
    placeFromLeft (row, load, 80, 8);
    placeFromLeft (row, previous, 30, 4);
    placeFromLeft (row, next, 30, 8);
    nameLabel.setBounds (row);
    area.removeFromTop (std::min (10, area.getHeight()));
    statusLabel.setBounds (area.removeFromBottom (std::min (24, area.getHeight())));
    waveformDisplay.setBounds (area);
}

} // namespace tinplate
