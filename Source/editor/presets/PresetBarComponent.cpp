/*
 * Runs a preset strip made of previous and next arrows, a name box listing the store's records,
 * and a Save/Edit button. Each name box item ID is the record's combined index plus one, with 0
 * meaning nothing is selected, and selectedIndex converts back. A load happens only in
 * nameBoxChanged, which wraps it in an edit-history scope and reports it through onStatus. The
 * arrows and the drop-down list reach it either by changing the selection or by calling it
 * directly, often through a queued message. Saves and deletes reload the shared store first and
 * then rebuild the list, and reportWrite keeps a lasting notice in step with whether the last file
 * write failed.
 */
#include "editor/presets/PresetBarComponent.h"

#include "editor/look/ArtKeys.h"
#include "editor/widgets/InlineDialog.h"
#include "plugin/PluginProcessor.h"

namespace tinplate
{
namespace
{
// Status durations in 30 Hz ticks: 150 ticks are 5 seconds and 60 ticks are 2 seconds.
constexpr int kLoadTicks = 150, kSaveTicks = 60;

// Result codes of the save dialog's buttons.
constexpr int kCancel = 0, kSaveAs = 1, kOverwrite = 2, kDelete = 3;
} // namespace

PresetBarComponent::PresetBarComponent (FerruleAudioProcessor& p) : processor (p)
{
    nameBox.setTextWhenNothingSelected ("Preset");
    nameBox.setTextWhenNoChoicesAvailable ("Preset");
    nameBox.setTitle ("Preset");
    nameBox.setDescription ("The current preset; click to open the preset list");
    // This fires only for selections sent with a notification; every rebuild and every showPreset
    // sets the selection silently.
    nameBox.onChange = [this] { nameBoxChanged(); };
    nameBox.openPanel = [this] { openPanel(); };
    addAndMakeVisible (nameBox);

    previousButton.setTitle ("Previous preset");
    previousButton.setDescription ("Loads the preset before this one");
    previousButton.getProperties().set (FR::key::buttonArt, "preset_previous_png");
    previousButton.onClick = [this] { step (-1); };
    nextButton.setTitle ("Next preset");
    nextButton.setDescription ("Loads the preset after this one");
    nextButton.getProperties().set (FR::key::buttonArt, "preset_next_png");
    nextButton.onClick = [this] { step (1); };

    saveButton.setTitle ("Save preset");
    saveButton.setDescription ("Saves the current sound as a preset; for a user preset also renames, "
                               "overwrites or deletes it");
    auto& saveProperties = saveButton.getProperties();
    saveProperties.set (FR::key::buttonArt, "save_png");
    saveProperties.set (FR::key::buttonArtText, "Save");
    saveProperties.set (FR::key::buttonArtAlt, "edit_png");
    saveProperties.set (FR::key::buttonArtAltText, "Edit");
    saveButton.onClick = [this] { openSaveDialog(); };

    for (auto* b : { &previousButton, &nextButton, &saveButton })
        addAndMakeVisible (*b);

    // A fresh instance has its first preset loaded, a restored one none; a reopened editor shows whatever
    // was loaded last, by this bar or anyone else.
    showPreset (processor.getCurrentPresetId());
}

PresetBarComponent::~PresetBarComponent()
{
    // Takes the preset list down first, while the bar is still whole, because the list is a child
    // of another component.
    panel.reset();
    for (auto* c : { static_cast<juce::Component*> (&nameBox), static_cast<juce::Component*> (&previousButton),
                     static_cast<juce::Component*> (&nextButton) })
        c->setLookAndFeel (nullptr);
}

void PresetBarComponent::setLookAndFeels (juce::LookAndFeel* comboLook, juce::LookAndFeel* arrowLook)
{
    nameBox.setLookAndFeel (comboLook);
    previousButton.setLookAndFeel (arrowLook);
    nextButton.setLookAndFeel (arrowLook);
}

//==============================================================================
PresetBarComponent::Layout PresetBarComponent::layoutFor (juce::Rectangle<int> b, int a, int s, int maxWidth,
                                                          int maxHeight) noexcept
{
    Layout out;
    // Both sides are inset by the larger bleed. Of the remaining width f, 104 goes to the arrows,
    // the save button and the gaps between them (24+2+24+6+46+2), and the name gets the rest,
    // capped at maxWidth but never below 60. For example, width 300 with no bleeds puts previous
    // at 0, the name at 26 with width 132, next at 160 and save at 190.
    const int m = juce::jmax (a, s);
    int f = juce::jmax (b.getWidth() - 2 * m, 0);
    const int target = f - 104 < 60 ? 60 : juce::jmin (maxWidth, f - 104);
    const int h = b.getHeight();
    int x = b.getX() + m; // running edge without the bleeds

    // Each part takes at most what is left of f, so on a narrow bar the later parts shrink, down
    // to zero width.
    const auto take = [&f] (int wanted) {
        const int got = juce::jmin (f, wanted);
        f -= got;
        return got;
    };

    int w = take (24);
    // The arrow rectangles are widened by the bleed on both sides, while x keeps advancing by the
    // unbled width.
    out.previous = { x - a, b.getY(), w + 2 * a, h };
    x += w + take (2);

    // maxHeight applies only when it is positive and fits the bar; the name box is then centred
    // vertically.
    const int nameHeight = maxHeight > 0 && maxHeight <= h ? maxHeight : h;
    w = take (target);
    out.name = { x, b.getY() + (h - nameHeight) / 2, w, nameHeight };
    x += w + take (2);

    w = take (24);
    out.next = { x - a, b.getY(), w + 2 * a, h };
    x += w + take (6);

    w = take (46);
    // With a save bleed, the button takes the full bar height, widened on both sides; without one,
    // it matches the name box's y and height.
    out.save = s > 0 ? juce::Rectangle<int> { x - s, b.getY(), w + 2 * s, h }
                     : juce::Rectangle<int> { x, out.name.getY(), w, out.name.getHeight() };
    return out;
}

juce::Rectangle<float> PresetBarComponent::editedMarkArea (juce::Rectangle<int> nameBox) noexcept
{
    constexpr float diameter = 7.0f;
    // A 7 px dot, centred vertically, whose left edge sits 40 px in from the name box's right
    // edge.
    return { (float) nameBox.getRight() - 40.0f, nameBox.toFloat().getCentreY() - diameter / 2.0f, diameter, diameter };
}

void PresetBarComponent::setEdited (bool edited)
{
    if (edited == editedMark)
        return;
    editedMark = edited;
    showEditedMark();
}

void PresetBarComponent::showEditedMark()
{
    const bool shown = showsEditedMark();
    // The shown state depends on both editedMark and currentId, so this compares against what is
    // on screen and only relays out and repaints when that flips. For that reason showPreset and
    // refreshList call it too.
    if ((bool) nameBox.getProperties()[FR::key::editedMark] == shown)
        return;
    // The name's text gives the mark its room; screen readers hear of it in the description.
    nameBox.getProperties().set (FR::key::editedMark, shown);
    nameBox.setDescription (
        shown ? "The current preset, changed since it was loaded or saved; click to open the preset list"
              : "The current preset; click to open the preset list");
    nameBox.resized();
    repaint();
}

void PresetBarComponent::paintOverChildren (juce::Graphics& g)
{
    if (! showsEditedMark() || ! nameBox.isVisible())
        return;
    g.setColour (FR::schemeOf (*this).colour (6));
    // Painted over the children so the dot sits on top of the name box; the box's bounds are
    // already in this component's coordinates.
    g.fillEllipse (editedMarkArea (nameBox.getBounds()));
}

void PresetBarComponent::resized()
{
    // The bleed and name limits are public fields, so a change to them takes effect at the next
    // resized.
    const auto l = layoutFor (getLocalBounds(), arrowBleed, saveBleed, maxNameWidth, maxNameHeight);
    previousButton.setBounds (l.previous);
    nameBox.setBounds (l.name);
    nextButton.setBounds (l.next);
    saveButton.setBounds (l.save);
}

//==============================================================================
bool PresetBarComponent::isUserIndex (int index) const noexcept
{
    const auto& store = processor.presetStore();
    // User presets follow the factory ones in the combined list, so indices from factoryCount up
    // to the list's size are user presets. An index of -1, meaning nothing is selected, never
    // counts as one.
    return index >= store.factoryCount() && index < (int) store.combined().size();
}

void PresetBarComponent::updateSaveButtonText()
{
    // A user preset shows "Edit" because its dialog also offers Overwrite and Delete.
    saveButton.setButtonText (isUserIndex (selectedIndex()) ? "Edit" : "Save");
}

void PresetBarComponent::showPreset (const juce::String& id)
{
    currentId = id;
    refreshList();
    if (currentId.isEmpty())
        nameBox.setSelectedId (0, juce::dontSendNotification);
    updateSaveButtonText();
    showEditedMark();
}

void PresetBarComponent::refreshList()
{
    const auto& records = processor.presetStore().combined();
    // The list is cleared and refilled without notification, so a rebuild never starts a load.
    nameBox.clear (juce::dontSendNotification);
    int found = -1;
    for (int i = 0; i < (int) records.size(); ++i)
    {
        // IDs start at 1 because a JUCE ComboBox uses 0 for no selection.
        nameBox.addItem (records[(size_t) i].name, i + 1);
        // If several records share an id, the first one wins.
        if (found < 0 && currentId.isNotEmpty() && records[(size_t) i].id == currentId)
            found = i;
    }
    if (found >= 0)
        nameBox.setSelectedId (found + 1, juce::dontSendNotification);
    else
        currentId.clear();
    updateSaveButtonText();
    showEditedMark();
}

void PresetBarComponent::nameBoxChanged()
{
    auto& store = processor.presetStore();
    const int index = selectedIndex();
    // Ignores an empty selection (-1) and any index past the end of the store.
    if (index < 0 || index >= (int) store.combined().size())
        return;
    // Remembers the tab the list should next open on: the user tab after loading a user preset.
    processor.userTab = index >= store.factoryCount();
    {
        // The scope makes the load one history step named after the preset. A failed load returns
        // here, leaving currentId unchanged and showing no status.
        const EditHistory::Scope load (processor.editSession().history(),
                                       statusText ("Load ", store.combined()[(size_t) index].name));
        if (! store.load (index))
            return;
    }
    // The load may have run editor callbacks; read the record afresh.
    const auto& record = store.combined()[(size_t) index];
    // currentId changes only after a successful load.
    currentId = record.id;
    updateSaveButtonText();
    if (onStatus)
        onStatus (statusText ("Loaded preset: ", record.name), kLoadTicks);
}

int PresetBarComponent::stepTarget (int index, int direction, int count) noexcept
{
    // No presets gives -1. With nothing selected, +1 goes to the first preset and -1 to the last.
    // Otherwise the index wraps: with 5 presets, index 4 plus 1 gives 0, and index 0 minus 1 gives
    // ((-1 % 5) + 5) % 5 = 4, because C++ keeps the sign of the remainder.
    if (count <= 0)
        return -1;
    if (index < 0 || index >= count)
        return direction > 0 ? 0 : count - 1;
    return ((index + direction) % count + count) % count;
}

void PresetBarComponent::step (int direction)
{
    const int target = stepTarget (selectedIndex(), direction, (int) processor.presetStore().combined().size());
    if (target < 0)
        return;
    if (target != selectedIndex())
    {
        // The change notification is queued, so the load runs later through onChange.
        nameBox.setSelectedId (target + 1, juce::sendNotificationAsync);
        return;
    }
    // A one-preset list steps onto itself: load it again, as a step always does.
    juce::Component::SafePointer<PresetBarComponent> safe (this);
    juce::MessageManager::callAsync ([safe] {
        if (safe != nullptr)
            safe->nameBoxChanged();
    });
}

juce::String PresetBarComponent::statusText (const juce::String& prefix, const juce::String& name)
{
    return prefix + "\"" + name + "\"";
}

//==============================================================================
void PresetBarComponent::openPanel()
{
    // Uses the overlay parent while it is set and still exists, and otherwise the bar's own
    // parent.
    auto* host = overlayParent != nullptr ? overlayParent.getComponent() : getParentComponent();
    // With nowhere to show the list, or a list already open, a click does nothing, so lists never
    // stack.
    if (host == nullptr || (panel != nullptr && panel->isVisible()))
        return;
    panel.reset(); // one that closed but has not been taken down yet

    auto& store = processor.presetStore();
    store.reload(); // presets saved by other instances appear
    // The name box is rebuilt from the reloaded store before the indices and the selection are
    // read.
    refreshList();

    std::vector<PresetPanel::Entry> systems, users;
    const auto& records = store.combined();
    for (int i = 0; i < (int) records.size(); ++i)
        (i < store.factoryCount() ? systems : users).push_back ({ records[(size_t) i].name, i });

    panel = std::make_unique<PresetPanel> (FR::schemeOf (*this), std::move (systems), std::move (users),
                                           selectedIndex(), processor.userTab);
    juce::Component::SafePointer<PresetBarComponent> safe (this);
    panel->onPick = [safe] (int index) {
        if (safe != nullptr)
            safe->finishPanel (index);
    };
    panel->onClose = [safe] {
        if (safe != nullptr)
            safe->finishPanel (-1);
    };
    panel->onTabChanged = [safe] (bool user) {
        if (safe != nullptr)
            safe->processor.userTab = user;
    };

    host->addAndMakeVisible (*panel);
    // The panel covers the whole host; setAnchor then gets the name box's bounds converted into
    // the host's coordinates.
    panel->setBounds (host->getLocalBounds());
    panel->setBottomLimit (dropLimit);
    panel->setAnchor (host->getLocalArea (this, nameBox.getBounds()));
    panel->toFront (true);
    // Focus is taken only when the panel is actually on screen.
    if (panel->isShowing())
        panel->grabKeyboardFocus();
}

void PresetBarComponent::finishPanel (int combinedIndex)
{
    // A pick and a close can both arrive; only the first one acts.
    if (panel == nullptr || ! panel->isVisible())
        return; // already on its way out
    panel->setVisible (false);

    // The panel is still inside its own click or key handler: take it down once that has returned.
    juce::Component::SafePointer<PresetBarComponent> safe (this);
    juce::Component::SafePointer<PresetPanel> closing (panel.get());
    juce::MessageManager::callAsync ([safe, closing, combinedIndex] {
        if (safe == nullptr)
            return;
        // The pointer is reset only if it still holds the panel that was closing; if openPanel has
        // already replaced it, the newer panel stays.
        if (closing != nullptr && safe->panel.get() == closing.getComponent())
            safe->panel.reset();
        // -1 means the list closed without a pick.
        if (combinedIndex < 0)
            return;
        if (combinedIndex == safe->selectedIndex())
            safe->nameBoxChanged(); // picking the loaded preset again brings back its stored sound
        else
            safe->nameBox.setSelectedId (combinedIndex + 1, juce::sendNotificationSync);
    });
}

//==============================================================================
void PresetBarComponent::openSaveDialog()
{
    if (! onDialog)
        return;
    const auto& records = processor.presetStore().combined();
    const int index = selectedIndex();
    // Only a user preset passes its id and name into the dialog. A factory preset gets an empty
    // name field and only Save As and Cancel.
    const bool user = isUserIndex (index);
    const auto id = user ? records[(size_t) index].id : juce::String();
    const auto name = user ? records[(size_t) index].name : juce::String();

    auto* dialog = onDialog ("Save Preset", "Name for the preset:");
    if (dialog == nullptr)
        return;
    dialog->addField ("name", "Preset name:", name);
    dialog->addButton ("Save As", kSaveAs);
    if (user)
    {
        dialog->addButton ("Overwrite", kOverwrite);
        dialog->addButton ("Delete", kDelete);
    }
    dialog->addButton ("Cancel", kCancel);

    juce::Component::SafePointer<PresetBarComponent> safe (this);
    // The id and name are copied when the dialog opens, so the dialog acts on the preset selected
    // at that moment even if the selection changes later.
    dialog->onResult = [safe, id, name] (int code, InlineDialog& d) {
        if (safe != nullptr)
            safe->handleSaveResult (code, d, id, name);
    };
}

void PresetBarComponent::handleSaveResult (int code, InlineDialog& dialog, const juce::String& id,
                                           const juce::String& name)
{
    if (code == kSaveAs || code == kOverwrite)
    {
        const auto typed = dialog.fieldText ("name").trim();
        if (typed.isEmpty())
            return; // a blank name keeps the dialog open

        auto& store = processor.presetStore();
        // Re-read the shared file first, so presets other instances saved since are written back too.
        store.reload();
        // saveNew returns the new id, and a successful overwrite keeps the old one. Empty text
        // means the write failed; the list is then rebuilt and the dialog stays open.
        const auto savedId = code == kSaveAs ? store.saveNew (typed)
                                             : (store.overwrite (id, typed) ? id : juce::String());
        if (savedId.isEmpty())
        {
            refreshList();
            return;
        }
        // currentId is set before the rebuild so the rebuilt box selects the saved preset.
        currentId = savedId;
        refreshList();
        processor.userTab = true;
        // reportWrite always runs first. If the write did not reach the file, the saved message is
        // skipped and the lasting notice takes its place.
        if (reportWrite() && onStatus)
            onStatus (statusText (code == kSaveAs ? "Saved preset: " : "Updated preset: ", typed), kSaveTicks);
        closeDialog();
        return;
    }

    // Cancel, and any code other than a save, closes this dialog. Delete then opens its own
    // confirmation.
    closeDialog();
    if (code == kDelete)
        confirmDelete (id, name);
}

void PresetBarComponent::confirmDelete (const juce::String& id, const juce::String& name)
{
    if (! onDialog)
        return;
    auto* dialog = onDialog ("Are you sure?", "\"" + name + "\" will be permanently deleted.");
    if (dialog == nullptr)
        return;
    // This dialog has its own codes, 1 for Delete and 0 for Cancel, separate from the save
    // dialog's.
    dialog->addButton ("Delete", 1);
    dialog->setButtonColour (1, juce::Colour (0xFFFF0000));
    dialog->setButtonTextColour (1, juce::Colours::white);
    dialog->addButton ("Cancel", 0);

    juce::Component::SafePointer<PresetBarComponent> safe (this);
    dialog->onResult = [safe, id, name] (int code, InlineDialog&) {
        if (safe == nullptr)
            return;
        if (code == 1)
        {
            auto& store = safe->processor.presetStore();
            // The store is reloaded before the removal, so presets that other instances saved
            // survive the rewrite.
            store.reload();
            const bool removed = store.remove (id);
            safe->refreshList();
            // A message appears only when something was removed and the file write succeeded.
            if (removed && safe->reportWrite() && safe->onStatus)
                safe->onStatus (statusText ("Deleted preset: ", name), kSaveTicks);
        }
        safe->closeDialog();
    };
}

void PresetBarComponent::closeDialog()
{
    if (onCloseDialog)
        onCloseDialog();
}

bool PresetBarComponent::reportWrite()
{
    const auto& store = processor.presetStore();
    const bool ok = ! store.lastWriteFailed();
    // Acts only when the write state changes, and noticeShown records whether the failure notice
    // is up. The first failure posts the notice with the file's path, a success after a failure
    // clears it with empty text, and repeats of either state change nothing.
    if (ok == ! noticeShown)
        return ok;
    noticeShown = ! ok;
    if (onNotice)
        onNotice (ok ? juce::String()
                     : "Could not write the preset file \"" + store.userFile().getFullPathName()
                           + "\": the change lasts only until the plug-in closes");
    return ok;
}

} // namespace tinplate
