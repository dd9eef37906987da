#pragma once

#include "core/ParameterTable.h"

namespace tinplate
{

/** What the presets need of the instance they belong to: the sound they store and replace (the parameters
    and the 192 steps), the name of the preset it came from, and a word once a preset has been applied.
    The processor implements it, so the presets never see the plug-in itself. */
class PresetHost
{
public:
    virtual ~PresetHost() = default;

    virtual const ParameterTable& getParameterTable() const noexcept = 0;
    virtual float getStep (int modulator, int step) const noexcept = 0;
    virtual void setStep (int modulator, int step, float value) noexcept = 0;

    virtual juce::String getCurrentPresetId() const = 0;
    virtual juce::String getCurrentPresetName() const = 0;
    virtual void setCurrentPreset (const juce::String& id, const juce::String& name) = 0;

    /** Called before a preset's values are put in place, one after the other. */
    virtual void presetApplying() {}

    /** Called after a preset's values are in place (the editor refreshes itself from it). */
    virtual void presetApplied() = 0;
};

} // namespace tinplate
