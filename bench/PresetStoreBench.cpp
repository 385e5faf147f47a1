// What the Default preset adds to building a processor (hosts build and delete several while
// they scan and open a project): with it, one listing of the presets root, one file read and
// a state replacement; as under AAX, none of that.

#include "engine/PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

namespace
{
void processorConstruction (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto aax = state.range (0) != 0;

    for (auto _ : state)
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (aax ? juce::AudioProcessor::wrapperType_AAX
                                                          : juce::AudioProcessor::wrapperType_Undefined);
        PluginProcessor processor;
        benchmark::DoNotOptimize (processor.valueTreeState.state.getNumChildren());
    }

    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    state.SetLabel (aax ? "as under AAX, no Default loaded" : "Default preset loaded");
}
} // namespace

BENCHMARK (processorConstruction)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
