#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading and writing the host's audio files through JUCE's readers and writers (WAV, AIFF,
    FLAC). Every failure is a HostError with a one-line message. */
class AudioFileIO
{
public:
    AudioFileIO();

    /** Throws for a missing file or one no reader understands. */
    std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file);

    /** The format an output of a render is written in. */
    struct OutputFormat
    {
        juce::AudioFormat* format = nullptr;
        int bitsPerSample = 24;
    };

    /** The input's format and bit depth, or 32-bit float WAV when asked for. */
    OutputFormat formatForRender (const juce::AudioFormatReader& input, bool writeFloat);

    /** The format an output file's extension names (WAV, AIFF, FLAC); throws for others. */
    OutputFormat formatForFile (const juce::File& file, bool writeFloat);

    /** Creates (replacing) the file; throws when the format cannot take these settings or the
        file cannot be written. */
    std::unique_ptr<juce::AudioFormatWriter> createWriter (const juce::File& file, const OutputFormat& format,
                                                           double sampleRate, int numChannels);

    /** The default output name beside the input: NAME.t48.EXT. */
    static juce::File defaultOutputFor (const juce::File& input, const OutputFormat& format);

private:
    juce::AudioFormat* formatNamed (const juce::String& formatName);

    juce::AudioFormatManager formats;
};
