/*
 * Runs the host executable as a child process inside a private folder, collects its exit code and
 * output, and writes and reads the audio files used with it. Every launch gets its home and
 * temporary directory from that folder through HOME and TMPDIR. run() blocks until the child ends,
 * while start() returns at once and needs a later finish() with the same Started to reap the child
 * and collect its output. The destructor deletes the folder, so started children should be
 * finished before then.
 */
#include "HostProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves this declaration to the program; start() passes it on so that the child inherits
// the environment.
extern char** environ;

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
    // EXPECT_ records the failure without stopping, so the caller still gets a var back.
    EXPECT_TRUE (parsed.wasOk()) << "stdout is not JSON: " << out << "\nstderr: " << err;
    return result;
}

juce::StringArray HostProcess::Run::errLines() const
{
    // Trimming first keeps a closing newline from adding an empty last line.
    return juce::StringArray::fromLines (err.trimEnd());
}

HostProcess::HostProcess()
    // Unique across the test programs CTest runs side by side.
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("t48-host-test-" + juce::Uuid().toString()))
    , home (folder.getChildFile ("home"))
{
    // This also creates the missing parents, folder and home.
    home.getChildFile (".lv2").createDirectory();
    temporaryFolder().createDirectory();
    const auto lv2 = builtBundle (T48_LV2_BUNDLE);
    // pluginArguments() names the LV2 bundle by this link, so both must use the same file name.
    lv2.createSymbolicLink (home.getChildFile (".lv2").getChildFile (lv2.getFileName()), true);
}

HostProcess::~HostProcess()
{
    // False means symbolic links are not followed: the link to the LV2 bundle goes, the built
    // bundle stays.
    folder.deleteRecursively (false);
}

// Gives the first match, or a void var if rows is no array or nothing matches. Values are compared
// as text, so the number 2 matches "2".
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

HostProcess::Run HostProcess::run (const juce::StringArray& arguments, const juce::StringArray& wrapper) const
{
    // ChildProcess gives one pipe; the shell sends stderr to a file so both can be read.
    const auto errFile = folder.getNonexistentChildFile ("stderr", ".txt", false);
    // The words nest: env sets the variables, then starts the wrapper if there is one, which
    // starts the shell, which becomes the host.
    juce::StringArray command{ "/usr/bin/env", "HOME=" + home.getFullPathName(),
                               "TMPDIR=" + temporaryFolder().getFullPathName(),
                               "T48_STDERR_FILE=" + errFile.getFullPathName() };
    command.addArray (wrapper);
    // After -c, the first word becomes $0 and the rest $@, so the host path and its arguments
    // arrive unchanged, spaces included. exec replaces the shell, so the exit code is the host's
    // own.
    command.addArray ({ "/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"$T48_STDERR_FILE\"", T48_HOST_EXECUTABLE });
    command.addArray (arguments);

    Run result;
    juce::ChildProcess process;
    if (!process.start (command, juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot start " << T48_HOST_EXECUTABLE;
        return result;
    }

    // The pipe is drained before the wait, since a child blocked on a full pipe would not exit.
    result.out = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish (60000))
    {
        process.kill();
        ADD_FAILURE() << "t48host did not finish: " << command.joinIntoString (" ");
    }
    result.exitCode = static_cast<int> (process.getExitCode());
    // Read only after the process has ended, when the file is complete.
    result.err = errFile.loadFileAsString();
    errFile.deleteFile();
    return result;
}

// Both streams go to files, so the child cannot stall on a full pipe while nobody reads.
HostProcess::Started HostProcess::start (const juce::StringArray& arguments) const
{
    Started started;
    started.out = folder.getNonexistentChildFile ("stdout", ".txt", false);
    started.err = folder.getNonexistentChildFile ("stderr", ".txt", false);

    juce::StringArray command{ "/usr/bin/env", "HOME=" + home.getFullPathName(),
                               "TMPDIR=" + temporaryFolder().getFullPathName(), T48_HOST_EXECUTABLE };
    command.addArray (arguments);

    std::vector<std::string> strings;
    for (const auto& word : command)
        strings.push_back (word.toStdString());
    // Pointers are taken only once strings is complete, because a further push_back could move the
    // strings and leave them dangling.
    std::vector<char*> argv;
    for (auto& word : strings)
        argv.push_back (word.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back (nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, started.out.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, started.err.getFullPathName().toRawUTF8(),
                                      O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawn does not search PATH, so argv[0] is an absolute path. env replaces itself with
    // the host, so the pid stays valid for the host.
    if (posix_spawn (&started.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
    {
        ADD_FAILURE() << "cannot start " << T48_HOST_EXECUTABLE;
        // Tells finish() that there is nothing to wait for.
        started.pid = -1;
    }
    posix_spawn_file_actions_destroy (&actions);
    return started;
}

HostProcess::Run HostProcess::finish (const Started& started)
{
    Run result;
    int status = 0;
    // The pid check matters because waitpid (-1) would reap any child. Death by signal is reported
    // as shells do: signal 9 gives 137.
    if (started.pid > 0 && ::waitpid (started.pid, &status, 0) == started.pid)
        result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    result.out = started.out.loadFileAsString();
    result.err = started.err.loadFileAsString();
    started.out.deleteFile();
    started.err.deleteFile();
    return result;
}

juce::StringArray HostProcess::filesPresent() const
{
    juce::StringArray paths;
    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        if (!entry.getFile().isAChildOf (home) && entry.getFile() != home)
            paths.add (entry.getFile().getRelativePathFrom (folder));
    // Directory order is not fixed, so the paths are sorted, case-sensitively, to make lists
    // comparable.
    paths.sort (false);
    return paths;
}

void HostProcess::writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate,
                            int bitsPerSample)
{
    // An output stream on an existing file would append to it.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
        stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), bitsPerSample, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The writer now owns the stream. Releasing it only after the null check lets the unique_ptr
    // free it when no writer was made.
    stream.release();
    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()));
}

void HostProcess::writeRawWav (const juce::File& file, const WavHeader& h, size_t dataBytes)
{
    // For example, 2 channels of 24 bits give 6 bytes a frame, and so 288000 bytes a second below.
    const auto frameBytes = static_cast<juce::uint32> (h.channels * h.bits / 8);
    juce::MemoryOutputStream fmt;
    // A non-zero mask selects the extensible header: 0xfffe stands here and the real format tag
    // moves into the GUID.
    fmt.writeShort (static_cast<short> (h.mask != 0 ? 0xfffe : h.formatTag));
    fmt.writeShort (static_cast<short> (h.channels));
    fmt.writeInt (48000);
    fmt.writeInt (static_cast<int> (h.bytesPerSecond >= 0 ? h.bytesPerSecond : 48000LL * frameBytes));
    fmt.writeShort (static_cast<short> (frameBytes));
    fmt.writeShort (static_cast<short> (h.bits));
    if (h.mask != 0)
    {
        // Size of the extension: 2 bytes of valid bits, 4 of mask and 16 of GUID.
        fmt.writeShort (22);
        fmt.writeShort (static_cast<short> (h.bits));
        fmt.writeInt (static_cast<int> (h.mask));
        // The sub-format GUID: the format tag, then the tail every WAV sub-format shares.
        const unsigned char tail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                       0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };
        fmt.writeShort (static_cast<short> (h.formatTag));
        fmt.write (tail, sizeof (tail));
    }

    juce::MemoryOutputStream data;
    // Writes 16-bit values whatever h.bits says. i / 2 is an integer division, so neighbours are
    // equal and both channels of 16-bit stereo match. With dataBytes 5, two values are written and
    // one zero byte follows.
    for (int i = 0; data.getDataSize() + 2 <= dataBytes; ++i)
        data.writeShort (static_cast<short> (3000.0 * std::sin (0.05 * (i / 2))));
    if (data.getDataSize() < dataBytes)
        data.writeByte (0);

    juce::MemoryOutputStream out;
    // Only the data chunk's size field takes the claim; the RIFF size and the bytes written follow
    // dataBytes.
    const auto claimed = h.claimedBytes >= 0 ? h.claimedBytes : static_cast<juce::int64> (dataBytes);
    out.write ("RIFF", 4);
    out.writeInt (static_cast<int> (4 + 8 + fmt.getDataSize() + 8 + dataBytes));
    out.write ("WAVEfmt ", 8);
    out.writeInt (static_cast<int> (fmt.getDataSize()));
    out << fmt.getMemoryBlock();
    out.write ("data", 4);
    // Going through uint32 keeps the bit pattern of claims above the int range, such as
    // 0xffffffff.
    out.writeInt (static_cast<int> (static_cast<juce::uint32> (claimed)));
    out << data.getMemoryBlock();
    ASSERT_TRUE (file.replaceWithData (out.getData(), out.getDataSize()));
}

juce::AudioBuffer<float> HostProcess::readAudio (const juce::File& file, double* sampleRate,
                                                 int* bitsPerSample)
{
    juce::AudioFormatManager formats;
    // Without this the manager knows no formats and createReaderFor finds no reader.
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        // On failure the buffer is empty and the caller's sampleRate and bitsPerSample stay
        // untouched.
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
