// The standalone application's window: tool bar, device frame on each screen kind, and the Audio tab.
#include "GallerySupport.h"

#include "standalone/AudioTabComponent.h"
#include "standalone/AuditionStage.h"
#include "standalone/StandaloneChrome.h"
#include "standalone/StandaloneEditor.h"

namespace tinplate::gallery
{
namespace
{
/** Processors made in its lifetime take the standalone paths. */
struct StandaloneScope
{
    StandaloneScope() : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    }
    ~StandaloneScope()
    {
        juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    }
    juce::AudioProcessor::WrapperType previous;
};

int renderStandalone (const juce::File& dir)
{
    const StandaloneScope standalone;
    int written = 0;
    for (auto kind : { ScreenKind::desktop, ScreenKind::tablet, ScreenKind::phoneLandscape, ScreenKind::phonePortrait })
    {
        // The application opens on the desktop view and reaches the others with its View button.
        setScreenKind (ScreenKind::desktop);
        FerruleAudioProcessor processor;
        auto& stage = AuditionStage::attachTo (processor);
        processor.setTheme (3);
        processor.prepareToPlay (44100.0, 512);
        StandaloneEditor editor (processor, stage);
        editor.showScreenKind (kind);
        editor.refreshFromProcessor();
        const auto file = dir.getChildFile (juce::String ("standalone-") + kindFile (kind) + ".png");
        if (writePng (snapshot (editor), file))
            ++written;

        if (kind == ScreenKind::desktop)
        {
            auto* chrome = editor.standaloneChrome();
            chrome->tabs.setCurrentTabIndex (1);
            stage.setTransportMode (AuditionTransport::sourceDry);
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;
            for (int i = 0; i < 300; ++i)
                processor.processBlock (block, midi);
            editor.refreshFromProcessor();
            if (writePng (snapshot (editor), dir.getChildFile ("standalone-audio-tab.png")))
                ++written;
            // The status line naming a file the tab could not read.
            editor.firstAuditionTab()->loadFile (
                juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Field Recording 03.wav"));
            if (writePng (snapshot (editor), dir.getChildFile ("standalone-audio-tab-unreadable.png")))
                ++written;
            stage.setTransportMode (AuditionTransport::stopped);
        }
    }
    // The tool bar keeps its own dark look under every scheme of the panel, and every scheme's phone views
    // read as the application shows them once its View button has switched to them.
    for (int scheme = 0; scheme < 3; ++scheme)
    {
        setScreenKind (ScreenKind::desktop);
        FerruleAudioProcessor processor;
        processor.setTheme (scheme);
        StandaloneEditor editor (processor, AuditionStage::attachTo (processor));
        editor.refreshFromProcessor();
        const juce::String stem (kSchemeFiles[scheme]);
        if (writePng (snapshot (editor), dir.getChildFile ("standalone-desktop-" + stem + ".png")))
            ++written;
        for (auto kind : { ScreenKind::phoneLandscape, ScreenKind::phonePortrait })
        {
            editor.showScreenKind (kind);
            editor.refreshFromProcessor();
            const auto file = dir.getChildFile (juce::String ("standalone-") + kindFile (kind) + "-" + stem + ".png");
            if (writePng (snapshot (editor), file))
                ++written;
        }
    }
    setScreenKind (ScreenKind::desktop);
    return written;
}

const SheetRegistration standaloneSheets ("standalone", renderStandalone);
} // namespace
} // namespace tinplate::gallery
