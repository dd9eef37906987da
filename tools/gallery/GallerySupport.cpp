/*
 * Keeps a name-keyed table of picture renderers, which the gallery sources fill through static
 * registration objects, plus the helpers those renderers share: writing a PNG, painting a
 * component into an image and building a populated editor for one scheme. main starts the GUI
 * system, creates the output folder, runs every registered renderer and exits with 1 when no image
 * was written.
 */
#include "GallerySupport.h"

#include "editor/FerrulePluginEditor.h"
#include "editor/panel/HelpTable.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <iostream>
#include <map>
#include <string>

namespace tinplate::gallery
{
namespace
{
std::map<std::string, SheetRenderer>& sheets()
{
    // A function-local static is built on first use, so registrations made from other files'
    // static objects find it ready whatever order the files initialise in.
    static std::map<std::string, SheetRenderer> registered;
    return registered;
}
} // namespace

bool writePng (const juce::Image& image, const juce::File& file)
{
    // An existing file is removed first because FileOutputStream appends to a file that already
    // exists.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

juce::Image snapshot (juce::Component& c, float scale)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, scale);
}

juce::Image editorSnapshot (int scheme, float size)
{
    FerruleAudioProcessor processor;
    processor.setTheme (scheme);
    FerrulePluginEditor editor (processor);
    if (size != 1.0f)
        editor.setSize (juce::roundToInt ((float) editor.getWidth() * size),
                        juce::roundToInt ((float) editor.getHeight() * size));
    juce::AudioProcessor::TrackProperties track;
    track.name = "Bass DI";
    processor.updateTrackProperties (track);
    editor.refreshFromProcessor();
    auto& panel = editor.getPanel();
    for (int i = 0; i < 12; ++i)
        panel.setMeterLevels (0.55f, 0.32f);
    panel.showStatus (composeHelpLine ("Output Volume: -3.5 dB", "outputVolDb"), 60);
    return snapshot (editor);
}

const char* kindFile (ScreenKind kind)
{
    switch (kind)
    {
        case ScreenKind::tablet: return "tablet";
        case ScreenKind::phoneLandscape: return "phone-landscape";
        case ScreenKind::phonePortrait: return "phone-portrait";
        case ScreenKind::desktop: break;
    }
    return "desktop";
}

SheetRegistration::SheetRegistration (const char* name, SheetRenderer renderer)
{
    sheets()[name] = std::move (renderer);
}

int renderAllSheets (const juce::File& dir)
{
    int written = 0;
    for (const auto& [name, render] : sheets())
        written += render (dir);
    return written;
}
} // namespace tinplate::gallery

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // A relative argument resolves against the current directory; without one the folder is
    // out/gallery.
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile (argc > 1 ? argv[1] : "out/gallery");
    dir.createDirectory();

    const int written = tinplate::gallery::renderAllSheets (dir);
    std::cout << "gallery: " << written << " images in " << dir.getFullPathName() << std::endl;
    return written > 0 ? 0 : 1;
}
