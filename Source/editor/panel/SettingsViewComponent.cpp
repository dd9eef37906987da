/*
 * A settings page built as a column of label and control rows, some shown only when the owner
 * enables them. Button rows cycle through fixed name tables and report each choice through
 * optional callbacks, some of which also post a line for onStatusText. The owner's setters store a
 * value without firing callbacks, then refresh visibility and relayout. resized stacks the visible
 * rows from kRowTop at kRowPitch, preferredHeight counts the same rows, and paint draws a titled
 * box boxHeight tall over the background.
 */
#include "editor/panel/SettingsViewComponent.h"

#include "editor/look/Scheme.h"

#include <cmath>

namespace tinplate
{
namespace
{
const char* const kSmoothingNames[] = { "Linear", "Curved", "Rhythmic" };
const char* const kInputNames[] = { "Stereo", "Left", "Right" };
const char* const kDryTimingNames[] = { "Classic", "Aligned" };
// What each timing does, for the status line.
const char* const kDryTimingHelp[] = { "The dry signal plays as it arrives, ahead of a mode's latency.",
                                       "The dry signal and the host's bypass wait out the mode's latency." };

// Each row is 22 px tall and starts 30 px below the previous one. The first row starts at y = 34.
constexpr int kRowTop = 34, kRowPitch = 30, kRowHeight = 22;

int clampIndex (int index) noexcept
{
    // The 0..2 range matches the three-entry smoothing and input name tables.
    return juce::jlimit (0, 2, index);
}

int schemeIndexOf (const FR::Scheme& scheme) noexcept
{
    // Schemes are matched by address against the four built-in ones. An unknown scheme falls back
    // to index 0, which selects id 1.
    for (int i = 0; i < 4; ++i)
        if (&FR::schemeForIndex (i) == &scheme)
            return i;
    return 0;
}

void describe (juce::Component& c, const juce::String& title, const juce::String& description)
{
    c.setTitle (title);
    c.setDescription (description);
}
} // namespace

SettingsViewComponent::SettingsViewComponent()
{
    setUpLabel (themeLabel, "Theme:");
    setUpLabel (smoothingLabel, "Smoothing:");
    setUpLabel (dryTimingLabel, "Dry timing:");
    setUpLabel (tempoLabel, "Tempo:");
    setUpLabel (inputLabel, "Input:");
    setUpLabel (buildLabel, "Build:");
    setUpLabel (manualLabel, "Manual:");
    setUpLabel (buildValue, buildText);

    // Listed darkest-looking first, as the scheme menu has always read; the id is the scheme index + 1.
    themeCombo.addItem ("Steel", 4);
    themeCombo.addItem ("Cream", 3);
    themeCombo.addItem ("Dark", 2);
    themeCombo.addItem ("Light", 1);
    // Id 0, meaning nothing is selected, gives -1 and is ignored.
    themeCombo.onChange = [this] {
        const int index = themeCombo.getSelectedId() - 1;
        if (index >= 0 && onSchemeChosen)
            onSchemeChosen (index);
    };
    describe (themeCombo, "Theme", "Colour scheme of the editor");
    addAndMakeVisible (themeCombo);

    smoothingButton.setButtonText (kSmoothingNames[0]);
    smoothingButton.onClick = [this] {
        // The button cycles 0, 1, 2, 0, and each click reports the new index.
        smoothing = (smoothing + 1) % 3;
        smoothingButton.setButtonText (kSmoothingNames[smoothing]);
        if (onSmoothingChosen)
            onSmoothingChosen (smoothing);
    };
    describe (smoothingButton, "Smoothing shape", "How the modulators glide between steps: Linear, Curved or Rhythmic");
    addAndMakeVisible (smoothingButton);

    dryTimingButton.setButtonText (kDryTimingNames[0]);
    dryTimingButton.onClick = [this] {
        // The timing toggles between 0 and 1.
        dryTiming = 1 - dryTiming;
        dryTimingButton.setButtonText (kDryTimingNames[dryTiming]);
        if (onDryTimingChosen)
            onDryTimingChosen (dryTiming);
        if (onStatusText)
            onStatusText (juce::String ("Dry timing: ") + kDryTimingNames[dryTiming] + ". "
                          + kDryTimingHelp[dryTiming]);
    };
    describe (dryTimingButton, "Dry timing",
              "Classic: the dry signal as it arrives. Aligned: the dry signal and the host's bypass held back by the "
              "latency the mode reports");
    // Rows added with addChildComponent stay hidden until refreshVisibility shows them.
    addChildComponent (dryTimingButton);
    addChildComponent (dryTimingLabel);

    // This default range and value stand until setTempoRow replaces them. Setting the value
    // without notification keeps onTempoChanged from firing at construction.
    tempoStepper.setRange (20.0, 300.0, 1.0);
    tempoStepper.setValue (120.0, false);
    tempoStepper.onValueChange = [this] (double value) {
        if (onTempoChanged)
            onTempoChanged (value);
        if (onStatusText)
            onStatusText ("Tempo: " + juce::String (value) + " BPM");
    };
    describe (tempoStepper, "Tempo", "Tempo of the standalone player in beats per minute");
    addChildComponent (tempoStepper);
    addChildComponent (tempoLabel);

    inputButton.setButtonText (kInputNames[0]);
    inputButton.onClick = [this] {
        input = (input + 1) % 3;
        inputButton.setButtonText (kInputNames[input]);
        if (onInputChosen)
            onInputChosen (input);
        if (onStatusText)
            onStatusText (juce::String ("Input: ") + kInputNames[input]);
    };
    describe (inputButton, "Input channels", "Which input channels feed the effect: Stereo, Left or Right");
    addChildComponent (inputButton);
    addChildComponent (inputLabel);

    describe (buildValue, "Build", "Build number of this version");

    manualLink.setURL (juce::URL (manualAddress));
    describe (manualLink, "Manual", "Opens the online manual in the web browser");
    addAndMakeVisible (manualLink);

    desktopLink.setButtonText ("Get the desktop version");
    desktopLink.setURL (juce::URL (productAddress));
    describe (desktopLink, "Get the desktop version", "Opens the product page in the web browser");
    addChildComponent (desktopLink);

    for (auto* link : { &manualLink, &desktopLink })
        link->setFont (FR::makeFont (14.0f), false, juce::Justification::centredLeft);

    // Applies the row and link visibility for the flags as they stand at construction.
    refreshVisibility();
}

SettingsViewComponent::~SettingsViewComponent() = default;

void SettingsViewComponent::setUpLabel (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (FR::makeFont (14.0f));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setBorderSize ({});
    addAndMakeVisible (label);
}

//==============================================================================
void SettingsViewComponent::setDesktop (bool isDesktop)
{
    desktop = isDesktop;
    refreshVisibility();
    resized();
    repaint();
}

void SettingsViewComponent::setTempoRow (bool visible, double tempo, double minimum, double maximum)
{
    tempoStepper.setRange (minimum, maximum, 1.0);
    tempoStepper.setValue (tempo, false);
    tempoRowShown = visible;
    refreshVisibility();
    resized();
}

void SettingsViewComponent::setInputRow (bool visible, int index)
{
    // Clamps the index and updates the label without firing onInputChosen.
    input = clampIndex (index);
    inputButton.setButtonText (kInputNames[input]);
    inputRowShown = visible;
    refreshVisibility();
    resized();
}

void SettingsViewComponent::setDryTimingRow (bool visible, int index)
{
    // Dry timing has only two names, so the index is clamped to 0..1.
    dryTiming = juce::jlimit (0, 1, index);
    dryTimingButton.setButtonText (kDryTimingNames[dryTiming]);
    dryTimingRowShown = visible;
    refreshVisibility();
    resized();
}

void SettingsViewComponent::setSmoothing (int index)
{
    // Sets the smoothing without firing onSmoothingChosen. No relayout is needed, since the row is
    // always shown.
    smoothing = clampIndex (index);
    smoothingButton.setButtonText (kSmoothingNames[smoothing]);
}

void SettingsViewComponent::setBoxHeight (int height)
{
    // A negative height becomes 0, and paint then skips the box.
    boxHeight = juce::jmax (0, height);
    resized();
    repaint();
}

int SettingsViewComponent::preferredHeight() const noexcept
{
    // The base of 248 includes the tempo and input rows. Each hidden row subtracts 30, desktop
    // subtracts 60, and a shown dry-timing row adds 30. On desktop with the tempo, input and
    // dry-timing rows hidden: 248 - 30 - 30 - 60 = 128.
    return 248 - (tempoRowShown ? 0 : 30) - (inputRowShown ? 0 : 30) - (desktop ? 60 : 0)
           + (dryTimingRowShown ? 30 : 0);
}

void SettingsViewComponent::refreshVisibility()
{
    manualLabel.setVisible (desktop);
    desktopLink.setVisible (! desktop);
    // On desktop the manual link shows its address in a labelled row. Otherwise it reads "Read the
    // manual", with the desktop link below it.
    manualLink.setButtonText (desktop ? juce::String (manualAddress) : juce::String ("Read the manual"));
    tempoLabel.setVisible (tempoRowShown);
    tempoStepper.setVisible (tempoRowShown);
    inputLabel.setVisible (inputRowShown);
    inputButton.setVisible (inputRowShown);
    dryTimingLabel.setVisible (dryTimingRowShown);
    dryTimingButton.setVisible (dryTimingRowShown);
}

void SettingsViewComponent::applyTheme()
{
    const auto& scheme = FR::schemeOf (*this);
    // Selecting without notification keeps onSchemeChosen from echoing the scheme back to the
    // owner.
    themeCombo.setSelectedId (schemeIndexOf (scheme) + 1, juce::dontSendNotification);
    themeCombo.setColour (juce::ComboBox::backgroundColourId, scheme.colour (4));
    themeCombo.setColour (juce::ComboBox::outlineColourId, scheme.colour (5));
    themeCombo.setColour (juce::ComboBox::textColourId, scheme.colour (7));
    themeCombo.setColour (juce::ComboBox::arrowColourId, scheme.colour (7));
    tempoStepper.sendLookAndFeelChange(); // the value text takes colour 7 of the scheme
    for (auto* link : { &manualLink, &desktopLink })
        link->setColour (juce::HyperlinkButton::textColourId, scheme.colour (6));
    repaint();
}

//==============================================================================
int SettingsViewComponent::labelColumnWidth (bool isDesktop)
{
    // Desktop measures only the desktop-link caption; otherwise the widest row label is used.
    // Either way, 12 px is added for the gap before the controls.
    const auto font = FR::makeFont (14.0f);
    float widest = 0.0f;
    if (isDesktop)
        widest = font.getStringWidthFloat ("Get the desktop version:");
    else
        for (auto* text : { "Build:", "Input:", "Tempo:", "Theme:", "Smoothing:", "Dry timing:" })
            widest = juce::jmax (widest, font.getStringWidthFloat (text));
    return (int) std::ceil (widest) + 12;
}

void SettingsViewComponent::resized()
{
    const int W = getWidth();
    const int v = labelColumnWidth (desktop);
    const int x0 = 20, xc = 20 + v;
    int y = kRowTop;
    // Each call places one row and moves y down a pitch, so the order of the calls below is the
    // order on screen.
    const auto row = [&] (juce::Label& label, juce::Component& control, int controlWidth) {
        label.setBounds (x0, y, v, kRowHeight);
        control.setBounds (xc, y, controlWidth, kRowHeight);
        y += kRowPitch;
    };

    row (themeLabel, themeCombo, 110);
    row (smoothingLabel, smoothingButton, 84);
    if (dryTimingRowShown)
        row (dryTimingLabel, dryTimingButton, 84);
    if (tempoRowShown)
        row (tempoLabel, tempoStepper, 90);
    if (inputRowShown)
        row (inputLabel, inputButton, 70);
    // The control starts at 20 + v and is W - v - 40 wide, so its right edge lands at W - 20.
    row (buildLabel, buildValue, juce::jmax (0, W - v - 40));

    if (desktop)
    {
        row (manualLabel, manualLink, juce::jmax (0, W - v - 40));
    }
    else
    {
        // Off desktop the links span from x = 24 to W - 20 without labels, the desktop link one
        // row below the manual link.
        manualLink.setBounds (24, y, juce::jmax (0, W - 44), kRowHeight);
        desktopLink.setBounds (24, y + kRowPitch, juce::jmax (0, W - 44), kRowHeight);
    }
}

void SettingsViewComponent::paint (juce::Graphics& g)
{
    const auto& s = FR::schemeOf (*this);
    g.fillAll (s.colour (0));

    // The box is anchored at the top and is boxHeight tall. A height of 0 leaves only the
    // background fill.
    const auto box = juce::Rectangle<int> (0, 0, getWidth(), boxHeight).toFloat();
    if (box.isEmpty())
        return;
    g.setColour (s.colour (1));
    g.fillRoundedRectangle (box, 6.0f);
    g.setColour (s.colour (2));
    // Insetting by half a pixel keeps the 1 px outline inside the box.
    g.drawRoundedRectangle (box.reduced (0.5f), 6.0f, 1.0f);
    g.setColour (s.colour (3));
    g.setFont (FR::makeFont (14.0f, juce::Font::bold));
    // The title sits 10 px in from each side, in a 16 px strip 3 px below the top.
    g.drawText ("SETTINGS AND INFO", (int) box.getX() + 10, (int) box.getY() + 3, (int) box.getWidth() - 20, 16,
                juce::Justification::centredLeft, true);
}

} // namespace tinplate
