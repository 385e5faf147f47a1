#include "HostApp.h"

#include "AudioFileIO.h"
#include "HostError.h"
#include "OfflineRenderer.h"
#include "PluginInspector.h"
#include "PluginLoader.h"
#include "PluginParameters.h"
#include "TestProgramme.h"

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

    // VST3 shows hashed parameter IDs; the linked processor's IDs read them back.
    const auto knownIds =
        loader.getFormatName() == "VST3" ? PluginParameters::idsOfLinkedProcessor() : juce::StringArray();
    PluginParameters parameters (*processor, knownIds, loader.getPluginUri());

    if (options.loadStateFile != juce::File())
    {
        const auto state = readState (options.loadStateFile);
        processor->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    for (const auto& setting : options.settings)
        parameters.set (setting.parameter, setting.valueText);

    report.add ("plugin", "Plug-in", processor->getName());
    report.add ("format", "Format", loader.getFormatName());

    if (options.describe)
        PluginInspector (*processor, parameters).describe (report, describeSampleRate, options.blockSize);

    if (options.wantsRender())
        renderInto (*processor);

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
    if (!writer->writeFromAudioSampleBuffer (programme, 0, programme.getNumSamples()) || !writer->flush())
        throw HostError ("cannot write " + options.programmeFile.getFullPathName());
}

void HostApp::renderInto (juce::AudioProcessor& processor)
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
        source.sampleRate = TestProgramme::sampleRate;
        source.numChannels = programme.getNumChannels();
        source.numFrames = programme.getNumSamples();
        source.layout = juce::AudioChannelSet::stereo();
        source.read = [&programme] (juce::AudioBuffer<float>& dest, juce::int64 position, int count)
        {
            for (int c = 0; c < programme.getNumChannels(); ++c)
                dest.copyFrom (c, 0, programme, c, static_cast<int> (position), count);
        };

        if (outputFile != juce::File())
            outputFormat = files.formatForFile (outputFile, options.writeFloat);
    }

    std::unique_ptr<juce::AudioFormatWriter> writer;
    OfflineRenderer::Sink sink;
    bool writeFailed = false;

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
    const auto result = renderer.render (source, sink);

    if (writer != nullptr && (!writer->flush() || writeFailed))
        throw HostError ("cannot write " + outputFile.getFullPathName());
    writer.reset();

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
    report.add ("wallSeconds", "Wall time", result.wallSeconds, "s");
    report.add ("realTimeFactor", "Real-time factor",
                result.wallSeconds > 0.0 ? juce::var (audioSeconds / result.wallSeconds) : juce::var(), "x");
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
