#pragma once

#include "standalone/automation/ScriptedRun.h"
#include "standalone/automation/TourScript.h"

namespace tinplate
{

/** Plays a scripted tour: presets, mix settings and parameter ramps in time with the audition loop,
    levelled so that no step jumps in loudness. */
class DemoController : public ScriptedRun
{
public:
    explicit DemoController (FerrulePluginEditor& editor);

    /** Tours beside the application (walking up to its Resources folder), else the compiled-in ones. */
    static std::vector<TourSource> discoverTours();

    /** Replaces the tours on offer and the editor's demo selector with them. */
    void setTourSources (std::vector<TourSource> sources);
    const std::vector<TourSource>& tourSources() const noexcept { return tours; }
    juce::StringArray tourNames() const;

    bool prepare (juce::String& errorText) override;
    double estimateSeconds() const override;
    void advanceTo (double runTime) override;

    const std::optional<TourScript>& script() const noexcept { return tour; }
    int nextStepIndex() const noexcept { return nextStep; }
    double currentStepEnd() const noexcept { return stepEnd; }

    /** The context a tour is checked against: this editor's presets, samples and parameters. */
    TourContext context() const;

private:
    struct Ramp
    {
        juce::String parameterId;
        float from = 0.0f, to = 0.0f;
    };

    void onStart() override;
    void onStop() override;
    void playStep (int index, double startTime);
    void applyRamps (double runTime);
    void setParameter (const juce::String& parameterId, float value);
    float parameterValue (const juce::String& parameterId) const;

    std::vector<TourSource> tours;
    std::optional<TourScript> tour;
    juce::String tourFile;
    int nextStep = 0;
    double stepEnd = 0.0;
    std::vector<Ramp> ramps;
    double rampStart = 0.0, rampEnd = 0.0;
};

} // namespace tinplate
