// The panel come alive: modes with their dials, the open mode drop-down, running modulators with their
// rings and the step view with a playhead, in every scheme.
#include "plugin/PluginProcessor.h"
#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"
#include "core/StepPatterns.h"
#include "editor/panel/ValueTexts.h"

#include "GallerySupport.h"

namespace tinplate::gallery
{
namespace
{
void setRaw (FerruleAudioProcessor& processor, const juce::String& parameterId, float value)
{
    if (auto* p = processor.getParameterState().getParameter (parameterId))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** Runs one silent block so the processor publishes the modulated values and phases it would in a host. */
void runOneBlock (FerruleAudioProcessor& processor)
{
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

/** Switches modulator k on with a pattern, a phase and a depth. */
void runModulator (FerruleAudioProcessor& processor, int k, const StepPattern& steps, double phase, float depth)
{
    for (int i = 0; i < 16; ++i)
        processor.setStep (k, i, steps[(size_t) i]);
    processor.modulation().setPhase (k, phase);
    setRaw (processor, modControlId (k, ModControl::on), 1.0f);
    setRaw (processor, modDepthId (k), depth);
}

struct Scene
{
    const char* file;
    int modeItemId;
    int shownModulator;
    bool hoverEditor;
    bool openModeList;
    double playhead;
};

int renderScenes (const juce::File& dir)
{
    const Scene scenes[] = {
        { "panel-drive", 31, 3, false, false, 0.30 },   // Growl, Amount moved, ring live
        { "panel-math", 8, 1, true, false, 0.55 },      // Squared, Tube moved, band shown while the steps are hovered
        { "panel-granular", 25, 0, true, false, 0.80 }, // Cloud, the Mix modulator and its band on Mix
        { "panel-mode-dropdown", 37, 4, false, true, -1.0 },
    };

    int written = 0;
    for (const auto& scene : scenes)
        for (int scheme = 0; scheme < 4; ++scheme)
        {
            FerruleAudioProcessor processor;
            processor.setTheme (scheme);
            setRaw (processor, id::modsEnabled, 1.0f);
            setRaw (processor, id::heat, 35.0f);
            setRaw (processor, id::morph, 60.0f);
            runModulator (processor, 3, stepShape (1).steps, scene.playhead < 0 ? 0.1 : scene.playhead, 80.0f);
            runModulator (processor, 1, stepShape (2).steps, scene.playhead < 0 ? 0.4 : scene.playhead, 60.0f);
            runModulator (processor, 0, stepShape (7).steps, 0.3, 70.0f);

            FerrulePluginEditor editor (processor);
            auto& panel = editor.getPanel();
            panel.modeControls().selectItemId (scene.modeItemId);
            runOneBlock (processor);
            panel.modulatorSection().selectModulator (scene.shownModulator);
            if (scene.shownModulator == 1)
                setRaw (processor, modControlId (1, ModControl::sync), 0.0f); // a free-running one shows its rate
            editor.refreshFromProcessor();
            panel.setPlayhead (scene.playhead);
            panel.updateModulationRings (scene.hoverEditor);
            for (int i = 0; i < 12; ++i)
                panel.setMeterLevels (0.5f, 0.35f);

            if (scene.openModeList)
                panel.modeControls().modeSelector().showPopup();
            else if (scene.hoverEditor)
                panel.showStatus (
                    stepMessage (4, processor.getStep (scene.shownModulator, 4), scene.shownModulator == 0), 60);

            const auto file = dir.getChildFile (juce::String (scene.file) + "-" + kSchemeFiles[scheme] + ".png");
            written += writePng (snapshot (editor), file) ? 1 : 0;
        }
    return written;
}

/** The MODULATOR box at twice the size: steps, playhead, rate or length, and the knobs. */
int renderStepViews (const juce::File& dir)
{
    int written = 0;
    for (int scheme = 0; scheme < 4; ++scheme)
    {
        FerruleAudioProcessor processor;
        processor.setTheme (scheme);
        setRaw (processor, id::modsEnabled, 1.0f);
        StepPattern steps {};
        const float values[] = { 1.0f, 0.6f, 0.25f, 0.0f, -0.3f, -0.7f, -1.0f, -0.45f,
                                 0.1f, 0.5f, 0.85f, 0.4f, -0.2f, 0.0f,  0.7f,  -0.9f };
        for (size_t i = 0; i < 16; ++i)
            steps[i] = values[i];
        runModulator (processor, 5, steps, 0.47, 100.0f);

        FerrulePluginEditor editor (processor);
        auto& panel = editor.getPanel();
        panel.modeControls().selectItemId (33); // Delay: the third dial is Drive
        runOneBlock (processor);
        panel.modulatorSection().selectModulator (5);
        panel.setPlayhead (0.47);
        panel.updateModulationRings (true);
        panel.showStatus (stepMessage (7, steps[7], false), 60);

        const auto full = snapshot (editor, 2.0f);
        const auto box = panel.currentLayout().section (PanelSection::modulator).expanded (4);
        const auto statusRow = panel.currentLayout().section (PanelSection::statusRow);
        const auto area = box.getUnion (statusRow).getUnion (panel.currentLayout().dialKnobs[2]) * 2;
        written += writePng (full.getClippedImage (area),
                             dir.getChildFile (juce::String ("stepview-") + kSchemeFiles[scheme] + ".png"))
                       ? 1
                       : 0;
    }
    return written;
}

const SheetRegistration panelScenes ("panel", renderScenes);
const SheetRegistration stepViewSheets ("stepview", renderStepViews);
} // namespace
} // namespace tinplate::gallery
