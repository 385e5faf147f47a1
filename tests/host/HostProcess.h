#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/types.h>

/** Runs the offline host as a separate program, the way a user does, with HOME pointed at a
    folder of the test's own. stdout and stderr are kept apart: the JSON report goes to one,
    messages to the other. */
class HostProcess
{
public:
    enum class Format
    {
        direct,
        vst3,
        lv2
    };

    struct Run
    {
        int exitCode = -1;
        juce::String out, err;

        /** stdout parsed as the one JSON object the host prints with --json. */
        juce::var json() const;
        juce::StringArray errLines() const;
    };

    /** A fresh temporary folder holding the HOME for the host; deleted with the object. For
        LV2 the home has ~/.lv2/<bundle> linked to the built bundle, as an installed copy. */
    HostProcess();
    ~HostProcess();

    /** Runs the host and waits for it. A wrapper command, when given, runs the host: its
        arguments come first and the host's command line follows them. */
    Run run (const juce::StringArray& arguments, const juce::StringArray& wrapper = {}) const;

    /** A host started without waiting for it. */
    struct Started
    {
        pid_t pid = -1;
        juce::File out, err;
    };
    Started start (const juce::StringArray& arguments) const;
    /** Waits for a started host; a host ended by a signal has the exit code 128 + its number,
        as a shell reports it. */
    static Run finish (const Started& started);

    /** The TMPDIR the host runs with, inside the test's folder. */
    juce::File temporaryFolder() const { return folder.getChildFile ("tmp"); }

    /** Every file and folder under the test's folder (its HOME apart), as relative paths. */
    juce::StringArray filesPresent() const;

    /** "--plugin <bundle>" for a wrapper, nothing for the processor linked in. */
    juce::StringArray pluginArguments (Format format) const;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    static juce::String nameOf (Format format);
    static std::string testNameOf (const ::testing::TestParamInfo<Format>& p)
    {
        return nameOf (p.param).toStdString();
    }

    /** The first row of a report table whose key holds value, or void when none does. */
    static juce::var rowWith (const juce::var& rows, const juce::String& key, const juce::String& value);

    /** Writes a float or integer WAV of the given samples (for test inputs). */
    static void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                          int bitsPerSample);

    /** The fields of a WAV header as a damaged or odd file may have them. */
    struct WavHeader
    {
        int formatTag = 1;
        int channels = 2;
        int bits = 16;
        juce::uint32 mask = 0;           // non-zero: an extensible header with this channel mask
        juce::int64 claimedBytes = -1;   // the data chunk's declared size; -1: what it holds
        juce::int64 bytesPerSecond = -1; // -1: from the other fields
    };
    /** A WAV file byte by byte, with dataBytes of a quiet tone (as 16-bit words) after the header. */
    static void writeRawWav (const juce::File& file, const WavHeader& header, size_t dataBytes);

    static juce::AudioBuffer<float> readAudio (const juce::File& file, double* sampleRate = nullptr,
                                               int* bitsPerSample = nullptr);

private:
    juce::File folder, home;
};

/** Names the format in test listings. */
inline void PrintTo (HostProcess::Format format, std::ostream* os)
{
    *os << HostProcess::nameOf (format);
}
