#pragma once

#include <juce_core/juce_core.h>

/** Reads a whole file that may come from anywhere: only a regular file (a symbolic link
    counts as what it leads to) and only up to a size limit. A pipe would make the read wait
    for ever, a device such as /dev/zero never end, and the test and the read are one: the
    file is opened without waiting, then looked at. */
class RegularFileReader
{
public:
    enum class Result
    {
        read,
        missing,
        notRegular,
        tooLarge,
        unreadable
    };

    /** The file's bytes replace destination's only when the result is read; for unreadable,
        systemError (when given) receives the system's reason ("Permission denied"). */
    static Result read (const juce::File& file, size_t maxBytes, juce::MemoryBlock& destination,
                        juce::String* systemError = nullptr);
};
