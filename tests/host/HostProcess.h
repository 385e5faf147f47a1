#pragma once

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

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

    Run run (const juce::StringArray& arguments) const;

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
