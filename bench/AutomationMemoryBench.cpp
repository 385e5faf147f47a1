// What hours of host automation leave behind in memory: two parameters moved in turn, every
// change flushed into the state tree on the message thread as the parameter tree's 50 Hz
// timer does, with the host saving its project every minute. After a warm-up hour the run
// goes on for the argument's number of hours: "heap_MB" and "rss_MB" are how much the heap
// in use and the resident set grew over them, "heap_MB_per_h" the first per hour.

#include "engine/PluginProcessor.h"
#include "shared/Identifiers.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <fstream>
#include <malloc.h>
#include <unistd.h>

namespace
{
constexpr int flushesPerSecond = 50;
constexpr int flushesPerHour = flushesPerSecond * 3600;

double heapInUseMb()
{
    const auto info = mallinfo2();
    return (double) (info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

double residentMb()
{
    std::ifstream statm ("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

/** One simulated hour: between flushes the host moves Gain and Ceiling to new values, as a
    drawn automation curve does; copyState runs the same flush as the tree's timer. */
void automateOneHour (PluginProcessor& processor, int& step)
{
    auto& tree = processor.valueTreeState;
    auto* gain = tree.getParameter (ParamIDs::gain);
    auto* ceiling = tree.getParameter (ParamIDs::ceiling);
    juce::MemoryBlock project;

    for (int flush = 0; flush < flushesPerHour; ++flush, ++step)
    {
        // Triangle waves of different periods, so that consecutive flushes always differ.
        const auto phase = [step] (int period)
        {
            const auto t = (float) (step % period) / (float) period;
            return t < 0.5f ? 2.0f * t : 2.0f - 2.0f * t;
        };
        gain->setValueNotifyingHost (phase (397));
        ceiling->setValueNotifyingHost (phase (631));
        tree.copyState();

        if (flush % (60 * flushesPerSecond) == 0)
            processor.getStateInformation (project);
    }
}

void BM_AutomationMemoryOverHours (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    PluginProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    int step = 0;
    double heapGrowth = 0.0, residentGrowth = 0.0;

    automateOneHour (processor, step);

    const auto hours = (int) state.range (0);

    for (auto _ : state)
    {
        const auto heapBefore = heapInUseMb();
        const auto residentBefore = residentMb();

        for (int hour = 0; hour < hours; ++hour)
            automateOneHour (processor, step);

        heapGrowth = heapInUseMb() - heapBefore;
        residentGrowth = residentMb() - residentBefore;
    }

    state.counters["heap_MB"] = heapGrowth;
    state.counters["rss_MB"] = residentGrowth;
    state.counters["heap_MB_per_h"] = heapGrowth / hours;
    processor.releaseResources();
}
} // namespace

BENCHMARK (BM_AutomationMemoryOverHours)->Arg (24)->Iterations (1)->Unit (benchmark::kSecond);
