#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** A file the host writes: under a temporary name beside its target, moved onto the target
    only by commit(), so that a failed or interrupted write never leaves a file that looks
    complete, and an existing file stays as it was until its replacement is whole. The
    temporary file is removed when the object goes without a commit, and on SIGINT or
    SIGTERM (TemporaryPaths).

    A target that exists but is no regular file (a device, a pipe) is written directly.
    Every failure throws HostError with the file's name and the system's reason, such as
    "no space left on device"; a write that fails is remembered and reported by commit(),
    since audio writers do not pass on why a write failed. */
class OutputFile
{
public:
    explicit OutputFile (const juce::File& target);
    ~OutputFile();

    OutputFile (const OutputFile&) = delete;
    OutputFile& operator= (const OutputFile&) = delete;

    /** A stream into the file for an audio writer to own; this object must outlive it. */
    std::unique_ptr<juce::OutputStream> createStream();

    /** Writes what is left, syncs and closes the file and moves it onto the target. */
    void commit();

    /** Gives the file up after a write that failed: removes it and throws with the reason. */
    [[noreturn]] void abandon();

    /** The system's reason for an error number, as a message's tail: "no space left on device". */
    static juce::String reasonFor (int errorNumber);

private:
    class Stream;

    bool write (const void* data, size_t numBytes);
    bool setPosition (juce::int64 position);
    juce::int64 getPosition() const { return filePosition + static_cast<juce::int64> (buffer.size()); }
    bool flushBuffer();
    [[noreturn]] void fail (const juce::String& what, int errorNumber) const;
    void discard();

    juce::File target, temporary;
    juce::String shownName; // the name asked for, which messages use even when it is a link
    int fd = -1;
    int temporaryKey = -1;
    int firstError = 0;
    bool writesInPlace = false;
    juce::int64 filePosition = 0;
    std::vector<char> buffer;
};
