// Gallery pictures of the preset list, the save and delete dialogs and the settings page.
#include "plugin/PluginProcessor.h"
#include "editor/FerrulePluginEditor.h"
#include "editor/widgets/InlineDialog.h"

#include "GallerySupport.h"

namespace tinplate::gallery
{
namespace
{
/** A preset folder of the gallery's own, so the user's real presets never show up or change. */
class ScratchFolder
{
public:
    ScratchFolder()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("tinplate-gallery-presets", "", false))
    {
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File folder;
};

void setParameter (FerruleAudioProcessor& processor, const char* id, float value)
{
    if (auto* parameter = processor.getParameterState().getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

void addUserPresets (FerruleAudioProcessor& processor)
{
    auto& store = processor.presetStore();
    setParameter (processor, "heat", 35.0f);
    store.saveNew ("Warm Pad");
    setParameter (processor, "fxHiCut", 3200.0f);
    store.saveNew ("Glass Steps");
    setParameter (processor, "morph", 60.0f);
    store.saveNew ("Broken Radio");
}

bool write (juce::Component& editor, const juce::File& dir, const juce::String& stem, int scheme)
{
    return writePng (snapshot (editor), dir.getChildFile (stem + "-" + kSchemeFiles[scheme] + ".png"));
}

/** The open list on each tab, with and without user presets, and both dialogs, in every scheme. */
int renderPresetSheets (const juce::File& dir)
{
    int written = 0;
    setScreenKind (ScreenKind::desktop);
    for (int scheme = 0; scheme < 4; ++scheme)
    {
        {
            ScratchFolder scratch;
            FerruleAudioProcessor processor (scratch.folder);
            processor.setTheme (scheme);
            addUserPresets (processor);
            FerrulePluginEditor editor (processor);
            auto& bar = editor.getPanel().presetBarComponent();

            // A factory preset in the middle of the list, so the centring shows.
            bar.nameBoxControl().setSelectedId (20, juce::sendNotificationSync);
            bar.openPanel();
            if (auto* list = bar.openPresetPanel())
            {
                list->showTab (false);
                written += write (editor, dir, "presets-list-system", scheme) ? 1 : 0;
            }
            bar.openPresetPanel()->onClose();
            editor.getPanel().showStatus ({}, 0);

            // Load the second user preset, then look at the User tab and the dialogs.
            const int userIndex = processor.presetStore().factoryCount() + 1;
            editor.getPanel().presetBarComponent().nameBoxControl().setSelectedId (userIndex + 1,
                                                                                   juce::sendNotificationSync);
            bar.openPanel();
            if (auto* list = bar.openPresetPanel())
            {
                list->showTab (true);
                written += write (editor, dir, "presets-list-user", scheme) ? 1 : 0;
            }
            bar.openPresetPanel()->setVisible (false);

            bar.openSaveDialog();
            if (auto* dialog = editor.getPanel().openDialog())
            {
                written += write (editor, dir, "presets-save-dialog", scheme) ? 1 : 0;
                dialog->onResult (3, *dialog); // Delete: the confirmation follows
                written += write (editor, dir, "presets-delete-confirm", scheme) ? 1 : 0;
            }
        }
        {
            ScratchFolder scratch;
            FerruleAudioProcessor processor (scratch.folder);
            processor.setTheme (scheme);
            processor.userTab = true;
            FerrulePluginEditor editor (processor);
            auto& bar = editor.getPanel().presetBarComponent();
            bar.openPanel();
            written += write (editor, dir, "presets-list-user-empty", scheme) ? 1 : 0;
        }
    }
    return written;
}

/** The settings page behind the gear, on a desktop and on a tablet, in every scheme. */
int renderSettingsSheets (const juce::File& dir)
{
    int written = 0;
    for (auto kind : { ScreenKind::desktop, ScreenKind::tablet })
    {
        setScreenKind (kind);
        for (int scheme = 0; scheme < 4; ++scheme)
        {
            ScratchFolder scratch;
            FerruleAudioProcessor processor (scratch.folder);
            processor.setTheme (scheme);
            FerrulePluginEditor editor (processor);
            editor.getPanel().setSettingsOpen (true);
            written += writePng (snapshot (editor), dir.getChildFile (juce::String ("settings-") + kindFile (kind) + "-"
                                                                      + kSchemeFiles[scheme] + ".png"))
                           ? 1
                           : 0;
        }
    }
    setScreenKind (ScreenKind::desktop);
    return written;
}
} // namespace

const SheetRegistration presetSheets ("presets", renderPresetSheets);
const SheetRegistration settingsSheets ("settings", renderSettingsSheets);
} // namespace tinplate::gallery
