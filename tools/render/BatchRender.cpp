/*
 * Renders a list of input files on several threads at once. planOutputs first gives every input an
 * output path in the output folder and marks name clashes. runBatch then starts worker threads
 * that take item indices from one shared atomic counter and render each item through renderFile.
 * Every result goes through one BatchConsole, whose mutex keeps finished lines, warnings, errors
 * and the progress line from interleaving. The console is closed only after all workers have
 * joined, so the progress line gets its final newline.
 */
#include "BatchRender.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tinplate::render
{
namespace
{
struct BatchItem
{
    juce::String input, output;
    juce::String error; // set before rendering when the input cannot be taken at all
};

/** One output per input: the input's name with a .wav extension, in the output folder. A second input
    of the same name would overwrite the first one's output, so it is refused by name instead. */
std::vector<BatchItem> planOutputs (const juce::StringArray& inputs, const juce::File& outDir)
{
    std::vector<BatchItem> items;
    juce::StringArray taken;
    for (const auto& input : inputs)
    {
        BatchItem item;
        item.input = input;
        // The output name comes from the input's file name alone, so inputs in different folders
        // can collide: a/loop.aif and b/loop.wav both map to loop.wav.
        const auto name = juce::File::getCurrentWorkingDirectory().getChildFile (input).getFileNameWithoutExtension()
                          + ".wav";
        item.output = outDir.getChildFile (name).getFullPathName();
        // The comparison ignores case, so Loop.wav and loop.wav also clash; the later input is
        // refused and the earlier one keeps the output.
        const int earlier = taken.indexOf (name, true);
        if (earlier >= 0)
            item.error = "input \"" + input + "\" has the same name as \"" + inputs[earlier] + "\", so its output \""
                         + name + "\" would overwrite that one's";
        // The name is added even for a refused input, which keeps taken's indices equal to inputs'
        // so that inputs[earlier] names the right file.
        taken.add (name);
        items.push_back (item);
    }
    return items;
}

/** The shared console: finished files, errors and the progress line, one writer at a time. */
class BatchConsole
{
public:
    BatchConsole (std::ostream& o, std::ostream& e, bool progress, int files)
        : out (o), err (e), showProgress (progress), total (files), start (std::chrono::steady_clock::now())
    {
    }

    void finished (const juce::String& line, const juce::String& warnings, double audioSeconds)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Erasing the progress line first lets the finished line take its place on the terminal;
        // countDone draws the progress line again afterwards.
        clearProgress();
        out << line << std::endl;
        juce::StringArray lines;
        lines.addLines (warnings);
        lines.removeEmptyStrings();
        for (const auto& warning : lines)
            err << "tinplate-render: " << warning << std::endl;
        countDone (audioSeconds);
    }

    void failed (const juce::String& line)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        clearProgress();
        err << "tinplate-render: " << line << std::endl;
        countDone (0.0);
    }

    void close()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // Ends the progress line with a newline only when one has been drawn.
        if (showProgress && done > 0)
            err << std::endl;
    }

private:
    // A carriage return plus the ANSI erase-to-end-of-line sequence, so the next write starts on a
    // blank line.
    void clearProgress()
    {
        if (showProgress)
            err << "\r\033[K" << std::flush;
    }

    void countDone (double audioSeconds)
    {
        ++done;
        seconds += audioSeconds;
        if (! showProgress)
            return;
        // Speed is seconds of audio over wall-clock time since the console was made: 120 s of
        // audio after 10 s gives 12.0x.
        const double elapsed = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        err << done << "/" << total << " files, " << juce::String (seconds, 1) << " s of audio, "
            << juce::String (elapsed > 0.0 ? seconds / elapsed : 0.0, 1) << "x real time" << std::flush;
    }

    std::ostream& out;
    std::ostream& err;
    const bool showProgress;
    const int total;
    const std::chrono::steady_clock::time_point start;
    std::mutex mutex;
    int done = 0;
    double seconds = 0.0;
};
} // namespace

int runBatch (const RenderOptions& options, std::ostream& out, std::ostream& err, bool showProgress)
{
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (options.outDir);
    if (! outDir.createDirectory())
    {
        err << "tinplate-render: cannot create the output folder \"" << options.outDir << "\"" << std::endl;
        return -1;
    }

    auto items = planOutputs (options.batchInputs, outDir);
    const int count = (int) items.size();
    // There is at least one worker and never more workers than files: 3 files on 8 cores give 3
    // jobs, and an empty list still gives 1.
    const int jobs = juce::jlimit (1, std::max (1, count),
                                   options.jobs > 0 ? options.jobs : juce::SystemStats::getNumCpus());

    BatchConsole console (out, err, showProgress, count);
    std::atomic<int> next { 0 }, failures { 0 };
    const auto work = [&] {
        // Each next++ hands out a distinct index, so every item is rendered exactly once whatever
        // the number of workers.
        for (int i = next++; i < count; i = next++)
        {
            const auto& item = items[(size_t) i];
            // Items refused while planning count as failures without being rendered.
            auto error = item.error.isNotEmpty() ? std::optional<juce::String> (item.error) : std::nullopt;
            RenderResult result;
            if (! error)
                error = renderFile (options, item.input, item.output, result);
            if (error)
            {
                ++failures;
                console.failed (*error);
            }
            else
            {
                console.finished (resultLine (item.output, result), warningLines (item.output, result),
                                  result.audioSeconds);
            }
        }
    };

    std::vector<std::thread> workers;
    for (int w = 1; w < jobs; ++w)
        workers.emplace_back (work);
    work(); // the calling thread is one of the workers
    // The items, the counter and the console live in this stack frame, so every worker must finish
    // before the function returns.
    for (auto& worker : workers)
        worker.join();

    console.close();
    return failures.load();
}

} // namespace tinplate::render
