// The editing workflow on the panel: the A/B marker on B and the mark of an edited preset in every scheme and
// screen kind, and the panel's menu with its compare and undo items.
#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"
#include "plugin/PluginProcessor.h"

#include "GallerySupport.h"

namespace tinplate::gallery
{
namespace
{
/** A knob turned by the user: one gesture, as the panel's knobs send it. */
void turn (FerruleAudioProcessor& processor, const juce::String& parameterId, float value)
{
    if (auto* p = processor.getParameterState().getParameter (parameterId))
    {
        p->beginChangeGesture();
        p->setValueNotifyingHost (p->convertTo0to1 (value));
        p->endChangeGesture();
    }
}

/** Switched to B and edited there: the marker on B, the preset's name marked as edited. */
int renderCompared (const juce::File& dir)
{
    int written = 0;
    for (auto kind : { ScreenKind::desktop, ScreenKind::tablet, ScreenKind::phoneLandscape, ScreenKind::phonePortrait })
    {
        setScreenKind (kind);
        for (int scheme = 0; scheme < 4; ++scheme)
        {
            FerruleAudioProcessor processor;
            processor.setTheme (scheme);
            FerrulePluginEditor editor (processor);
            auto& panel = editor.getPanel();
            panel.editCommands().switchCompare();
            turn (processor, id::outputVolDb, -3.5f);
            editor.refreshFromProcessor();
            for (int i = 0; i < 12; ++i)
                panel.setMeterLevels (0.55f, 0.32f);
            panel.showStatus ("Compare: B", 60);
            const auto file = dir.getChildFile (juce::String ("editing-") + kindFile (kind) + "-" + kSchemeFiles[scheme]
                                                + ".png");
            written += writePng (snapshot (editor), file) ? 1 : 0;
        }
    }
    setScreenKind (ScreenKind::desktop);
    return written;
}

/** The menu of the panel's background after a turn of Vol: switch, copy, undo naming the step, redo dimmed. */
int renderMenu (const juce::File& dir)
{
    int written = 0;
    for (int scheme = 0; scheme < 4; ++scheme)
    {
        FerruleAudioProcessor processor;
        processor.setTheme (scheme);
        FerrulePluginEditor editor (processor);
        auto& panel = editor.getPanel();
        panel.modulatorSection().clearControl().onClick();
        turn (processor, id::outputVolDb, -3.5f);
        editor.refreshFromProcessor();
        // Opened where the right click fell: between the tone and modulator boxes.
        const auto& layout = panel.currentLayout();
        const auto at = juce::Point<int> (layout.section (PanelSection::tone).getX() + 160,
                                          layout.section (PanelSection::tone).getBottom() + 2);
        panel.editCommands().showMenu (at);
        if (auto* menu = panel.editCommands().openMenu())
            menu->moveHighlight (1); // the pointer on the first item
        const auto file = dir.getChildFile (juce::String ("editing-menu-") + kSchemeFiles[scheme] + ".png");
        written += writePng (snapshot (editor), file) ? 1 : 0;
    }
    return written;
}

const SheetRegistration comparedSheets ("editing", renderCompared);
const SheetRegistration menuSheets ("editing-menu", renderMenu);
} // namespace
} // namespace tinplate::gallery
