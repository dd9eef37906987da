#include "fuzz/FuzzTargets.h"

#include "core/ParameterLayout.h"
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <memory>

namespace tinplate::fuzz
{
namespace
{
constexpr double kSampleRate = 48000.0;
constexpr int kBlock = 256;

/** One processor for the whole run: building one per input would cost more than the input itself.
    Its user presets live in a folder of its own in the run's (private) home. */
struct Rig
{
    Rig()
        : folder (juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                      .getNonexistentChildFile ("tinplate-fuzz-presets", "", false)),
          processor (folder)
    {
        processor.setRateAndBufferSizeDetails (kSampleRate, kBlock);
        processor.prepareToPlay (kSampleRate, kBlock);
    }

    ~Rig() { folder.deleteRecursively(); }

    juce::File folder;
    FerruleAudioProcessor processor;
    juce::AudioBuffer<float> buffer { 2, kBlock };
    juce::MidiBuffer midi;
    int64_t sample = 0;
};

// Built on first use; freed by shutdown(), which must run while JUCE is still initialised.
std::unique_ptr<Rig> instance;

Rig& rig()
{
    if (instance == nullptr)
        instance = std::make_unique<Rig>();
    return *instance;
}

/** Every parameter finite and inside its range, every step and preference finite and sane, and a few
    blocks of a sine processed to finite output no louder than the loudest ceiling times the loudest
    volume (0 dB and +6 dB). */
std::string checkSound (Rig& r)
{
    auto& processor = r.processor;
    const auto& table = processor.getParameterTable();
    for (int i = 0; i < param::count; ++i)
    {
        const float value = table.raw (i);
        const auto& range = table.parameter (i).getNormalisableRange();
        if (! std::isfinite (value) || value < range.start || value > range.end)
            return std::string ("parameter ") + parameterIdAt (i) + " holds " + juce::String (value).toStdString();
    }
    for (int d = 0; d < kNumModulators; ++d)
        for (int s = 0; s < kNumSteps; ++s)
            if (! std::isfinite (processor.getStep (d, s)))
                return "a modulator step is not finite";
    if (! std::isfinite (processor.getSpice()) || ! std::isfinite (processor.getTempo()))
        return "a preference is not finite";

    const float limit = std::pow (10.0f, 6.0f / 20.0f) * 1.0001f;
    for (int b = 0; b < 3; ++b)
    {
        for (int i = 0; i < kBlock; ++i, ++r.sample)
            for (int ch = 0; ch < 2; ++ch)
                r.buffer.setSample (ch, i, 0.5f * std::sin (0.03f * (float) r.sample + (float) ch));
        processor.processBlock (r.buffer, r.midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < kBlock; ++i)
            {
                const float y = r.buffer.getSample (ch, i);
                if (! std::isfinite (y) || std::abs (y) > limit)
                    return "output sample " + juce::String (y).toStdString() + " in mode "
                           + juce::String (table.raw (param::mode)).toStdString();
            }
    }
    return {};
}

/** A restored state saves a block that restores to itself: saving is stable after one round trip. */
std::string checkRoundTrip (Rig& r)
{
    juce::MemoryBlock first, second;
    r.processor.getStateInformation (first);
    r.processor.setStateInformation (first.getData(), (int) first.getSize());
    r.processor.getStateInformation (second);
    if (first != second)
        return "saving, restoring and saving again gives a different block";
    return {};
}

std::string runState (const uint8_t* data, size_t size)
{
    auto& r = rig();
    r.processor.setStateInformation (data, (int) size);
    if (auto failure = checkSound (r); ! failure.empty())
        return failure;
    return checkRoundTrip (r);
}

std::string runStateXml (const uint8_t* data, size_t size)
{
    juce::MemoryBlock block;
    {
        juce::MemoryOutputStream out (block, false);
        out.writeInt (0x21324356); // JUCE's marker for an XML state block
        out.writeInt ((int) size);
        out.write (data, size);
        out.writeByte (0);
    }
    return runState (static_cast<const uint8_t*> (block.getData()), block.getSize());
}

std::string runPreset (const uint8_t* data, size_t size)
{
    auto& r = rig();
    juce::var preset;
    if (juce::JSON::parse (juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size), preset).failed())
        return {};
    // var calls arrays objects too; a preset must be a real object.
    const bool isObject = preset.getDynamicObject() != nullptr;
    const bool applied = r.processor.applyPreset (preset);
    if (applied != isObject)
        return "applyPreset reports " + std::string (applied ? "success" : "failure") + " for "
               + (isObject ? "an object" : "something else");
    if (auto failure = checkSound (r); ! failure.empty())
        return failure;
    // A preset written from the sound applies back to the same preset.
    const auto written = r.processor.writePreset();
    r.processor.applyPreset (written);
    if (juce::JSON::toString (r.processor.writePreset()) != juce::JSON::toString (written))
        return "a written preset does not apply back to itself";
    return {};
}

std::string runUserFile (const uint8_t* data, size_t size)
{
    auto& r = rig();
    auto& store = r.processor.presetStore();
    r.folder.deleteRecursively();
    r.folder.createDirectory();
    const auto file = r.folder.getChildFile ("UserPresets.json");
    file.replaceWithData (data, size);

    store.reload();
    const int factory = store.factoryCount();
    const int users = (int) store.combined().size() - factory;
    for (int i = 0; i < users; ++i)
    {
        if (! store.load (factory + i))
            return "a listed user preset does not load";
        if (auto failure = checkSound (r); ! failure.empty())
            return "user preset " + std::to_string (i) + ": " + failure;
    }

    // Saving keeps what was readable, and always leaves a file the store reads back in full.
    const auto id = store.saveNew ("Fuzzed");
    if (id.isEmpty())
        return "saving into the folder failed";
    store.reload();
    if ((int) store.combined().size() != factory + users + 1 || store.combined().back().id != id)
        return "after a save the file does not hold the old presets and the new one";
    return {};
}
} // namespace

const std::vector<NamedTarget>& targets()
{
    static const std::vector<NamedTarget> all {
        { "state", runState },
        { "state-xml", runStateXml },
        { "preset", runPreset },
        { "user-file", runUserFile },
    };
    return all;
}

void shutdown()
{
    instance.reset();
}

Target findTarget (const std::string& name)
{
    for (const auto& target : targets())
        if (name == target.name)
            return target.run;
    return nullptr;
}

} // namespace tinplate::fuzz
