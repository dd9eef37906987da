#pragma once

#include "standalone/automation/ScriptedRun.h"
#include "standalone/CaptureTap.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace tinplate
{

/** Marketing stills and clips: every shot of the table in every scheme, painted at four times the panel
    size, and clips as raw RGBA frames at 30 fps with the audio recorded beside them. */
class ShotController : public ScriptedRun
{
public:
    explicit ShotController (FerrulePluginEditor& editor);
    ~ShotController() override;

    struct Entry
    {
        int schemeIndex = 0; // processor theme index
        juce::String shot, preset;
        bool clip = false;
        double setupTime = 0.0; // scheme, preset and page applied
        double captureTime = 0.0;
        double lengthBeats = 0.0; // clips only
    };

    bool prepare (juce::String& errorText) override;
    double estimateSeconds() const override;
    void advanceTo (double runTime) override;

    const std::vector<Entry>& schedule() const noexcept { return entries; }
    const juce::File& stillsFolder() const noexcept { return screenshots; }
    const juce::File& clipsFolder() const noexcept { return clips; }
    const juce::String& filePrefix() const noexcept { return prefix; }

    /** Writes into this folder instead of the source tree found above the application (tests). */
    void setSourceTree (const juce::File& folder) { sourceTreeOverride = folder; }

    /** The folder above the application that holds our build file and Resources, or an invalid File. */
    static juce::File findSourceTree (const juce::File& applicationFile);

    /** Shots in order with their presets; the last is taken with the dark schemes only. */
    static std::vector<std::pair<juce::String, juce::String>> shotTable();

    /** The schedule for a stage: stills, clips, or both. */
    static std::vector<Entry> buildSchedule (bool stills, bool clipsWanted);

    /** Paints the panel at scale 4 onto the scheme's window colour and writes it as PNG. */
    bool writeStill (const juce::File& file);

private:
    void onStop() override;
    void setUp (const Entry& entry);
    void closeModeList();
    void beginClip (const Entry& entry);
    void captureFrame();
    void finishClip();

    std::vector<Entry> entries;
    size_t nextSetup = 0, nextCapture = 0;
    juce::File screenshots, clips, sourceTreeOverride;
    juce::String prefix;
    double endTime = 0.0;

    // The clip being recorded.
    std::unique_ptr<juce::FileOutputStream> frames;
    std::unique_ptr<CaptureBuffer> audio;
    juce::File clipAudioFile;
    double clipStart = 0.0, clipEnd = 0.0;
    int framesWritten = 0;
};

} // namespace tinplate
