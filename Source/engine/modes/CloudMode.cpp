/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/CloudMode.h"

namespace tinplate
{

void CloudMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void CloudMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void CloudMode::clear()
{
}

} // namespace tinplate
