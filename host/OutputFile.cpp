/*
 * Collects an audio writer's bytes in memory and hands them to a POSIX descriptor once 64 KiB have
 * gathered, or earlier on a seek or commit. The constructor settles the target and opens the
 * descriptor, a Stream forwards the writer's calls, and commit() or abandon() ends the work. The
 * first system error stays in firstError, which blocks further writes until one of those two turns
 * it into an exception.
 */
#include "OutputFile.h"

#include "HostError.h"
#include "TemporaryPaths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr size_t bufferBytes = 1 << 16;

// Only ENOENT counts as missing. Any other stat failure gives false, which leads the constructor
// to open the path directly.
bool isRegularFileOrMissing (const juce::File& file)
{
    struct stat info
    {
    };
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return errno == ENOENT;
    return S_ISREG (info.st_mode);
}
} // namespace

// Buffers nothing itself, so destroying it flushes nothing. Its writer has to finish before
// commit(), which closes the descriptor: later writes return false.
class OutputFile::Stream : public juce::OutputStream
{
public:
    explicit Stream (OutputFile& f)
        : file (f)
    {
    }

    void flush() override {}
    bool setPosition (juce::int64 position) override { return file.setPosition (position); }
    juce::int64 getPosition() override { return file.getPosition(); }
    bool write (const void* data, size_t numBytes) override { return file.write (data, numBytes); }

private:
    OutputFile& file;
};

// A link is resolved first, because renaming onto the link would replace it and leave the file it
// points to unchanged.
OutputFile::OutputFile (const juce::File& requested)
    : target (requested.isSymbolicLink() ? requested.getLinkedTarget() : requested)
    , shownName (requested.getFullPathName())
{
    if (target.isDirectory())
        throw HostError ("cannot write " + shownName + ": it is a folder");

    buffer.reserve (bufferBytes);
    writesInPlace = !isRegularFileOrMissing (target);

    if (writesInPlace)
    {
        // Without O_CREAT, a target that has vanished since the check makes this fail instead of
        // becoming a new regular file.
        fd = ::open (target.getFullPathName().toRawUTF8(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            fail ("cannot write", errno);
        return;
    }

    const auto folder = target.getParentDirectory();
    if (!folder.isDirectory())
    {
        const auto made = folder.createDirectory();
        if (made.failed())
            throw HostError ("cannot make the folder for " + shownName + ": " +
                             made.getErrorMessage().substring (0, 1).toLowerCase() +
                             made.getErrorMessage().substring (1));
    }

    // A name of its own beside the target, so that the final move is a rename within one
    // file system; O_EXCL makes sure no other file is ever taken over.
    for (int attempt = 0; fd < 0; ++attempt)
    {
        const auto suffix = juce::String::toHexString (juce::Random::getSystemRandom().nextInt64());
        temporary = folder.getChildFile ("." + target.getFileName() + "." + suffix + ".t48host-partial");
        // Registered before the file is created, so an interruption between the two steps leaves
        // nothing behind.
        temporaryKey = TemporaryPaths::add (temporary);
        fd = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            break;

        const auto error = errno;
        TemporaryPaths::forget (temporaryKey);
        temporaryKey = -1;
        // Only a name clash is worth a new suffix: attempts 0 to 7 go round again, and a ninth
        // clash gives up.
        if (error != EEXIST || attempt >= 8)
            fail ("cannot write", error);
    }
}

OutputFile::~OutputFile()
{
    discard();
}

// May run twice, since abandon() calls it before the destructor does. After a completed commit()
// temporary is empty, so the finished file is not touched.
void OutputFile::discard()
{
    if (fd >= 0)
        ::close (fd);
    fd = -1;

    if (!writesInPlace && temporary != juce::File())
        ::unlink (temporary.getFullPathName().toRawUTF8());
    TemporaryPaths::forget (temporaryKey);
    temporaryKey = -1;
    temporary = juce::File();
}

std::unique_ptr<juce::OutputStream> OutputFile::createStream()
{
    return std::make_unique<Stream> (*this);
}

// True means accepted, not yet on disk. With 4096-byte writes the sixteenth fills the 65536 bytes
// and flushes; after a seventeenth, filePosition is 65536 and getPosition() gives 69632.
bool OutputFile::write (const void* data, size_t numBytes)
{
    if (firstError != 0 || fd < 0)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    buffer.insert (buffer.end(), bytes, bytes + numBytes);
    return buffer.size() < bufferBytes || flushBuffer();
}

bool OutputFile::flushBuffer()
{
    size_t done = 0;
    while (done < buffer.size() && firstError == 0)
    {
        // The system may take fewer bytes than offered, so the loop continues from done.
        const auto written = ::write (fd, buffer.data() + done, buffer.size() - done);
        if (written > 0)
            done += static_cast<size_t> (written);
        else if (written < 0 && errno == EINTR)
            continue;
        else
            // A write that takes nothing without saying why is as good as a full disk.
            firstError = written < 0 ? errno : ENOSPC;
    }

    filePosition += static_cast<juce::int64> (done);
    buffer.clear();
    return firstError == 0;
}

bool OutputFile::setPosition (juce::int64 position)
{
    // Buffered bytes belong at the old position and must go out before the seek.
    if (!flushBuffer())
        return false;

    if (::lseek (fd, static_cast<off_t> (position), SEEK_SET) < 0)
    {
        firstError = errno;
        return false;
    }
    filePosition = position;
    return true;
}

// The order matters: the data is synced before the rename, so the target's name never points to
// content still waiting to be written.
void OutputFile::commit()
{
    if (fd < 0)
        fail ("cannot write", EBADF);

    if (!flushBuffer())
        fail ("cannot write", firstError);

    // Devices and pipes cannot be synced; that is no failure of the write.
    if (::fsync (fd) != 0 && errno != EINVAL && errno != EROFS)
        fail ("cannot write", errno);

    const auto closed = ::close (fd);
    // Cleared before the result is checked, so that discard() cannot close the same number again.
    fd = -1;
    if (closed != 0)
        fail ("cannot write", errno);

    if (writesInPlace)
        return;

    if (::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        fail ("cannot replace", errno);

    TemporaryPaths::forget (temporaryKey);
    temporaryKey = -1;
    temporary = juce::File();
}

void OutputFile::abandon()
{
    // EIO stands in when the writer failed without a system error being recorded here.
    const auto error = firstError != 0 ? firstError : EIO;
    discard();
    fail ("cannot write", error);
}

juce::String OutputFile::reasonFor (int errorNumber)
{
    auto reason = juce::String (std::strerror (errorNumber));
    return reason.substring (0, 1).toLowerCase() + reason.substring (1);
}

void OutputFile::fail (const juce::String& what, int errorNumber) const
{
    throw HostError (what + " " + shownName + ": " + reasonFor (errorNumber));
}
