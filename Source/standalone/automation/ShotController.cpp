/*
 * Takes marketing stills and clips by walking a beat-timed schedule of entries while the audition
 * transport loops. `buildSchedule` lays entries end to end, each with a set-up time (scheme,
 * sample, preset and page applied) and a later capture time. `prepare` checks the stage, folders,
 * samples and presets, then fixes the end time. `advanceTo` alternates set-up and capture strictly
 * in turn. A clip holds the schedule until its frames, written as headerless RGBA rows, and its
 * audio, captured through the audition's capture tap into a buffer, have covered its length.
 * `onStop` and the destructor release any open clip and the tap.
 */
#include "standalone/automation/ShotController.h"

#include "standalone/AudioTabComponent.h"
#include "standalone/AuditionStage.h"
#include "standalone/StandaloneEditor.h"
#include "editor/look/Scheme.h"

namespace tinplate
{
namespace
{
// Stills in every scheme; the Delay still and the clip only where the scheme index is 1 or 3.
constexpr int kSchemeOrder[] = { 1, 3, 0, 2 }; // Dark, Steel, Light, Cream
constexpr double kClipBars = 2.0;
constexpr int kClipFps = 30;

// Accepts a `CMakeLists.txt` only when its text names this project, so an unrelated CMake tree
// above the app is passed over.
bool isOurBuildFile (const juce::File& f)
{
    return f.existsAsFile() && f.loadFileAsString().contains ("project(Tinplate");
}

juce::String kindPrefix (ScreenKind kind)
{
    switch (kind)
    {
        case ScreenKind::tablet: return "Screenshot_iPad_";
        case ScreenKind::phoneLandscape: return "Screenshot_iPhone_Landscape_";
        case ScreenKind::phonePortrait: return "Screenshot_iPhone_Portrait_";
        // Desktop, and any value not listed, falls through to the desktop prefix.
        case ScreenKind::desktop: break;
    }
    return "Screenshot_Desktop_";
}

juce::String quoted (const juce::String& s)
{
    return "\"" + s + "\"";
}
} // namespace

ShotController::ShotController (FerrulePluginEditor& e)
    : ScriptedRun (e, "Screenshots run in the desktop standalone only", "Screenshots cancelled")
{
}

ShotController::~ShotController()
{
    // Detaches the tap so the audition no longer writes into the capture buffer this object owns.
    if (standalone != nullptr)
        audition().setCaptureTap (nullptr);
}

std::vector<std::pair<juce::String, juce::String>> ShotController::shotTable()
{
    return { { "Main", "Siren" },      { "Modes", "Engine Room" },  { "Settings", "Engine Room" },
             { "Vocoder", "Android" }, { "Granular", "Cloudbank" }, { "Delay", "Delay Tinplate" } };
}

juce::File ShotController::findSourceTree (const juce::File& applicationFile)
{
    // Searches the app's own folder and up to ten parents; the folder must hold both the matching
    // build file and a Resources folder.
    auto dir = applicationFile.getParentDirectory();
    for (int level = 0; level <= 10; ++level)
    {
        if (isOurBuildFile (dir.getChildFile ("CMakeLists.txt")) && dir.getChildFile ("Resources").isDirectory())
            return dir;
        if (dir.isRoot())
            break;
        dir = dir.getParentDirectory();
    }
    return {};
}

std::vector<ShotController::Entry> ShotController::buildSchedule (bool stills, bool clipsWanted)
{
    std::vector<Entry> list;
    double t = 0.0;
    juce::String previousPreset;
    // A still costs 1 beat plus 2 beats to settle when its preset differs from the previous
    // entry's. For scheme 1, Main settles 0→2 and captures at 2, Modes sets up at 3 and captures
    // at 5, Settings reuses Engine Room and captures at 6, then Delay captures at 15. The clip
    // sets up at 16, captures at 20 and ends at 28.
    const auto add = [&] (Entry e, double settle, double length) {
        e.setupTime = t;
        if (e.preset != previousPreset)
            t += settle;
        previousPreset = e.preset;
        e.captureTime = t;
        t += length;
        list.push_back (e);
    };
    for (const int scheme : kSchemeOrder)
    {
        const bool dark = scheme == 1 || scheme == 3;
        if (stills)
            for (const auto& [shot, preset] : shotTable())
                if (shot != "Delay" || dark)
                    add ({ scheme, shot, preset, false }, 2.0, 1.0);
        if (clipsWanted && dark)
        {
            Entry clip { scheme, "Delay", "Delay Tinplate", true };
            clip.lengthBeats = kClipBars * 4.0;
            // Clearing the previous preset forces the 4-beat settle even though the Delay still
            // before it used the same preset.
            previousPreset.clear(); // a clip always settles
            add (clip, 4.0, clip.lengthBeats);
        }
    }
    return list;
}

bool ShotController::prepare (juce::String& errorText)
{
    const auto stage =
        juce::SystemStats::getEnvironmentVariable ("TINPLATE_AUTORUN_STAGE", "both").trim().toLowerCase();
    if (stage != "both" && stage != "stills" && stage != "clips")
    {
        errorText = "Screenshots: TINPLATE_AUTORUN_STAGE must be both, stills or clips";
        return false;
    }
    const bool stills = stage != "clips";
    // Clips are only scheduled on a desktop screen class, whatever the stage says.
    const bool clipsWanted = stage != "stills" && screenClass() == ScreenClass::desktop;
    prefix = kindPrefix (currentScreenProfile().kind);

    const auto tree = sourceTreeOverride != juce::File()
                          ? sourceTreeOverride
                          : findSourceTree (juce::File::getSpecialLocation (juce::File::currentApplicationFile));
    if (tree == juce::File())
    {
        errorText = "Screenshots: source tree not found next to the app";
        return false;
    }
    screenshots = tree.getChildFile ("Screenshots");
    // Fails only when the folder cannot be made; an existing folder is reused.
    if (! screenshots.createDirectory())
    {
        errorText = "Screenshots: could not create " + screenshots.getFullPathName();
        return false;
    }
    clips = tree.getChildFile ("Clips");
    if (clipsWanted && ! clips.createDirectory())
    {
        errorText = "Screenshots: could not create " + clips.getFullPathName();
        return false;
    }

    auto* tab = firstAuditionTab();
    for (const auto* sample : { "Full_Drums_120", "Chord Sequence C Minor_120" })
        if (tab == nullptr || ! tab->hasFileNamed (sample))
        {
            errorText = juce::String (clipsWanted && ! stills ? "Screenshots: clip sample " : "Screenshots: sample ")
                        + quoted (sample) + " not found in samples/";
            return false;
        }

    entries = buildSchedule (stills, clipsWanted);
    const auto& records = editor.getProcessor().presetStore().combined();
    for (const auto& e : entries)
    {
        const bool known = std::any_of (records.begin(), records.end(),
                                        [&e] (const PresetRecord& r) { return r.name == e.preset; });
        if (! known)
        {
            errorText = juce::String (e.clip ? "Screenshots: clip preset " : "Screenshots: preset ") + quoted (e.preset)
                        + " not found";
            return false;
        }
    }
    endTime = 0.0;
    for (const auto& e : entries)
        endTime = std::max (endTime, e.captureTime + (e.clip ? e.lengthBeats : 1.0));
    nextSetup = nextCapture = 0;
    // An empty schedule, such as the clips stage on a non-desktop screen, makes `prepare` fail.
    return ! entries.empty();
}

double ShotController::estimateSeconds() const
{
    // Beats at a fixed 120 BPM: 28 beats take 14 seconds.
    return endTime * 60.0 / 120.0;
}

void ShotController::setUp (const Entry& e)
{
    auto& processor = editor.getProcessor();
    processor.setTheme (e.schemeIndex);
    editor.reapplyScheme();

    auto* tab = firstAuditionTab();
    const juce::String sample = e.shot == "Vocoder" || e.shot == "Granular" ? "Chord Sequence C Minor_120"
                                                                            : "Full_Drums_120";
    // The sample is loaded only when the tab shows another file, since loading restarts the
    // transport at 0; the clock is then rebased to this entry's set-up time.
    if (tab != nullptr && tab->files().size() > 0 && tab->labelText() != sample + ".wav")
        if (tab->loadByName (sample))
            rebaseClock (e.setupTime);

    closeModeList();
    // The previous entry's mode list is closed before the preset loads and the page changes.
    loadPreset (e.preset);
    auto& panel = editor.getPanel();
    panel.setSettingsOpen (e.shot == "Settings");
    // The Modes shot shows the mode list open over the panel, with the preset's mode marked.
    if (e.shot == "Modes")
        panel.modeControls().modeSelector().showPopup();
}

void ShotController::closeModeList()
{
    // Hidden at once, since a late tick may take the next still before the list's own close has run.
    if (auto* list = editor.getPanel().openDropdownPanel())
    {
        list->setVisible (false);
        if (list->onDismiss)
            list->onDismiss();
    }
}

bool ShotController::writeStill (const juce::File& file)
{
    auto& panel = editor.getPanel();
    const int w = panel.getWidth(), h = panel.getHeight();
    if (w <= 0 || h <= 0)
        return false;
    // A panel of 800×500 gives a 3200×2000 RGB image. The scheme colour is filled first, so
    // anything the panel leaves unpainted shows that colour rather than black.
    juce::Image image (juce::Image::RGB, w * 4, h * 4, true);
    {
        juce::Graphics g (image);
        g.fillAll (panel.scheme().colour (0));
        g.addTransform (juce::AffineTransform::scale (4.0f));
        panel.paintEntireComponent (g, false);
    }
    // JUCE's `FileOutputStream` appends to an existing file, so the old still is deleted to be
    // overwritten.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

void ShotController::beginClip (const Entry& e)
{
    auto& panel = editor.getPanel();
    const auto schemeName = juce::String (FR::schemeForIndex (e.schemeIndex).name);
    const auto base = "Clip_Desktop_" + e.shot + "_" + schemeName + "_" + juce::String (panel.getWidth()) + "x"
                      + juce::String (panel.getHeight()) + "_" + juce::String (kClipFps) + "fps";
    const auto frameFile = clips.getChildFile (base + ".rgba");
    frameFile.deleteFile();
    frames = std::make_unique<juce::FileOutputStream> (frameFile);
    clipAudioFile = clips.getChildFile (base + ".wav");

    auto& processor = editor.getProcessor();
    // Capacity at 120 BPM: an 8-beat clip is 4 seconds, 192000 frames at 48 kHz. The transport's
    // sample counter is handed over along with it.
    const double seconds = e.lengthBeats * 60.0 / 120.0;
    audio = std::make_unique<CaptureBuffer> (2, (int) std::ceil (seconds * processor.getStoredSampleRate()),
                                             audition().transport().getSampleCounter());
    audition().setCaptureTap (audio.get());
    // `clipStart` and `clipEnd` are in run-time beats and drive the frame count in `advanceTo`.
    clipStart = e.captureTime;
    clipEnd = e.captureTime + e.lengthBeats;
    framesWritten = 0;
}

void ShotController::captureFrame()
{
    auto& panel = editor.getPanel();
    const int w = panel.getWidth(), h = panel.getHeight();
    juce::Image image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true);
    {
        juce::Graphics g (image);
        g.fillAll (panel.scheme().colour (0));
        panel.paintEntireComponent (g, false);
    }
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Each frame is h rows of w×4 bytes in R, G, B, A order with no header, so the reader needs
    // the size and rate from the file name.
    juce::HeapBlock<juce::uint8> row ((size_t) w * 4);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            row[(size_t) x * 4] = c.getRed();
            row[(size_t) x * 4 + 1] = c.getGreen();
            row[(size_t) x * 4 + 2] = c.getBlue();
            row[(size_t) x * 4 + 3] = c.getAlpha();
        }
        frames->write (row.getData(), (size_t) w * 4);
    }
    ++framesWritten;
}

void ShotController::finishClip()
{
    if (frames == nullptr)
        return;
    // The frame stream is closed and the tap detached before the WAV is written, so no more audio
    // arrives while it is read out.
    frames->flush();
    frames.reset();
    auto& processor = editor.getProcessor();
    audition().setCaptureTap (nullptr);
    if (audio != nullptr)
    {
        clipAudioFile.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::FileOutputStream (clipAudioFile), processor.getStoredSampleRate(),
                                 (unsigned int) audio->audio.getNumChannels(), 24, {}, 0));
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (audio->audio, 0, audio->written());
        audio.reset();
    }
}

void ShotController::advanceTo (double t)
{
    if (frames != nullptr)
    {
        // 30 frames per second of run time: 15 per beat at 120 BPM.
        const int due = std::min ((int) std::ceil ((clipEnd - clipStart) * kClipFps / 2.0),
                                  (int) std::floor ((t - clipStart) * kClipFps / 2.0) + 1);
        while (framesWritten < due)
            captureFrame();
        if (t >= clipEnd)
            finishClip();
    }

    // Set-ups and captures strictly in turn, so a late tick never shoots an entry with the next one's set-up.
    while (frames == nullptr)
    {
        if (nextSetup == nextCapture && nextSetup < entries.size() && entries[nextSetup].setupTime <= t)
            setUp (entries[nextSetup++]);
        else if (nextCapture < nextSetup && entries[nextCapture].captureTime <= t)
        {
            const auto& e = entries[nextCapture++];
            if (e.clip)
                beginClip (e);
            else
                writeStill (screenshots.getChildFile (prefix + e.shot + "_" + FR::schemeForIndex (e.schemeIndex).name
                                                      + ".PNG"));
        }
        else
            break;
    }

    // Ends only after every capture, any clip and the last entry's time have passed, stopping the
    // transport too.
    if (nextCapture >= entries.size() && frames == nullptr && t >= endTime)
        stop ({}, true);
}

void ShotController::onStop()
{
    // Closes a clip cut short, so its files are written and the tap is released, and leaves the
    // panel without the mode list or settings page.
    finishClip();
    closeModeList();
    editor.getPanel().setSettingsOpen (false);
}

} // namespace tinplate
