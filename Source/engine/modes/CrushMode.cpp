/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/CrushMode.h"

namespace tinplate
{

void CrushMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void CrushMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void CrushMode::clear()
{
}

} // namespace tinplate
