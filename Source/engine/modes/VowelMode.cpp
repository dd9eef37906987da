/*
 * Marks its state dirty on each block and passes the input through unchanged; prepare and clear do
 * nothing.
 */
#include "engine/modes/VowelMode.h"

namespace tinplate
{

void VowelMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void VowelMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void VowelMode::clear()
{
}

} // namespace tinplate
