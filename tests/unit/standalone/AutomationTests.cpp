/*
 * Tests the standalone's scripted tools (demo tours, screenshot and clip sessions, and the
 * auto-run controller) against a real processor and editor, with the test standing in for the
 * audio thread. StandaloneRig attaches a processor to a standalone stage, prepares it at kRate and
 * kBlock, and builds the editor. Its play() alternates processBlock with the tool's tick, so
 * beat-clocked steps advance only as audio is rendered. ShotRig adds a stage chosen through an
 * environment variable and a temporary source tree for output. AutoRunRig couples an
 * AutoRunController to a FakeTool whose preparation result and time estimate each test sets.
 */
#include <gtest/gtest.h>

#include "standalone/automation/AutoRunController.h"
#include "standalone/automation/DemoController.h"
#include "standalone/automation/ShotController.h"
#include "core/ParameterIds.h"
#include "standalone/AudioTabComponent.h"
#include "editor/FerrulePluginEditor.h"
#include "support/MessagePump.h"
#include "support/StandaloneWrapper.h"
#include "support/StandaloneApp.h"

#include <cstdlib>

namespace
{
using namespace tinplate;

constexpr double kRate = 44100.0; // the loops' own rate, so loading them needs no resampling
// A block of 441 samples at 44100 Hz lasts 10 ms. A beat at 120 BPM lasts 0.5 s, so one block is
// 0.01 / 0.5 = 0.02 beats.
constexpr int kBlock = 441;       // 0.02 beats at 120 BPM

// Reads the Mix control's raw value, which is in the same units the tour scripts use: a ["Mix",
// 70] step reads back as exactly 70.
float mixValue (FerruleAudioProcessor& p)
{
    return p.getParameterState().getRawParameterValue (id::morph)->load();
}

/** A standalone processor and editor, with the audio thread played by the test. */
struct StandaloneRig
{
    // The processor is attached to its stage and prepared before the editor is created, so the
    // editor is built against a processor that is ready to play.
    StandaloneRig()
    {
        processor = std::make_unique<FerruleAudioProcessor> (juce::File());
        stage = &test::attachStandalone (*processor);
        processor->prepareToPlay (kRate, kBlock);
        editor = test::standaloneEditor (*processor);
    }
    // The editor goes before the processor it belongs to. The standalone wrapper is declared
    // first, so it outlives both.
    ~StandaloneRig()
    {
        editor.reset();
        processor.reset();
    }

    /** Plays the transport on by some beats, ticking the tool every block. */
    void play (ScriptedRun& tool, double beats)
    {
        juce::AudioBuffer<float> buffer (2, kBlock);
        juce::MidiBuffer midi;
        // At 0.02 beats a block, 4 beats is 200 blocks. lround keeps a quotient such as 199.999…
        // from truncating to 199.
        const int blocks = (int) std::lround (beats / 0.02);
        // The loop stops as soon as the tool finishes, so asking for more beats than a run needs
        // is harmless. The tool is ticked after each block, so it sees the clock that block moved.
        for (int i = 0; i < blocks && tool.isRunning(); ++i)
        {
            processor->processBlock (buffer, midi);
            tool.tick();
        }
    }

    // Declared first, so the standalone wrapper exists before the processor is made and attached
    // to a stage.
    test::ScopedStandaloneWrapper standalone;
    std::unique_ptr<FerruleAudioProcessor> processor;
    AuditionStage* stage = nullptr;
    std::unique_ptr<StandaloneEditor> editor;
};

// Wraps the given comma-separated step objects into a whole tour document named "Test". Callers
// pass only the steps.
TourSource tour (const juce::String& stepsJson)
{
    return { "demo_script_test.json", "Test", "{\"name\": \"Test\", \"steps\": [" + stepsJson + "]}" };
}
} // namespace

// Each built-in tour must parse against the live demo context, and the second one, "Drums", must
// have exactly 16 steps.
TEST (DemoTour, BothBuiltInToursPassTheParser)
{
    StandaloneRig rig;
    auto& demo = rig.editor->demoController();
    const auto tours = builtInTourScripts();
    ASSERT_EQ (tours.size(), 2u);
    for (const auto& t : tours)
    {
        juce::String error;
        const auto parsed = parseTour (t.json, t.fileName, demo.context(), error);
        ASSERT_TRUE (parsed.has_value()) << error.toStdString();
        EXPECT_GE (parsed->steps.size(), 12u);
    }
    EXPECT_EQ (tours[1].displayName, "Drums");
    juce::String error;
    EXPECT_EQ (parseTour (tours[1].json, tours[1].fileName, demo.context(), error)->steps.size(), 16u);
}

TEST (DemoTour, RampsAndStepsFollowTheBeatClockAcrossALoopWrap)
{
    StandaloneRig rig;
    auto& demo = rig.editor->demoController();
    // The drum loop is 4 bars (16 beats); the ramp step runs from beat 4 to 20, so the loop wraps in its middle.
    demo.setTourSources ({ tour ("{\"preset\": \"Dry\", \"sample\": \"Full_Drums_120\", \"mix\": 0, \"bars\": 1},"
                                 "{\"preset\": \"Growler\", \"modify\": [\"Mix\", 0, 80], \"bars\": 4},"
                                 "{\"preset\": \"Siren\", \"modify\": [\"Mix\", 70], \"bars\": 1}") });
    ASSERT_TRUE (demo.start()) << demo.lastError();
    EXPECT_TRUE (rig.stage->leveller().isOn());
    EXPECT_EQ (rig.stage->getTransportMode(), AuditionTransport::processed);
    EXPECT_EQ (rig.editor->getPanel().statusText(), "Dry signal, no processing.");
    // The first step applies at start(), before any audio is played.
    EXPECT_EQ (mixValue (*rig.processor), 0.0f);
    EXPECT_EQ (rig.processor->getCurrentPresetName(), "") << "a Dry step is no preset's sound";
    auto& bar = rig.editor->getPanel().presetBarComponent();
    rig.editor->refreshFromProcessor();
    EXPECT_EQ (bar.selectedIndex(), -1) << "the preset bar shows no preset for Dry";

    // One bar is 4 beats, so the Dry step ends here and the Growler step begins. nextStepIndex
    // therefore points at step 2.
    rig.play (demo, 4.0);
    EXPECT_EQ (demo.nextStepIndex(), 2) << "the second step starts after one bar";
    EXPECT_EQ (rig.editor->getPanel().statusText(), "Playing preset: \"Growler\".");
    EXPECT_EQ (rig.processor->getCurrentPresetName(), "Growler");
    rig.editor->refreshFromProcessor();
    EXPECT_EQ (bar.nameBoxControl().getText(), "Growler") << "the preset bar follows the tour";

    // Sample the ramp each beat: it must rise steadily through the loop's wrap at beat 8.
    float previous = mixValue (*rig.processor);
    // The clock stands at beat 4 when the ramp starts. Each pass plays one more beat, so inside
    // the loop the clock is at beat `beat`.
    for (int beat = 5; beat < 20; ++beat)
    {
        rig.play (demo, 1.0);
        // The ramp goes from 0 to 80 over 16 beats. At beat 12, for example, it is 80 × 8 / 16 =
        // 40. The 2.5 tolerance allows for the 0.02-beat block steps.
        const float expected = 80.0f * (float) (beat - 4) / 16.0f;
        EXPECT_NEAR (mixValue (*rig.processor), expected, 2.5f) << "beat " << beat;
        EXPECT_GE (mixValue (*rig.processor), previous) << "beat " << beat;
        previous = mixValue (*rig.processor);
    }
    // This brings the clock to beat 20, so the ramp's 16 beats are complete and the Siren step
    // applies.
    rig.play (demo, 1.0);
    EXPECT_EQ (demo.nextStepIndex(), 3) << "the ramp step ends after 16 beats despite the wrap";
    EXPECT_EQ (mixValue (*rig.processor), 70.0f) << "[name, value] sets at once";

    // The Siren step lasts one bar of 4 beats. When the tour ends, it stops the transport and
    // switches the leveller off, undoing what start() set.
    rig.play (demo, 4.0);
    EXPECT_FALSE (demo.isRunning()) << "the tour ends after its last step";
    EXPECT_EQ (rig.stage->getTransportMode(), AuditionTransport::stopped);
    EXPECT_FALSE (rig.stage->leveller().isOn());
}

TEST (DemoTour, StoppingTheTransportStopsTheTourAndErrorsReachTheStatusLine)
{
    StandaloneRig rig;
    auto& demo = rig.editor->demoController();
    demo.setTourSources ({ tour ("{\"preset\": \"Growler\", \"mix\": 40}") });
    ASSERT_TRUE (demo.start());
    EXPECT_EQ (rig.editor->getPanel().statusText(), "Playing preset: \"Growler\" at Mix 40.");
    // The transport is stopped from outside the tour. The tour notices only on its next tick, and
    // then ends and reports it.
    rig.stage->setTransportMode (AuditionTransport::stopped);
    demo.tick();
    EXPECT_FALSE (demo.isRunning());
    EXPECT_EQ (rig.editor->getPanel().statusText(), "Demo stopped.");

    // With no sources, start() fails at once and the reason goes to the panel's status line.
    demo.setTourSources ({});
    EXPECT_FALSE (demo.start());
    EXPECT_EQ (rig.editor->getPanel().statusText(), "Demo: no tour scripts found.");
}

// A plain plug-in editor is used here, with no standalone wrapper. Both controllers are built
// directly on it, and each start() refuses with its own status message.
TEST (DemoTour, ToolsRefuseOutsideTheStandalone)
{
    FerruleAudioProcessor processor (juce::File {});
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = dynamic_cast<FerrulePluginEditor&> (*created);
    EXPECT_EQ (dynamic_cast<StandaloneEditor*> (&editor), nullptr) << "a plug-in carries no audition widgets";
    EXPECT_FALSE (editor.holdsAutomation()) << "nothing of the automation until a run is asked for";
    DemoController demoController (editor);
    EXPECT_FALSE (demoController.start());
    EXPECT_EQ (editor.getPanel().statusText(), "Demo mode runs in the desktop standalone only.");
    ShotController shotController (editor);
    EXPECT_FALSE (shotController.start());
    EXPECT_EQ (editor.getPanel().statusText(), "Screenshots run in the desktop standalone only");
}

// buildSchedule is called once for stills only and once for clips only. Times are in beats from
// the start of the session.
TEST (ShotSchedule, DarkSchemesTakeTheDelayShotAndPresetChangesSettle)
{
    const auto stills = ShotController::buildSchedule (true, false);
    ASSERT_EQ (stills.size(), 6u + 6u + 5u + 5u);
    EXPECT_EQ (stills[0].schemeIndex, 1) << "Dark first";
    // The first still is taken 2 beats after its preset is loaded.
    EXPECT_EQ (stills[0].captureTime, 2.0) << "a new preset settles for 2 beats";
    EXPECT_EQ (stills[2].shot, "Settings");
    // Settings keeps the preset that Modes loaded, so it is shot just one beat after Modes, with
    // no settling wait.
    EXPECT_EQ (stills[2].captureTime, stills[1].captureTime + 1.0) << "same preset as Modes: no settling";
    for (const auto& s : stills)
        EXPECT_TRUE (s.shot != "Delay" || s.schemeIndex == 1 || s.schemeIndex == 3);

    const auto clips = ShotController::buildSchedule (false, true);
    ASSERT_EQ (clips.size(), 2u);
    EXPECT_TRUE (clips[0].clip);
    // The first clip is recorded after 4 beats of settling.
    EXPECT_EQ (clips[0].captureTime, 4.0);
    // The clips run back to back: the second is set up at the very beat the first finishes
    // recording.
    EXPECT_EQ (clips[1].setupTime, clips[0].captureTime + clips[0].lengthBeats);
}

namespace
{
/** Sets the shot stage for one test. */
struct ScopedStage
{
    // The last argument of setenv overwrites any earlier value. The destructor removes the
    // variable, so later tests run with no stage set.
    explicit ScopedStage (const char* stage) { setenv ("TINPLATE_AUTORUN_STAGE", stage, 1); }
    ~ScopedStage() { unsetenv ("TINPLATE_AUTORUN_STAGE"); }
};

/** A screenshot session of the rig writing into a temporary source tree. */
struct ShotRig
{
    // createTempFile only picks an unused name, and createDirectory turns it into the folder the
    // shot controller writes under.
    explicit ShotRig (const char* stage) : stageVariable (stage)
    {
        tree = juce::File::createTempFile ("shots");
        tree.createDirectory();
        rig.editor->shotController().setSourceTree (tree);
    }
    ~ShotRig() { tree.deleteRecursively(); }

    // Declared before rig, so the stage variable is set before the editor is built and is removed
    // only after the rig is destroyed.
    ScopedStage stageVariable;
    StandaloneRig rig;
    juce::File tree;
};

/** Mean colour of one raw RGBA frame, and whether every pixel of it is opaque. */
struct FrameSummary
{
    double red = 0, green = 0, blue = 0;
    bool opaque = true;
    // Stays true only while every pixel's RGB matches the first pixel's.
    bool uniform = true;
};

// Treats the first frameBytes of data as 4-byte RGBA pixels, so frameBytes must be a multiple of 4
// and no larger than the data. For example, the pixels (10,20,30,255) and (30,40,50,255) give a
// mean red of 20, opaque true and uniform false.
FrameSummary summariseFrame (const juce::MemoryBlock& data, size_t frameBytes)
{
    FrameSummary f;
    const auto* px = static_cast<const juce::uint8*> (data.getData());
    for (size_t i = 0; i < frameBytes; i += 4)
    {
        f.red += px[i];
        f.green += px[i + 1];
        f.blue += px[i + 2];
        f.opaque = f.opaque && px[i + 3] == 255;
        // Compares this pixel's three colour bytes with the first pixel's. Alpha is left out.
        f.uniform = f.uniform && std::equal (px + i, px + i + 3, px);
    }
    const double n = (double) frameBytes / 4.0;
    f.red /= n;
    f.green /= n;
    f.blue /= n;
    return f;
}
} // namespace

TEST (ShotClips, EachDarkSchemeGetsThirtyFramesASecondAndItsAudio)
{
    ShotRig r ("clips");
    auto& shots = r.rig.editor->shotController();
    ASSERT_TRUE (shots.start()) << shots.lastError();
    const auto& panel = r.rig.editor->getPanel();
    const int w = panel.getWidth(), h = panel.getHeight();
    ASSERT_GT (w * h, 0);

    // Two clips of 4 settling beats and 8 recorded beats each make 24 beats. The extra beats cost
    // nothing, because play stops once the session ends.
    r.rig.play (shots, 30.0); // two clips: 4 beats to settle and 8 to record each
    EXPECT_FALSE (shots.isRunning()) << "the session ends after its last clip";

    const auto clips = r.tree.getChildFile ("Clips");
    // Each frame is the panel's width × height in 4-byte RGBA pixels.
    const size_t frameBytes = (size_t) w * (size_t) h * 4;
    std::vector<FrameSummary> firstFrames;
    for (const juce::String scheme : { "Dark", "Steel" })
    {
        const auto base = "Clip_Desktop_Delay_" + scheme + "_" + juce::String (w) + "x" + juce::String (h) + "_30fps";
        const auto frames = clips.getChildFile (base + ".rgba");
        ASSERT_TRUE (frames.existsAsFile()) << frames.getFullPathName();
        // 8 beats at 120 BPM is 4 seconds, which is 120 frames at 30 frames a second.
        EXPECT_EQ ((size_t) frames.getSize(), 120 * frameBytes) << scheme << ": 4 seconds at 30 frames a second";

        juce::MemoryBlock data;
        ASSERT_TRUE (frames.loadFileAsData (data));
        ASSERT_GE (data.getSize(), frameBytes);
        const auto first = summariseFrame (data, frameBytes);
        EXPECT_TRUE (first.opaque) << scheme;
        EXPECT_FALSE (first.uniform) << scheme << ": the frame shows the panel";
        firstFrames.push_back (first);

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::FileInputStream (clips.getChildFile (base + ".wav")), true));
        ASSERT_NE (reader, nullptr) << scheme << ": the audio is written beside the frames";
        EXPECT_EQ (reader->sampleRate, kRate);
        EXPECT_EQ (reader->numChannels, 2u);
        // The audio is recorded at the loops' rate, so 4 seconds is 176400 samples.
        EXPECT_EQ (reader->lengthInSamples, (juce::int64) (4 * kRate));
        juce::AudioBuffer<float> audio (2, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
        EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f) << scheme << ": the loop through the effect";
        // Checks the RMS of the last quarter of the clip, so silence at the end of a recording
        // fails.
        EXPECT_GT (audio.getRMSLevel (0, audio.getNumSamples() * 3 / 4, audio.getNumSamples() / 4), 0.01f)
            << scheme << ": recorded to the end";
    }
    ASSERT_EQ (firstFrames.size(), 2u);
    // The sum of the differences between the two clips' mean red and mean blue in their first
    // frames must exceed 10. Frames filmed in the same scheme would give nearly equal means.
    EXPECT_GT (
        std::abs (firstFrames[0].red - firstFrames[1].red) + std::abs (firstFrames[0].blue - firstFrames[1].blue), 10.0)
        << "each clip is filmed in its own scheme";
    // The session leaves the processor on the preset its last clip used.
    EXPECT_EQ (r.rig.processor->getCurrentPresetName(), "Delay Tinplate");
}

TEST (ShotStills, TheModesShotShowsTheModeListOpenAndOnlyIt)
{
    ShotRig r ("stills");
    auto& shots = r.rig.editor->shotController();
    auto& panel = r.rig.editor->getPanel();
    ASSERT_TRUE (shots.start()) << shots.lastError();
    // Dark: Main set up at beat 0 and shot at 2; Modes set up at 3 and shot at 5; Settings set up and shot at 6.
    r.rig.play (shots, 2.5);
    EXPECT_EQ (panel.openDropdownPanel(), nullptr);
    EXPECT_EQ (r.rig.processor->getCurrentPresetName(), "Siren") << "presets load through the processor";
    // The clock is now at 5.5 beats, past the Modes capture at beat 5, so its file must already
    // exist.
    r.rig.play (shots, 3.0);
    EXPECT_NE (panel.openDropdownPanel(), nullptr) << "the mode list is open for the Modes shot";
    EXPECT_EQ (r.rig.processor->getCurrentPresetName(), "Engine Room");
    r.rig.editor->refreshFromProcessor();
    EXPECT_EQ (panel.presetBarComponent().nameBoxControl().getText(), "Engine Room")
        << "the bar shows the shot's preset";
    EXPECT_TRUE (r.tree.getChildFile ("Screenshots/Screenshot_Desktop_Modes_Dark.PNG").existsAsFile());
    // Jumping the clock past beat 6 in one call makes Settings both set up and shot inside it.
    shots.advanceTo (6.5); // a late tick: Settings is set up and shot in the same call
    const auto* list = panel.openDropdownPanel();
    EXPECT_TRUE (list == nullptr || ! list->isVisible()) << "the Settings shot does not show the mode list";
    // Pumps pending messages, after which the mode list must be gone entirely rather than only
    // hidden.
    test::pumpMessagesFor (0);
    EXPECT_EQ (panel.openDropdownPanel(), nullptr) << "and the list is closed";
    EXPECT_TRUE (panel.isSettingsOpen());
    shots.stop ({}, true);
}

namespace
{
/** A tool whose preparation and running the test decides. */
struct FakeTool final : ScriptedRun
{
    // The two strings are passed to the ScriptedRun base as its refusal text and stop text.
    // prepare() succeeds only when prepareError is empty. advanceTo does nothing, so the tool runs
    // until something stops it.
    explicit FakeTool (FerrulePluginEditor& e) : ScriptedRun (e, "refused", "stopped") {}
    bool prepare (juce::String& errorText) override
    {
        errorText = prepareError;
        return prepareError.isEmpty();
    }
    double estimateSeconds() const override { return seconds; }
    void advanceTo (double) override {}

    juce::String prepareError;
    double seconds = 2.0;
};

struct AutoRunRig
{
    // The members are initialised in declaration order, so the rig and its editor exist before the
    // tool and controller that refer to them. The tool fills both controller slots.
    AutoRunRig() : tool (*rig.editor), controller (*rig.editor, tool, tool)
    {
        folder = juce::File::createTempFile ("autorun");
        folder.createDirectory();
        config.tool = "demo";
        config.statusFile = folder.getChildFile ("status.json");
        config.goFile = folder.getChildFile ("go");
        config.quitWhenDone = false;
    }
    ~AutoRunRig() { folder.deleteRecursively(); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            controller.tick();
    }
    // Reads and parses the status file again on every call, so each check sees what the controller
    // last wrote.
    juce::var status() const { return juce::JSON::parse (config.statusFile.loadFileAsString()); }
    juce::String state() const { return status()["state"].toString(); }

    StandaloneRig rig;
    FakeTool tool;
    AutoRunController controller;
    juce::File folder;
    AutoRunConfig config;
};
} // namespace

TEST (AutoRun, ArmsRunsAndFinishesWithTheGoFile)
{
    AutoRunRig r;
    r.controller.start (r.config);
    // The status file is first written on the 30th tick after start.
    r.ticks (29);
    EXPECT_FALSE (r.config.statusFile.exists()) << "the editor settles for 30 ticks first";
    r.ticks (1);
    EXPECT_EQ (r.state(), "armed");

    const auto text = r.config.statusFile.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Removing every CR LF pair leaves any remaining LF exposed as a bare line ending.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    const auto s = r.status();
    EXPECT_EQ (s["tool"].toString(), "demo");
    EXPECT_EQ ((double) s["seconds"], 2.0);
    EXPECT_EQ ((int) s["width"], r.rig.editor->getWidth());
    for (const auto* key : { "height", "canvasX", "canvasY", "canvasW", "canvasH" })
        EXPECT_TRUE (s.hasProperty (key)) << key;
    EXPECT_FALSE (s.hasProperty ("message"));

    r.ticks (100);
    EXPECT_EQ (r.state(), "armed") << "waits for the go file";
    // Creating the go file is the signal; the next tick moves the state from armed to running.
    r.config.goFile.create();
    r.ticks (1);
    EXPECT_EQ (r.state(), "running");
    EXPECT_TRUE (r.tool.isRunning());

    // Stopping the tool by hand ends its run. The controller reports done only on the 31st tick
    // after that.
    r.tool.stop ({}, true);
    r.ticks (30);
    EXPECT_EQ (r.state(), "running") << "finishing waits 30 ticks";
    r.ticks (1);
    EXPECT_EQ (r.state(), "done");
    EXPECT_EQ (r.controller.state(), AutoRunController::State::done);
}

TEST (AutoRun, ErrorsAndTimeOutsEndTheRun)
{
    struct Case
    {
        const char* name;
        std::function<void (AutoRunRig&)> drive;
        juce::String message;
    };
    const Case cases[] = {
        { "go never comes", [] (AutoRunRig& r) { r.ticks (30 + 2400); },
          "auto-run: timed out waiting for the go signal" },
        { "overrun",
          [] (AutoRunRig& r) {
              r.config.goFile.create();
              // 30 settling ticks, 1 tick to see the go file, then 1240 more (30 + 1 + 62 × 20 =
              // 1271 in all). The FakeTool never finishes on its own, so its 2-second estimate is
              // overrun.
              r.ticks (30 + 1 + (2 + 60) * 20);
          },
          "auto-run: the tool overran its estimate" },
        { "prepare fails",
          [] (AutoRunRig& r) {
              // Preparation happens when the settling ticks end, and its error text becomes the
              // run's message unchanged.
              r.tool.prepareError = "Demo: no tour scripts found.";
              r.ticks (30);
          },
          "Demo: no tour scripts found." },
        { "nothing to do",
          [] (AutoRunRig& r) {
              // A zero estimate is refused as soon as the settling ticks end.
              r.tool.seconds = 0.0;
              r.ticks (30);
          },
          "auto-run: nothing to do" },
    };
    for (const auto& c : cases)
    {
        AutoRunRig r;
        r.controller.start (r.config);
        c.drive (r);
        EXPECT_EQ (r.state(), "error") << c.name;
        EXPECT_EQ (r.status()["message"].toString(), c.message) << c.name;
        EXPECT_EQ (r.rig.editor->getPanel().statusText(), c.message) << c.name;
    }

    // One tick short of each limit is still fine.
    AutoRunRig early;
    early.controller.start (early.config);
    // 2429 ticks is one short of the 2430 that time out.
    early.ticks (30 + 2399);
    EXPECT_EQ (early.state(), "armed");

    AutoRunRig unknown;
    unknown.config.script = "Nope";
    // An unknown script name is refused inside start() itself, with no ticks at all.
    unknown.controller.start (unknown.config);
    EXPECT_EQ (unknown.state(), "error");
    EXPECT_EQ (unknown.status()["message"].toString(), "unknown demo script \"Nope\"");
}

TEST (AutoRun, APlugInAskedForARunRefusesItWhereTheReaderAndTheUserLook)
{
    // createTempFile only picks a name, so the status file does not exist until the editor writes
    // it.
    const auto status = juce::File::createTempFile ("status.json");
    struct Environment
    {
        Environment (const juce::File& statusFile, const char* tool)
        {
            setenv ("TINPLATE_AUTORUN", tool, 1);
            setenv ("TINPLATE_AUTORUN_STATUS", statusFile.getFullPathName().toRawUTF8(), 1);
        }
        ~Environment()
        {
            unsetenv ("TINPLATE_AUTORUN");
            unsetenv ("TINPLATE_AUTORUN_STATUS");
        }
    };

    for (const auto* tool : { "demo", "screenshots" })
    {
        // The variables are set before the processor and editor are made, and removed when each
        // pass ends.
        const Environment environment (status, tool);
        FerruleAudioProcessor processor (juce::File {});
        const std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
        auto& editor = dynamic_cast<FerrulePluginEditor&> (*created);
        EXPECT_FALSE (editor.holdsAutomation());
        EXPECT_EQ (editor.getPanel().statusText(), "auto-run works in the desktop standalone only") << tool;
        const auto written = juce::JSON::parse (status.loadFileAsString());
        EXPECT_EQ (written["state"].toString(), "error") << tool;
        EXPECT_EQ (written["tool"].toString(), tool);
        EXPECT_EQ (written["message"].toString(), "auto-run works in the desktop standalone only");
        // Deleting the file lets the next pass, and the closing check, see only what is written
        // afresh.
        status.deleteFile();
    }

    // Anything else is no run at all: no status, no message.
    const Environment environment (status, "nothing");
    FerruleAudioProcessor processor (juce::File {});
    const std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    EXPECT_FALSE (status.exists());
    EXPECT_TRUE (dynamic_cast<FerrulePluginEditor&> (*created).getPanel().statusText().isEmpty());
}
