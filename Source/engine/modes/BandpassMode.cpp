/*
 * Marks the mode dirty, then passes each block's input on to its output through copyInputToOutput;
 * prepare and clear do nothing.
 */
#include "engine/modes/BandpassMode.h"

namespace tinplate
{

void BandpassMode::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void BandpassMode::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void BandpassMode::clear()
{
}

} // namespace tinplate
