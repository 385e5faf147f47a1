/*
 * Opens a path, checks what was opened and reads it to its end into a local buffer. Type and size
 * are taken from the same descriptor that is read, so replacing the file at the path in between
 * cannot slip another one past the checks. Destination is assigned only after the last read
 * succeeded, and Descriptor closes the file on every way out.
 */
#include "platform/RegularFileReader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Descriptor
{
    explicit Descriptor (int fd)
        : value (fd)
    {
    }

    ~Descriptor()
    {
        if (value >= 0)
            ::close (value);
    }

    const int value;
};
} // namespace

RegularFileReader::Result RegularFileReader::read (const juce::File& file, size_t maxBytes,
                                                   juce::MemoryBlock& destination, juce::String* systemError)
{
    // Call it straight after the failing system call, since another call could overwrite errno.
    const auto unreadable = [systemError]
    {
        if (systemError != nullptr)
            *systemError = std::strerror (errno);

        return Result::unreadable;
    };

    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return Result::missing;

    // Without O_NONBLOCK, opening a pipe waits until something writes into it.
    const Descriptor fd (::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (fd.value < 0)
        return errno == ENOENT || errno == ENOTDIR ? Result::missing : unreadable();

    struct stat info;

    if (::fstat (fd.value, &info) != 0)
        return unreadable();

    if (!S_ISREG (info.st_mode))
        return Result::notRegular;

    if ((juce::uint64) info.st_size > (juce::uint64) maxBytes)
        return Result::tooLarge;

    // The size may change while it is read: a limit one byte over the maximum tells a file
    // that grew past it.
    juce::MemoryBlock bytes ((size_t) info.st_size + 1);
    size_t total = 0;

    for (;;)
    {
        // A full buffer must grow before the next read: asking for zero bytes returns 0, which
        // would pass for the end of the file.
        if (total == bytes.getSize())
        {
            if (total > maxBytes)
                return Result::tooLarge;

            // With maxBytes 10000 and a file first seen at 100 bytes, the buffer goes from 101 to
            // 4298 and then to 10001, where filling it means too large.
            bytes.setSize (juce::jmin (maxBytes + 1, total * 2 + 4096));
        }

        const auto got =
            ::read (fd.value, static_cast<char*> (bytes.getData()) + total, bytes.getSize() - total);

        if (got < 0)
        {
            // A signal arrived before any byte did; total is unchanged, so the same read is
            // repeated.
            if (errno == EINTR)
                continue;

            return unreadable();
        }

        if (got == 0)
            break;

        total += (size_t) got;
    }

    // Drops the unused tail, at least the one extra byte.
    bytes.setSize (total);
    destination = std::move (bytes);
    return Result::read;
}
