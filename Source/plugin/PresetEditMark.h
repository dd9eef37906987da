#pragma once

#include "presets/SoundSnapshot.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <optional>

namespace tinplate
{

/** Whether the sound has been edited away from the preset it was last loaded from or saved as: the preset's
    sound is kept when it is loaded or saved, and each edit, undo or redo compares the sound with it. A sound
    that comes from no preset is never marked. Host automation is no edit and leaves the mark as it is. */
class PresetEditMark
{
public:
    /** The preset's sound (none while the sound comes from no preset); clears the mark. Any thread. */
    void setBaseline (std::optional<SoundSnapshot> presetSound);
    std::optional<SoundSnapshot> baseline() const;

    /** After an edit, an undo or a redo: marked while the sound is not the preset's. */
    void update (const SoundSnapshot& now);

    bool isEdited() const noexcept { return edited.load(); }

private:
    mutable juce::SpinLock lock;
    std::optional<SoundSnapshot> stored;
    std::atomic<bool> edited { false };
};

} // namespace tinplate
