/*
 * Marks the family dirty, then passes each block's input on to its output through
 * copyInputToOutput; prepare and clear do nothing.
 */
#include "engine/modes/DriveFamily.h"

namespace tinplate
{

void DriveFamily::prepare (const FamilyPrepare&, const EngineSettings&)
{
}

void DriveFamily::processBlock (const FamilyCall& call, const EngineSettings&)
{
    markDirty();
    copyInputToOutput (call.input, call.output, call.numSamples);
}

void DriveFamily::clear()
{
}

} // namespace tinplate
