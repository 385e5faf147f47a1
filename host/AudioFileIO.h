#pragma once

#include "OutputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** Reading and writing the host's audio files through JUCE's readers and writers (WAV, AIFF,
    FLAC). Every failure is a HostError with a one-line message that names what is wrong. */
class AudioFileIO
{
public:
    AudioFileIO();

    /** Throws for a missing file, a folder, a file no reader understands (saying what it is
        where the header tells), a channel count the readers cannot hold, and a WAV or AIFF
        file that holds fewer frames than its header claims. */
    std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file);

    /** The speakers a WAV file's channel mask names, or an empty set for a file without a
        mask (or with a mask of 0, which assigns no speakers). Throws when the mask names
        another number of speakers than the file has channels. */
    static juce::AudioChannelSet declaredLayout (juce::AudioFormatReader& reader, const juce::File& file);

    /** "WAV, 24-bit integer", "FLAC, 16-bit integer", "WAV, 32-bit float". */
    static juce::String describeSamples (const juce::AudioFormatReader& reader);

    /** The format an output of a render is written in. */
    struct OutputFormat
    {
        juce::AudioFormat* format = nullptr;
        int bitsPerSample = 24;

        /** As describeSamples: JUCE writes 32-bit WAV as float, everything else as integers. */
        juce::String describe() const;
    };

    /** The input's format and bit depth, or 32-bit float WAV when asked for. */
    OutputFormat formatForRender (const juce::AudioFormatReader& input, bool writeFloat);

    /** The format an output file's extension names (WAV, AIFF, FLAC); throws for others. */
    OutputFormat formatForFile (const juce::File& file, bool writeFloat);

    /** An audio file being written: complete only after commit(). */
    struct Output
    {
        explicit Output (const juce::File& target)
            : file (target)
        {
        }

        /** Completes the header and moves the file onto its target; throws on failure. */
        void commit();

        OutputFile file;
        std::unique_ptr<juce::AudioFormatWriter> writer;
    };

    /** Checks that the format takes these settings and that the name fits it, then starts
        the file (nothing is made when a check fails). A layout with speakers, where the
        format can store it, goes into the file; otherwise the channel count alone. */
    std::unique_ptr<Output> createOutput (const juce::File& file, const OutputFormat& format,
                                          double sampleRate, int numChannels,
                                          const juce::AudioChannelSet& layout = {});

    /** The default output name beside the input: NAME.t48.EXT. */
    static juce::File defaultOutputFor (const juce::File& input, const OutputFormat& format);

private:
    juce::AudioFormat* formatNamed (const juce::String& formatName);
    void checkFramesPresent (const juce::AudioFormatReader& reader, const juce::File& file);

    juce::AudioFormatManager formats;
};
