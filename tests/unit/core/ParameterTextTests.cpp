#include <gtest/gtest.h>

#include "support/ModulatorTestSupport.h"
#include "core/ParameterLayout.h"

using namespace tinplate;
using namespace tinplate::testing;

// What a host shows for a value must read back to that value: hosts type values in as text, and
// checkers round-trip every parameter's text.
TEST (ParameterText, EveryParameterReadsBackWithinItsStep)
{
    TestProcessor processor;
    juce::Random random (9);
    for (int i = 0; i < param::count; ++i)
    {
        auto& p = processor.getParameterTable().parameter (i);
        const auto& range = p.getNormalisableRange();
        // Continuous parameters show seven decimals; stepped ones land on their step exactly.
        const float tolerance = range.interval > 0.0f ? range.interval * 0.5f : (range.end - range.start) * 1.0e-5f;
        for (int k = 0; k < 12; ++k)
        {
            const float normalised = k == 0 ? 0.0f : (k == 1 ? 1.0f : random.nextFloat());
            const float value = range.convertFrom0to1 (normalised);
            const auto text = p.getText (p.convertTo0to1 (value), 256);
            const float back = range.convertFrom0to1 (p.getValueForText (text));
            ASSERT_NEAR (back, range.snapToLegalValue (value), tolerance)
                << parameterIdAt (i) << " shows \"" << text << "\"";
        }
    }
}
