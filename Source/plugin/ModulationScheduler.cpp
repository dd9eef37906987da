#include "plugin/ModulationScheduler.h"

#include "core/StepCurve.h"
#include "engine/BlendEngine.h"
#include "engine/SwitchingEngine.h"

namespace tinplate
{

ModulationScheduler::ModulationScheduler (const ParameterTable& parameters) : parameterTable (parameters)
{
    for (auto& pattern : steps)
        for (auto& step : pattern)
            step = 0.0f;
    for (auto& p : phases)
        p = 0.0;
}

float ModulationScheduler::getStep (int modulator, int step) const noexcept
{
    if (modulator < 0 || modulator >= kNumModulators || step < 0 || step >= kNumSteps)
        return 0.0f;
    return steps[(size_t) modulator][(size_t) step].load();
}

void ModulationScheduler::setStep (int modulator, int step, float value) noexcept
{
    if (modulator < 0 || modulator >= kNumModulators || step < 0 || step >= kNumSteps)
        return;
    steps[(size_t) modulator][(size_t) step].store (value);
}

void ModulationScheduler::copySteps (int modulator, float* destination) const noexcept
{
    // A restored state keeps its steps as stored, which may lie outside -1..1; the curve and the depth
    // law are made for that range, and beyond it a modulated control would leave its own range (or,
    // between two huge steps of opposite sign, become NaN).
    for (int i = 0; i < kNumSteps; ++i)
        destination[i] = juce::jlimit (-1.0f, 1.0f,
                                       steps[(size_t) modulator][(size_t) i].load (std::memory_order_relaxed));
}

float ModulationScheduler::mixModulatorValue (double phase) const noexcept
{
    float mixSteps[kNumSteps];
    copySteps (0, mixSteps);
    const auto controls = ModulatorControls::read (parameterTable, 0);
    const float x = stepCurveValue (phase, mixSteps, controls.smoothing, currentSmoothShape (parameterTable), 0.0f);
    return applyModDepth (parameterTable.raw (param::morph), x, controls.depth, 0.0f, 100.0f);
}

void ModulationScheduler::clock (int numSamples, const TempoSource& tempoSource, double sampleRate) noexcept
{
    for (int d = 0; d < kNumModulators; ++d)
    {
        const auto controls = ModulatorControls::read (parameterTable, d);
        const auto clock = clockModulator (controls, tempoSource, sampleRate, phases[(size_t) d].load(),
                                           freePhases[(size_t) d]);
        blockControls[(size_t) d] = controls;
        blockClocks[(size_t) d] = clock;

        phases[(size_t) d] = clock.phase;
        // Kept up to date while synced, so switching to free-running continues from where it stands.
        const double next = clock.phaseAt (numSamples);
        freePhases[(size_t) d] = next - std::floor (next);
    }

    active[0] = blockControls[0].active;
    values[0] = mixModulatorValue (blockClocks[0].phase);
    blockTempo = tempoSource.engineTempo();
}

ModulationRoute ModulationScheduler::routeFor (int destination, const ModulatorControls& controls) const noexcept
{
    ModulationRoute route;
    if (destination < 1 || destination >= kNumModulators)
        return route;

    const int target = destinations.targetIndex (destination, parameterTable.raw (param::mode));
    if (target < 0)
        return route;

    route.destination = destination;
    route.target = target;
    route.range = &parameterTable.parameter (target).getNormalisableRange();
    route.base = parameterTable.raw (target);
    route.normaliseBase();
    copySteps (destination, route.steps.data());
    route.smoothing = controls.smoothing;
    route.depth = controls.depth;
    route.shape = currentSmoothShape (parameterTable);
    return route;
}

ModOverride ModulationScheduler::entry (int destination, double phase) const noexcept
{
    if (destination < 1 || destination >= kNumModulators)
        return {};
    return routeFor (destination, ModulatorControls::read (parameterTable, destination)).valueAt (phase);
}

template <typename Engine>
void ModulationScheduler::runOn (Engine& engine, int engineMode, const juce::AudioBuffer<float>& input,
                                 juce::AudioBuffer<float>& output, int blockOffset, double sampleRate) noexcept
{
    constexpr int subBlockSize = 64;
    const int n = output.getNumSamples();

    bool moving = false;
    for (int d = 1; d < kNumModulators; ++d)
        moving = moving || (blockControls[(size_t) d].active && blockClocks[(size_t) d].increment > 0.0);
    const bool resolutionPending = engine.resolutionChangePending (
        engineMode, static_cast<int> (parameterTable.raw (param::resolution)));
    // Engine coefficients only change between calls, so short calls bound the staircase of moving controls.
    const bool split = moving || resolutionPending;
    const int step = split ? std::min (subBlockSize, n) : n;

    // What each modulator moves is fixed for the block, and so is which of them write their parameter (the
    // first in modulator order for each parameter): the sub-blocks only evaluate those patterns.
    std::array<int, kNumModulators> writers {};
    int numWriters = 0;
    for (int d = 1; d < kNumModulators; ++d)
    {
        auto& route = blockRoutes[(size_t) d];
        route = blockControls[(size_t) d].active ? routeFor (d, blockControls[(size_t) d]) : ModulationRoute {};
        overrides[(size_t) d] = {};
        if (route.isEmpty())
            continue;
        bool first = true;
        for (int w = 0; w < numWriters; ++w)
            first = first && blockRoutes[(size_t) writers[(size_t) w]].target != route.target;
        if (first)
            writers[(size_t) numWriters++] = d;
    }

    // Every active route is evaluated, writer or not: the editor shows each modulator's own value.
    const auto evaluate = [&] (int position) noexcept {
        for (int d = 1; d < kNumModulators; ++d)
            if (! blockRoutes[(size_t) d].isEmpty())
                overrides[(size_t) d] = blockRoutes[(size_t) d].valueAt (blockClocks[(size_t) d].phaseAt (position));
    };

    const auto& mix = blockControls[0];
    EngineSettings settings;
    // The engine runs the mode part by part and the chain once over the block, in segments where the
    // chain's own settings move.
    const auto runEngine = [&] (int start, int end) noexcept {
        settings.mixMod.mixPhase = blockClocks[0].phaseAt (blockOffset + start);
        engine.processPart (engineMode, input, output, start, end, sampleRate, settings);
    };

    // Sub-blocks whose modulated values all equal those of the sub-block before join it in one engine call,
    // so a pattern holding a step costs what a still one does. Not while a resolution change fades (the
    // fade is timed in calls) nor while the Mix modulator moves (the chain takes its phase once per call).
    const bool mayJoin = ! resolutionPending && ! (mix.active && blockClocks[0].increment > 0.0);
    std::array<float, kNumModulators> runValues {};
    const auto rememberRunValues = [&]() noexcept {
        for (int w = 0; w < numWriters; ++w)
            runValues[(size_t) w] = overrides[(size_t) writers[(size_t) w]].value;
    };
    int runStart = 0;
    for (int o = 0; o < n; o += step)
    {
        evaluate (blockOffset + o);

        if (o == 0)
        {
            settings = buildEngineSettings (parameterTable, overrides);
            auto& mixMod = settings.mixMod;
            mixMod.mixModOn = mix.active ? 1 : 0;
            copySteps (0, mixMod.mixSteps);
            mixMod.mixSmoothing = mix.smoothing;
            mixMod.mixSwing = 0.0f;
            mixMod.mixShape = currentSmoothShape (parameterTable);
            mixMod.mixPhaseInc = blockClocks[0].increment;
            mixMod.mixDepth = mix.depth;
            settings.lead.hostBpm = blockTempo;
            rememberRunValues();
            continue;
        }

        bool same = mayJoin;
        for (int w = 0; w < numWriters && same; ++w)
            same = overrides[(size_t) writers[(size_t) w]].value == runValues[(size_t) w];
        if (same)
            continue;

        runEngine (runStart, o);
        runStart = o;
        // Only the modulated fields move between sub-blocks.
        for (int w = 0; w < numWriters; ++w)
        {
            const auto& written = overrides[(size_t) writers[(size_t) w]];
            writeSettingsField (settings, written.parameterIndex, written.value);
        }
        rememberRunValues();
    }
    runEngine (runStart, n);
    engine.finishParts();

    for (int d = 1; d < kNumModulators; ++d)
    {
        active[(size_t) d] = ! overrides[(size_t) d].isEmpty();
        values[(size_t) d] = overrides[(size_t) d].value;
    }
}

void ModulationScheduler::run (BlendEngine& engine, int engineMode, const juce::AudioBuffer<float>& input,
                               juce::AudioBuffer<float>& output, int blockOffset, double sampleRate) noexcept
{
    runOn (engine, engineMode, input, output, blockOffset, sampleRate);
}

void ModulationScheduler::run (SwitchingEngine& engine, int engineMode, const juce::AudioBuffer<float>& input,
                               juce::AudioBuffer<float>& output, int blockOffset, double sampleRate) noexcept
{
    runOn (engine, engineMode, input, output, blockOffset, sampleRate);
}

void ModulationScheduler::refreshIdle() noexcept
{
    overrides = {};
    active[0] = ModulatorControls::read (parameterTable, 0).active;
    values[0] = mixModulatorValue (phases[0].load());
    for (int d = 1; d < kNumModulators; ++d)
    {
        const auto held = ModulatorControls::read (parameterTable, d).active ? entry (d, phases[(size_t) d].load())
                                                                             : ModOverride {};
        active[(size_t) d] = ! held.isEmpty();
        values[(size_t) d] = held.value;
    }
}

} // namespace tinplate
