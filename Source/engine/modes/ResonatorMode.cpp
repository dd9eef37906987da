/*
 * Marks its state dirty on each block and passes the input through unchanged; prepare and clear
 * both do nothing.
 */
#include "engine/modes/ResonatorMode.h"

namespace tinplate
{

void ResonatorMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void ResonatorMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void ResonatorMode::clear()
{
}

} // namespace tinplate
