#pragma once

#include "editor/panel/PanelHost.h"
#include "editor/widgets/ContextMenu.h"
#include "plugin/PluginProcessor.h"

#include <functional>
#include <memory>

namespace tinplate
{

/** The panel's editing commands: A/B compare, undo and redo, their shortcuts and the menu of the panel's
    background that offers them. Each says on the status line what it did; the panel keeps its controls
    and marks in step through the two callbacks. Message thread only. */
class PanelCommands
{
public:
    /** The menu opens over panel, which the host's overlay is. */
    PanelCommands (FerruleAudioProcessor&, PanelHost&);
    ~PanelCommands();

    /** After the sound changed behind the controls' backs (a switch, an undo or a redo). */
    std::function<void()> onSoundChanged;
    /** After what the A/B marker and the edited mark show may have changed, the sound staying as it is. */
    std::function<void()> onMarksChanged;
    /** Before the menu opens, for the panel to close whatever else covers it. */
    std::function<void()> onMenuOpening;

    void switchCompare();
    void copyCompare();
    void undo();
    void redo();

    /** Ctrl+Z, Ctrl+Shift+Z or Ctrl+Y and Ctrl+B (Cmd on a Mac); false for any other key. */
    bool keyPressed (const juce::KeyPress&);

    /** Opens the menu at a point of the panel, closing one already open. */
    void showMenu (juce::Point<int> position);
    void closeMenu();
    ContextMenu* openMenu() const noexcept { return menu.get(); }
    /** Keeps an open menu covering the whole panel. */
    void panelResized();

private:
    void choose (int id);

    FerruleAudioProcessor& processor;
    PanelHost& host;
    std::unique_ptr<ContextMenu> menu;

    JUCE_DECLARE_WEAK_REFERENCEABLE (PanelCommands)
    JUCE_DECLARE_NON_COPYABLE (PanelCommands)
};

} // namespace tinplate
