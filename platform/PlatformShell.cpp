#include "platform/PlatformShell.h"

#include "platform/FreedesktopTrash.h"
#include "platform/PlatformFolders.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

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
    // Made before the fork: the forked copy of a threaded process only makes system calls.
    auto text = argument.toStdString();
    char program[] = "xdg-open";
    char* const arguments[] = { program, text.data(), nullptr };

    posix_spawn_file_actions_t actions;

    if (posix_spawn_file_actions_init (&actions) != 0)
        return false;

    // Its output goes to /dev/null, not into the host's terminal.
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    // xdg-open may run as long as the application it starts. A go-between starts it and ends
    // at once, so the opener is never our child: init (or the session's subreaper) adopts and
    // reaps it, and this thread waits only for the go-between.
    const auto goBetween = fork();

    if (goBetween == 0)
    {
        pid_t opener = 0;
        _exit (posix_spawnp (&opener, program, &actions, nullptr, arguments, environ) == 0 ? 0 : 1);
    }

    posix_spawn_file_actions_destroy (&actions);

    if (goBetween < 0)
        return false;

    int status = 0;

    while (waitpid (goBetween, &status, 0) < 0)
    {
        // A host that ignores SIGCHLD has it reaped already, and its outcome is unknown.
        if (errno != EINTR)
            return true;
    }

    return WIFEXITED (status) && WEXITSTATUS (status) == 0;
}
