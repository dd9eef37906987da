// Pictures for the control-by-control review: the modulator drop-downs open with a row under the pointer,
// the rate stepper of a free-running modulator, and the settings page's "Back" button up close.
#include "plugin/PluginProcessor.h"
#include "core/ParameterLayout.h"
#include "editor/FerrulePluginEditor.h"

#include "GallerySupport.h"

namespace tinplate::gallery
{
namespace
{
void setValue (FerruleAudioProcessor& processor, const juce::String& parameterId, float value)
{
    if (auto* p = processor.getParameterState().getParameter (parameterId))
        p->setValueNotifyingHost (p->convertTo0to1 (value));
}

/** Moves the open drop-down's pointer row (its list selection) to a row. */
void hoverRow (DropdownPanel& dropdown, int row)
{
    for (auto* child : dropdown.getChildren())
        if (auto* list = dynamic_cast<juce::ListBox*> (child))
            list->selectRow (row);
}

juce::File pictureFile (const juce::File& dir, const juce::String& stem, int scheme)
{
    return dir.getChildFile (stem + "-" + kSchemeFiles[scheme] + ".png");
}

/** The destination list (with its marks) and the Bars list open, each with the pointer on a row that is not
    the current one, and the top bar with the gear turned into "Back", in every scheme. */
int renderReviewSheets (const juce::File& dir)
{
    setScreenKind (ScreenKind::desktop);
    int written = 0;
    for (int scheme = 0; scheme < 4; ++scheme)
    {
        FerruleAudioProcessor processor (juce::File {});
        processor.setTheme (scheme);
        setValue (processor, id::modsEnabled, 1.0f);
        setValue (processor, modControlId (3, ModControl::on), 1.0f);
        setValue (processor, modControlId (0, ModControl::on), 1.0f);
        setValue (processor, modControlId (1, ModControl::on), 1.0f);
        setValue (processor, modControlId (1, ModControl::sync), 0.0f);
        FerrulePluginEditor editor (processor);
        auto& panel = editor.getPanel();
        panel.modeControls().selectItemId (31);
        auto& mods = panel.modulatorSection();

        mods.selectModulator (3);
        mods.destListControl().showPopup();
        if (auto* open = panel.openDropdownPanel())
        {
            hoverRow (*open, 1);
            written += writePng (snapshot (editor), pictureFile (dir, "review-destinations-open", scheme)) ? 1 : 0;
            open->onDismiss();
        }
        mods.barsControl().showPopup();
        if (auto* open = panel.openDropdownPanel())
        {
            hoverRow (*open, 4);
            written += writePng (snapshot (editor, 2.0f).getClippedImage (open->panelBounds().expanded (30) * 2),
                                 pictureFile (dir, "review-bars-open", scheme))
                           ? 1
                           : 0;
            open->onDismiss();
        }

        // A free-running modulator: the rate stepper, twice the size.
        mods.selectModulator (1);
        const auto stepper = mods.rateControl().getBounds().getUnion (mods.rateLabelControl().getBounds());
        const auto area = stepper.expanded (8);
        written += writePng (snapshot (editor, 2.0f).getClippedImage (area * 2),
                             pictureFile (dir, "review-rate", scheme))
                       ? 1
                       : 0;

        // The top bar with the settings page open: "Back" in place of the gear, twice the size.
        panel.setSettingsOpen (true);
        const auto top = panel.currentLayout().settings.getUnion (panel.currentLayout().spiceLabel).expanded (8, 10);
        written += writePng (snapshot (editor, 2.0f).getClippedImage (top * 2),
                             pictureFile (dir, "review-back", scheme))
                       ? 1
                       : 0;
    }
    return written;
}

const SheetRegistration reviewSheets ("review", renderReviewSheets);
} // namespace
} // namespace tinplate::gallery
