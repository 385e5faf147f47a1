#pragma once

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

/** Input that came from someone who wants a reader to fall over, for every reader of state,
    preset and settings files: XML that crashes JUCE's reader or reads past the end of its
    text, and files that are no files. */
namespace HostileInput
{
struct Text
{
    const char* what;
    std::string bytes;
};

inline std::string declaration()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
}

/** Documents made of a good one (its root's opening tag, content and closing tag): each
    would overflow the stack, hang or read out of bounds in JUCE's reader, or is refused for
    declaring what this system never writes. */
inline std::vector<Text> xmlDocuments (const std::string& open, const std::string& content,
                                       const std::string& close)
{
    std::string deep;

    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    for (int i = 0; i < 100000; ++i)
        deep += "</a>";

    std::string manyNames;

    for (int i = 0; i < 120000; ++i)
        manyNames += { ' ',
                       (char) ('a' + i / 17576),
                       (char) ('a' + i / 676 % 26),
                       (char) ('a' + i / 26 % 26),
                       (char) ('a' + i % 26),
                       '=',
                       '"',
                       '"' };

    std::string references;

    for (int i = 0; i < 250000; ++i)
        references += "&lt;";

    return {
        // The reader expands "a" into itself for ever (its entity scan finds the name at
        // the offset of its own token).
        { "recursive entity",
          declaration() + "<!DOCTYPE R [<!ENTITY a \"&xa;\">]>" + open + content + "&a;" + close },
        { "self-referring entity",
          declaration() + "<!DOCTYPE R [<!ENTITY a \"&a;\">]>" + open + content + "<x v=\"&a;\"/>" + close },
        // An external document type: a reader with a file would read /dev/zero for ever.
        { "external document type",
          declaration() + "<!DOCTYPE R SYSTEM \"/dev/zero\">" + open + content + "&e;" + close },
        { "entity declared in the content", declaration() + open + "<!ENTITY e \"x\">" + content + close },
        // The text ends inside the open root with the lead byte of a four-byte sequence: the
        // reader's character step jumps over the terminator.
        { "truncated UTF-8 at the end", declaration() + open + content + "x\xf1" },
        { "stray UTF-8 byte", declaration() + open + content + "\x80" + close },
        { "overlong UTF-8", declaration() + open + content + "\xc0\xbc" + close },
        { "100,000 levels deep", declaration() + open + content + deep + close },
        // Slow rather than fatal: JUCE's reader takes time with the square of these.
        { "120,000 attribute names", declaration() + open + content + "<x" + manyNames + "/>" + close },
        { "a value of 250,000 references",
          declaration() + open + content + "<x v=\"" + references + "\"/>" + close },
    };
}

/** "VC2!", the length, the text and a zero byte: the state blob around any text. */
inline juce::MemoryBlock blobOf (const std::string& text)
{
    juce::MemoryBlock blob ("VC2!", 4);
    const auto length = juce::ByteOrder::swapIfBigEndian ((juce::uint32) text.size());
    blob.append (&length, 4);
    blob.append (text.data(), text.size());
    blob.append ("", 1);
    return blob;
}

/** Files that a reader must not read as files: a pipe (a read waits for ever), a link to
    /dev/zero (a read never ends) and a file over every reader's size limit. */
struct BadFile
{
    const char* what;
    std::function<bool (const juce::File&)> make;
};

inline void PrintTo (const BadFile& file, std::ostream* stream)
{
    *stream << file.what;
}

inline std::vector<BadFile> badFiles()
{
    return {
        { "a pipe",
          [] (const juce::File& f) { return ::mkfifo (f.getFullPathName().toRawUTF8(), 0600) == 0; } },
        { "a link to /dev/zero",
          [] (const juce::File& f) { return juce::File ("/dev/zero").createSymbolicLink (f, true); } },
        // Sparse, so that it takes no room on the disk.
        { "a file of 17 MiB",
          [] (const juce::File& f)
          {
              juce::FileOutputStream out (f);
              return out.openedOk() && out.setPosition (17 << 20) && out.writeByte ('x');
          } },
    };
}

/** Each document as a file (its bytes made by wrap: a state blob, a properties file), then
    the bad files. */
inline std::vector<BadFile> hostileFiles (const std::vector<Text>& documents,
                                          const std::function<juce::MemoryBlock (const std::string&)>& wrap)
{
    std::vector<BadFile> files;

    for (const auto& document : documents)
        files.push_back ({ document.what, [bytes = wrap (document.bytes)] (const juce::File& f)
                           { return f.replaceWithData (bytes.getData(), bytes.getSize()); } });

    for (const auto& bad : badFiles())
        files.push_back (bad);

    return files;
}

/** A case's description as a test name: its letters and digits. */
inline std::string testNameOf (const char* what)
{
    std::string name;

    for (const auto* c = what; *c != 0; ++c)
        if (std::isalnum ((unsigned char) *c))
            name += (name.empty() || c[-1] == ' ') ? (char) std::toupper ((unsigned char) *c) : *c;

    return name;
}

/** In the child: runs the call with an alarm set, and exits with its failed expectations
    written to stderr, where the parent shows them. */
inline void runWithin (int seconds, const std::function<void()>& call)
{
    ::alarm ((unsigned) seconds);
    ::testing::TestPartResultArray results;

    {
        const ::testing::ScopedFakeTestPartResultReporter reporter (
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        call();
    }

    int failures = 0;

    for (int i = 0; i < results.size(); ++i)
    {
        const auto& result = results.GetTestPartResult (i);

        if (result.failed())
        {
            std::fprintf (stderr, "%s:%d: %s\n", result.file_name() != nullptr ? result.file_name() : "",
                          result.line_number(), result.message());
            ++failures;
        }
    }

    std::_Exit (failures > 0 ? 1 : 0);
}

/** Runs the call, with the expectations it holds, in a child process (this test run again up
    to here, by Google Test) that must return within the time: a crash or a hang there fails
    this test, which carries on, and so does a failed expectation, shown as the child's
    message. */
inline void expectReturnsWithin (int seconds, const std::function<void()>& call)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (runWithin (seconds, call), ::testing::ExitedWithCode (0), "");
}
} // namespace HostileInput
