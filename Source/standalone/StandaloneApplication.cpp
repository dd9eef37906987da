// The standalone application itself: JUCE's standalone plug-in application, with the window of
// StandaloneWindow. Only the standalone executable refers to this file's entry point.
#include "standalone/automation/AutoRunController.h"
#include "standalone/StandaloneWindow.h"

namespace tinplate
{
namespace
{
class StandaloneApplication : public juce::JUCEApplication
{
public:
    StandaloneApplication()
    {
        // The file JUCE's standalone application has always used (~/.config/Tinplate.settings), so the
        // audio device setup of earlier versions is kept.
        juce::PropertiesFile::Options options;
        options.applicationName = getApplicationName();
        options.filenameSuffix = ".settings";
        options.osxLibrarySubFolder = "Application Support";
        options.folderName = "~/.config";
        properties.setStorageParameters (options);
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        auto& settings = *properties.getUserSettings();
        // An unattended run (demo recording, screenshots) starts from the defaults and changes nothing.
        const auto tool = AutoRunConfig::fromEnvironment().tool;
        const bool remember = tool != "demo" && tool != "screenshots";
        if (remember)
            StandaloneWindow::prepareView (settings);
        window = std::make_unique<StandaloneWindow> (getApplicationName(), settings, remember);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        // An open dialog or menu is closed first; the quit is asked again once it has gone.
        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
            juce::Timer::callAfterDelay (100, [] {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        else
            quit();
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<StandaloneWindow> window;
};
} // namespace
} // namespace tinplate

JUCE_CREATE_APPLICATION_DEFINE (tinplate::StandaloneApplication)
