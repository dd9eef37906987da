/*
 * Looks up each registration index's ID once, storing its raw atomic value and parameter object;
 * the assertion catches an ID the state never created.
 */
#include "core/ParameterTable.h"
#include "core/ParameterLayout.h"

namespace tinplate
{

ParameterTable::ParameterTable (juce::AudioProcessorValueTreeState& state)
{
    for (int i = 0; i < param::count; ++i)
    {
        const char* paramId = parameterIdAt (i);
        rawValues[(size_t) i] = state.getRawParameterValue (paramId);
        parameters[(size_t) i] = state.getParameter (paramId);
        jassert (rawValues[(size_t) i] != nullptr && parameters[(size_t) i] != nullptr);
    }
}

} // namespace tinplate
