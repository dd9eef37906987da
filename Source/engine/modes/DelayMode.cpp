/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/DelayMode.h"

namespace tinplate
{

void DelayMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void DelayMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void DelayMode::clear()
{
}

} // namespace tinplate
