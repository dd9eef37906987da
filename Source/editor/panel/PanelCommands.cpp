/*
 * Carries out the panel's compare, copy, undo and redo commands on the processor's edit session,
 * whether they come from a shortcut or from the background menu. Each command changes the session,
 * calls onSoundChanged or onMarksChanged if set so the panel can refresh, then posts a status
 * message. showMenu builds the menu from the current compare slot and the history's labels, owns
 * it through a unique_ptr and adds it to the host's overlay parent. A choice is deferred to the
 * message loop and goes through choose, which closes the menu before running the command.
 */
#include "editor/panel/PanelCommands.h"

#include "editor/panel/EditLabels.h"

namespace tinplate
{
namespace
{
/** A shortcut as the menu shows it: Ctrl, or Cmd on a Mac, with the keys. */
juce::String shortcutText (const juce::String& keys)
{
#if JUCE_MAC
    return "Cmd+" + keys;
#else
    return "Ctrl+" + keys;
#endif
}

// The items of the menu.
enum MenuItem : int
{
    // Ids start at 1 because choose treats any other id, including the 0 of the empty entry, as
    // nothing to run.
    switchItem = 1,
    copyItem,
    undoItem,
    redoItem
};
} // namespace

PanelCommands::PanelCommands (FerruleAudioProcessor& p, PanelHost& h) : processor (p), host (h) {}

PanelCommands::~PanelCommands()
{
    // Takes an open menu off the overlay parent before the unique_ptr frees it.
    closeMenu();
}

void PanelCommands::switchCompare()
{
    // The slot returned is the one now active, and it names the status message.
    const auto slot = processor.editSession().switchCompare();
    if (onSoundChanged)
        onSoundChanged();
    host.showStatus ("Compare: " + CompareSlots::nameOf (slot), kMessageTicks);
}

void PanelCommands::copyCompare()
{
    auto& session = processor.editSession();
    // The text is read before copyCompare runs, so it comes from the session as it was before the
    // copy.
    const auto text = session.copyText();
    session.copyCompare();
    if (onMarksChanged)
        onMarksChanged();
    host.showStatus (text, kMessageTicks);
}

void PanelCommands::undo()
{
    // An empty label means there was nothing to undo, so the controls are not refreshed; the
    // status line still gets the text built from that empty label.
    const auto label = processor.editSession().history().undo();
    if (label.isNotEmpty() && onSoundChanged)
        onSoundChanged();
    host.showStatus (undoStatusText (false, label), kMessageTicks);
}

void PanelCommands::redo()
{
    const auto label = processor.editSession().history().redo();
    if (label.isNotEmpty() && onSoundChanged)
        onSoundChanged();
    host.showStatus (undoStatusText (true, label), kMessageTicks);
}

// Returns true only for the four combinations below, so the caller can pass any other key on.
bool PanelCommands::keyPressed (const juce::KeyPress& key)
{
    using Keys = juce::ModifierKeys;
    if (key == juce::KeyPress ('z', Keys::commandModifier, 0))
        undo();
    else if (key == juce::KeyPress ('z', Keys::commandModifier | Keys::shiftModifier, 0)
             || key == juce::KeyPress ('y', Keys::commandModifier, 0))
        redo();
    else if (key == juce::KeyPress ('b', Keys::commandModifier, 0))
        switchCompare();
    else
        return false;
    return true;
}

void PanelCommands::showMenu (juce::Point<int> position)
{
    // Closing first keeps at most one menu alive; onMenuOpening then lets the panel clear other
    // overlays before this one goes on top.
    closeMenu();
    if (onMenuOpening)
        onMenuOpening();

    auto& session = processor.editSession();
    auto& history = session.history();
    const auto here = CompareSlots::nameOf (session.compare().active());
    const auto other = CompareSlots::nameOf (CompareSlots::otherThan (session.compare().active()));
    // Until the compare slots have been used, the switch entry's text adds that the other slot
    // starts as a copy of the active one.
    const auto firstTime = session.compare().used() ? juce::String()
                                                    : " (this first time, " + other + " starts as " + here + ")";
    // The entry with empty strings and id 0 carries no command; the two history entries get the
    // history's can-undo and can-redo flags as a fifth value.
    std::vector<ContextMenu::Item> items {
        { "Switch to " + other, shortcutText ("B"),
          "Compare: sound " + other + " becomes the one you hear, and " + here + " is kept as it is" + firstTime,
          switchItem },
        { "Copy " + here + " to " + other,
          {},
          "Overwrites sound " + other + " with the sound you hear, " + here,
          copyItem },
        { {}, {}, {}, 0 },
        { undoItemText (false, history.undoLabel()), shortcutText ("Z"),
          "Takes back the last change made in the editor", undoItem, history.canUndo() },
        { undoItemText (true, history.redoLabel()), shortcutText ("Shift+Z"), "Makes the last change taken back again",
          redoItem, history.canRedo() },
    };

    menu = std::make_unique<ContextMenu> (host.scheme(), std::move (items));
    // The weak reference lets the deferred call find out that this object was destroyed before the
    // message loop reached it, and then do nothing.
    juce::WeakReference<PanelCommands> safeThis (this);
    menu->onChoose = [safeThis] (int id) {
        // The menu is still inside its own click or key handler: act once that has returned.
        juce::MessageManager::callAsync ([safeThis, id] {
            if (auto* commands = safeThis.get())
                commands->choose (id);
        });
    };
    auto& panel = host.overlayParent();
    panel.addAndMakeVisible (*menu);
    // The menu covers the whole overlay parent, and panelResized keeps it that way.
    menu->setBounds (panel.getLocalBounds());
    menu->showAt (position);
    menu->toFront (true);
    // Focus is only requested while the panel is on screen.
    if (panel.isShowing())
        menu->grabKeyboardFocus();
}

void PanelCommands::choose (int id)
{
    // The menu goes first, so the command runs with no menu open; ids that match no item only
    // close it.
    closeMenu();
    switch (id)
    {
        case switchItem: switchCompare(); break;
        case copyItem: copyCompare(); break;
        case undoItem: undo(); break;
        case redoItem: redo(); break;
        default: break;
    }
}

void PanelCommands::closeMenu()
{
    // Does nothing with no menu open, so callers can call it at any time.
    if (menu == nullptr)
        return;
    if (auto* parent = menu->getParentComponent())
        parent->removeChildComponent (menu.get());
    menu.reset();
}

void PanelCommands::panelResized()
{
    if (menu != nullptr)
        menu->setBounds (host.overlayParent().getLocalBounds());
}

} // namespace tinplate
