// The standalone application's audio devices: JACK is offered beside ALSA, drives the processor through
// the application's own device manager when a JACK server runs, and its absence stops nothing.
#include "plugin/PluginProcessor.h"
#include "support/StandaloneWrapper.h"

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// The dummy server runs at this rate and period, and the JACK test expects the opened device to
// report both.
constexpr double kServerRate = 48000.0;
constexpr int kServerPeriod = 256;

/** A JACK server with the dummy driver (no sound card), under a name of its own so that it meets no
    other server; this process's JACK clients connect to it. */
class DummyJackServer
{
public:
    // The process id makes the server name unique. Setting JACK_DEFAULT_SERVER sends this
    // process's JACK clients to that server instead of any other.
    DummyJackServer()
    {
        name = "tinplate-test-" + juce::String (::getpid());
        ::setenv ("JACK_DEFAULT_SERVER", name.toRawUTF8(), 1);
        if (onPath ("jackd"))
            start();
        else
            problem = "jackd is not installed (Debian package jackd2)";
    }

    // Sends SIGTERM, then polls for up to 60 × 50 ms = 3 s. If the process still exists, it is
    // killed and reaped. A pid of 0 means no child was started or it has already been reaped.
    ~DummyJackServer()
    {
        if (pid <= 0)
            return;
        ::kill (pid, SIGTERM);
        for (int i = 0; i < 60 && ::waitpid (pid, nullptr, WNOHANG) == 0; ++i)
            juce::Thread::sleep (50);
        if (::kill (pid, 0) == 0)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
        log.deleteFile();
    }

    // True only when no reason for failure was recorded.
    bool running() const { return problem.isEmpty(); }
    const juce::String& whyNot() const { return problem; }

private:
    static bool onPath (const juce::String& program)
    {
        juce::StringArray folders;
        // If PATH is unset, only /usr/bin and /bin are searched. Empty entries are skipped.
        folders.addTokens (juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin"), ":", "");
        for (const auto& folder : folders)
            if (folder.isNotEmpty() && juce::File (folder).getChildFile (program).existsAsFile())
                return true;
        return false;
    }

    void start()
    {
        log = juce::File::createTempFile (".jackd.log");
        const auto rate = juce::String ((int) kServerRate), period = juce::String (kServerPeriod);
        // In the child, the server's output goes to the log file and jackd replaces the process.
        // Exit code 127 is reached only if exec fails.
        pid = ::fork();
        if (pid == 0)
        {
            const int fd = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
            {
                ::dup2 (fd, STDOUT_FILENO);
                ::dup2 (fd, STDERR_FILENO);
            }
            ::execlp ("jackd", "jackd", "--no-realtime", "--name", name.toRawUTF8(), "-d", "dummy", "-r",
                      rate.toRawUTF8(), "-p", period.toRawUTF8(), (char*) nullptr);
            ::_exit (127);
        }
        if (pid < 0)
        {
            problem = "could not start jackd";
            return;
        }

        // Ready once a client sees the dummy driver's ports, which JUCE lists as the "system" device.
        std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        // Polls up to 100 times, 50 ms apart, which is 5 s in all.
        for (int i = 0; i < 100; ++i)
        {
            // Reaping the child here means jackd has already quit. The last line of its log
            // becomes the reason, and pid is reset so the destructor sends no signals.
            if (::waitpid (pid, nullptr, WNOHANG) == pid)
            {
                pid = 0;
                problem = "jackd -d dummy exited at once: "
                          + log.loadFileAsString().trim().fromLastOccurrenceOf ("\n", false, false);
                return;
            }
            // Without JACK support the loop only waits, and ends with the timeout reason.
            if (jack != nullptr)
            {
                jack->scanForDevices();
                if (jack->getDeviceNames (false).contains ("system"))
                    return;
            }
            juce::Thread::sleep (50);
        }
        problem = "no JACK client could connect to jackd -d dummy within 5 s";
    }

    juce::String name, problem;
    juce::File log;
    pid_t pid = 0;
};

juce::StringArray deviceTypeNames (juce::AudioDeviceManager& devices)
{
    juce::StringArray names;
    for (auto* type : devices.getAvailableDeviceTypes())
        names.add (type->getTypeName());
    return names;
}

/** Counts the audio callbacks the device manager makes, beside the application's own. */
struct CallbackCounter final : juce::AudioIODeviceCallback
{
    std::atomic<int> callbacks { 0 };

    // Only counts calls. The buffers are left to the application's own callback.
    void audioDeviceIOCallbackWithContext (const float* const*, int, float* const*, int, int,
                                           const juce::AudioIODeviceCallbackContext&) override
    {
        ++callbacks;
    }
    void audioDeviceAboutToStart (juce::AudioIODevice*) override {}
    void audioDeviceStopped() override {}
};

template <typename Condition>
bool waitFor (Condition condition, int milliseconds)
{
    // Polls every 20 ms until the condition holds or the time is up, then checks once more so a
    // last-moment success still counts.
    for (int waited = 0; waited < milliseconds && ! condition(); waited += 20)
        juce::Thread::sleep (20);
    return condition();
}
} // namespace

TEST (StandaloneJack, TheApplicationsDeviceManagerRunsTheEffectThroughJack)
{
    ASSERT_NE (std::unique_ptr<juce::AudioIODeviceType> (juce::AudioIODeviceType::createAudioIODeviceType_JACK()),
               nullptr)
        << "JACK support is not built in";
    // Declared first, so the server outlives the application that connects to it.
    const DummyJackServer server;
    if (! server.running())
        GTEST_SKIP() << "no JACK server: " << server.whyNot();

    const tinplate::test::ScopedStandaloneWrapper standalone;
    juce::StandalonePluginHolder application (nullptr, false);
    auto& devices = application.deviceManager;
    ASSERT_TRUE (deviceTypeNames (devices).contains ("JACK")) << deviceTypeNames (devices).joinIntoString (", ");

    devices.setCurrentAudioDeviceType ("JACK", true);
    auto setup = devices.getAudioDeviceSetup();
    // "system" is the name under which JUCE lists the dummy driver's ports.
    setup.outputDeviceName = setup.inputDeviceName = "system";
    const auto error = devices.setAudioDeviceSetup (setup, true);
    ASSERT_TRUE (error.isEmpty()) << error;
    auto* device = devices.getCurrentAudioDevice();
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getTypeName(), "JACK");
    EXPECT_EQ (device->getCurrentSampleRate(), kServerRate);
    EXPECT_EQ (device->getCurrentBufferSizeSamples(), kServerPeriod);

    auto* processor = dynamic_cast<tinplate::FerruleAudioProcessor*> (application.processor.get());
    ASSERT_NE (processor, nullptr);
    CallbackCounter counter;
    devices.addAudioCallback (&counter);
    const auto blocksBefore = processor->processedBlockCount().load();
    // At least 50 callbacks must arrive within 5 s, and the processor must have processed at least
    // 40 blocks in the same span, showing that the application's callback drives it.
    EXPECT_TRUE (waitFor ([&] { return counter.callbacks.load() >= 50; }, 5000)) << counter.callbacks.load();
    EXPECT_GE (processor->processedBlockCount().load() - blocksBefore, 40) << "the processor is not driven";
    EXPECT_EQ (processor->getStoredSampleRate(), kServerRate);
    devices.removeAudioCallback (&counter);
}

TEST (StandaloneJack, WithoutAJackServerTheApplicationStartsAsBefore)
{
    ::setenv ("JACK_DEFAULT_SERVER", ("tinplate-no-server-" + juce::String (::getpid())).toRawUTF8(), 1);
    const tinplate::test::ScopedStandaloneWrapper standalone;
    juce::StandalonePluginHolder application (nullptr, false);
    auto& devices = application.deviceManager;
    const auto types = deviceTypeNames (devices);
    EXPECT_TRUE (types.contains ("ALSA")) << types.joinIntoString (", ");
    EXPECT_TRUE (types.contains ("JACK")) << types.joinIntoString (", ");
    EXPECT_NE (devices.getCurrentAudioDeviceType(), "JACK");
    EXPECT_NE (application.processor, nullptr);
}
