/*
 * Gives the host program bad files, states, arguments, targets and signals, and judges it from
 * outside by its exit status, its two output streams and the files in the test's folder. A test
 * prepares its inputs in a HostProcess folder, runs the host there and hands the Run to the
 * checks. The tests expect status 1 for trouble with a file, state or target, 2 for a mistaken
 * command line, and 128 plus the number for a signal. FullFolder puts a full or read-only disk
 * around a run; the state helpers pack a plug-in blob into the VST3 and LV2 containers and unpack
 * it.
 */
#include "HostProcess.h"

#include "engine/dsp/KWeightingFilter.h"
#include "tests/support/HostileInput.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <unistd.h>

// The host tried as a new user would, with damaged files, lying headers, typing mistakes,
// refused states, unwritable and full targets, and an interrupted render: each must end
// with the right exit status and one true line, and leave nothing half-written behind.

namespace
{
using Format = HostProcess::Format;

// Keeps the first bytes of a file. The count must not exceed the file's size, because the write
// reads that many bytes from the loaded block. A failed ASSERT leaves just this helper, so the
// calling test goes on with its next line.
void cutFile (const juce::File& file, juce::int64 bytes)
{
    juce::MemoryBlock content;
    ASSERT_TRUE (file.loadFileAsData (content));
    ASSERT_TRUE (file.replaceWithData (content.getData(), static_cast<size_t> (bytes)));
}

// Compares paths, not contents: a file that was changed or deleted between the two listings does
// not show here, so tests that care about an existing file check its contents themselves.
juce::StringArray newFiles (const juce::StringArray& before, const juce::StringArray& after)
{
    juce::StringArray added;
    for (const auto& path : after)
        if (!before.contains (path))
            added.add (path);
    return added;
}

// The whole verdict on a refused run. The words are matched with case and may stand anywhere in
// stderr, in any order, so a table row can name just the telling parts of a message. Stdout must
// stay empty, since a report next to a failure would mislead a program that reads it.
void expectOneLineFailure (const HostProcess::Run& run, int exitCode, const juce::StringArray& words)
{
    EXPECT_EQ (run.exitCode, exitCode) << run.err;
    EXPECT_EQ (run.errLines().size(), 1) << run.err;
    EXPECT_TRUE (run.err.startsWith ("t48host: ")) << run.err;
    for (const auto& word : words)
        EXPECT_TRUE (run.err.contains (word)) << "missing \"" << word << "\" in: " << run.err;
    EXPECT_TRUE (run.out.isEmpty()) << run.out;
}
} // namespace

TEST (HostileInputTest, EachFailsWithItsStatusAndOneTrueLineAndLeavesNothingBehind)
{
    HostProcess host;
    auto path = [&host] (const char* name) { return host.file (name).getFullPathName(); };
    // Both arrays hold two entries, the option and the bundle's path, which is why the table below
    // spells them out as [0] and [1].
    const auto vst3 = host.pluginArguments (Format::vst3);
    const auto lv2 = host.pluginArguments (Format::lv2);

    // Damaged and odd audio files.
    host.file ("garbage.wav").replaceWithText ("this is not audio\n");
    host.file ("folder.wav").createDirectory();
    // 48000 * 4 bytes are 48000 frames, at two channels of two bytes each.
    HostProcess::writeRawWav (host.file ("truncated.wav"), HostProcess::WavHeader{}, 48000 * 4);
    // Keeps the 44 header bytes and 24070 frames of 4 bytes, 96324 bytes in all. The header still
    // declares 48000 frames, so the message has to give both numbers.
    cutFile (host.file ("truncated.wav"), 44 + 24070 * 4);
    // The data chunk claims 0x7fffffff = 2147483647 bytes, which is 536870911 whole frames of 4
    // bytes. The file really holds 4096 - 44 = 4052 bytes, which is 1013 frames. Both results are
    // expected in the table.
    HostProcess::writeRawWav (host.file ("lying.wav"), { 1, 2, 16, 0, 0x7fffffff }, 4096 - 44);
    // Declares ten frames of 65535 channels, holds no audio at all, and sets the byte rate to 0
    // instead of having it worked out. The expected message names the channel count, so that has
    // to be noticed before the missing data.
    HostProcess::writeRawWav (host.file ("wide.wav"), { 1, 0xffff, 16, 0, 0xffff * 2 * 10, 0 }, 0);
    // Only the format tag is given; channels, bits and the rest keep the defaults of WavHeader.
    // The refusal therefore has to come from the encoding.
    HostProcess::writeRawWav (host.file ("adpcm.wav"), { 2 }, 400);
    HostProcess::writeRawWav (host.file ("double.wav"), { 3, 2, 64 }, 1600);
    // 0x137 sets bits 0, 1, 2, 4, 5 and 8, six speakers for six channels. Mask and count agree, so
    // what is refused is the layout itself.
    HostProcess::writeRawWav (host.file ("six-point-oh.wav"), { 1, 6, 16, 0x137 },
                              6 * 2 * 4800); // L R C BL BR BC
    // 0x63f sets bits 0 to 5, 9 and 10, eight speakers for six channels. This tests the
    // disagreement between mask and count, unlike the file above.
    HostProcess::writeRawWav (host.file ("mask-for-eight.wav"), { 1, 6, 16, 0x63f }, 6 * 2 * 480);
    // Without a mask only the channel count can decide, so the expected message speaks of the
    // count and not of the layout.
    HostProcess::writeRawWav (host.file ("five.wav"), { 1, 5, 16 }, 5 * 2 * 480);
    {
        juce::AudioBuffer<float> audio (2, 48000);
        audio.clear();
        juce::MemoryBlock aiff;
        {
            // The writer owns the stream and lives in a block of its own: its destructor completes
            // the header and flushes the audio into the memory block. Taking the half before that
            // would cut an unfinished file instead of a finished one. The header then still
            // declares 48000 frames while about half of them remain.
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::AiffAudioFormat().createWriterFor (
                new juce::MemoryOutputStream (aiff, false), 48000.0, 2, 16, {}, 0));
            writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        }
        host.file ("truncated.aiff").replaceWithData (aiff.getData(), aiff.getSize() / 2);
    }

    // The host makes its own FLAC input here. A FLAC file states its total length at the start, so
    // the half kept below still declares the full one. The 576000 frames in the table are the
    // length of this programme; if the programme changes, that row must change with it.
    ASSERT_EQ (host.run ({ "--write-programme", path ("whole.flac") }).exitCode, 0);
    ASSERT_TRUE (host.file ("whole.flac").copyFileTo (host.file ("truncated.flac")));
    cutFile (host.file ("truncated.flac"), host.file ("whole.flac").getSize() / 2);

    // States: one the processor wrote, and damaged copies of it.
    const auto saved = host.run ({ "--set", "Ceiling=-3", "--save-state", path ("state.bin"), "--describe" });
    ASSERT_EQ (saved.exitCode, 0) << saved.err;
    juce::MemoryBlock state;
    ASSERT_TRUE (host.file ("state.bin").loadFileAsData (state));
    // JUCE's binary XML begins with four marker bytes and a four-byte text length, so 6 bytes
    // cannot hold even the header.
    host.file ("short.bin").replaceWithData (state.getData(), 6);
    // Half of the state keeps the header intact, but the length in it now promises more text than
    // follows. That is a different refusal from the one for the 6-byte file.
    host.file ("cut.bin").replaceWithData (state.getData(), state.getSize() / 2);
    host.file ("foreign.bin").replaceWithText ("{\"another plug-in\": \"its own state\"}");

    // The test file's rate and the expected message are both derived from the filter's own limit,
    // so this case follows when the limit changes.
    const auto lowestRate = KWeightingFilter::lowestSampleRate;
    HostProcess::writeWav (host.file ("slow.wav"), juce::AudioBuffer<float> (2, 480), lowestRate / 2, 16);
    // An ordinary file used further down as if it were a folder. Opening a path below it fails
    // with the system's "not a directory", whoever runs the test, root included.
    host.file ("a-file").replaceWithText ("not a folder");
    HostProcess::writeWav (host.file ("stereo.wav"), juce::AudioBuffer<float> (2, 4800), 48000.0, 16);

    struct Case
    {
        juce::StringArray arguments;
        int exitCode;
        juce::StringArray words;
    };
    // The rows run in order in one shared folder, so no row may depend on a file that a former one
    // would have written. When the expected wording differs between the direct, VST3 and LV2
    // routes, each has its own row: the ceiling's range reads "-24.0 dB to 0.0 dB" directly but
    // "-24 to 0" through LV2.
    const Case cases[] = {
        // Input
        { { path ("missing.wav") }, 1, { "no such file" } },
        { { path ("folder.wav") }, 1, { "a folder, not an audio file" } },
        { { path ("garbage.wav") }, 1, { "not a readable audio file" } },
        { { path ("truncated.wav") }, 1, { "cut short", "48000 frames", "holds 24070" } },
        { { path ("lying.wav") }, 1, { "cut short", "536870911 frames", "holds 1013" } },
        { { path ("truncated.aiff") }, 1, { "truncated.aiff is cut short", "48000 frames" } },
        { { path ("truncated.flac") }, 1, { "truncated.flac is cut short", "576000 frames" } },
        { { path ("wide.wav") }, 1, { "65535 channels" } },
        { { path ("adpcm.wav") }, 1, { "a WAV file in an encoding this host cannot decode (MS ADPCM)" } },
        { { path ("double.wav") }, 1, { "(64-bit float samples)" } },
        { { path ("six-point-oh.wav") },
          1,
          { "unsupported channel layout", "6.0 Surround (L R C Ls Rs Cs)" } },
        { { vst3[0], vst3[1], path ("six-point-oh.wav") }, 1, { "unsupported channel layout" } },
        { { path ("mask-for-eight.wav") }, 1, { "channel mask names 8 speakers", "for 6 channels" } },
        { { path ("five.wav") }, 1, { "unsupported channel count", "5 channels" } },
        { { path ("slow.wav") },
          1,
          { "sample rate " + juce::String (lowestRate / 2, 0) + " Hz is below the " +
            juce::String (lowestRate, 0) + " Hz" } },
        { { vst3[0], vst3[1], path ("five.wav") }, 1, { "unsupported channel count" } },
        // Parameter values
        { { "--set", "Ceiling=abc" }, 2, { "Ceiling=abc: Ceiling takes a number from -24.0 dB to 0.0 dB" } },
        { { "--set", "Ceiling=" }, 2, { "Ceiling takes a number from -24.0 dB to 0.0 dB" } },
        { { "--set", "Ceiling=0x10" }, 2, { "Ceiling takes a number" } },
        { { "--set", "Ceiling==5" }, 2, { "Ceiling takes a number" } },
        { { "--set", "Ceiling=-2 dBFS" }, 2, { "Ceiling takes a number" } },
        { { "--set", "Bypass=maybe" }, 2, { "Bypass takes OFF or ON (or 0 or 1)" } },
        { { vst3[0], vst3[1], "--set", "Gain=loud" }, 2, { "Gain takes a number from -12.0 dB to 12.0 dB" } },
        { { lv2[0], lv2[1], "--set", "Ceiling=abc" }, 2, { "Ceiling takes a number from -24 to 0" } },
        { { "--set", "Loudness=3" }, 2, { "unknown parameter: Loudness" } },
        { { vst3[0], vst3[1], "--set", "Loudness=3" }, 2, { "unknown parameter: Loudness" } },
        // States
        { { "--load-state", path ("missing.bin") }, 1, { "no such file" } },
        { { "--load-state", path ("folder.wav") }, 1, { "a folder, not a state file" } },
        { { "--load-state", path ("short.bin") }, 1, { "state not applied", "6 bytes long, too short" } },
        { { "--load-state", path ("foreign.bin") },
          1,
          { "state not applied", "does not start with the bytes" } },
        { { "--load-state", path ("cut.bin") }, 1, { "state not applied", "cut short" } },
        // A preset or a state saved without --plugin is no wrapper's state: the message says
        // what to do instead.
        { { vst3[0], vst3[1], "--load-state", path ("state.bin") },
          1,
          { "state not applied", "the plug-in's own state", "through VST3", "load it without --plugin" } },
        { { lv2[0], lv2[1], "--load-state", path ("state.bin") },
          1,
          { "state not applied", "the plug-in's own state", "through LV2", "load it without --plugin" } },
        { { lv2[0], lv2[1], "--load-state", path ("cut.bin") }, 1, { "state not applied", "no LV2 state" } },
        { { vst3[0], vst3[1], "--load-state", path ("cut.bin") }, 1, { "state not applied", "cut short" } },
        // Targets
        { { "-o", path ("folder.wav") }, 1, { "it is a folder" } },
        { { path ("stereo.wav"), "-o", path ("folder.wav") }, 1, { "it is a folder" } },
        { { "--save-state", path ("folder.wav") }, 1, { "it is a folder" } },
        { { "-o", path ("a-file/out.wav") }, 1, { "a-file/out.wav", "not a directory" } },
        { { "--write-programme", path ("a-file/programme.wav") }, 1, { "not a directory" } },
        { { "--write-programme", path ("programme.mp3") }, 1, { "cannot tell the audio format" } },
        // Command line
        { { "--plugin", path ("nothing.vst3") }, 1, { "plug-in not found" } },
        { { "--block", "0" }, 2, { "--block" } },
        { { "--no-such-option" }, 2, { "unknown option" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        // Listed afresh for each row, so that a file left behind by one case is reported there and
        // not again in the rows after it.
        const auto before = host.filesPresent();
        const auto run = host.run (c.arguments);
        expectOneLineFailure (run, c.exitCode, c.words);
        EXPECT_EQ (newFiles (before, host.filesPresent()).joinIntoString (", "), "");
    }
}

// The input is a proper stereo file, so nothing but the equal paths gives the host a reason to
// refuse.
TEST (HostileInputTest, AnOutputThatWouldReplaceItsInputIsRefusedAndTheInputKept)
{
    HostProcess host;
    const auto input = host.file ("in.wav");
    HostProcess::writeWav (input, juce::AudioBuffer<float> (2, 4800), 48000.0, 16);
    const auto original = input.loadFileAsString();

    const auto run = host.run ({ input.getFullPathName(), "-o", input.getFullPathName() });
    expectOneLineFailure (run, 1, { "the output would replace the input" });
    EXPECT_EQ (input.loadFileAsString(), original);
}

// ---------------------------------------------------------------------------------------------

namespace
{
/** A folder with no room left, or a read-only one, for one run of the host: a tmpfs mounted
    in a mount namespace of the run's own where the machine allows one (it vanishes with the
    run, so nothing is left on any real disk). Without one, links to /dev/full stand in for
    the full disk, failing every write with the same error, and a folder without write
    permission for the read-only one, where the tests do not run as root. */
class FullFolder
{
public:
    explicit FullFolder (const HostProcess& h)
        : host (h)
        , folder (h.file ("full"))
    {
        folder.createDirectory();
        for (const auto& flags : candidateFlags())
        {
            juce::StringArray probe{ "unshare" };
            probe.addArray (flags);
            probe.addArray (
                { "/bin/sh", "-c", "mount -t tmpfs -o size=64k t48probe \"$0\"", folder.getFullPathName() });
            juce::ChildProcess process;
            if (process.start (probe, 0) && process.waitForProcessToFinish (10000) &&
                process.getExitCode() == 0)
            {
                unshareFlags = flags;
                return;
            }
        }
    }

    bool isMount() const { return !unshareFlags.isEmpty(); }

    /** A path in the folder; with the stand-in for a full disk, a link to /dev/full. */
    juce::File file (const juce::String& name, bool full = true) const
    {
        const auto f = folder.getChildFile (name);
        if (!isMount() && full)
            juce::File ("/dev/full").createSymbolicLink (f, true);
        return f;
    }

    /** Whether a read-only folder can be had: mounted, or by permissions, which root ignores. */
    bool canBeReadOnly() const { return isMount() || ::geteuid() != 0; }

    /** Runs the host with bytesFree left in the folder, or with the folder read-only when
        bytesFree is negative; names what the run left in it. */
    HostProcess::Run run (const juce::StringArray& arguments, int bytesFree, juce::StringArray& left) const
    {
        // The listing lies beside the folder and not in it, because the contents of the tmpfs are
        // gone once the run ends. An old one is deleted first, so a run that never reaches the
        // listing step cannot show the names of an earlier run.
        const auto listing = host.file ("full-listing.txt");
        listing.deleteFile();
        HostProcess::Run result;

        if (isMount())
        {
            juce::StringArray wrapper{ "unshare" };
            wrapper.addArray (unshareFlags);
            // The folder, listing and free bytes arrive as $0, $1 and $2; after "shift 2" the
            // host's command line is "$@". With 16384 bytes free, 65536 - 16384 = 49152 zero bytes
            // go into .fill, which the listing leaves out. A tmpfs hands out whole pages, so
            // bytesFree should be a multiple of the page size. Status 125 marks a failed mount,
            // which the tests do not accept as the host's 1. The host's status is saved before ls
            // and grep can replace it.
            wrapper.addArray (
                { "/bin/sh", "-c",
                  "dir=\"$0\"; listing=\"$1\"; free=\"$2\"; shift 2\n"
                  "if [ \"$free\" -lt 0 ]; then options=ro; else options=size=64k; fi\n"
                  "mount -t tmpfs -o \"$options\" t48full \"$dir\" || exit 125\n"
                  "[ \"$free\" -lt 0 ] || head -c $((65536 - free)) /dev/zero > \"$dir/.fill\" 2>/dev/null\n"
                  "\"$@\"; status=$?\n"
                  "ls -A \"$dir\" | grep -vx .fill > \"$listing\"\n"
                  "exit $status",
                  folder.getFullPathName(), listing.getFullPathName(), juce::String (bytesFree) });
            result = host.run (arguments, wrapper);
            left = juce::StringArray::fromLines (listing.loadFileAsString().trim());
            left.removeEmptyStrings();
        }
        else
        {
            if (bytesFree < 0)
                folder.setReadOnly (true);
            result = host.run (arguments);
            // Write permission comes back before anything else happens, so that later runs and the
            // removal of the test's folder can work in it.
            folder.setReadOnly (false);
            // The links to /dev/full were made by file() and do not count as leftovers; a real
            // file does. This branch adds to left without emptying it, so callers pass an empty
            // array.
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles,
                                                                    juce::File::FollowSymlinks::no))
                if (!entry.getFile().isSymbolicLink())
                    left.add (entry.getFile().getFileName());
        }
        listing.deleteFile();
        return result;
    }

private:
    // Ordered by preference. Root can mount after unsharing the mount namespace alone; the second
    // set also makes a user namespace in which the caller counts as root. No entry may be empty,
    // since empty flags mean that no mount is possible.
    static juce::Array<juce::StringArray> candidateFlags()
    {
        juce::Array<juce::StringArray> flags;
        if (::geteuid() == 0)
            flags.add ({ "--mount" });
        flags.add ({ "--user", "--map-root-user", "--mount" });
        return flags;
    }

    // Held by reference, so the HostProcess must be declared before the FullFolder, as the tests
    // do.
    const HostProcess& host;
    juce::File folder;
    juce::StringArray unshareFlags;
};
} // namespace

TEST (HostileInputTest, AFullDiskFailsWithTheSystemsReasonAndLeavesNoFile)
{
    HostProcess host;
    const FullFolder full (host);
    std::printf ("  the full disk is %s\n", full.isMount()
                                                ? "a 64-KiB tmpfs in a private mount namespace"
                                                : "/dev/full through links (no mount allowed here)");

    // Kept outside the full folder, where the mounted tmpfs would hide it from the host.
    HostProcess::writeWav (host.file ("in.wav"), juce::AudioBuffer<float> (2, 48000), 48000.0, 24);

    struct Case
    {
        juce::StringArray arguments;
        int bytesFree;
    };
    const Case cases[] = {
        { { "--save-state", full.file ("state.bin").getFullPathName() }, 0 },
        // Room for the header and a little audio: the writes fail part of the way in.
        { { "-o", full.file ("programme.wav").getFullPathName() }, 16384 },
        { { host.file ("in.wav").getFullPathName(), "-o", full.file ("in.t48.wav").getFullPathName() },
          16384 },
        { { "--write-programme", full.file ("written.flac").getFullPathName() }, 4096 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        juce::StringArray left;
        const auto run = full.run (c.arguments, c.bytesFree, left);
        expectOneLineFailure (run, 1, { "cannot write", "no space left on device" });
        EXPECT_EQ (left.joinIntoString (", "), "");
    }
}

TEST (HostileInputTest, AReadOnlyFolderFailsWithTheSystemsReasonAndLeavesNoFile)
{
    HostProcess host;
    const FullFolder readOnly (host);
    if (!readOnly.canBeReadOnly())
        GTEST_SKIP() << "no mount namespace here, and root writes through permissions";

    for (const auto* what : { "--save-state", "-o" })
    {
        SCOPED_TRACE (what);
        juce::StringArray left;
        // The false keeps file() from making a link to /dev/full; otherwise the run could fail for
        // lack of space and not for lack of permission.
        const auto target = readOnly.file (juce::String (what) == "-o" ? "out.wav" : "state.bin", false);
        const auto run = readOnly.run ({ what, target.getFullPathName() }, -1, left);
        expectOneLineFailure (
            run, 1, { "cannot write", readOnly.isMount() ? "read-only file system" : "permission denied" });
        EXPECT_EQ (left.joinIntoString (", "), "");
    }
}

TEST (HostileInputTest, AnInterruptedRenderRemovesItsFilesAndKeepsThePreviousOutput)
{
    HostProcess host;
    // A minute of programme, so that the render is still running when the signal comes.
    juce::AudioBuffer<float> audio (2, 60 * 48000);
    // Two channels with different tones, the second at twice the frequency of the first.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (ch, i, 0.5f * std::sin (0.01f * static_cast<float> (i * (ch + 1))));
    const auto input = host.file ("long.wav");
    HostProcess::writeWav (input, audio, 48000.0, 16);

    const auto output = host.file ("long.t48.wav");
    const juce::String previous ("the previous render");

    for (const auto signalNumber : { SIGTERM, SIGINT })
    {
        SCOPED_TRACE (signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
        // Written again for each signal and before the listing is taken, so the output path counts
        // as present beforehand and its text can be compared at the end.
        ASSERT_TRUE (output.replaceWithText (previous));
        const auto before = host.filesPresent();

        // Through the LV2, whose private folders must go too.
        auto arguments = host.pluginArguments (Format::lv2);
        // Blocks of 64 frames cut the 2880000 frames into 45000 pieces, which stretches the time
        // in which the signal can arrive.
        arguments.addArray ({ input.getFullPathName(), "-o", output.getFullPathName(), "--block", "64" });
        const auto started = host.start (arguments);

        // The signal comes once the render writes its unfinished file.
        auto rendering = [&host]
        {
            for (const auto& name : host.filesPresent())
                if (name.endsWith (".t48host-partial"))
                    return true;
            return false;
        };
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;
        // Polls every 2 ms to catch the unfinished file soon after it appears, and gives up after
        // 30 seconds so that a host that never starts rendering cannot hold up the tests.
        while (!rendering() && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (2);
        // Asked once more after the loop: this tells a render that started from a deadline that
        // passed, and also fails if the host has already finished and put its file away.
        ASSERT_TRUE (rendering()) << "the render never started";
        // Checked before the signal is sent. Without it, the empty temporary folder expected at
        // the end would prove nothing, because it might never have held anything.
        EXPECT_FALSE (host.temporaryFolder().findChildFiles (juce::File::findDirectories, false).isEmpty())
            << "the LV2 host's private folder should exist while it runs";

        ::kill (started.pid, signalNumber);
        const auto run = HostProcess::finish (started);

        // 128 + 15 = 143 for SIGTERM and 128 + 2 = 130 for SIGINT.
        EXPECT_EQ (run.exitCode, 128 + signalNumber) << run.err;
        // Only the last line is judged, so earlier messages do no harm. With no lines at all the
        // index is -1, for which a JUCE StringArray gives an empty string, and the check fails in
        // the normal way.
        EXPECT_TRUE (run.errLines()[run.errLines().size() - 1].startsWith ("t48host: interrupted by SIG"))
            << run.err;
        EXPECT_EQ (newFiles (before, host.filesPresent()).joinIntoString (", "), "");
        EXPECT_TRUE (
            host.temporaryFolder().findChildFiles (juce::File::findFilesAndDirectories, false).isEmpty());
        EXPECT_EQ (output.loadFileAsString(), previous);
    }
}

// ---------------------------------------------------------------------------------------------

namespace
{
juce::StringArray concat (juce::StringArray first, const juce::StringArray& second)
{
    first.addArray (second);
    return first;
}

/** The host with a time limit: a hang ends with status 124, a crash with 128 and its signal's
    number (the shell turns the signal into a status). */
HostProcess::Run runWithin (const HostProcess& host, const juce::StringArray& arguments, int seconds = 60)
{
    // The last "sh" fills $0, so the host's command line arrives whole as "$@". A host that
    // outlives the SIGTERM at the limit gets SIGKILL five seconds later. The "exit $?" keeps the
    // shell alive after timeout; a shell may otherwise replace itself with its last command, and a
    // signal would then not become a status. A segmentation fault, for example, ends as 128 + 11 =
    // 139.
    return host.run (
        arguments, { "/bin/sh", "-c", "timeout -k 5 " + juce::String (seconds) + " \"$@\"; exit $?", "sh" });
}

/** The state JUCE's VST3 host keeps for the plug-in: the component's state (the plug-in's own
    blob) in base64 inside the host's "VC2!" XML. */
juce::MemoryBlock vst3StateHolding (const juce::MemoryBlock& pluginState)
{
    // MemoryBlock's base64 is JUCE's own variant, with the byte count and a dot in front. Text
    // from an ordinary encoder would not be decoded, so both directions have to use the
    // MemoryBlock methods.
    return HostileInput::blobOf (HostileInput::declaration() + "<VST3PluginState><IComponent>" +
                                 pluginState.toBase64Encoding().toStdString() +
                                 "</IComponent></VST3PluginState>");
}

/** The plug-in's own blob inside a VST3 or LV2 state file the host saved; empty when none. */
juce::MemoryBlock pluginStateIn (const juce::File& saved, HostProcess::Format format)
{
    juce::MemoryBlock bytes, inner;
    saved.loadFileAsData (bytes);
    juce::String encoded;

    // Everything but vst3 is read as LV2 text. A state saved directly is already the bare blob and
    // must not be passed in here.
    if (format == HostProcess::Format::vst3)
    {
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize()))
            encoded = xml->getChildElementAllSubText ("IComponent", {});
    }
    else
    {
        encoded = bytes.toString()
                      .fromFirstOccurrenceOf ("StateString> \"", false, false)
                      .upToFirstOccurrenceOf ("\"", false, false);
    }

    inner.fromBase64Encoding (encoded);
    return inner;
}

/** A state file saved through the LV2 host, to carry other blobs in its place. */
void saveLv2State (const HostProcess& host, const juce::File& file)
{
    // Callers wrap this in ASSERT_NO_FATAL_FAILURE, because the ASSERT below ends just this
    // function and the test would otherwise go on with a file that was never saved.
    const auto saving = runWithin (host, concat (host.pluginArguments (HostProcess::Format::lv2),
                                                 { "--save-state", file.getFullPathName() }));
    ASSERT_EQ (saving.exitCode, 0) << saving.err;
}

/** A state file the LV2 host saved, with the plug-in's blob in it replaced; empty (and a
    failure) when the saved file holds no blob. */
juce::MemoryBlock lv2StateHolding (const juce::File& saved, const juce::MemoryBlock& pluginState)
{
    // The same text that pluginStateIn searches for; the two have to change together.
    const juce::String marker{ "StateString> \"" };
    const auto text = saved.loadFileAsString();
    const auto found = text.indexOf (marker);

    if (found < 0)
    {
        ADD_FAILURE() << "no plug-in state in " << saved.getFullPathName();
        return {};
    }

    const auto start = found + marker.length();
    const auto end = text.indexOfChar (start, '"');
    // Only the characters between the quotes are exchanged, so the file around them stays what the
    // LV2 host wrote and the new blob gets as far as the plug-in. Base64 contains no quote, so the
    // string cannot end early, and its length may differ from the old one.
    const auto replaced = text.substring (0, start) + pluginState.toBase64Encoding() + text.substring (end);
    return juce::MemoryBlock (replaced.toRawUTF8(), replaced.getNumBytesAsUTF8());
}

juce::MemoryBlock bytesOf (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

// Reads back what the plug-in stored. A blob that does not parse and one without the entry both
// give an empty name.
juce::String presetNameIn (const juce::MemoryBlock& pluginState)
{
    if (auto xml =
            juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize()))
        for (auto* extra : xml->getChildWithTagNameIterator ("EXTRA"))
            if (extra->getStringAttribute ("id") == "vh_t48_presetname")
                return extra->getStringAttribute ("value");
    return {};
}
} // namespace

TEST (HostileInputTest, HostileStatesThroughEveryFormatAreRefusedWithoutACrashOrAHang)
{
    using Format = HostProcess::Format;
    HostProcess host;
    const auto lv2Saved = host.file ("lv2-saved.ttl");
    ASSERT_NO_FATAL_FAILURE (saveLv2State (host, lv2Saved));

    struct Case
    {
        juce::String what;
        Format format;
        juce::MemoryBlock state;
        const char* words; // in the host's message after "state not applied"
    };
    std::vector<Case> cases;

    const auto pluginDocuments =
        HostileInput::xmlDocuments ("<T48Oskev>", "<PARAM id=\"vh_t48_gain_s\" value=\"7\"/>", "</T48Oskev>");
    // Must yield as many documents as the call above, in the same order, because the loop below
    // walks both lists with one index.
    const auto vst3Documents =
        HostileInput::xmlDocuments ("<VST3PluginState>", "<IComponent/>", "</VST3PluginState>");

    for (size_t i = 0; i < pluginDocuments.size(); ++i)
    {
        const auto blob = HostileInput::blobOf (pluginDocuments[i].bytes);
        const juce::String what (pluginDocuments[i].what);
        // The plug-in's blob, to the processor linked in and to each wrapper's plug-in.
        cases.push_back ({ what, Format::direct, blob, "" });
        // The container around the blob is well formed here, so the bad part reaches the plug-in
        // inside the wrapper, and the host can only report that its state "did not change".
        cases.push_back (
            { what + " for the VST3 plug-in", Format::vst3, vst3StateHolding (blob), "did not change" });
        cases.push_back ({ what + " for the LV2 plug-in", Format::lv2, lv2StateHolding (lv2Saved, blob),
                           "did not change" });
        // The wrapper's own state, which JUCE's VST3 host parses in the host.
        cases.push_back (
            { what + " for the VST3 host", Format::vst3, HostileInput::blobOf (vst3Documents[i].bytes), "" });
    }

    // Proper Turtle apart from its depth: 100000 opened nodes, the value 1 in the innermost, and
    // as many closings. At 10 + 2 characters a level it comes to about 1.2 million bytes, far
    // below the 16 MiB limit for state files, so the depth has to be what stops it.
    std::string deepTurtle = "<urn:a> <urn:b> ";
    for (int i = 0; i < 100000; ++i)
        deepTurtle += "[ <urn:p> ";
    deepTurtle += "1";
    for (int i = 0; i < 100000; ++i)
        deepTurtle += " ]";
    cases.push_back ({ "blank nodes 100,000 deep for the LV2 host", Format::lv2, bytesOf (deepTurtle + " ."),
                       "nests deeper than 32" });
    cases.push_back (
        { "collections 100,000 deep for the LV2 host", Format::lv2,
          bytesOf ("<urn:a> <urn:b> " + std::string (100000, '(') + std::string (100000, ')') + " ."),
          "nests deeper than 32" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what.toStdString());
        const auto file = host.file ("hostile.state");
        ASSERT_TRUE (file.replaceWithData (c.state.getData(), c.state.getSize()));
        const auto run = runWithin (
            host, concat (host.pluginArguments (c.format), { "--load-state", file.getFullPathName() }));
        // One comparison covers three outcomes: a state wrongly accepted gives 0, a hang 124 and a
        // crash 128 or more.
        EXPECT_EQ (run.exitCode, 1) << run.err;
        EXPECT_TRUE (run.err.startsWith ("t48host: state not applied: ")) << run.err;
        EXPECT_TRUE (run.err.contains (c.words)) << run.err;
    }

    // JUCE's VST3 wrapper takes the length of its private data from the state's last bytes and
    // subtracts it unchecked: it can be made to hand the plug-in a size far beyond the bytes it
    // has. The plug-in reads the text up to its end and no further.
    {
        auto component = HostileInput::blobOf (
            HostileInput::declaration() + "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"3\"/></T48Oskev>");
        // Bytes 4 to 7 of the blob hold the length of its text, least significant byte first. They
        // now claim 100000000 bytes, so the blob's own header agrees with the false size worked
        // out below.
        const auto claimed = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 100000000);
        std::memcpy (static_cast<char*> (component.getData()) + 4, &claimed, 4);
        // The size with the 8-byte length and 15-byte tag still to be added. The unsigned
        // subtraction below is meant to wrap. A blob of 100 bytes gives 123, and 123 - 31 -
        // 100000008 becomes 2^64 - 99999916. The wrapper's own subtraction wraps back, 123 - 31 +
        // 99999916 = 100000008, which is the claimed text plus its 8 header bytes.
        const auto total = (juce::uint64) component.getSize() + 8 + 15;
        // The wrapper passes total - privateLength - 31 bytes on.
        const auto privateLength = juce::ByteOrder::swapIfBigEndian (total - 31 - (100000000 + 8));
        // The length goes before the tag because the wrapper finds both by counting back from the
        // end; nothing may be appended after them.
        component.append (&privateLength, 8);
        component.append ("JUCEPrivateData", 15);

        const auto file = host.file ("wrapped-size.state");
        const auto state = vst3StateHolding (component);
        ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize()));
        const auto run = runWithin (
            host, concat (host.pluginArguments (Format::vst3), { "--load-state", file.getFullPathName() }));
        // The text itself is a valid state, so the load must succeed in spite of the false sizes.
        EXPECT_EQ (run.exitCode, 0) << run.err;
    }

    // Files that are no state files, in every format, refused before anything is read.
    for (const auto& bad : HostileInput::badFiles())
    {
        for (const auto format : { Format::direct, Format::vst3, Format::lv2 })
        {
            SCOPED_TRACE (juce::String (bad.what) + " through " + HostProcess::nameOf (format));
            const auto file = host.file ("bad.state");
            // One name serves for all entries and some of them are pipes or devices. The old one
            // has to go first, or the next make would write into it instead of creating a file.
            file.deleteFile();
            ASSERT_TRUE (bad.make (file));
            const auto run = runWithin (
                host, concat (host.pluginArguments (format), { "--load-state", file.getFullPathName() }));
            // Any entry not named "a file of 17 MiB" is expected to be a pipe or device; an entry
            // of another kind would need its own wording here.
            expectOneLineFailure (run, 1,
                                  { juce::String (bad.what) == "a file of 17 MiB"
                                        ? "larger than the 16 MiB"
                                        : "a pipe or device, not a state file" });
        }
    }
}

TEST (HostileInputTest, AStateWithANameOfAMillionCharactersLoadsThroughEveryFormat)
{
    using Format = HostProcess::Format;
    HostProcess host;
    const auto lv2Saved = host.file ("lv2-saved.ttl");
    ASSERT_NO_FATAL_FAILURE (saveLv2State (host, lv2Saved));

    // Plain letters need no escaping in XML and take one byte each, so the byte count can be
    // compared with a length in characters at the end.
    const std::string name (1000000, 'n');
    const auto blob = HostileInput::blobOf (HostileInput::declaration() +
                                            "<T48Oskev><EXTRA id=\"vh_t48_presetname\" value=\"" + name +
                                            "\"/></T48Oskev>");

    for (const auto format : { Format::direct, Format::vst3, Format::lv2 })
    {
        SCOPED_TRACE (HostProcess::nameOf (format));
        const auto state = format == Format::direct ? blob
                           : format == Format::vst3 ? vst3StateHolding (blob)
                                                    : lv2StateHolding (lv2Saved, blob);
        const auto file = host.file ("huge.state");
        const auto saved = host.file ("saved.state");
        ASSERT_TRUE (file.replaceWithData (state.getData(), state.getSize()));

        // Loading and saving happen in the same run, so the saved file shows what the plug-in kept
        // and not merely that the load reported success.
        const auto run = runWithin (
            host, concat (host.pluginArguments (format), { "--load-state", file.getFullPathName(),
                                                           "--save-state", saved.getFullPathName() }));
        ASSERT_EQ (run.exitCode, 0) << run.err;

        juce::MemoryBlock savedBlob;
        if (format == Format::direct)
            saved.loadFileAsData (savedBlob);
        else
            savedBlob = pluginStateIn (saved, format);
        // A shortened name gives a smaller length, and a lost name or an unreadable state gives 0.
        EXPECT_EQ (presetNameIn (savedBlob).length(), (int) name.size());
    }
}

// A DAW builds the plug-in to scan it: a hostile Default preset in the presets root must not
// stop that in any format.
TEST (HostileInputTest, AHostileDefaultPresetStopsNoFormatFromLoading)
{
    using Format = HostProcess::Format;
    // Taken as a copy, since the list it comes from is gone at the end of this statement. The
    // lambda below likewise holds the finished blob by value.
    const auto recursive = HostileInput::xmlDocuments ("<T48Oskev>", "", "</T48Oskev>").front();
    const HostileInput::BadFile defaults[] = {
        { recursive.what, [blob = HostileInput::blobOf (recursive.bytes)] (const juce::File& f)
          { return f.replaceWithData (blob.getData(), blob.getSize()); } },
        HostileInput::badFiles().front(),
    };

    for (const auto& bad : defaults)
    {
        for (const auto format : { Format::direct, Format::vst3, Format::lv2 })
        {
            SCOPED_TRACE (juce::String (bad.what) + " through " + HostProcess::nameOf (format));
            // A new HOME for every run, so that nothing one format stores there can influence the
            // next.
            HostProcess host;
            const auto file = host.file ("home/Documents/Vornholt/T48 Oskev/Presets/Default.T48Preset");
            ASSERT_TRUE (file.getParentDirectory().createDirectory());
            // The preset has to be in place before the host starts, since what is tested is the
            // loading of the plug-in itself. A load that waits on the file forever would end in
            // status 124.
            ASSERT_TRUE (bad.make (file));

            const auto run =
                runWithin (host, concat (host.pluginArguments (format), { "--describe", "--json" }));
            EXPECT_EQ (run.exitCode, 0) << run.err;
            EXPECT_EQ (run.json()["plugin"].toString(), "T48 Oskev");
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST (ChannelMaskTest, TheFilesMaskDecidesTheLayoutAndTheCountOnlyWithoutOne)
{
    HostProcess host;
    struct Case
    {
        const char* name;
        int channels;
        juce::uint32 mask;
        const char* layout; // null: refused
    };
    // In the rows with a mask, the number of set bits equals the number of channels, so a refusal
    // is about the layout and not about a disagreement. 0x60f, for example, sets bits 0 to 3, 9
    // and 10, which makes six. The two 5.1 masks differ only in back or side surrounds and must
    // give the same layout.
    const Case cases[] = {
        { "5.1 with back surrounds", 6, 0x3f, "5.1" },
        { "5.1 with side surrounds", 6, 0x60f, "5.1" },
        { "6.0 with a back centre", 6, 0x137, nullptr },
        { "six channels without a mask", 6, 0, "5.1" },
        { "7.1 with back and side", 8, 0x63f, "7.1" },
        { "5.1.2 with front heights", 8, 0x503f, "5.1.2" },
        { "3.1: L R C LFE", 4, 0xf, nullptr },
        { "quad", 4, 0x33, "quad" },
        { "stereo", 2, 0x3, "stereo" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = host.file ("masked.wav");
        HostProcess::writeRawWav (file, { 1, c.channels, 16, c.mask },
                                  static_cast<size_t> (c.channels * 2 * 4800));
        const auto run = host.run ({ file.getFullPathName(), "--json" });

        if (c.layout == nullptr)
        {
            expectOneLineFailure (run, 1, { "unsupported channel layout", "channel mask declares" });
            continue;
        }
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_EQ (run.json()["layout"].toString(), c.layout);
        // The report names the file's speakers exactly when the file has a mask; a layout taken
        // from the channel count must not look as if the file had declared it.
        EXPECT_EQ (run.json()["fileSpeakers"].isVoid(), c.mask == 0);

        // The output keeps the file's speakers (a WAV writer keeps no mask for stereo).
        if (c.mask != 0 && c.channels > 2)
        {
            // No -o was given, so the host named its output after the input. The reader takes over
            // the released stream, and the true has it deleted as well if no reader can be made.
            std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (
                host.file ("masked.t48.wav").createInputStream().release(), true));
            ASSERT_NE (reader, nullptr);
            // A file without a mask reads as "0" and fails, because the masks compared here are
            // not zero.
            EXPECT_EQ (reader->metadataValues.getValue ("ChannelMask", "0").getLargeIntValue(),
                       static_cast<juce::int64> (c.mask));
        }
    }
}
