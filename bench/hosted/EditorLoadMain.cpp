// What an open editor costs a host: loads the built plug-in through JUCE's plug-in hosting,
// runs blocks of a moving programme through it in real time on an audio thread of its own,
// shows its editor in a window (or not) and reports the process's CPU time over a stretch of
// seconds, with the audio thread's share apart.
//
//     t48_editor_load <bundle> <seconds> <editor width, 0 = no editor>
//
// Prints "total <percent> audio <percent> rest <percent>", percent of one core, where "rest"
// is everything but the audio thread (the message thread's timers, paints and blits, and
// JUCE's timer threads), then one line per thread that used any time: "<percent> <name>".

#include "host/HostError.h"
#include "host/PluginLoader.h"
#include "tests/support/X11Errors.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include <map>

#include <pthread.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

double processCpuSeconds()
{
    rusage usage{};
    getrusage (RUSAGE_SELF, &usage);
    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** CPU seconds of every thread of the process, by thread id, with its name: the scheduler's
    own run time, exact to the nanosecond where the tick-sampled stat fields miss short runs. */
std::map<int, std::pair<juce::String, double>> threadCpuTimes()
{
    std::map<int, std::pair<juce::String, double>> times;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*",
                                                            juce::File::findDirectories))
    {
        const auto folder = entry.getFile();
        const auto name = folder.getChildFile ("comm").loadFileAsString().trim();
        const auto runNs =
            folder.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false);
        times[folder.getFileName().getIntValue()] = { name, runNs.getDoubleValue() * 1.0e-9 };
    }

    return times;
}

/** Blocks of a programme whose level, peaks and correlation keep moving, in real time. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& p)
        : processor (p)
        , thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    std::atomic<double> cpuSeconds{ 0.0 };

private:
    void run()
    {
        pthread_setname_np (pthread_self(), "audio");
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (48);
        auto next = std::chrono::steady_clock::now();
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        long long sample = 0;

        while (running)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
            {
                const auto t = (double) sample / sampleRate;
                const auto level = (float) (0.3 + 0.25 * std::sin (t * 1.7));
                const auto tone = (float) std::sin (t * 2.0 * juce::MathConstants<double>::pi * 220.0);
                const auto noise = random.nextFloat() * 2.0f - 1.0f;
                buffer.setSample (0, i, level * (0.6f * tone + 0.4f * noise));
                buffer.setSample (1, i, level * (0.6f * tone * (float) std::cos (t * 0.9) + 0.4f * noise));
            }

            processor.processBlock (buffer, midi);
            cpuSeconds = threadCpuSeconds();
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running{ true };
    std::thread thread;
};

class EditorWindow : public juce::DocumentWindow
{
public:
    EditorWindow (juce::AudioProcessor& processor, int width)
        : juce::DocumentWindow ("T48 editor load", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        auto* editor = processor.createEditorIfNeeded();
        editor->setSize (width, juce::roundToInt ((double) editor->getHeight() * width / editor->getWidth()));
        setContentOwned (editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }

    ~EditorWindow() override { clearContentComponent(); }
};

/** Lets the programme settle, then measures and ends the dispatch loop. */
class Measurement : private juce::Timer
{
public:
    Measurement (AudioThread& a, double s)
        : audio (a)
        , seconds (s)
    {
        startTimer (settleMs);
    }

    juce::String result;

private:
    void timerCallback() override
    {
        const auto now = juce::Time::getMillisecondCounterHiRes();

        if (startWall < 0.0)
        {
            startWall = now;
            startProcess = processCpuSeconds();
            startAudio = audio.cpuSeconds;
            startThreads = threadCpuTimes();
            startTimer ((int) (seconds * 1000.0));
            return;
        }

        stopTimer();
        const auto wall = (now - startWall) / 1000.0;
        const auto total = (processCpuSeconds() - startProcess) / wall * 100.0;
        const auto audioShare = (audio.cpuSeconds - startAudio) / wall * 100.0;
        result = "total " + juce::String (total, 2) + " audio " + juce::String (audioShare, 2) + " rest " +
                 juce::String (total - audioShare, 2);

        for (const auto& [id, thread] : threadCpuTimes())
        {
            const auto before = startThreads.count (id) != 0 ? startThreads[id].second : 0.0;
            const auto share = (thread.second - before) / wall * 100.0;

            if (share >= 0.01)
                result << "\n" << juce::String (share, 2) << " " << thread.first;
        }
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    static constexpr int settleMs = 3000;
    AudioThread& audio;
    double seconds;
    double startWall = -1.0, startProcess = 0.0, startAudio = 0.0;
    std::map<int, std::pair<juce::String, double>> startThreads;
};
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 4)
    {
        std::cerr << "usage: t48_editor_load <bundle> <seconds> <editor width, 0 = no editor>" << std::endl;
        return 2;
    }

    ignoreX11ErrorsAsHostsDo();
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::File bundle (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto seconds = juce::String (argv[2]).getDoubleValue();
    const auto width = juce::String (argv[3]).getIntValue();

    try
    {
        PluginLoader loader;
        auto processor = loader.load (bundle, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        juce::String result;

        {
            AudioThread audio (*processor);
            std::unique_ptr<EditorWindow> window;

            if (width > 0)
                window = std::make_unique<EditorWindow> (*processor, width);

            Measurement measurement (audio, seconds);
            juce::MessageManager::getInstance()->runDispatchLoop();
            result = measurement.result;
        }

        processor->releaseResources();
        processor.reset();
        std::cout << result << std::endl;
        return 0;
    }
    catch (const HostError& error)
    {
        std::cerr << "t48_editor_load: " << error.what() << std::endl;
        return 1;
    }
}
