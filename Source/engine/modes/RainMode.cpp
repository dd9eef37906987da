/*
 * Marks its state dirty on each block and passes the input through unchanged; prepare and clear do
 * nothing.
 */
#include "engine/modes/RainMode.h"

namespace tinplate
{

void RainMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void RainMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void RainMode::clear()
{
}

} // namespace tinplate
