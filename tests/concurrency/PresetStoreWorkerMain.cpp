// One of several processes that share a user preset folder: saves, overwrites and deletes its own user
// presets in a random order and prints every operation the store reported as done, one line each:
//   saved ID HEAT NAME | overwrote ID HEAT NAME | removed ID | failed OPERATION ID
// The concurrency test starts two of these at once and checks the file they leave behind.
#include "plugin/PluginProcessor.h"
#include "core/ParameterIds.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <vector>

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::cerr << "usage: tinplate_preset_worker FOLDER TAG SEED OPERATIONS" << std::endl;
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File folder (juce::String::fromUTF8 (argv[1]));
    const juce::String tag (argv[2]);
    juce::Random random (juce::String (argv[3]).getLargeIntValue());
    const int operations = juce::String (argv[4]).getIntValue();

    tinplate::FerruleAudioProcessor processor (folder);
    auto& store = processor.presetStore();
    auto* heat = processor.getParameterState().getParameter (tinplate::id::heat);

    // Each heat value is unique within this process, so the file shows which save a record came from.
    const auto setSound = [&] (int operation) {
        const float value = (float) (operation % 100);
        heat->setValueNotifyingHost (heat->convertTo0to1 (value));
        return juce::String (value, 0);
    };

    std::vector<juce::String> mine;
    for (int op = 0; op < operations; ++op)
    {
        const int roll = random.nextInt (10);
        if (roll < 5 || mine.empty())
        {
            const auto heatText = setSound (op);
            const auto name = tag + " " + juce::String (op);
            const auto id = store.saveNew (name);
            if (id.isEmpty())
                std::cout << "failed save -" << std::endl;
            else
            {
                mine.push_back (id);
                std::cout << "saved " << id << " " << heatText << " " << name << std::endl;
            }
        }
        else if (roll < 8)
        {
            const auto& id = mine[(size_t) random.nextInt ((int) mine.size())];
            const auto heatText = setSound (op);
            const auto name = tag + " " + juce::String (op) + " again";
            if (store.overwrite (id, name))
                std::cout << "overwrote " << id << " " << heatText << " " << name << std::endl;
            else
                std::cout << "failed overwrite " << id << std::endl;
        }
        else
        {
            const auto index = (size_t) random.nextInt ((int) mine.size());
            const auto id = mine[index];
            mine.erase (mine.begin() + (long) index);
            if (store.remove (id))
                std::cout << "removed " << id << std::endl;
            else
                std::cout << "failed remove " << id << std::endl;
        }
        if (random.nextInt (8) == 0)
            store.reload(); // as the preset panel does when it opens
    }
    return 0;
}
