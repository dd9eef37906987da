/*
 * Drives a scripted demo tour over the standalone's audition player: prepare picks and parses a
 * tour, onStart turns the audition's leveller on and plays step 0, and advanceTo, fed with run
 * time in beats, moves ramps and starts each following step when the current one ends. A step may
 * load a sample, a preset or a dry setting, set the mix and start ramps spanning the step; onStop
 * clears ramps and turns the leveller off.
 */
#include "standalone/automation/DemoController.h"

#include "core/DataLocation.h"
#include "core/ParameterIds.h"
#include "standalone/AudioTabComponent.h"
#include "standalone/AuditionStage.h"
#include "standalone/StandaloneEditor.h"

namespace tinplate
{

DemoController::DemoController (FerrulePluginEditor& e)
    : ScriptedRun (e, "Demo mode runs in the desktop standalone only.", "Demo stopped."), tours (discoverTours())
{
}

std::vector<TourSource> DemoController::discoverTours()
{
    auto found = findTourScripts (dataSearchStart());
    // Tour scripts found from the data search start replace the built-in ones entirely; the
    // built-ins are used only when none are found.
    return found.empty() ? builtInTourScripts() : found;
}

void DemoController::setTourSources (std::vector<TourSource> sources)
{
    tours = std::move (sources);
    if (standalone != nullptr)
        standalone->setDemoNames (tourNames());
}

juce::StringArray DemoController::tourNames() const
{
    juce::StringArray names;
    for (const auto& t : tours)
        names.add (t.displayName);
    return names;
}

TourContext DemoController::context() const
{
    TourContext c;
    auto& processor = editor.getProcessor();
    c.hasPreset = [&processor] (const juce::String& name) {
        for (const auto& r : processor.presetStore().combined())
            if (r.name == name)
                return true;
        return false;
    };
    c.hasSample = [this] (const juce::String& name) {
        auto* tab = firstAuditionTab();
        return tab != nullptr && tab->hasFileNamed (name);
    };
    // Exact matches on id or full name win; otherwise a full name such as "Delay - Time" matches
    // "Time" by the text after its first " - ". Every match of the chosen kind is returned.
    c.matchParameter = [&processor] (const juce::String& name) {
        std::vector<std::pair<juce::String, juce::String>> exact, suffix;
        for (auto* p : processor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            {
                const auto full = withId->getName (256);
                if (withId->paramID == name || full == name)
                    exact.push_back ({ withId->paramID, full });
                else if (full.contains (" - ") && full.fromFirstOccurrenceOf (" - ", false, false) == name)
                    suffix.push_back ({ withId->paramID, full });
            }
        return exact.empty() ? suffix : exact;
    };
    return c;
}

bool DemoController::prepare (juce::String& errorText)
{
    tour.reset();
    if (tours.empty())
    {
        errorText = "Demo: no tour scripts found.";
        return false;
    }
    const auto requested = standalone != nullptr ? standalone->selectedDemoName() : juce::String();
    // An empty selection takes the first tour; otherwise the first tour with that display name, so
    // duplicate names resolve to the earlier one.
    const TourSource* source = requested.isEmpty() ? &tours.front() : nullptr;
    for (const auto& t : tours)
        if (source == nullptr && t.displayName == requested)
            source = &t;
    if (source == nullptr)
    {
        errorText = "Demo: unknown tour script \"" + requested + "\".";
        return false;
    }
    tour = parseTour (source->json, source->fileName, context(), errorText);
    tourFile = source->fileName;
    return tour.has_value();
}

double DemoController::estimateSeconds() const
{
    return tour ? tour->seconds() : 0.0;
}

void DemoController::onStart()
{
    nextStep = 0;
    stepEnd = 0.0;
    ramps.clear();
    audition().leveller().setOn (true);
    playStep (0, 0.0);
}

void DemoController::onStop()
{
    ramps.clear();
    audition().leveller().setOn (false);
}

float DemoController::parameterValue (const juce::String& parameterId) const
{
    auto* p = editor.getProcessor().getParameterState().getParameter (parameterId);
    // Returns the parameter's real-world value, or 0 for an unknown id.
    return p != nullptr ? p->convertFrom0to1 (p->getValue()) : 0.0f;
}

void DemoController::setParameter (const juce::String& parameterId, float value)
{
    // Values outside the parameter's range are pinned to its ends; an unknown id is ignored.
    if (auto* p = editor.getProcessor().getParameterState().getParameter (parameterId))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, p->convertTo0to1 (value)));
}

void DemoController::playStep (int index, double startTime)
{
    if (! tour || index >= (int) tour->steps.size())
        return;
    const auto& step = tour->steps[(size_t) index];
    nextStep = index + 1;

    // A sample that loads rewinds the transport, so the beat clock is rebased to carry on from
    // this step's start time.
    if (step.sample.isNotEmpty())
        if (auto* tab = firstAuditionTab(); tab != nullptr && tab->loadByName (step.sample))
            rebaseClock (startTime);

    auto& panel = editor.getPanel();
    // A dry step zeroes the morph and clears the preset; a mix given in the step is applied
    // afterwards and overrides that zero.
    if (step.isDry())
    {
        setParameter (id::morph, 0.0f);
        clearPreset();
        panel.showStatus ("Dry signal, no processing.", 0);
    }
    else
    {
        loadPreset (step.preset);
        if (step.mix && *step.mix <= 0.0f)
            panel.showStatus ("Dry signal, no processing.", 0);
        else if (step.mix)
            panel.showStatus ("Playing preset: \"" + step.preset + "\" at Mix "
                                  + juce::String (juce::roundToInt (*step.mix)) + ".",
                              0);
        else
            panel.showStatus ("Playing preset: \"" + step.preset + "\".", 0);
    }
    if (step.mix)
        setParameter (id::morph, *step.mix);

    rampStart = startTime;
    rampEnd = startTime + step.beats();
    ramps.clear();
    for (const auto& m : step.modifications)
    {
        // Each modification jumps to its start value now, or keeps the current value when asked
        // to, and ramps only if it has an end value.
        const float from = m.fromCurrent ? parameterValue (m.parameterId) : m.from;
        setParameter (m.parameterId, from);
        if (m.to)
            ramps.push_back ({ m.parameterId, from, *m.to });
    }
    stepEnd = startTime + step.beats();
}

void DemoController::applyRamps (double t)
{
    if (ramps.empty())
        return;
    // Fraction of the step elapsed, kept in 0..1 and guarded against a zero-beat step: rampStart
    // 8, rampEnd 16 and t 12 give 0.5, so a ramp from 0 to 100 sets 50.
    const double f = juce::jlimit (0.0, 1.0, (t - rampStart) / std::max (rampEnd - rampStart, 1.0e-6));
    for (const auto& r : ramps)
        setParameter (r.parameterId, r.from + (r.to - r.from) * (float) f);
    // Ramps are dropped only after their final values have been set exactly.
    if (f >= 1.0)
        ramps.clear();
}

void DemoController::advanceTo (double t)
{
    if (! tour)
        return;
    applyRamps (t);
    // The loop plays every step whose start has passed, so one late call can cross several short
    // steps.
    while (isRunning() && t >= stepEnd)
    {
        if (nextStep >= (int) tour->steps.size())
        {
            stop ({}, true);
            return;
        }
        // The next step starts where this one ended, so a late tick does not stretch the tour.
        playStep (nextStep, stepEnd);
        applyRamps (t);
    }
}

} // namespace tinplate
