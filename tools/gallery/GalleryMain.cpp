// Paints the editor and its widgets headless into PNG files, one per scheme and screen class.
#include "plugin/PluginProcessor.h"
#include "editor/widgets/DropdownPanel.h"
#include "editor/FerrulePluginEditor.h"
#include "editor/widgets/InlineDialog.h"
#include "editor/widgets/LevelMeterComponent.h"
#include "editor/widgets/StepperControl.h"
#include "standalone/WaveformDisplayComponent.h"
#include "core/ModeRegistry.h"
#include "editor/look/ArtKeys.h"
#include "editor/panel/HelpTable.h"
#include "editor/look/PluginLookAndFeel.h"
#include "editor/panel/PanelLookAndFeels.h"

#include "GallerySupport.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <cmath>
#include <iostream>

namespace tinplate::gallery
{
namespace
{
/** Editors in every scheme and screen class, with live-looking meters and a status message. */
int renderEditors (const juce::File& dir)
{
    int written = 0;
    // The screen class is a process-wide setting, so it is switched before the inner loop and all
    // four scheme snapshots of a pass are built under it.
    for (auto kind : { ScreenKind::desktop, ScreenKind::tablet, ScreenKind::phoneLandscape, ScreenKind::phonePortrait })
    {
        setScreenKind (kind);
        for (int scheme = 0; scheme < 4; ++scheme)
        {
            // File names join the class and scheme stems: phonePortrait with scheme 3 gives
            // editor-phone-portrait-steel.png, and the 4 × 4 loops make at most 16 files.
            const auto file = dir.getChildFile (juce::String ("editor-") + kindFile (kind) + "-" + kSchemeFiles[scheme]
                                                + ".png");
            if (writePng (editorSnapshot (scheme), file))
                ++written;
        }
    }
    // Restores the desktop class because later sheets, such as the panel scenes, build editors
    // without setting a class of their own.
    setScreenKind (ScreenKind::desktop);
    return written;
}

/** A sheet of every knob style, with and without modulation rings, in one scheme. */
class KnobSheet : public juce::Component
{
public:
    // The sheet's own look-and-feel gets the scheme's colours and the shared skin before it is
    // installed, so every knob and label added below paints through it.
    explicit KnobSheet (const FR::Scheme& s)
    {
        lookAndFeel.setScheme (s);
        FR::applyScheme (lookAndFeel, s);
        lookAndFeel.setSkin (FR::SkeuomorphicSkin::acquire());
        setLookAndFeel (&lookAndFeel);

        const char* const captions[] = { "Flat",         "Flat + ring", "Narrow ring", "Image knob",
                                         "Image + ring", "Compact",     "Cream",       "Metallic" };
        for (int i = 0; i < 8; ++i)
        {
            auto* knob = knobs.add (new juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox));
            knob->setRange (0.0, 100.0, 1.0);
            // Values 20, 28, … 76 out of 0–100 step the pointers across the row, so neighbouring
            // styles differ in angle as well as look.
            knob->setValue (20.0 + 8.0 * i, juce::dontSendNotification);
            knob->getProperties().set (FR::key::paintPad, 6.0);
            auto* label = labels.add (new juce::Label ({}, captions[i]));
            label->setJustificationType (juce::Justification::centred);
            addAndMakeVisible (knob);
            addAndMakeVisible (label);
        }
        const auto ring = [] (juce::Slider& k, double live, double lo, double hi) {
            k.getProperties().set (FR::key::modLive, live);
            k.getProperties().set (FR::key::modLo, lo);
            k.getProperties().set (FR::key::modHi, hi);
        };
        ring (*knobs[1], 0.72, 0.35, 0.9);
        // A band from 0.4 to 0.401 is one thousandth wide, with the live value on its lower end:
        // the narrow-ring case of the caption.
        ring (*knobs[2], 0.4, 0.4, 0.401);
        knobs[3]->getProperties().set (FR::key::knobArt, 1);
        knobs[4]->getProperties().set (FR::key::knobArt, 0);
        ring (*knobs[4], 0.6, 0.2, 0.75);
        knobs[5]->getProperties().set (FR::key::compactKnobArt, true);
        knobs[6]->getProperties().set (FR::key::creamKnobArt, true);
        knobs[7]->getProperties().set (FR::key::metallicKnobArt, "vol_png");
        // Eight 96-pixel columns plus an 8-pixel margin on each side give 784; a height of 140
        // holds a knob at 12–100 and its label at 104–124.
        setSize (8 * 96 + 16, 140);
    }

    // The look-and-feel is a member and is destroyed before the Component base, so the component's
    // pointer to it is cleared first.
    ~KnobSheet() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (lookAndFeel.scheme().colour (1)); }

    void resized() override
    {
        for (int i = 0; i < knobs.size(); ++i)
        {
            // Each knob sits 4 pixels into its 96-pixel column; for i = 7 the knob spans 684–772
            // and its label 680–776, inside the 784-pixel sheet.
            knobs[i]->setBounds (8 + 96 * i + 4, 12, 88, 88);
            labels[i]->setBounds (8 + 96 * i, 104, 96, 20);
        }
    }

private:
    FlatDotLookAndFeel lookAndFeel;
    juce::OwnedArray<juce::Slider> knobs;
    juce::OwnedArray<juce::Label> labels;
};

/** Meters, stepper, buttons, combo boxes and the waveform display in one scheme. */
class WidgetSheet : public juce::Component
{
public:
    // Both waveform displays take the same format manager by reference; renderWidgets declares it
    // before the sheet, so it lives longer than the sheet.
    WidgetSheet (const FR::Scheme& s, juce::AudioFormatManager& formats) : waveform (formats), emptyWaveform (formats)
    {
        main.setScheme (s);
        FR::applyScheme (main, s);
        for (auto* lf :
             { static_cast<juce::LookAndFeel_V4*> (&arrows), static_cast<juce::LookAndFeel_V4*> (&gear),
               static_cast<juce::LookAndFeel_V4*> (&rounded), static_cast<juce::LookAndFeel_V4*> (&noArrow) })
            FR::applyScheme (*lf, s);
        arrows.setScheme (s);
        gear.setScheme (s);
        setLookAndFeel (&main);

        // Six meters, one per level from 0 up to 4, so an empty bar, faint ones, a full one and a
        // level above 1 appear side by side.
        const float levels[] = { 0.0f, 0.001f, 0.03f, 0.25f, 1.0f, 4.0f };
        for (auto level : levels)
        {
            auto* m = meters.add (new LevelMeterComponent());
            m->level = level;
            addAndMakeVisible (m);
        }

        stepper.setRange (0.001, 20.0, 0.001);
        stepper.format = "%.3f Hz";
        stepper.setValue (2.5, false);
        addAndMakeVisible (stepper);

        prev.setLookAndFeel (&arrows);
        next.setLookAndFeel (&arrows);
        settingsButton.setLookAndFeel (&gear);
        backButton.setLookAndFeel (&back);
        back.labelMode = true;
        back.setScheme (s);
        FR::applyScheme (back, s);
        // As the panel does: chevrons, gear and "Back" take the button text colour of the flat look.
        const auto buttonText = FR::buttonTextColour (s, nullptr);
        // These writes come after every applyScheme call on the three looks, so both text colour
        // ids end up holding the flat look's button text colour.
        for (auto* lf : { static_cast<juce::LookAndFeel_V4*> (&arrows), static_cast<juce::LookAndFeel_V4*> (&gear),
                          static_cast<juce::LookAndFeel_V4*> (&back) })
        {
            lf->setColour (juce::TextButton::textColourOffId, buttonText);
            lf->setColour (juce::TextButton::textColourOnId, buttonText);
        }
        toggle.setClickingTogglesState (true);
        toggle.setToggleState (true, juce::dontSendNotification);
        for (auto* b : { &prev, &next, &settingsButton, &backButton, &plain, &toggle })
            addAndMakeVisible (b);

        roundedCombo.setLookAndFeel (&rounded);
        barsCombo.setLookAndFeel (&noArrow);
        roundedCombo.addItem ("Distorted Vocoder", 1);
        roundedCombo.setSelectedId (1);
        barsCombo.addItem ("12", 1);
        barsCombo.setSelectedId (1);
        barsCombo.setJustificationType (juce::Justification::centred);
        addAndMakeVisible (roundedCombo);
        addAndMakeVisible (barsCombo);

        // One second of stereo signal at 44100 Hz: a sine whose envelope restarts every 11025
        // samples, giving four decays; at i = 11024 the peak has fallen to about 0.9 × exp(-3) ≈
        // 0.045, and at i = 11025 it jumps back to 0.9; channel 1 is the same wave shifted by one
        // radian.
        juce::AudioBuffer<float> buffer (2, 44100);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i,
                                  (float) (std::sin (i * 0.05 + ch) * std::exp (-3.0 * (i % 11025) / 11025.0) * 0.9));
        waveform.setBuffer (buffer, 44100.0);
        waveform.setPosition (0.4);
        addAndMakeVisible (waveform);
        // emptyWaveform never receives a buffer, so a loaded display is shown beside an empty one.
        addAndMakeVisible (emptyWaveform);
        setSize (720, 300);
    }

    // The children with looks set above, and the sheet itself, drop their look-and-feel pointers
    // here, before the look-and-feel members are destroyed.
    ~WidgetSheet() override
    {
        for (auto* c : getChildren())
            c->setLookAndFeel (nullptr);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (main.scheme().colour (1)); }

    void resized() override
    {
        for (int i = 0; i < meters.size(); ++i)
            meters[i]->setBounds (16 + 30 * i, 16, 18, 110);
        stepper.setBounds (210, 16, 150, 24);
        prev.setBounds (210, 56, 24, 24);
        next.setBounds (238, 56, 24, 24);
        settingsButton.setBounds (270, 56, 24, 24);
        backButton.setBounds (300, 56, 50, 24);
        plain.setBounds (210, 92, 62, 24);
        toggle.setBounds (280, 92, 52, 24);
        roundedCombo.setBounds (380, 16, 180, 24);
        barsCombo.setBounds (380, 56, 50, 22);
        waveform.setBounds (16, 140, 340, 140);
        emptyWaveform.setBounds (370, 140, 334, 140);
    }

private:
    PluginLookAndFeel main;
    ArrowButtonLookAndFeel arrows;
    GearButtonLookAndFeel gear, back;
    RoundedComboLookAndFeel rounded;
    NoArrowComboLookAndFeel noArrow;
    juce::OwnedArray<LevelMeterComponent> meters;
    StepperControl stepper;
    juce::TextButton prev { "<" }, next { ">" }, settingsButton, backButton, plain { "Random" }, toggle { "Sync" };
    juce::ComboBox roundedCombo, barsCombo;
    WaveformDisplayComponent waveform, emptyWaveform;
};

/** A drop-down opened under a combo box, and an inline dialog, on a panel-sized backdrop. */
class PopupSheet : public juce::Component
{
public:
    // The scheme is held by reference, so the one passed in must outlive the sheet.
    explicit PopupSheet (const FR::Scheme& s) : scheme (s)
    {
        std::vector<DropdownPanel::Item> items;
        juce::String section;
        // A heading item with id 0 is inserted whenever the category differs from the previous
        // row's: categories A, A, B give heading A, two rows, heading B, one row; a category that
        // returns after another gets a second heading.
        for (const auto& row : kBlendModeRegistry)
        {
            if (section != row.category)
            {
                section = row.category;
                items.push_back ({ section, 0, true, false });
            }
            items.push_back ({ row.name, row.itemId, true, row.itemId == 33 });
        }
        dropdown = std::make_unique<DropdownPanel> (s, items, 36, juce::Justification::centredLeft, true);
        addAndMakeVisible (*dropdown);

        dialog = std::make_unique<InlineDialog> (s, "Save preset",
                                                 "Give the preset a name. It is saved in your user bank.");
        dialog->addField ("name", "Name", "Dusty Tape");
        dialog->addButton ("Save", 1);
        dialog->addButton ("Cancel", 0);
        // The dialog sits inside a plain holder that is given the right-hand part, so the dialog's
        // bounds are relative to that part.
        holder.addAndMakeVisible (*dialog);
        addAndMakeVisible (holder);
        setSize (720, 420);
    }

    void paint (juce::Graphics& g) override
    {
        // Draws a rounded box at anchor with the text Lowpass, the closed combo box that the
        // drop-down is shown opening from.
        g.fillAll (scheme.colour (0));
        g.setColour (scheme.colour (4));
        g.fillRoundedRectangle (anchor.toFloat(), 6.0f);
        g.setColour (scheme.colour (7));
        g.setFont (FR::makeFont (14.0f));
        g.drawText ("Lowpass", anchor.reduced (8, 0), juce::Justification::centredLeft);
    }

    void resized() override
    {
        dropdown->setBounds (0, 0, 340, getHeight());
        dropdown->setAnchor (anchor, 0, getHeight() - 20);
        holder.setBounds (340, 0, 380, getHeight());
        dialog->setBounds (holder.getLocalBounds());
    }

private:
    const FR::Scheme& scheme;
    juce::Rectangle<int> anchor { 40, 20, 200, 24 };
    std::unique_ptr<DropdownPanel> dropdown;
    juce::Component holder;
    std::unique_ptr<InlineDialog> dialog;
};

int renderWidgets (const juce::File& dir)
{
    int written = 0;
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    for (int scheme = 0; scheme < 4; ++scheme)
    {
        const auto& s = FR::schemeForIndex (scheme);
        KnobSheet knobs (s);
        WidgetSheet widgets (s, formats);
        PopupSheet popups (s);
        // The knob sheet is painted at pixel scale 2, giving a 1568 × 280 image; each bool from
        // writePng adds 1 or 0, so up to 3 files per scheme and 12 in all.
        written += writePng (snapshot (knobs, 2.0f),
                             dir.getChildFile (juce::String ("knobs-") + kSchemeFiles[scheme] + ".png"));
        written += writePng (snapshot (widgets),
                             dir.getChildFile (juce::String ("widgets-") + kSchemeFiles[scheme] + ".png"));
        written += writePng (snapshot (popups),
                             dir.getChildFile (juce::String ("popups-") + kSchemeFiles[scheme] + ".png"));
    }
    return written;
}
// These static objects register their renderers at program start; renderAllSheets runs them in
// name order, so editors runs before widgets whatever the file order.
const SheetRegistration editorSheets ("editors", renderEditors);
const SheetRegistration widgetSheets ("widgets", renderWidgets);
} // namespace
} // namespace tinplate::gallery
