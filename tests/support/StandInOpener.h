#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** Puts a stand-in xdg-open first on PATH for its lifetime. It records its arguments, one a
    line after their count, so a test sees exactly what the default application would have
    been given, and nothing is really opened. */
class StandInOpener
{
public:
    StandInOpener()
        : root (juce::File::createTempFile ("opener"))
        , record (root.getChildFile ("opened.txt"))
        , group (root.getChildFile ("group.txt"))
        , previousPath (juce::SystemStats::getEnvironmentVariable ("PATH", {}))
    {
        const auto bin = root.getChildFile ("bin");
        bin.createDirectory();
        const auto opener = bin.getChildFile ("xdg-open");
        const auto path = record.getFullPathName();
        // Its process group first (the fifth field of its stat), so it is there once the
        // arguments are.
        opener.replaceWithText (
            "#!/bin/sh\ngroup() { echo \"$3\"; }\nread -r stat < /proc/$$/stat\ngroup ${stat##*) } > '" +
                group.getFullPathName() +
                "'\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> '" + path +
                ".part'\nmv '" + path + ".part' '" + path + "'\n",
            false, false, "\n");
        opener.setExecutePermission (true);
        setenv ("PATH", (bin.getFullPathName() + ":" + previousPath).toRawUTF8(), 1);
    }

    ~StandInOpener()
    {
        setenv ("PATH", previousPath.toRawUTF8(), 1);
        root.deleteRecursively();
    }

    /** The arguments of the next opening ("1", path), or nothing when none came in time. */
    juce::StringArray waitForOpening (int timeoutMs = 3000) const
    {
        for (int waited = 0; waited < timeoutMs && !record.existsAsFile(); waited += 10)
            juce::Thread::sleep (10);

        juce::StringArray lines;
        lines.addLines (record.loadFileAsString());
        lines.removeEmptyStrings (false);
        record.deleteFile();
        return lines;
    }

    /** The process group of the last opening: this process's own when the platform layer
        started it, a new one when JUCE's launcher detached it into a session of its own. */
    int processGroupOfLastOpening() const { return group.loadFileAsString().trim().getIntValue(); }

    /** Waits a little and tells whether anything was opened at all. */
    bool openedAnything (int waitMs = 300) const { return !waitForOpening (waitMs).isEmpty(); }

private:
    juce::File root;
    juce::File record;
    juce::File group;
    juce::String previousPath;

    JUCE_DECLARE_NON_COPYABLE (StandInOpener)
};
