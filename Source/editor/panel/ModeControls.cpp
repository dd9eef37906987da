/*
 * Builds the mode selector, its previous/next arrows and one knob with a label for every mode dial
 * parameter, and shows the selected mode's dials in five slots. The constructor fills the selector
 * from kBlendModeRegistry, binds it to the mode parameter through ModeComboAttachment and creates
 * every dial once, hidden. showDials, and layOut while dials are shown, ask dialsForMode which
 * registry row and slot layout the selection has, then place those knobs. Selector changes reach
 * the panel through onModeChange, and the randomizer picks a new mode synchronously before drawing
 * values for its dials.
 */
#include "editor/panel/ModeControls.h"

#include "core/ParameterIds.h"
#include "editor/look/ArtKeys.h"
#include "editor/panel/HelpTable.h"
#include "editor/look/Scheme.h"
#include "core/Randomisers.h"
#include "editor/panel/ValueTexts.h"

namespace tinplate
{
namespace
{
// Painting details of one dial slot: an art index and the socket offsets stored on the knob when
// it takes the slot.
struct SlotArt
{
    int art;
    float dx, dy;
};
// Indexed by slot, so it must hold one entry for each of the five slots that placeDials fills.
constexpr SlotArt kDialSlotArt[5] = { { 1, -1.8f, -1.1f },
                                      { 0, -2.2f, -1.0f },
                                      { 2, -1.2f, -0.8f },
                                      { 0, -1.0f, -0.9f },
                                      { 0, -0.6f, -0.9f } };

} // namespace

// Built once on first call; the dial entries keep this order, and entryFor walks them in it.
const std::vector<const char*>& modeDialOrder()
{
    // Families in panel order, each in its slot order; the sc .. ws families belong to no selectable mode,
    // and their knobs are never shown.
    // clang-format off
    static const std::vector<const char*> order {
        id::drvAmount,   id::drvCrush,    id::drvTone,        id::drvBias,        id::drvSymmetry, id::drvBuzz,
        id::drvBite,     id::leadDrive,   id::leadTone,       id::leadComp,       id::leadVib,     id::leadSpace,
        id::dlyTime,     id::dlyFeedback, id::dlyDrive,       id::dlyTone,        id::dlySpace,    id::rsnPitch,
        id::rsnDecay,    id::rsnDrive,    id::rsnDamp,        id::rsnSpread,      id::hlxTime,     id::hlxFeedback,
        id::hlxPitch,    id::hlxDrive,    id::hlxSpace,       id::acdCutoff,      id::acdReso,     id::acdDrive,
        id::acdTrack,    id::acdDecay,    id::vowAEIOU,       id::vowThroat,      id::vowDrive,    id::vowPeak,
        id::vowAir,      id::crsRate,     id::crsBits,        id::crsDrive,       id::crsTone,     id::crsJitter,
        id::bpfRate1,    id::bpfRate2,    id::bpfRate3,       id::bpfDrive,       id::bpfStereo,   id::lphLow,
        id::lphHigh,     id::lphReso,     id::lphDrive,       id::mathBalance,    id::mathRectify, id::mathTame,
        id::mathDelay,   id::mathDrive,   id::mathBody,       id::mathTilt,       id::resolution,  id::vocAttack,
        id::vocRelease,  id::hfEmphasis,  id::vocDrive,       id::scAttack,       id::scRelease,   id::scThreshold,
        id::scDepth,     id::fsCrossover, id::fsWidth,        id::fsTilt,         id::fsLFORate,   id::amLFORate,
        id::amDepth,     id::amDCOffset,  id::amTrack,        id::amStereo,       id::fmDepth,     id::fmFeedback,
        id::sgThreshold, id::sgTilt,      id::sgDistortion,   id::psAmount,       id::psTilt,      id::psDelay,
        id::biChunk,     id::biTilt,      id::biDelay,        id::probBias,       id::probHold,    id::probCrossfade,
        id::probStereo,  id::relayPulse,  id::relayTime,      id::relayCrossfade, id::relayFreeze, id::relayStereo,
        id::scrubScale,  id::scrubBias,   id::scrubSmoothing, id::starsRate,      id::starsDecay,  id::starsBias,
        id::starsSpread, id::starsFilter, id::granSize,       id::granDensity,    id::granBias,    id::granPitch,
        id::granSpread,  id::wsWindow,    id::wsDrive,        id::wsSmoothing,
    };
    // clang-format on
    return order;
}

//==============================================================================
ModeControls::ModeControls (juce::AudioProcessorValueTreeState& state, PanelHost& h, juce::LookAndFeel& arrows,
                            juce::LookAndFeel& roundedCombo, juce::LookAndFeel& flatKnobs)
    : parameters (state), host (h)
{
    juce::String section;
    for (const auto& row : kBlendModeRegistry)
    {
        // A heading is added each time the category changes, so rows of one category must sit
        // together in the registry or their heading repeats.
        if (section != row.category)
        {
            section = row.category;
            modeCombo.addSectionHeading (section);
        }
        modeCombo.addItem (row.name, row.itemId);
    }
    // The selector's panel opens through the host's dropdown, fed with the combo's items.
    modeCombo.openPanel = [this] {
        auto items = dropdownItemsOf (modeCombo);
        host.openDropdown (modeCombo, std::move (items), false);
    };
    modePrev.onClick = [this] { selectByOffset (-1); };
    modeNext.onClick = [this] { selectByOffset (1); };
    modePrev.getProperties().set (FR::key::buttonArt, "mode_previous_png");
    modeNext.getProperties().set (FR::key::buttonArt, "mode_next_png");
    modePrev.setTitle ("Previous mode");
    modeNext.setTitle ("Next mode");
    modeCombo.setTitle ("Mode");
    for (auto* c : std::initializer_list<juce::Component*> { &modePrev, &modeNext, &modeCombo })
        c->setDescription ("Chooses the processing mode; the five dials below belong to it.");

    // Measures every mode name in the panel font; the widest, rounded up, gives the selector width
    // through modeComboWidthFor.
    const juce::Font font = FR::makeFont (14.0f);
    int widest = 0;
    for (const auto& row : kBlendModeRegistry)
        widest = juce::jmax (widest, (int) std::ceil (font.getStringWidthFloat (row.name)));
    comboWidth = modeComboWidthFor (widest);

    // Without a mode parameter there is no binding: the selector stays unbound and onModeChange
    // never runs.
    if (auto* mode = parameters.getParameter (id::mode))
    {
        modeAttachment = std::make_unique<ModeComboAttachment> (*mode, modeCombo);
        // Forwarded through a lambda so onModeChange can be set or replaced after construction.
        modeAttachment->onModeChange = [this] {
            if (onModeChange)
                onModeChange();
        };
    }
    buildDials (flatKnobs);

    modePrev.setLookAndFeel (&arrows);
    modeNext.setLookAndFeel (&arrows);
    modeCombo.setLookAndFeel (&roundedCombo);
    for (auto* c : std::initializer_list<juce::Component*> { &modePrev, &modeCombo, &modeNext })
        addAndMakeVisible (c);
    for (auto& entry : dials)
    {
        // Dials start hidden; placeDials shows only the current mode's five.
        addChildComponent (*entry.knob);
        addChildComponent (*entry.label);
    }
}

ModeControls::~ModeControls()
{
    // The mode binding goes first, clearing the selector's onChange; then each knob leaves its
    // parameter and every child drops its borrowed look-and-feel.
    modeAttachment.reset();
    for (auto& entry : dials)
        entry.knob->detach();
    for (auto* child : getChildren())
        child->setLookAndFeel (nullptr);
}

void ModeControls::buildDials (juce::LookAndFeel& flatKnobs)
{
    // All entries are pushed before any pointer is taken, and dials never grows after this, so the
    // entry addresses that entryFor and DialSet hand out stay valid.
    for (const auto* pid : modeDialOrder())
        dials.push_back ({ pid, std::make_unique<AttachedKnob>(), std::make_unique<juce::Label>() });

    for (auto& entry : dials)
    {
        auto& knob = *entry.knob;
        auto* label = entry.label.get();
        // Every dial starts with art 0; placeDials sets its slot's art when the dial is shown.
        knob.getProperties().set (FR::key::knobIsModeDial, true);
        knob.getProperties().set (FR::key::knobArt, 0);
        label->setJustificationType (juce::Justification::centred);
        label->setBorderSize ({});

        // Titled with the parameter's name until a mode shows the dial under its slot's label.
        if (auto* parameter = knob.attach (parameters, entry.parameterId))
            knob.describe (parameter->getName (64), entry.parameterId);
        else
            knob.setDescription (lookupHelp (entry.parameterId));
        const auto parameterId = entry.parameterId;
        // The value text reads the label when called, so it uses the slot label the current mode
        // gave the dial.
        knob.reportChanges (
            host,
            [label, parameterId] (double value) { return modeDialValueText (parameterId, label->getText(), value); },
            parameterId);
        knob.setLookAndFeel (&flatKnobs);
    }
}

void ModeControls::addHoverListener (juce::MouseListener& listener)
{
    for (auto& entry : dials)
        entry.knob->addMouseListener (&listener, true);
}

//==============================================================================
juce::Rectangle<int> ModeControls::areaIn (const PanelLayout& p) const
{
    auto area =
        p.section (PanelSection::modeControls).getUnion (p.modePrev).getUnion (p.modeCombo).getUnion (p.modeNext);
    // Every slot's knob and label rectangle joins the area, whether shown or not.
    for (size_t slot = 0; slot < p.dialKnobs.size(); ++slot)
        area = area.getUnion (p.dialKnobs[slot]).getUnion (p.dialLabels[slot]);
    return area;
}

void ModeControls::layOut (const PanelLayout& p)
{
    modePrev.setBounds (local (p.modePrev));
    modeCombo.setBounds (local (p.modeCombo));
    modeNext.setBounds (local (p.modeNext));
    // While dials are hidden, a relayout leaves them hidden.
    if (dialsShown)
        placeDials();
}

//==============================================================================
ModeControls::DialSet ModeControls::dialsForMode()
{
    DialSet set;
    // If no registry row matches the selected id, engineMode and mathOp stay at their defaults of
    // 1.
    set.itemId = modeCombo.getSelectedId();
    for (const auto& row : kBlendModeRegistry)
        if (row.itemId == set.itemId)
        {
            set.engineMode = row.engineMode;
            set.mathOp = row.mathOp;
            break;
        }
    for (int slot = 0; slot < 5; ++slot)
    {
        // An empty layout, or an ID missing from the dials, leaves the slot without an entry.
        const auto dial = modeDialLayout (set.engineMode, set.mathOp, slot);
        if (! dial.isEmpty())
            set.slots[(size_t) slot] = { entryFor (dial.parameterId), dial.label };
    }
    return set;
}

ModeControls::ModeDialEntry* ModeControls::entryFor (const juce::String& parameterId)
{
    for (auto& entry : dials)
        if (entry.parameterId == parameterId)
            return &entry;
    return nullptr;
}

AttachedKnob* ModeControls::knobFor (const juce::String& parameterId)
{
    auto* entry = entryFor (parameterId);
    return entry != nullptr ? entry->knob.get() : nullptr;
}

void ModeControls::selectByOffset (int direction)
{
    // getNumItems counts items only, so headings never take part in the wrap.
    const int count = modeCombo.getNumItems();
    if (count == 0)
        return;
    // The edit stays open across the synchronous selection below, so the mode change and what
    // follows from it form one step.
    const PanelEdit edit (host, "Mode"); // the mode and whatever its dials' ranges change with it
    const int index = modeCombo.getSelectedItemIndex();
    // Worked: with 20 items, index 0 and direction -1 give ((0 - 1) % 20 + 20) % 20 = 19, the last
    // item; with no selection it starts at index 0.
    const int next = index < 0 ? 0 : ((index + direction) % count + count) % count;
    // Synchronous notification runs the mode binding before this returns.
    modeCombo.setSelectedItemIndex (next, juce::sendNotificationSync);
}

void ModeControls::selectItemId (int itemId)
{
    modeCombo.setSelectedId (itemId, juce::sendNotificationSync);
}

void ModeControls::hideDials()
{
    // Remembered so that layOut stops placing dials until showDials.
    dialsShown = false;
    for (auto& entry : dials)
    {
        entry.knob->setVisible (false);
        entry.label->setVisible (false);
    }
}

void ModeControls::showDials()
{
    dialsShown = true;
    placeDials();
}

void ModeControls::placeDials()
{
    const auto& p = currentLayout();
    for (auto& entry : dials)
    {
        // Every dial is hidden first, so the previous mode's knobs vanish even where a slot is now
        // empty.
        entry.knob->setVisible (false);
        entry.label->setVisible (false);
    }
    const auto set = dialsForMode();
    for (size_t slot = 0; slot < set.slots.size(); ++slot)
    {
        auto* entry = set.slots[slot].entry;
        if (entry == nullptr)
            continue;
        auto& props = entry->knob->getProperties();
        // The slot's art and socket offsets are set each time, so a knob takes the look of
        // whichever slot it fills.
        props.set (FR::key::knobArt, kDialSlotArt[slot].art);
        props.set (FR::key::socketDx, kDialSlotArt[slot].dx);
        props.set (FR::key::socketDy, kDialSlotArt[slot].dy);
        props.set (FR::key::paintPad, p.dialPaintPad);
        entry->knob->setBounds (local (p.dialKnobs[slot]));
        entry->label->setBounds (local (p.dialLabels[slot]));
        // The label text is also what the knob's value text reads.
        entry->label->setText (set.slots[slot].label, juce::dontSendNotification);
        entry->knob->setTitle (set.slots[slot].label);
        entry->knob->setVisible (true);
        entry->label->setVisible (true);
    }

    // A spectral mode may run a narrower range (the band bank at most 2^10); the knob follows, and shows its
    // parameter again when the range widens.
    if (auto* resolution = entryFor (id::resolution))
    {
        const auto* row = rowFor (set.engineMode, set.mathOp);
        // A row with no running resolution range counts as non-spectral.
        const bool spectral = row != nullptr && ! row->running.resolution.isEmpty();
        // Example: a spectral row whose range tops out at 10 gives the knob 0..10 in steps of 1;
        // any other mode gives 0..12.
        const double top = spectral ? (double) row->running.resolution.highest : 12.0; // else the parameter's own
        // Changing the range only when the top differs keeps repeated layouts from resending
        // values.
        if (resolution->knob->getMaximum() != top)
        {
            resolution->knob->setRange (0.0, top, 1.0);
            // Every dial re-reads its parameter so that knob positions match after the range
            // change.
            for (auto& entry : dials)
                entry.knob->sendInitialUpdate();
        }
    }
}

void ModeControls::applyTheme (const FR::Scheme& scheme, bool art)
{
    for (auto& entry : dials)
    {
        // With art, the label takes the scheme's ink; without it, the colour is removed so the
        // look-and-feel's colour shows.
        if (art)
            entry.label->setColour (juce::Label::textColourId, scheme.inkColour());
        else
            entry.label->removeColour (juce::Label::textColourId);
    }
}

//==============================================================================
void ModeControls::setDialValue (ModeDialEntry& entry, float value)
{
    // Each random value reaches the host as one gesture through setParameterAsGesture.
    setParameterAsGesture (parameters, entry.parameterId, value);
}

void ModeControls::randomizeModeAndDials (float hot, juce::Random& random)
{
    // The current mode is left out, so a pick always changes the mode when the registry has
    // another row.
    std::vector<int> candidates;
    for (const auto& row : kBlendModeRegistry)
        if (row.itemId != modeCombo.getSelectedId())
            candidates.push_back (row.itemId);
    if (! candidates.empty())
        selectItemId (candidates[(size_t) random.nextInt ((int) candidates.size())]);

    const auto set = dialsForMode();
    ModeDialEntry* loopholeLow = nullptr;
    ModeDialEntry* loopholeHigh = nullptr;
    for (const auto& slot : set.slots)
    {
        auto* entry = slot.entry;
        // Empty slots and IDs without a parameter are skipped.
        auto* parameter = entry != nullptr ? parameters.getParameter (entry->parameterId) : nullptr;
        if (parameter == nullptr)
            continue;
        // Loophole's low and high dials are held back so they can be drawn together.
        if (entry->parameterId == id::lphLow)
            loopholeLow = entry;
        else if (entry->parameterId == id::lphHigh)
            loopholeHigh = entry;
        else
            setDialValue (*entry,
                          randomiser::dialValue (entry->parameterId, parameter->getNormalisableRange(), hot, random));
    }
    // The band is set only when this mode shows both dials; band.first goes to low and band.second
    // to high.
    if (loopholeLow != nullptr && loopholeHigh != nullptr)
    {
        const auto band = randomiser::loopholeBand (parameters.getParameter (id::lphLow)->getNormalisableRange(),
                                                    parameters.getParameter (id::lphHigh)->getNormalisableRange(), hot,
                                                    random);
        setDialValue (*loopholeLow, band.first);
        setDialValue (*loopholeHigh, band.second);
    }
}

} // namespace tinplate
