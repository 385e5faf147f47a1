/*
 * Questions a processor and turns the answers into report rows. describe() collects the layout
 * answers, prepares the processor, runs one empty block, reads the latency and releases it, then
 * adds two single values and two tables. Parameter rows are gathered last, so they show the values
 * after that block.
 */
#include "PluginInspector.h"

#include "LayoutCatalogue.h"
#include "OfflineRenderer.h"

PluginInspector::PluginInspector (juce::AudioProcessor& p, PluginParameters& params)
    : processor (p)
    , parameters (params)
{
}

juce::Array<juce::var> PluginInspector::probeLayouts()
{
    juce::Array<juce::var> rows;
    // The loop replaces bus 0 on both sides, so a processor without a main input or output yields
    // an empty table.
    if (processor.getBusCount (true) < 1 || processor.getBusCount (false) < 1)
        return rows;

    for (const auto& candidate : LayoutCatalogue::probeLayouts())
    {
        // Each candidate starts from a fresh copy of the current layout, so further buses, such as
        // a sidechain, keep their present channel sets. The check only asks; the processor's
        // layout stays as it is.
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (0) = candidate.input;
        layout.outputBuses.getReference (0) = candidate.output;
        rows.add (HostReport::row ({ { "layout", candidate.name },
                                     { "channels", candidate.input.size() },
                                     { "accepted", processor.checkBusesLayoutSupported (layout) } }));
    }
    return rows;
}

// Texts stand beside the raw values, and the host's ID beside the resolved one, since a wrapper
// may rename parameters.
juce::Array<juce::var> PluginInspector::parameterRows()
{
    juce::Array<juce::var> rows;
    for (const auto& info : parameters.list())
        rows.add (HostReport::row ({ { "id", info.id },
                                     { "name", info.name },
                                     { "text", info.text },
                                     { "default", info.defaultText },
                                     { "value", static_cast<double> (info.value) },
                                     { "defaultValue", static_cast<double> (info.defaultValue) },
                                     { "hostId", info.hostId } }));
    return rows;
}

void PluginInspector::describe (HostReport& report, double sampleRate, int blockSize)
{
    const auto layouts = probeLayouts();

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    // As in a render: a wrapper may learn the latency only from a processed block.
    juce::MidiBuffer midi;
    OfflineRenderer::processEmptyBlock (processor, midi);
    // Read while the processor is still prepared, before its resources are released.
    const auto latency = processor.getLatencySamples();
    processor.releaseResources();

    report.add ("latencySamples", "Latency", latency, "samples");
    report.add ("doublePrecision", "Double precision", processor.supportsDoublePrecisionProcessing());
    report.addTable ("layouts", "Layouts (input = output unless named)", layouts);
    report.addTable ("parameters", "Parameters", parameterRows());
}
