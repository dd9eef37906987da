// What a VST3 host sees of the plug-in's timing: the latency it reports, the tail, and where an impulse
// comes out, processed and through the host's bypass, with the classic and the aligned dry timing.
#include "HostSupport.h"

#include <limits>

namespace host
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

/** Sets the dry timing the only way a host can: through a saved state, its preference rewritten. */
bool chooseDryTiming (juce::AudioPluginInstance& plugin, bool aligned)
{
    juce::MemoryBlock hostState;
    plugin.getStateInformation (hostState);
    auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
    if (component == nullptr)
        return false;
    juce::MemoryBlock componentState;
    componentState.fromBase64Encoding (component->getAllSubText());
    // The plug-in's own block comes first; what the VST3 wrapper appends after it is left out.
    auto ours = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    auto* prefs = ours != nullptr ? ours->getChildByName ("UIPrefs") : nullptr;
    if (prefs == nullptr)
        return false;
    if (aligned)
        prefs->setAttribute ("dryTiming", "aligned");
    else
        prefs->removeAttribute ("dryTiming");

    juce::MemoryBlock rewritten;
    juce::AudioProcessor::copyXmlToBinary (*ours, rewritten);
    component->deleteAllTextElements();
    component->addTextElement (rewritten.toBase64Encoding());
    juce::MemoryBlock newState;
    juce::AudioProcessor::copyXmlToBinary (*head, newState);
    plugin.setStateInformation (newState.getData(), (int) newState.getSize());
    pump (50);
    return true;
}

/** A silent block (the latency is reported), then an impulse of 0.5 and silence: where the output peaks,
    counted from the impulse, and the peak. */
std::pair<int, float> impulsePeak (juce::AudioPluginInstance& plugin, int length)
{
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    int at = -1;
    float peak = 0.0f;
    for (int start = -kBlock; start < length; start += kBlock)
    {
        block.clear();
        if (start == 0)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (ch, 0, 0.5f);
        plugin.processBlock (block, midi);
        for (int i = 0; i < kBlock; ++i)
            for (int ch = 0; ch < 2; ++ch)
                if (start >= 0 && std::abs (block.getSample (ch, i)) > peak)
                {
                    peak = std::abs (block.getSample (ch, i));
                    at = start + i;
                }
        pump (1);
    }
    return { at, peak };
}
/** A steady 220 Hz sine through one mode, then the other from a block's start: the largest step between
    neighbouring output samples over the switch (the first 10 ms) against the largest in either mode's
    steady sound (a quarter second before, the last half second after). */
float switchStepRatio (juce::AudioPluginInstance& plugin, juce::AudioProcessorParameter& mode, int from, int to)
{
    juce::AudioBuffer<float> block (2, kBlock);
    juce::MidiBuffer midi;
    const int switchAt = 48 * kBlock, end = switchAt + 3 * (int) kRate / 2;
    float last = 0.0f, before = 0.0f, during = 0.0f, after = 0.0f;
    int sample = 0;
    mode.setValueNotifyingHost ((float) from / 63.0f);
    for (int start = 0; start < end; start += kBlock)
    {
        if (start == switchAt)
            mode.setValueNotifyingHost ((float) to / 63.0f);
        for (int i = 0; i < kBlock; ++i, ++sample)
            for (int ch = 0; ch < 2; ++ch)
                block.setSample (
                    ch, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * sample / kRate));
        plugin.processBlock (block, midi);
        for (int i = 0; i < kBlock; ++i)
        {
            const int at = start + i;
            const float y = block.getSample (0, i), step = std::abs (y - last);
            last = y;
            if (at > switchAt - (int) kRate / 4 && at < switchAt)
                before = std::max (before, step);
            else if (at >= switchAt && at < switchAt + (int) kRate / 100)
                during = std::max (during, step);
            else if (at > end - (int) kRate / 2)
                after = std::max (after, step);
        }
    }
    return during / std::max ({ before, after, 1.0e-6f });
}
} // namespace

void testTiming (const juce::String& bundle)
{
    std::cout << "VST3 latency, tail and dry timing " << bundle << std::endl;
    juce::VST3PluginFormat format;
    auto plugin = load (format, bundle);
    check (plugin != nullptr, "the bundle loads");
    if (plugin == nullptr)
        return;
    prepare (*plugin, kRate, kBlock);

    auto* mode = findByName (*plugin, "Main - Mode");
    auto* scale = findByName (*plugin, "Scrub - Scale");
    auto* feedback = findByName (*plugin, "Delay - Feedback");
    auto* mix = findByName (*plugin, "Main - Mix");
    auto* bypass = plugin->getBypassParameter();
    check (mode != nullptr && scale != nullptr && feedback != nullptr && mix != nullptr && bypass != nullptr,
           "mode, Scrub's scale, Delay's feedback, Mix and the host's bypass found");
    if (mode == nullptr || scale == nullptr || feedback == nullptr || mix == nullptr || bypass == nullptr)
        return;

    // Delay with its feedback at the top (110 %) sustains itself: the host is told the tail is infinite.
    mode->setValueNotifyingHost (7.0f / 63.0f);
    feedback->setValueNotifyingHost (1.0f);
    impulsePeak (*plugin, kBlock);
    check (plugin->getTailLengthSeconds() == std::numeric_limits<double>::infinity(),
           "Delay at 110 % feedback reports an infinite tail");

    // Scrub without scale is a plain 25 ms delay.
    mode->setValueNotifyingHost (10.0f / 63.0f);
    scale->setValueNotifyingHost (0.0f);
    mix->setValueNotifyingHost (0.5f);
    const auto classic = impulsePeak (*plugin, 4 * kBlock);
    const int latency = plugin->getLatencySamples();
    const double tail = plugin->getTailLengthSeconds();
    check (latency == 1200, "Scrub reports 25 ms of latency (" + juce::String (latency) + " samples)");
    check (tail > 0.6 && tail < 1.0, "Scrub's tail covers its 0.6 s of history (" + juce::String (tail, 3) + " s)");
    check (classic.first == 0,
           "classic timing at Mix 50: the dry hit comes first, at 0 (peak at " + juce::String (classic.first) + ")");

    bypass->setValueNotifyingHost (1.0f);
    const auto classicBypass = impulsePeak (*plugin, 4 * kBlock);
    check (classicBypass.first == 0 && classicBypass.second == 0.5f, "classic bypass passes the input as it is");
    bypass->setValueNotifyingHost (0.0f);

    check (chooseDryTiming (*plugin, true), "the aligned timing set through the state");
    const auto aligned = impulsePeak (*plugin, 4 * kBlock);
    check (aligned.first == latency,
           "aligned timing at Mix 50: one hit, at the latency (peak at " + juce::String (aligned.first) + ")");
    bypass->setValueNotifyingHost (1.0f);
    const auto alignedBypass = impulsePeak (*plugin, 4 * kBlock);
    check (alignedBypass.first == latency && alignedBypass.second == 0.5f,
           "aligned bypass holds the input back by the latency (peak at " + juce::String (alignedBypass.first) + ")");
    bypass->setValueNotifyingHost (0.0f);

    check (chooseDryTiming (*plugin, false), "back to the classic timing");
    check (impulsePeak (*plugin, 4 * kBlock).first == 0, "the dry hit is early again");

    // The switches a host first heard click (3 to 7 times the steady steps): now a 5 ms crossfade, whose
    // steps stay within the steady ones plus the ramp's slope times the two sounds' difference.
    mix->setValueNotifyingHost (1.0f);
    const struct
    {
        int from, to;
        const char* name;
    } switches[] = { { 0, 14, "Soft to Vocoder" }, { 7, 0, "Delay to Soft" }, { 11, 18, "Lowpass to Max" } };
    for (const auto& s : switches)
    {
        const float ratio = switchStepRatio (*plugin, *mode, s.from, s.to);
        check (ratio < 1.5f, juce::String (s.name) + ": the largest step over the switch is " + juce::String (ratio, 2)
                                 + " times the largest steady one");
    }
    plugin->releaseResources();
}

} // namespace host
