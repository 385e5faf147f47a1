#include "platform/PlatformShell.h"

#include "platform/FreedesktopTrash.h"
#include "platform/PlatformFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Openers that were started and may still run; finished ones are reaped on the next
// launch so that none lingers as a zombie process.
struct Launched
{
    juce::CriticalSection lock;
    std::vector<std::unique_ptr<juce::ChildProcess>> processes;
};

Launched& launched()
{
    static Launched instance;
    return instance;
}
} // namespace

bool PlatformShell::exists (const juce::File& file)
{
    return file != juce::File() && file.exists();
}

bool PlatformShell::isDirectory (const juce::File& file)
{
    return file != juce::File() && file.isDirectory();
}

bool PlatformShell::isHidden (const juce::File& file)
{
    return file.getFileName().startsWithChar ('.');
}

bool PlatformShell::isReadOnly (const juce::File& file)
{
    if (!file.existsAsFile())
        return false;

    // The owner's write bit is what setReadOnly clears; access() alone would say "writable"
    // to root, whatever the bits.
    struct stat info;

    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return (info.st_mode & S_IWUSR) == 0 || !file.hasWriteAccess();
}

bool PlatformShell::openInDefaultApp (const juce::File& fileOrFolder)
{
    if (fileOrFolder == juce::File())
        return false;

    return launchOpener (fileOrFolder.getFullPathName());
}

bool PlatformShell::openInDefaultApp (const juce::URL& webPage)
{
    const auto scheme = webPage.getScheme();

    if (scheme != "http" && scheme != "https")
        return false;

    return launchOpener (webPage.toString (true));
}

bool PlatformShell::moveToTrash (const juce::File& fileOrFolder)
{
    return FreedesktopTrash (PlatformFolders::getTrashFolder()).moveToTrash (fileOrFolder);
}

bool PlatformShell::launchOpener (const juce::String& argument)
{
    auto& l = launched();
    const juce::ScopedLock sl (l.lock);

    l.processes.erase (std::remove_if (l.processes.begin(), l.processes.end(),
                                       [] (const auto& p) { return !p->isRunning(); }),
                       l.processes.end());

    auto process = std::make_unique<juce::ChildProcess>();

    // No stream flags: the opener's output goes to /dev/null, not into a pipe nobody reads.
    if (!process->start (juce::StringArray{ "xdg-open", argument }, 0))
        return false;

    l.processes.push_back (std::move (process));
    return true;
}
