#include "AudioFileIO.h"

#include "HostError.h"

AudioFileIO::AudioFileIO()
{
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
}

std::unique_ptr<juce::AudioFormatReader> AudioFileIO::openReader (const juce::File& file)
{
    if (!file.existsAsFile())
        throw HostError ("no such file: " + file.getFullPathName());

    // The stream overload asks every format in turn, rewinding between them, rather than
    // trusting the extension: a WAV named .aif still opens.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));

    if (reader == nullptr || reader->numChannels < 1 || reader->sampleRate <= 0.0)
        throw HostError ("not a readable audio file (WAV, AIFF or FLAC): " + file.getFullPathName());
    return reader;
}

juce::AudioFormat* AudioFileIO::formatNamed (const juce::String& formatName)
{
    for (auto* format : formats)
        if (format->getFormatName() == formatName)
            return format;
    return nullptr;
}

AudioFileIO::OutputFormat AudioFileIO::formatForRender (const juce::AudioFormatReader& input, bool writeFloat)
{
    if (writeFloat)
        return { formatNamed (juce::WavAudioFormat().getFormatName()), 32 };

    auto* format = formatNamed (input.getFormatName());
    if (format == nullptr)
        throw HostError ("no writer for the input's format " + input.getFormatName());
    return { format, static_cast<int> (input.bitsPerSample) };
}

AudioFileIO::OutputFormat AudioFileIO::formatForFile (const juce::File& file, bool writeFloat)
{
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        throw HostError ("cannot tell the audio format from the name (use .wav, .aiff or .flac): " +
                         file.getFullPathName());
    return { format, writeFloat ? 32 : 24 };
}

std::unique_ptr<juce::AudioFormatWriter> AudioFileIO::createWriter (const juce::File& file,
                                                                    const OutputFormat& output,
                                                                    double sampleRate, int numChannels)
{
    if (output.format == nullptr)
        throw HostError ("no audio format for " + file.getFullPathName());

    if (!output.format->getPossibleBitDepths().contains (output.bitsPerSample))
        throw HostError (output.format->getFormatName() + " cannot hold " +
                         juce::String (output.bitsPerSample) + "-bit samples" +
                         (output.bitsPerSample == 32 ? " (--float writes WAV)" : juce::String()));

    if (!output.format->getFileExtensions().contains (file.getFileExtension(), true))
        throw HostError ("the output is " + output.format->getFormatName() + ", so its name must end in " +
                         output.format->getFileExtensions().joinIntoString (" or ") + ": " +
                         file.getFullPathName());

    if (!file.getParentDirectory().createDirectory() || (file.exists() && !file.deleteFile()))
        throw HostError ("cannot write " + file.getFullPathName());

    auto stream = file.createOutputStream();
    if (stream == nullptr)
        throw HostError ("cannot write " + file.getFullPathName());

    std::unique_ptr<juce::AudioFormatWriter> writer (output.format->createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (numChannels), output.bitsPerSample, {}, 0));
    if (writer == nullptr)
        throw HostError ("the " + output.format->getFormatName() + " writer refuses " +
                         juce::String (numChannels) + " channels at " + juce::String (sampleRate, 0) +
                         " Hz, " + juce::String (output.bitsPerSample) + " bits: " + file.getFullPathName());

    stream.release(); // the writer owns it now
    return writer;
}

juce::File AudioFileIO::defaultOutputFor (const juce::File& input, const OutputFormat& output)
{
    const auto extension =
        output.format != nullptr ? output.format->getFileExtensions()[0] : juce::String (".wav");
    return input.getSiblingFile (input.getFileNameWithoutExtension() + ".t48" + extension);
}
