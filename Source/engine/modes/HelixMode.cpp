/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/HelixMode.h"

namespace tinplate
{

void HelixMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void HelixMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void HelixMode::clear()
{
}

} // namespace tinplate
