/*
 * Keeps the preset's sound under a spin lock, so any thread may set or read it, and works out the
 * edited flag by comparing against it.
 */
#include "plugin/PresetEditMark.h"

namespace tinplate
{

void PresetEditMark::setBaseline (std::optional<SoundSnapshot> presetSound)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    stored = std::move (presetSound);
    edited = false;
}

std::optional<SoundSnapshot> PresetEditMark::baseline() const
{
    const juce::SpinLock::ScopedLockType sl (lock);
    return stored;
}

void PresetEditMark::update (const SoundSnapshot& now)
{
    const juce::SpinLock::ScopedLockType sl (lock);
    // With no baseline stored, the sound is never marked as edited.
    edited = stored.has_value() && ! stored->matches (now);
}

} // namespace tinplate
