#include "HostApp.h"

#include "AudioFileIO.h"
#include "HostError.h"
#include "LayoutCatalogue.h"
#include "MeterReadouts.h"
#include "OfflineRenderer.h"
#include "OutputFile.h"
#include "PluginInspector.h"
#include "PluginLoader.h"
#include "PluginParameters.h"
#include "TestProgramme.h"
#include "WrapperStateCheck.h"

#include "engine/PluginProcessor.h"
#include "engine/StateSanitiser.h"
#include "engine/dsp/KWeightingFilter.h"
#include "platform/RegularFileReader.h"
#include "shared/Identifiers.h"

#include <cstdio>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace
{
constexpr double describeSampleRate = 48000.0;
// Far beyond any state this plug-in or its wrappers write, and a bound on what a device at
// the path could make the host read.
constexpr size_t maxStateFileBytes = 16 << 20;

/** Runs a call with the process's stderr going to an anonymous file and returns what it
    wrote there, on one line: the libraries behind a wrapper print their complaints to
    stderr (the LV2 host's parser does), and the host's own message should carry them. */
juce::String capturingStderr (const std::function<void()>& call)
{
    std::cerr.flush();
    std::fflush (stderr);
    std::unique_ptr<FILE, int (*) (FILE*)> file (std::tmpfile(), &std::fclose);
    const auto saved = ::dup (STDERR_FILENO);
    if (file == nullptr || saved < 0 || ::dup2 (::fileno (file.get()), STDERR_FILENO) < 0)
    {
        if (saved >= 0)
            ::close (saved);
        call();
        return {};
    }

    {
        const juce::ScopeGuard restore{ [saved]
                                        {
                                            std::fflush (stderr);
                                            ::dup2 (saved, STDERR_FILENO);
                                            ::close (saved);
                                        } };
        call();
    }

    juce::MemoryOutputStream text;
    std::rewind (file.get());
    char chunk[4096];
    for (size_t n; (n = std::fread (chunk, 1, sizeof (chunk), file.get())) > 0;)
        text.write (chunk, n);
    return juce::StringArray::fromLines (text.toString().trim()).joinIntoString ("; ");
}

void checkIsFile (const juce::File& file, const char* what)
{
    if (file.isDirectory())
        throw HostError ("a folder, not " + juce::String (what) + ": " + file.getFullPathName());
    if (!file.existsAsFile())
        throw HostError ("no such file: " + file.getFullPathName());
}

/** What a render reads: the input file or the built-in programme, with the output file and
    format it goes to. Filled in place, since the source reads from its members. */
struct RenderInput
{
    OfflineRenderer::Source source;
    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> programme;
    AudioFileIO::OutputFormat outputFormat;
    /** The input file's samples as described to the user; empty for the programme. */
    juce::String inputSamples;
    juce::File outputFile;
};

/** Where a render writes: the output file, if any, and the sink that feeds it. */
struct RenderOutput
{
    std::unique_ptr<AudioFileIO::Output> file;
    OfflineRenderer::Sink sink;
};

void openInputFile (AudioFileIO& files, const HostOptions& options, RenderInput& input)
{
    input.reader = files.openReader (options.inputFile);
    auto& reader = *input.reader;

    // Below this rate the loudness meters cannot be designed and would only show floors.
    if (reader.sampleRate < KWeightingFilter::lowestSampleRate)
        throw HostError ("sample rate " + juce::String (reader.sampleRate, 0) + " Hz is below the " +
                         juce::String (KWeightingFilter::lowestSampleRate, 0) +
                         " Hz the meters measure from: " + options.inputFile.getFullPathName());

    input.source.sampleRate = reader.sampleRate;
    input.source.numChannels = static_cast<int> (reader.numChannels);
    input.source.numFrames = reader.lengthInSamples;
    input.source.layout = AudioFileIO::declaredLayout (reader, options.inputFile);
    input.source.read = [&reader] (juce::AudioBuffer<float>& dest, juce::int64 position, int count)
    { reader.read (&dest, 0, count, position, true, true); };
    input.inputSamples = AudioFileIO::describeSamples (reader);

    input.outputFormat = files.formatForRender (reader, options.writeFloat);
    if (input.outputFile == juce::File())
        input.outputFile = AudioFileIO::defaultOutputFor (options.inputFile, input.outputFormat);
}

void openProgramme (AudioFileIO& files, const HostOptions& options, RenderInput& input)
{
    input.programme = TestProgramme::generate();
    input.source = OfflineRenderer::sourceFor (input.programme, TestProgramme::sampleRate,
                                               juce::AudioChannelSet::stereo());

    if (input.outputFile != juce::File())
        input.outputFormat = files.formatForFile (input.outputFile, options.writeFloat);
}

void openOutput (AudioFileIO& files, const HostOptions& options, RenderInput& input, RenderOutput& output)
{
    if (input.outputFile == juce::File())
        return;

    if (options.inputFile != juce::File() && input.outputFile == options.inputFile)
        throw HostError ("the output would replace the input: " + input.outputFile.getFullPathName());

    const auto& source = input.source;
    output.file = files.createOutput (input.outputFile, input.outputFormat, source.sampleRate,
                                      source.numChannels, source.layout);
    auto* out = output.file.get();
    output.sink = [out, &source] (const juce::AudioBuffer<float>& block, int start, int count)
    {
        // Only the file's channels are written, whatever the plug-in's buffer holds.
        const juce::AudioBuffer<float> view (const_cast<float* const*> (block.getArrayOfReadPointers()),
                                             source.numChannels, start, count);
        // The first failed write ends the render: a full disk stays full.
        if (!out->writer->writeFromAudioSampleBuffer (view, 0, count))
            out->file.abandon();
    };

    const auto outputSamples = input.outputFormat.describe();
    if (input.inputSamples.isNotEmpty() && !options.writeFloat && outputSamples != input.inputSamples)
        std::cerr << "t48host: note: the input's samples (" << input.inputSamples << ") are written as "
                  << outputSamples << ", the nearest this host writes" << std::endl;
}

void reportRender (HostReport& report, const HostOptions& options, const RenderInput& input,
                   const RenderOutput& output, const OfflineRenderer::Result& result)
{
    const auto& source = input.source;
    const auto audioSeconds = static_cast<double> (result.frames) / source.sampleRate;
    report.add ("input", "Input",
                options.inputFile != juce::File() ? options.inputFile.getFullPathName()
                                                  : juce::String ("built-in test programme"));
    report.add ("inputSamples", "Input samples",
                input.inputSamples.isNotEmpty() ? juce::var (input.inputSamples) : juce::var());
    report.add ("output", "Output",
                input.outputFile != juce::File() ? juce::var (input.outputFile.getFullPathName())
                                                 : juce::var());
    report.add ("outputSamples", "Output samples",
                output.file != nullptr ? juce::var (input.outputFormat.describe()) : juce::var());
    report.add ("sampleRate", "Sample rate", source.sampleRate, "Hz");
    report.add ("channels", "Channels", source.numChannels);
    report.add ("layout", "Layout", result.layoutName);
    report.add ("fileSpeakers", "Speakers the file declares",
                source.layout.size() > 0 ? juce::var (source.layout.getSpeakerArrangementAsString())
                                         : juce::var());
    report.add ("frames", "Frames", result.frames);
    report.add ("seconds", "Duration", audioSeconds, "s");
    report.add ("blockSize", "Block size", result.blockSize, "samples");
    report.add ("compensatedSamples", "Latency compensated", result.latencySamples, "samples");
    report.add ("precision", "Precision", result.usedDoublePrecision ? "double" : "single");
    report.add ("latencySamples", "Latency", result.latencySamples, "samples");
    report.add ("wallSeconds", "Wall time", result.wallSeconds, "s");
    report.add ("processSeconds", "Time in the plug-in", result.processSeconds, "s");
    report.add ("realTimeFactor", "Real-time factor",
                result.processSeconds > 0.0 ? juce::var (audioSeconds / result.processSeconds) : juce::var(),
                "x");
}

/** The parameters as they stand after the render. */
void reportParameters (HostReport& report, PluginParameters& parameters)
{
    juce::Array<juce::var> used;
    for (const auto& info : parameters.list())
        used.add (HostReport::row ({ { "id", info.id }, { "name", info.name }, { "text", info.text } }));
    report.addTable ("parametersUsed", "Parameters used", used);
}
} // namespace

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
    if (options.inputFile != juce::File())
        checkIsFile (options.inputFile, "an audio file");

    PluginLoader loader;
    auto processor = loader.load (options.pluginPath, describeSampleRate, options.blockSize);

    // Wrappers rename parameter IDs (VST3 hashes them); the IDs of the processor linked into
    // the host read them back.
    PluginParameters parameters (*processor, PluginParameters::idsOfLinkedProcessor(), loader.getPluginUri());

    if (options.loadStateFile != juce::File())
        loadState (*processor, options.loadStateFile, loader.getFormatName());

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
    auto output = files.createOutput (options.programmeFile, format, TestProgramme::sampleRate,
                                      programme.getNumChannels());
    if (!output->writer->writeFromAudioSampleBuffer (programme, 0, programme.getNumSamples()))
        output->file.abandon();
    output->commit();
}

void HostApp::renderInto (juce::AudioProcessor& processor, PluginParameters& parameters)
{
    AudioFileIO files;
    RenderInput input;
    input.outputFile = options.outputFile;

    if (options.inputFile != juce::File())
        openInputFile (files, options, input);
    else
        openProgramme (files, options, input);

    // The layout is settled before the output file is made, so a refused layout leaves no
    // file behind.
    OfflineRenderer::applyLayoutFor (processor, input.source.numChannels, input.source.layout);

    RenderOutput output;
    openOutput (files, options, input, output);

    const auto showProgress = options.progress || ::isatty (STDERR_FILENO) != 0;
    OfflineRenderer renderer (processor, { options.blockSize, options.doublePrecision, showProgress });
    MeterReadouts meters (processor);
    const auto result = renderer.render (input.source, output.sink, &meters);

    if (output.file != nullptr)
        output.file->commit();

    reportRender (report, options, input, output, result);
    reportParameters (report, parameters);
    meters.addTo (report);
}

bool HostApp::serveMatchSwitchOff (juce::AudioProcessor& processor, PluginParameters& parameters)
{
    auto* match = parameters.find (ParamIDs::match);
    if (match == nullptr || match->getValue() <= 0.5f)
        return false;

    // Match learns its gains from the integrated loudness of input and output at the moment
    // it is switched on. Switched on here, before any audio, it finds none and switches
    // itself off, asking the editor to turn its parameter off too. The linked processor's
    // meters hold that request; a wrapper's are out of reach, and the plug-in behind it
    // follows the same rule. The host does what the editor would.
    if (auto* linked = dynamic_cast<PluginProcessor*> (&processor))
        if (!linked->meters.takeMatchOffRequest())
            return false;

    parameters.set (ParamIDs::match, "OFF");
    report.add ("matchSwitchedOff", "Match",
                "switched itself off: there was no integrated loudness of input and output to match "
                "when it was switched on");
    return true;
}

void HostApp::applySettings (juce::AudioProcessor& processor, PluginParameters& parameters)
{
    // Every value is checked before anything is set.
    for (const auto& setting : options.settings)
        parameters.normalisedValueFor (setting.parameter, setting.valueText);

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

    // Before the release, which starts the meters afresh and forgets their requests; the
    // switch-off reaches a hosted plug-in with another block.
    if (serveMatchSwitchOff (processor, parameters))
        OfflineRenderer::processEmptyBlock (processor, midi);
    processor.releaseResources();
}

void HostApp::loadState (juce::AudioProcessor& processor, const juce::File& file,
                         const juce::String& formatName)
{
    const auto blob = readState (file);
    const auto* data = blob.getData();
    const auto size = static_cast<int> (blob.getSize());
    const auto notApplied = "state not applied: " + file.getFullPathName() + ": ";

    // The linked processor refuses a blob for a reason the host can ask the same code for.
    if (dynamic_cast<PluginProcessor*> (&processor) != nullptr)
    {
        juce::String refusal;
        if (StateSanitiser::readBlob (data, size, refusal) == nullptr)
            throw HostError (notApplied + refusal);
        processor.setStateInformation (data, size);
        return;
    }

    // JUCE's host of the wrapper parses the blob here, in this process, before the plug-in
    // sees anything of it.
    const auto refusal = WrapperStateCheck::refusalFor (formatName, blob);
    if (refusal.isNotEmpty())
        throw HostError (notApplied + refusal);

    // A wrapper passes no reason on; whether the plug-in's state changed tells at least
    // whether it took the blob (a blob of the very state it has changes nothing either).
    juce::MemoryBlock before, after;
    processor.getStateInformation (before);
    const auto said = capturingStderr ([&] { processor.setStateInformation (data, size); });
    processor.getStateInformation (after);

    if (after == before && blob != before)
        throw HostError (
            notApplied + "the plug-in's state did not change, so it refused the " + juce::String (size) +
            "-byte blob (through " + formatName + " it gives no reason" +
            (said.isNotEmpty() ? "; the " + formatName + " host said: " + said : juce::String()) + ")");

    if (said.isNotEmpty())
        std::cerr << "t48host: the " << formatName << " host said: " << said << std::endl;
}

juce::MemoryBlock HostApp::readState (const juce::File& file)
{
    juce::MemoryBlock state;
    juce::String error;
    checkIsFile (file, "a state file");

    switch (RegularFileReader::read (file, maxStateFileBytes, state, &error))
    {
        case RegularFileReader::Result::read:
            return state;
        case RegularFileReader::Result::missing:
            throw HostError ("no such file: " + file.getFullPathName());
        case RegularFileReader::Result::notRegular:
            throw HostError ("a pipe or device, not a state file: " + file.getFullPathName());
        case RegularFileReader::Result::tooLarge:
            throw HostError ("larger than the " + juce::String (maxStateFileBytes >> 20) +
                             " MiB a state file may hold: " + file.getFullPathName());
        case RegularFileReader::Result::unreadable:
            break;
    }

    throw HostError ("cannot read " + file.getFullPathName() + ": " + error);
}

void HostApp::writeState (juce::AudioProcessor& processor, const juce::File& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    if (state.isEmpty())
        throw HostError ("the plug-in gave no state to save: " + file.getFullPathName());

    OutputFile out (file);
    auto stream = out.createStream();
    if (!stream->write (state.getData(), state.getSize()))
        out.abandon();
    stream.reset();
    out.commit();
}
