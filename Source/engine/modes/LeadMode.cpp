/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/LeadMode.h"

namespace tinplate
{

void LeadMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void LeadMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void LeadMode::clear()
{
}

} // namespace tinplate
