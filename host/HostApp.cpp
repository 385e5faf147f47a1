#include "HostApp.h"

#include "AudioFileIO.h"
#include "HostError.h"
#include "MeterReadouts.h"
#include "OfflineRenderer.h"
#include "PluginInspector.h"
#include "PluginLoader.h"
#include "PluginParameters.h"
#include "TestProgramme.h"

#include "engine/dsp/KWeightingFilter.h"

#include <iostream>
#include <unistd.h>

namespace
{
constexpr double describeSampleRate = 48000.0;
}

HostApp::HostApp (HostOptions o)
    : options (std::move (o))
{
}

int HostApp::run()
{
    if (options.help)
    {
        std::cout << HostOptions::usage();
        return 0;
    }

    if (options.programmeFile != juce::File())
        writeProgramme();

    if (!options.needsPlugin())
        return 0;

    // Checked before the plug-in loads, so that a typing mistake fails fast.
    if (options.inputFile != juce::File() && !options.inputFile.existsAsFile())
        throw HostError ("no such file: " + options.inputFile.getFullPathName());

    PluginLoader loader;
    auto processor = loader.load (options.pluginPath, describeSampleRate, options.blockSize);

    // Wrappers rename parameter IDs (VST3 hashes them); the IDs of the processor linked into
    // the host read them back.
    PluginParameters parameters (*processor, PluginParameters::idsOfLinkedProcessor(), loader.getPluginUri());

    if (options.loadStateFile != juce::File())
    {
        const auto state = readState (options.loadStateFile);
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    if (options.loadStateFile != juce::File() || !options.settings.isEmpty())
        applySettings (*processor, parameters);

    report.add ("plugin", "Plug-in", processor->getName());
    report.add ("format", "Format", loader.getFormatName());

    if (options.describe)
        PluginInspector (*processor, parameters).describe (report, describeSampleRate, options.blockSize);

    if (options.wantsRender())
        renderInto (*processor, parameters);

    if (options.saveStateFile != juce::File())
        writeState (*processor, options.saveStateFile);

    processor.reset();

    std::cout << (options.json ? report.toJson() : report.toText()) << std::flush;
    return 0;
}

void HostApp::writeProgramme()
{
    AudioFileIO files;
    const auto format = files.formatForFile (options.programmeFile, options.writeFloat);
    const auto programme = TestProgramme::generate();
    auto writer = files.createWriter (options.programmeFile, format, TestProgramme::sampleRate,
                                      programme.getNumChannels());
    const auto written = writer->writeFromAudioSampleBuffer (programme, 0, programme.getNumSamples());
    writer.reset(); // completes the header
    if (!written)
        throw HostError ("cannot write " + options.programmeFile.getFullPathName());
}

void HostApp::renderInto (juce::AudioProcessor& processor, PluginParameters& parameters)
{
    AudioFileIO files;
    OfflineRenderer::Source source;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> programme;
    AudioFileIO::OutputFormat outputFormat;
    auto outputFile = options.outputFile;

    if (options.inputFile != juce::File())
    {
        reader = files.openReader (options.inputFile);

        // Below this rate the loudness meters cannot be designed and would only show floors.
        if (reader->sampleRate < KWeightingFilter::lowestSampleRate)
            throw HostError ("sample rate " + juce::String (reader->sampleRate, 0) + " Hz is below the " +
                             juce::String (KWeightingFilter::lowestSampleRate, 0) +
                             " Hz the meters measure from: " + options.inputFile.getFullPathName());

        source.sampleRate = reader->sampleRate;
        source.numChannels = static_cast<int> (reader->numChannels);
        source.numFrames = reader->lengthInSamples;
        source.layout = reader->getChannelLayout();
        source.read = [&reader] (juce::AudioBuffer<float>& dest, juce::int64 position, int count)
        { reader->read (&dest, 0, count, position, true, true); };

        outputFormat = files.formatForRender (*reader, options.writeFloat);
        if (outputFile == juce::File())
            outputFile = AudioFileIO::defaultOutputFor (options.inputFile, outputFormat);
    }
    else
    {
        programme = TestProgramme::generate();
        source = OfflineRenderer::sourceFor (programme, TestProgramme::sampleRate,
                                             juce::AudioChannelSet::stereo());

        if (outputFile != juce::File())
            outputFormat = files.formatForFile (outputFile, options.writeFloat);
    }

    std::unique_ptr<juce::AudioFormatWriter> writer;
    OfflineRenderer::Sink sink;
    bool writeFailed = false;

    // The layout is settled before the output file is made, so a refused channel count
    // leaves no empty file behind.
    OfflineRenderer::applyLayoutFor (processor, source.numChannels, source.layout);

    if (outputFile != juce::File())
    {
        if (options.inputFile != juce::File() && outputFile == options.inputFile)
            throw HostError ("the output would replace the input: " + outputFile.getFullPathName());

        writer = files.createWriter (outputFile, outputFormat, source.sampleRate, source.numChannels);
        sink = [&writer, &writeFailed, &source] (const juce::AudioBuffer<float>& block, int start, int count)
        {
            // Only the file's channels are written, whatever the plug-in's buffer holds.
            const juce::AudioBuffer<float> view (const_cast<float* const*> (block.getArrayOfReadPointers()),
                                                 source.numChannels, start, count);
            writeFailed = !writer->writeFromAudioSampleBuffer (view, 0, count) || writeFailed;
        };
    }

    const auto showProgress = options.progress || ::isatty (STDERR_FILENO) != 0;
    OfflineRenderer renderer (processor, { options.blockSize, options.doublePrecision, showProgress });
    MeterReadouts meters (processor);
    const auto result = renderer.render (source, sink, &meters);

    writer.reset(); // completes the header
    if (writeFailed)
        throw HostError ("cannot write " + outputFile.getFullPathName());

    const auto audioSeconds = static_cast<double> (result.frames) / source.sampleRate;
    report.add ("input", "Input",
                options.inputFile != juce::File() ? options.inputFile.getFullPathName()
                                                  : juce::String ("built-in test programme"));
    report.add ("output", "Output",
                outputFile != juce::File() ? juce::var (outputFile.getFullPathName()) : juce::var());
    report.add ("sampleRate", "Sample rate", source.sampleRate, "Hz");
    report.add ("channels", "Channels", source.numChannels);
    report.add ("layout", "Layout", result.layoutName);
    report.add ("frames", "Frames", result.frames);
    report.add ("seconds", "Duration", audioSeconds, "s");
    report.add ("blockSize", "Block size", result.blockSize, "samples");
    report.add ("compensatedSamples", "Latency compensated", result.latencySamples, "samples");
    report.add ("precision", "Precision", result.usedDoublePrecision ? "double" : "single");
    report.add ("latencySamples", "Latency", result.latencySamples, "samples");
    report.add ("wallSeconds", "Wall time", result.wallSeconds, "s");
    report.add ("processSeconds", "Time in the plug-in", result.processSeconds, "s");
    report.add ("realTimeFactor", "Real-time factor",
                result.processSeconds > 0.0 ? juce::var (audioSeconds / result.processSeconds) : juce::var(), "x");

    juce::Array<juce::var> used;
    for (const auto& info : parameters.list())
        used.add (HostReport::row ({ { "id", info.id }, { "name", info.name }, { "text", info.text } }));
    report.addTable ("parametersUsed", "Parameters used", used);

    meters.addTo (report);
}

void HostApp::applySettings (juce::AudioProcessor& processor, PluginParameters& parameters)
{
    for (const auto& setting : options.settings)
        if (parameters.find (setting.parameter) == nullptr)
            throw HostError ("unknown parameter: " + setting.parameter);

    // A hosted plug-in and its host exchange parameter changes with the next block: JUCE's
    // LV2 host hands a change to the plug-in, and learns the values a loaded state brought,
    // only when it runs the plug-in. A DAW always has a next block; an empty one stands in.
    // The changes are made after preparing because JUCE's LV2 host re-creates the plug-in
    // there, restoring its control ports as they were.
    processor.setRateAndBufferSizeDetails (describeSampleRate, options.blockSize);
    processor.prepareToPlay (describeSampleRate, options.blockSize);

    for (const auto& setting : options.settings)
        parameters.set (setting.parameter, setting.valueText);

    juce::MidiBuffer midi;
    OfflineRenderer::processEmptyBlock (processor, midi);
    processor.releaseResources();
}

juce::MemoryBlock HostApp::readState (const juce::File& file)
{
    juce::MemoryBlock state;
    if (!file.existsAsFile())
        throw HostError ("no such file: " + file.getFullPathName());
    if (!file.loadFileAsData (state))
        throw HostError ("cannot read " + file.getFullPathName());
    return state;
}

void HostApp::writeState (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    if (!file.getParentDirectory().createDirectory() ||
        !file.replaceWithData (state.getData(), state.getSize()))
        throw HostError ("cannot write " + file.getFullPathName());
}
