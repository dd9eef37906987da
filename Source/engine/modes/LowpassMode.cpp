/*
 * Marks its state dirty on each block and passes the input through unchanged; prepare and clear do
 * nothing.
 */
#include "engine/modes/LowpassMode.h"

namespace tinplate
{

void LowpassMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void LowpassMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void LowpassMode::clear()
{
}

} // namespace tinplate
