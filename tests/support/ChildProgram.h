#pragma once

#include <juce_core/juce_core.h>

/** Runs another program to its end, as the tests that drive built programs and command-line
    tools do. */
namespace ChildProgram
{
struct Result
{
    int exitCode = -1; // -1: it did not start, or was killed after the timeout
    juce::String output; // stdout and stderr together
};

inline Result run (const juce::StringArray& command, int timeoutMs)
{
    Result result;
    juce::ChildProcess process;

    if (!process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return result;

    result.output = process.readAllProcessOutput();

    if (process.waitForProcessToFinish (timeoutMs))
        result.exitCode = (int) process.getExitCode();
    else
        process.kill();

    return result;
}
} // namespace ChildProgram
