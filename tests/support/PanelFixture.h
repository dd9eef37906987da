// A processor and its main panel at the design size, with raw parameter access, for panel tests.
#pragma once

#include "editor/panel/BlendComponent.h"
#include "support/Parameters.h"

#include <gtest/gtest.h>

namespace tinplate::test
{

class PanelFixture : public ::testing::Test
{
protected:
    FerruleAudioProcessor processor;
    BlendComponent panel { processor };

    void SetUp() override { panel.setSize (720, 572); }

    float raw (const juce::String& parameterId)
    {
        return processor.getParameterState().getRawParameterValue (parameterId)->load();
    }

    /** Sets a parameter as the host would (outside any gesture of the editor). */
    void setRaw (const juce::String& parameterId, float value)
    {
        tinplate::test::setPlain (processor.getParameterState(), parameterId, value);
    }
};

} // namespace tinplate::test
