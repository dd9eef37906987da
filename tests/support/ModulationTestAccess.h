#pragma once

#include "plugin/ModulationScheduler.h"

namespace tinplate
{

/** Publishes a modulator's value as the audio thread would, for editor tests that run no audio. */
struct ModulationTestAccess
{
    static void setActive (ModulationScheduler& s, int modulator, bool on) { s.active[(size_t) modulator] = on; }
    static void setValue (ModulationScheduler& s, int modulator, float value) { s.values[(size_t) modulator] = value; }
};

} // namespace tinplate
