#pragma once

#include <stdexcept>
#include <string>

#include <juce_core/juce_core.h>

/** A failure the user can act on. Its message is one line, printed as it stands before the
    host exits non-zero. */
class HostError : public std::runtime_error
{
public:
    explicit HostError (const juce::String& message, int exitCodeToUse = 1)
        : std::runtime_error (message.toStdString())
        , exitCode (exitCodeToUse)
    {
    }

    /** 2 for a mistake on the command line, 1 for everything else. */
    int exitCode;
};
