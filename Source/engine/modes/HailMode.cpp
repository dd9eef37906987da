/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/HailMode.h"

namespace tinplate
{

void HailMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void HailMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void HailMode::clear()
{
}

} // namespace tinplate
