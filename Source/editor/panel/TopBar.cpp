/*
 * Builds the panel's top strip and ties its controls to the processor and the panel host. The
 * constructor routes the preset bar's status, notice and dialog callbacks to the host. It sets up
 * the Spice knob as an editor-side value that is read from and written to the processor, and it
 * forwards Random and gear clicks to the public callbacks when they are set. layOut places each
 * child from the shared panel layout, and areaIn reports the union of those same rectangles so the
 * section encloses them all. The knob has no attachment, so syncSpiceFromProcessor has to be
 * called whenever Spice changes anywhere other than this knob.
 */
#include "editor/panel/TopBar.h"

#include "editor/look/ArtKeys.h"
#include "editor/panel/HelpTable.h"
#include "editor/look/Scheme.h"
#include "plugin/PluginProcessor.h"

namespace tinplate
{

TopBar::TopBar (FerruleAudioProcessor& p, PanelHost& h, const Looks& looks) : processor (p), host (h), presetBar (p)
{
    presetBar.setLookAndFeels (&looks.roundedCombo, &looks.arrows);
    presetBar.setOverlayParent (&host.overlayParent());
    presetBar.onStatus = [this] (const juce::String& text, int ticks) { host.showStatus (text, ticks); };
    presetBar.onNotice = [this] (const juce::String& text) { host.setPersistentStatus (text); };
    // The host's showDialog hands back a reference, and taking its address gives the pointer the
    // preset bar expects, so from this bar a dialog is never null.
    presetBar.onDialog = [this] (const juce::String& title, const juce::String& message) {
        return &host.showDialog (title, message);
    };
    presetBar.onCloseDialog = [this] { host.closeDialog(); };
    addAndMakeVisible (presetBar);

    spiceLabel.setText ("Spice", juce::dontSendNotification);
    spiceLabel.setJustificationType (juce::Justification::centredRight);
    spiceLabel.setFont (FR::makeFont (14.0f));
    spiceLabel.setBorderSize ({});
    addAndMakeVisible (spiceLabel);

    // Spice is the editor's own setting, not a parameter: a knob without an attachment.
    spiceKnob.setLookAndFeel (&looks.flatKnobs);
    spiceKnob.setRange (0.0, 100.0, 1.0);
    // Double-clicking returns the knob to 50, the middle of its 0 to 100 range.
    spiceKnob.setDoubleClickReturnValue (true, 50.0);
    // The knob takes its start value without a notification, so building the bar never runs
    // spiceChanged, opens an edit or shows a status message.
    spiceKnob.setValue (processor.getSpice(), juce::dontSendNotification);
    spiceKnob.getProperties().set (FR::key::compactKnobArt, true);
    spiceKnob.getProperties().set (FR::key::metallicKnobArt, "vol_png");
    spiceKnob.getProperties().set (FR::key::metallicKnobShare, 0.74);
    // This also fires on every step of a drag, inside the edit that onDragStart opened.
    spiceKnob.onValueChange = [this] { spiceChanged(); };
    // A drag of Spice is one edit; so is a change without one (a double-click back to 50, the wheel).
    spiceKnob.onDragStart = [this] { host.beginEdit ("Spice"); };
    spiceKnob.onDragEnd = [this] { host.endEdit(); };
    spiceKnob.describe ("Spice", "action.spice");
    addAndMakeVisible (spiceKnob);

    randomButton.getProperties().set (FR::key::buttonArt, "random_png2");
    randomButton.onClick = [this] {
        if (onRandom)
            onRandom();
    };
    randomButton.setTitle ("Random");
    randomButton.setDescription (lookupHelp ("action.random"));
    addAndMakeVisible (randomButton);

    settingsButton.setLookAndFeel (&looks.gear);
    settingsButton.getProperties().set (FR::key::buttonArt, "settings_png");
    settingsButton.onClick = [this] {
        if (onSettingsClicked)
            onSettingsClicked();
    };
    describeSettingsButton (false);
    addAndMakeVisible (settingsButton);
}

// Clears the look-and-feel on each child, because the Looks objects belong to the caller and can
// be destroyed without this bar.
TopBar::~TopBar()
{
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

void TopBar::describeSettingsButton (bool settingsOpen)
{
    settingsButton.setTitle (settingsOpen ? "Back" : "Settings");
    settingsButton.setDescription (settingsOpen
                                       ? "Closes the settings page and shows the controls again"
                                       : "Opens the settings page: colour scheme, smoothing shape, build and manual");
}

juce::Rectangle<int> TopBar::areaIn (const PanelLayout& p) const
{
    // Taking the union keeps the section's area around every child, even when one of them lies
    // outside the topBar section itself.
    return p.section (PanelSection::topBar)
        .getUnion (p.presetBar)
        .getUnion (p.spiceLabel)
        .getUnion (p.spiceKnob)
        .getUnion (p.random)
        .getUnion (p.settings);
}

void TopBar::layOut (const PanelLayout& p)
{
    presetBar.setBounds (local (p.presetBar));
    spiceLabel.setBounds (local (p.spiceLabel));
    spiceKnob.setBounds (local (p.spiceKnob));
    randomButton.setBounds (local (p.random));
    settingsButton.setBounds (local (p.settings));
}

void TopBar::syncSpiceFromProcessor()
{
    // No notification is sent, so the sync neither runs spiceChanged nor writes the value back to
    // the processor as an edit.
    spiceKnob.setValue (processor.getSpice(), juce::dontSendNotification);
}

void TopBar::spiceChanged()
{
    // Rounds and then clamps, so a knob value of 49.6 is stored and shown as 50.
    const int value = juce::jlimit (0, 100, juce::roundToInt (spiceKnob.getValue()));
    // The edit object lives until the function returns, so the processor write happens inside an
    // edit named Spice.
    const PanelEdit edit (host, "Spice");
    processor.setSpice ((float) value);
    // Shows text such as "Spice: 50%" together with the control's help text.
    host.showStatus (composeHelpLine ("Spice: " + juce::String (value) + "%", "action.spice"), kMessageTicks);
}

} // namespace tinplate
