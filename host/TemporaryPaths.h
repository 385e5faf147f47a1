#pragma once

#include <juce_core/juce_core.h>

/** The host's unfinished files and private folders, removed when it is interrupted.

    SIGINT, SIGTERM and SIGHUP are taken by a thread of their own (every other thread has
    them blocked): it removes every path still registered, newest first (a folder with all
    it holds, links not followed), writes one line to stderr and ends the host with
    128 + the signal's number. */
class TemporaryPaths
{
public:
    /** Blocks the signals and starts the thread that waits for them; call it first thing in
        main, before any other thread exists, so that every thread inherits the mask. */
    static void installSignalHandlers();

    /** Registers a path to remove on a signal; returns its key for forget(). */
    static int add (const juce::File& path);

    /** The path was removed or is now a finished file: a signal leaves it alone. */
    static void forget (int key);
};
