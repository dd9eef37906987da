// What strict plug-in checkers ask of a VST3 plug-in, asked through JUCE's VST3 hosting of the built
// bundle: a named program, stable state, sane output under any automation, at any rate and block size,
// from several threads, with several instances, and parameter texts that read back.
#include "HostSupport.h"

// The SDK's own headers shadow a member; they are not ours to change.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstunits.h>
#pragma GCC diagnostic pop

#include <atomic>
#include <thread>

namespace host
{
namespace
{
/** The program list the VST3 plug-in publishes, read as a host reads it (IUnitInfo). */
juce::StringArray vst3ProgramNames (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            auto* component = client.getIComponentPtr();
            Steinberg::Vst::IUnitInfo* units = nullptr;
            if (component == nullptr
                || component->queryInterface (Steinberg::Vst::IUnitInfo::iid, (void**) &units) != Steinberg::kResultOk
                || units == nullptr)
                return;
            for (Steinberg::int32 list = 0; list < units->getProgramListCount(); ++list)
            {
                Steinberg::Vst::ProgramListInfo info {};
                if (units->getProgramListInfo (list, info) != Steinberg::kResultOk)
                    continue;
                for (Steinberg::int32 program = 0; program < info.programCount; ++program)
                {
                    Steinberg::Vst::String128 name {};
                    units->getProgramName (info.id, program, name);
                    names.add (juce::String (
                        juce::CharPointer_UTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (name))));
                }
            }
            units->release();
        }
        juce::StringArray names;
    } visitor;
    plugin.getExtensions (visitor);
    return visitor.names;
}

/** Our parameters, without the "Bypass" the VST3 wrapper adds. */
juce::Array<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> params;
    for (auto* p : plugin.getParameters())
        if (p->getName (64) != "Bypass")
            params.add (p);
    return params;
}

void randomise (const juce::Array<juce::AudioProcessorParameter*>& params, juce::Random& random,
                const juce::Array<juce::AudioProcessorParameter*>& keep = {})
{
    for (auto* p : params)
        if (! keep.contains (p))
            p->setValueNotifyingHost (random.nextFloat());
}

void testProgramName (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 program list " << bundle << std::endl;
    auto plugin = load (format, bundle);
    if (plugin == nullptr)
        return check (false, "the bundle loads");
    const auto names = vst3ProgramNames (*plugin);
    check (names.size() == 1, "one program in the program list (" + juce::String (names.size()) + ")");
    check (names[0] == "Delay Tinplate", "a new instance's program is named after its preset (\"" + names[0] + "\")");

    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = vst3ProgramNames (*plugin);
    check (restored.size() == 1 && restored[0] == "Tinplate",
           "after a state restore the program is named after the product (\"" + restored[0] + "\")");
}

void testStateRoundTrip (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 state round trip" << std::endl;
    auto first = load (format, bundle);
    auto second = load (format, bundle);
    if (first == nullptr || second == nullptr)
        return check (false, "two instances load");
    juce::Random random (7);
    int unstable = 0, different = 0;
    for (int round = 0; round < 5; ++round)
    {
        randomise (ownParameters (*first), random);
        pump (20);
        juce::MemoryBlock saved, again, copied;
        first->getStateInformation (saved);
        first->setStateInformation (saved.getData(), (int) saved.getSize());
        first->getStateInformation (again);
        second->setStateInformation (saved.getData(), (int) saved.getSize());
        second->getStateInformation (copied);
        unstable += again == saved ? 0 : 1;
        different += copied == saved ? 0 : 1;
    }
    check (unstable == 0, "after random changes a state restores to itself byte for byte");
    check (different == 0, "another instance restoring it saves the same bytes");
}

/** Every parameter random on every block, blocks of changing size, at rates from 22050 to 192000. */
void testRandomAutomation (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 random automation on every block" << std::endl;
    auto plugin = load (format, bundle);
    if (plugin == nullptr)
        return check (false, "the bundle loads");
    const auto params = ownParameters (*plugin);
    juce::Random random (11);
    const int sizes[] = { 1, 3, 17, 64, 511, 1024, 4096 };

    for (const double rate : { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        prepare (*plugin, rate, 4096);
        SineFeed feed (4096);
        for (int block = 0; block < 40; ++block)
        {
            randomise (params, random);
            feed.process (*plugin, random.nextBool() ? sizes[random.nextInt (7)] : 1 + random.nextInt (4096));
        }
        check (feed.finite && feed.peak <= loudestOutput(),
               "at " + juce::String (rate, 0) + " Hz the output stays finite and within 0 dB x +6 dB (peak "
                   + juce::String (feed.peak) + ")");
        plugin->releaseResources();
    }

    // With the ceiling and the volume held (and the volume's modulator off), nothing exceeds their product.
    auto* ceiling = findByName (*plugin, "Main - Clip");
    auto* volume = findByName (*plugin, "Main - Volume");
    auto* volumeMod = findByName (*plugin, "Volume Mod - On");
    if (ceiling == nullptr || volume == nullptr || volumeMod == nullptr)
        return check (false, "clip, volume and volume modulator parameters found by name");
    ceiling->setValueNotifyingHost (0.5f);         // -6 dB
    volume->setValueNotifyingHost (57.0f / 66.0f); // -3 dB
    volumeMod->setValueNotifyingHost (0.0f);
    const float bound = std::pow (10.0f, -9.0f / 20.0f) * 1.0001f;
    prepare (*plugin, 48000.0, 4096);
    SineFeed feed (4096);
    float worst = 0.0f;
    for (int block = 0; block < 120; ++block)
    {
        randomise (params, random, { ceiling, volume, volumeMod });
        const float peak = feed.process (*plugin, 1 + random.nextInt (2048), 0.9f);
        if (block >= 10) // past the volume's own smoothing from the previous setting
            worst = std::max (worst, peak);
    }
    check (feed.finite && worst <= bound, "a -6 dB ceiling at -3 dB volume bounds the output by -9 dB (peak "
                                              + juce::String (juce::Decibels::gainToDecibels (worst), 2) + " dB)");
    plugin->releaseResources();
}

/** Every mode at the extreme rates and block sizes. */
void testEveryModeAtExtremes (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 every mode at 8 kHz to 192 kHz, blocks of 1, 3 and 8192" << std::endl;
    auto plugin = load (format, bundle);
    auto* mode = plugin != nullptr ? findByName (*plugin, "Main - Mode") : nullptr;
    if (mode == nullptr)
        return check (false, "the bundle loads with its mode parameter");
    juce::StringArray broken;
    for (const double rate : { 8000.0, 44100.0, 192000.0 })
        for (const int size : { 1, 3, 8192 })
        {
            prepare (*plugin, rate, size);
            SineFeed feed (size);
            for (int m = 0; m < 28; ++m)
            {
                mode->setValueNotifyingHost ((float) m / 63.0f);
                for (int done = 0; done < 600; done += size)
                    feed.process (*plugin, size);
                if (! feed.finite)
                {
                    broken.add (mode->getCurrentValueAsText() + " at " + juce::String (rate, 0) + "/"
                                + juce::String (size));
                    feed.finite = true;
                }
            }
            plugin->releaseResources();
        }
    check (broken.isEmpty(), "every mode gives finite output " + broken.joinIntoString (", "));
}

/** State saves, restores and parameter changes on a background thread while the audio thread runs. */
void testBackgroundThread (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 state and parameters from a background thread while processing" << std::endl;
    auto plugin = load (format, bundle);
    if (plugin == nullptr)
        return check (false, "the bundle loads");
    prepare (*plugin, 48000.0, 256);
    const auto params = ownParameters (*plugin);
    juce::MemoryBlock initial;
    plugin->getStateInformation (initial);

    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> sane { true };
    std::thread audio ([&] {
        SineFeed feed (256);
        while (running)
        {
            if (feed.process (*plugin, 256) > loudestOutput())
                sane = false;
            ++blocks;
        }
    });
    std::thread background ([&] {
        juce::Random random (3);
        for (int i = 0; i < 60; ++i)
        {
            juce::MemoryBlock state;
            plugin->getStateInformation (state);
            randomise (params, random);
            plugin->setStateInformation ((i % 2 == 0 ? initial : state).getData(),
                                         (int) (i % 2 == 0 ? initial : state).getSize());
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
    // The host's message thread keeps running meanwhile: JUCE's VST3 hosting hands some of the work to it.
    std::atomic<bool> backgroundDone { false };
    std::thread watcher ([&] {
        background.join();
        backgroundDone = true;
    });
    while (! backgroundDone)
        pump (10);
    watcher.join();
    running = false;
    audio.join();
    check (blocks > 0 && sane, "audio stays finite and bounded over " + juce::String (blocks.load()) + " blocks");
    plugin->releaseResources();
}

/** Two instances processing side by side each sound exactly as that instance would alone. */
void testTwoInstances (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 two instances side by side" << std::endl;
    const auto configure = [&] (int modeIndex, float heat) {
        auto plugin = load (format, bundle);
        if (plugin == nullptr)
            return plugin;
        findByName (*plugin, "Main - Mode")->setValueNotifyingHost ((float) modeIndex / 63.0f);
        findByName (*plugin, "Main - Tube")->setValueNotifyingHost (heat);
        prepare (*plugin, 48000.0, 512);
        return plugin;
    };
    const auto render = [] (std::vector<juce::AudioPluginInstance*> plugins, int blocks) {
        std::vector<SineFeed> feeds (plugins.size(), SineFeed (512));
        std::vector<std::vector<float>> out (plugins.size());
        for (int b = 0; b < blocks; ++b)
            for (size_t k = 0; k < plugins.size(); ++k)
            {
                feeds[k].process (*plugins[k], 512);
                out[k].insert (out[k].end(), feeds[k].buffer.getReadPointer (0),
                               feeds[k].buffer.getReadPointer (0) + 512);
            }
        return out;
    };

    for (const auto& [modeA, modeB] : { std::pair { 7, 14 }, std::pair { 27, 8 } }) // Delay/Vocoder, Cloud/Helix
    {
        auto a = configure (modeA, 0.2f), b = configure (modeB, 0.6f);
        auto soloA = configure (modeA, 0.2f), soloB = configure (modeB, 0.6f);
        if (a == nullptr || b == nullptr || soloA == nullptr || soloB == nullptr)
            return check (false, "four instances load");
        const auto together = render ({ a.get(), b.get() }, 40);
        const auto aloneA = render ({ soloA.get() }, 40);
        const auto aloneB = render ({ soloB.get() }, 40);
        check (together[0] == aloneA[0] && together[1] == aloneB[0], "modes " + juce::String (modeA) + " and "
                                                                         + juce::String (modeB)
                                                                         + " side by side sound as they do alone");
    }
}

/** The plug-in's own state inside the state a VST3 host keeps: JUCE's host holds the component's state in
    base64, and the plug-in's wrapper puts private data of its own after the plug-in's block. */
struct Vst3State
{
    explicit Vst3State (const juce::MemoryBlock& block)
        : host (juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
    {
        if (auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr)
            componentState.fromBase64Encoding (component->getAllSubText());
    }

    std::unique_ptr<juce::XmlElement> plugin() const
    {
        return juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    }

    /** The host state with the plug-in's block replaced by one holding this XML. */
    juce::MemoryBlock with (const juce::XmlElement& pluginXml) const
    {
        const auto blockSize = componentState.getSize() >= 8
                                   ? 8
                                         + (size_t) juce::ByteOrder::littleEndianInt (
                                             juce::addBytesToPointer (componentState.getData(), 4))
                                   : componentState.getSize();
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (pluginXml, component);
        component.append (juce::addBytesToPointer (componentState.getData(), blockSize),
                          componentState.getSize() - blockSize);
        auto copy = *host;
        auto* element = copy.getChildByName ("IComponent");
        element->deleteAllChildElements();
        element->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (copy, result);
        return result;
    }

    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock componentState;
};

/** A state that holds two sounds to compare (as an instance that used A/B writes it): the host restores the
    active sound into the parameters, and the other sound and the active slot come back in the state it saves,
    through one instance and the next; a state of an instance that never compared carries nothing of it. */
} // namespace

void testCompareState (const juce::String& bundle, const juce::StringArray& parameterIds)
{
    std::cout << "VST3 state with two sounds to compare" << std::endl;
    juce::VST3PluginFormat format;
    auto first = load (format, bundle);
    auto second = load (format, bundle);
    auto third = load (format, bundle);
    if (first == nullptr || second == nullptr || third == nullptr)
        return check (false, "three instances load");
    const auto xmlOf = [] (const juce::MemoryBlock& block) { return Vst3State (block).plugin(); };
    const auto params = ownParameters (*first);
    juce::Random random (23);
    // A sound's values as the plug-in holds them (the host keeps its own unsnapped copy of what it sent).
    const auto valuesOf = [&] (const juce::MemoryBlock& state) {
        third->setStateInformation (state.getData(), (int) state.getSize());
        pump (20);
        std::vector<float> values;
        for (auto* p : ownParameters (*third))
            values.push_back (p->getValue());
        return values;
    };

    // Sound A, and its steps from its state.
    randomise (params, random);
    juce::MemoryBlock stateA;
    first->getStateInformation (stateA);
    const auto soundA = valuesOf (stateA);
    const auto xmlA = xmlOf (stateA);

    // Sound B, the active one: the state as the instance saves it, then with A held beside it.
    randomise (params, random);
    juce::MemoryBlock plain;
    first->getStateInformation (plain);
    const auto soundB = valuesOf (plain);
    auto xml = xmlOf (plain);
    if (xmlA == nullptr || xml == nullptr || xmlA->getChildByName ("StepSequencer") == nullptr)
        return check (false, "the states read as XML");
    check (xml->getChildByName ("Compare") == nullptr, "an instance that never compared writes no A/B child");

    auto* compare = xml->createNewChildElement ("Compare");
    compare->setAttribute ("active", "B");
    auto* held = compare->createNewChildElement ("Parameters");
    // The host's parameters come in registration order, as the render tool lists their IDs.
    for (int i = 0; i < params.size() && i < parameterIds.size(); ++i)
        if (parameterIds[i] != "direction")
            held->setAttribute (parameterIds[i], (double) soundA[(size_t) i]);
    auto* steps = compare->createNewChildElement ("Steps");
    const auto* stepsA = xmlA->getChildByName ("StepSequencer");
    for (int i = 0; i < stepsA->getNumAttributes(); ++i)
        steps->setAttribute (stepsA->getAttributeName (i), stepsA->getAttributeValue (i));
    const auto withCompare = Vst3State (plain).with (*xml);

    second->setStateInformation (withCompare.getData(), (int) withCompare.getSize());
    pump (20);
    int offSound = 0;
    const auto secondParams = ownParameters (*second);
    for (int i = 0; i < secondParams.size(); ++i)
        offSound += std::abs (secondParams[i]->getValue() - soundB[(size_t) i]) > 1.0e-6f ? 1 : 0;
    check (offSound == 0, "the host hears the active sound, B (" + juce::String (offSound) + " parameters differ)");

    juce::MemoryBlock resaved, again;
    second->getStateInformation (resaved);
    third->setStateInformation (resaved.getData(), (int) resaved.getSize());
    third->getStateInformation (again);
    check (again == resaved, "another instance restoring it saves the same bytes");

    const auto back = xmlOf (resaved);
    const auto* backCompare = back != nullptr ? back->getChildByName ("Compare") : nullptr;
    const auto* backHeld = backCompare != nullptr ? backCompare->getChildByName ("Parameters") : nullptr;
    const auto* backSteps = backCompare != nullptr ? backCompare->getChildByName ("Steps") : nullptr;
    if (backHeld == nullptr || backSteps == nullptr)
        return check (false, "the saved state holds the other sound");
    check (backCompare->getStringAttribute ("active") == "B", "B stays the active sound");
    int offHeld = 0;
    for (int i = 0; i < held->getNumAttributes(); ++i)
        offHeld += std::abs (backHeld->getDoubleAttribute (held->getAttributeName (i))
                             - held->getAttributeValue (i).getDoubleValue())
                           > 1.0e-6
                       ? 1
                       : 0;
    for (int i = 0; i < stepsA->getNumAttributes(); ++i)
        offHeld += std::abs (backSteps->getDoubleAttribute (stepsA->getAttributeName (i))
                             - stepsA->getAttributeValue (i).getDoubleValue())
                           > 1.0e-6
                       ? 1
                       : 0;
    check (held->getNumAttributes() == 207 && offHeld == 0,
           "sound A comes back whole: 207 parameters and 192 steps (" + juce::String (offHeld) + " differ)");

    // A state from before A/B leaves the slots unused again, and saves as it came.
    second->setStateInformation (plain.getData(), (int) plain.getSize());
    juce::MemoryBlock plainAgain;
    second->getStateInformation (plainAgain);
    check (plainAgain == plain, "a state without A/B, restored over one with it, saves back byte for byte");
}

namespace
{

/** Release and prepare again mid-run (new rate, new block size), and zero-length blocks. */
void testLifecycle (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 release and prepare mid-run, zero-length blocks" << std::endl;
    auto plugin = load (format, bundle);
    if (plugin == nullptr)
        return check (false, "the bundle loads");
    SineFeed feed (2048);
    bool sounding = true;
    const std::pair<double, int> setups[] = { { 48000.0, 512 }, { 96000.0, 2048 }, { 44100.0, 64 }, { 48000.0, 512 } };
    for (const auto& [rate, size] : setups)
    {
        prepare (*plugin, rate, size);
        feed.process (*plugin, 0);
        float peak = 0.0f;
        for (int b = 0; b < 8; ++b)
        {
            peak = std::max (peak, feed.process (*plugin, size));
            feed.process (*plugin, 0);
        }
        sounding = sounding && peak > 0.001f;
        plugin->releaseResources();
    }
    check (feed.finite && sounding, "it sounds after each re-prepare, zero-length blocks between");
}

/** getText then getValueForText gives the value back, as the host sees it. A VST3 host sees our stepped
    floats as continuous, so here the value read back must show the same text (numbers to float precision)
    and lie near the value asked for; the exact within-a-step check runs in process in the unit tests. */
bool sameText (const juce::String& a, const juce::String& b)
{
    if (a == b)
        return true;
    const auto x = a.getDoubleValue(), y = b.getDoubleValue();
    return a.containsOnly ("0123456789.-") && b.containsOnly ("0123456789.-")
           && std::abs (x - y) <= 1.0e-6 * std::max (1.0, std::abs (x));
}

void testParameterTexts (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 parameter text round trips" << std::endl;
    auto plugin = load (format, bundle);
    if (plugin == nullptr)
        return check (false, "the bundle loads");
    juce::StringArray bad;
    for (auto* p : ownParameters (*plugin))
    {
        // Switches and choices are stepped for the host too: half a step either way. Stepped floats look
        // continuous to it; the coarsest of them (4 values) snaps up to a sixth of the range away.
        const int steps = p->getNumSteps();
        const float near = steps > 1 && steps < 0x7fffffff ? 0.5f / (float) (steps - 1) + 1.0e-6f : 0.17f;
        for (const float v : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            const auto text = p->getText (v, 128);
            const float back = p->getValueForText (text);
            if (std::abs (back - v) > near || ! sameText (p->getText (back, 128), text))
            {
                bad.add (p->getName (64) + " " + juce::String (v) + " -> \"" + text + "\" -> " + juce::String (back));
                break;
            }
        }
    }
    check (bad.isEmpty(),
           "every parameter's text reads back to its value " + bad.joinIntoString ("; ").substring (0, 400));
}

/** Mutated, truncated and random state blocks never crash the plug-in, and it processes finite audio after. */
void testMutatedStates (juce::VST3PluginFormat& format, const juce::String& bundle)
{
    std::cout << "VST3 mutated state blocks" << std::endl;
    auto plugin = load (format, bundle);
    if (plugin == nullptr)
        return check (false, "the bundle loads");
    prepare (*plugin, 48000.0, 256);
    juce::MemoryBlock valid;
    plugin->getStateInformation (valid);
    juce::Random random (5);
    SineFeed feed (256);
    bool bounded = true;
    for (int i = 0; i < 2000; ++i)
    {
        juce::MemoryBlock block (valid);
        switch (i % 4)
        {
            case 0: block.setSize ((size_t) random.nextInt ((int) valid.getSize())); break;
            case 1:
                for (int k = 0; k < 1 + random.nextInt (8); ++k)
                    static_cast<uint8_t*> (
                        block.getData())[random.nextInt ((int) block.getSize())] = (uint8_t) random.nextInt (256);
                break;
            case 2:
            {
                block.setSize ((size_t) random.nextInt (4096));
                for (size_t k = 0; k < block.getSize(); ++k)
                    static_cast<uint8_t*> (block.getData())[k] = (uint8_t) random.nextInt (256);
                break;
            }
            default:
            {
                // Replace one value in the XML text with something hostile.
                auto text = juce::String::fromUTF8 (static_cast<const char*> (valid.getData()) + 8,
                                                    (int) valid.getSize() - 9);
                const char* hostile[] = { "nan", "inf", "-1e30", "1e30", "", "x" };
                const int at = text.indexOf (random.nextInt (text.length()), "value=\"");
                if (at > 0)
                    text = text.replaceSection (at + 7, text.indexOfChar (at + 7, '"') - at - 7,
                                                hostile[random.nextInt (6)]);
                block.reset();
                juce::MemoryOutputStream out (block, false);
                out.writeInt (0x21324356);
                out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
                out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
                out.writeByte (0);
                break;
            }
        }
        plugin->setStateInformation (block.getData(), (int) block.getSize());
        if (i % 25 == 0 && feed.process (*plugin, 256) > loudestOutput())
            bounded = false;
    }
    check (feed.finite && bounded, "2000 damaged states later it still processes finite, bounded audio");
    plugin->releaseResources();
}
} // namespace

void testConformance (const juce::String& bundle)
{
    juce::VST3PluginFormat format;
    testProgramName (format, bundle);
    testStateRoundTrip (format, bundle);
    testParameterTexts (format, bundle);
    testRandomAutomation (format, bundle);
    testEveryModeAtExtremes (format, bundle);
    testBackgroundThread (format, bundle);
    testTwoInstances (format, bundle);
    testLifecycle (format, bundle);
    testMutatedStates (format, bundle);
}

/** JUCE's LV2 search lists every LV2 plug-in it can see, the system's too: ours is picked by its URI.
    A decoy bundle whose URI sorts first stands in for whatever else a machine has installed. */
void testLv2 (const juce::String& bundle, const juce::String& uri)
{
    std::cout << "LV2 " << bundle << std::endl;
    const auto decoyFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("tinplate-lv2-decoy", "", false);
    const auto decoy = decoyFolder.getChildFile ("decoy.lv2");
    decoy.createDirectory();
    decoy.getChildFile ("manifest.ttl")
        .replaceWithText (
            "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
            "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
            "<http://aaa.example/decoy> a lv2:Plugin ; lv2:binary <decoy.so> ; rdfs:seeAlso <decoy.ttl> .\n");
    decoy.getChildFile ("decoy.ttl")
        .replaceWithText ("@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
                          "<http://aaa.example/decoy> doap:name \"Decoy\" .\n");

    juce::LV2PluginFormat format;
    juce::FileSearchPath paths (decoyFolder.getFullPathName());
    paths.add (juce::File (bundle).getParentDirectory());
    const auto ids = format.searchPathsForPlugins (paths, true, false);
    decoyFolder.deleteRecursively();
    check (ids.contains ("http://aaa.example/decoy") && ids.contains (uri),
           "the search lists the decoy and ours (" + juce::String (ids.size()) + " plug-ins)");

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, uri);
    check (types.size() == 1, "our URI names one plug-in");
    if (types.isEmpty())
        return;
    juce::String error;
    auto plugin = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    check (plugin != nullptr, "the LV2 plug-in instantiates " + error);
    if (plugin == nullptr)
        return;
    check (plugin->getName() == "Tinplate", "LV2 name is Tinplate");
    prepare (*plugin, 48000.0, 512);
    SineFeed feed (512);
    for (int b = 0; b < 4; ++b)
        feed.process (*plugin, 512);
    check (feed.finite && feed.peak > 0.001f, "LV2 processing gives finite output");
    plugin->releaseResources();
}
} // namespace host
