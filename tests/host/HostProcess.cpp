#include "HostProcess.h"

#include <gtest/gtest.h>

namespace
{
juce::File builtBundle (const char* path)
{
    return juce::File (juce::String (path));
}
} // namespace

juce::var HostProcess::Run::json() const
{
    juce::var result;
    const auto parsed = juce::JSON::parse (out, result);
    EXPECT_TRUE (parsed.wasOk()) << "stdout is not JSON: " << out << "\nstderr: " << err;
    return result;
}

juce::StringArray HostProcess::Run::errLines() const
{
    return juce::StringArray::fromLines (err.trimEnd());
}

HostProcess::HostProcess()
    // Unique across the test programs CTest runs side by side.
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("t48-host-test-" + juce::Uuid().toString()))
    , home (folder.getChildFile ("home"))
{
    home.getChildFile (".lv2").createDirectory();
    const auto lv2 = builtBundle (T48_LV2_BUNDLE);
    lv2.createSymbolicLink (home.getChildFile (".lv2").getChildFile (lv2.getFileName()), true);
}

HostProcess::~HostProcess()
{
    folder.deleteRecursively (false);
}

juce::var HostProcess::rowWith (const juce::var& rows, const juce::String& key, const juce::String& value)
{
    if (auto* array = rows.getArray())
        for (const auto& row : *array)
            if (row[juce::Identifier (key)].toString() == value)
                return row;
    return {};
}

juce::String HostProcess::nameOf (Format format)
{
    switch (format)
    {
        case Format::direct:
            return "direct";
        case Format::vst3:
            return "VST3";
        case Format::lv2:
            return "LV2";
    }
    return {};
}

juce::StringArray HostProcess::pluginArguments (Format format) const
{
    switch (format)
    {
        case Format::direct:
            return {};
        case Format::vst3:
            return { "--plugin", builtBundle (T48_VST3_BUNDLE).getFullPathName() };
        case Format::lv2:
            return { "--plugin", home.getChildFile (".lv2")
                                     .getChildFile (builtBundle (T48_LV2_BUNDLE).getFileName())
                                     .getFullPathName() };
    }
    return {};
}

HostProcess::Run HostProcess::run (const juce::StringArray& arguments) const
{
    // ChildProcess gives one pipe; the shell sends stderr to a file so both can be read.
    const auto errFile = folder.getNonexistentChildFile ("stderr", ".txt", false);
    juce::StringArray command{ "/usr/bin/env",
                               "HOME=" + home.getFullPathName(),
                               "T48_STDERR_FILE=" + errFile.getFullPathName(),
                               "/bin/sh",
                               "-c",
                               "exec \"$0\" \"$@\" 2>\"$T48_STDERR_FILE\"",
                               T48_HOST_EXECUTABLE };
    command.addArray (arguments);

    Run result;
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot start " << T48_HOST_EXECUTABLE;
        return result;
    }

    result.out = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish (60000))
    {
        process.kill();
        ADD_FAILURE() << "t48host did not finish: " << command.joinIntoString (" ");
    }
    result.exitCode = static_cast<int> (process.getExitCode());
    result.err = errFile.loadFileAsString();
    errFile.deleteFile();
    return result;
}

void HostProcess::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                            int bitsPerSample)
{
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), bitsPerSample, {}, 0));
    ASSERT_NE (writer, nullptr);
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

juce::AudioBuffer<float> HostProcess::readAudio (const juce::File& file, double* sampleRate,
                                                 int* bitsPerSample)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return {};
    }

    juce::AudioBuffer<float> audio (static_cast<int> (reader->numChannels),
                                    static_cast<int> (reader->lengthInSamples));
    reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
    if (sampleRate != nullptr)
        *sampleRate = reader->sampleRate;
    if (bitsPerSample != nullptr)
        *bitsPerSample = static_cast<int> (reader->bitsPerSample);
    return audio;
}
