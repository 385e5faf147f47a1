#include "platform/FreedesktopTrash.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// The trash holds other people's deleted files: only its owner may look inside.
bool makePrivateFolder (const juce::File& dir)
{
    if (dir.isDirectory())
        return true;

    if (!dir.getParentDirectory().createDirectory())
        return false;

    return ::mkdir (dir.getFullPathName().toRawUTF8(), 0700) == 0 || dir.isDirectory();
}

juce::String candidateName (const juce::File& item, int attempt)
{
    if (attempt == 1)
        return item.getFileName();

    // A folder keeps its whole name; a file keeps its extension last.
    const auto stem = item.isDirectory() ? item.getFileName() : item.getFileNameWithoutExtension();
    const auto extension = item.isDirectory() ? juce::String() : item.getFileExtension();
    return stem + "." + juce::String (attempt) + extension;
}

juce::String escapePath (const juce::String& path)
{
    juce::String escaped;
    const auto utf8 = path.toUTF8();

    for (auto* p = utf8.getAddress(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;

        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 128)
            escaped << (char) c;
        else if (c == '-' || c == '.' || c == '_' || c == '~' || c == '/')
            escaped << (char) c;
        else
            escaped << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
    }

    return escaped;
}

// Never replaces what appeared at the target meanwhile; a file system without the
// no-replace flag falls back to a checked rename.
bool moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto* source = from.getFullPathName().toRawUTF8();
    const auto* target = to.getFullPathName().toRawUTF8();

    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return true;

    if (errno != EINVAL && errno != ENOSYS)
        return false;

    if (to.exists())
    {
        errno = EEXIST;
        return false;
    }

    return std::rename (source, target) == 0;
}

bool writeAll (int fd, const juce::String& text)
{
    const auto utf8 = text.toUTF8();
    auto remaining = utf8.sizeInBytes() - 1;
    auto* data = utf8.getAddress();

    while (remaining > 0)
    {
        const auto written = ::write (fd, data, remaining);

        if (written < 0 && errno == EINTR)
            continue;

        if (written <= 0)
            return false;

        data += written;
        remaining -= (size_t) written;
    }

    return true;
}
} // namespace

FreedesktopTrash::FreedesktopTrash (juce::File trashFolder)
    : folder (std::move (trashFolder))
{
}

juce::String FreedesktopTrash::makeTrashInfo (const juce::File& original, juce::Time deletedAt)
{
    return "[Trash Info]\nPath=" + escapePath (original.getFullPathName()) +
           "\nDeletionDate=" + deletedAt.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

bool FreedesktopTrash::moveToTrash (const juce::File& item) const
{
    if (!item.exists() || folder == juce::File())
        return false;

    const auto filesFolder = folder.getChildFile ("files");
    const auto infoFolder = folder.getChildFile ("info");

    if (!makePrivateFolder (folder) || !makePrivateFolder (filesFolder) || !makePrivateFolder (infoFolder))
        return false;

    // The item being trashed must not be the trash itself or hold it.
    if (folder == item || folder.isAChildOf (item))
        return false;

    const auto info = makeTrashInfo (item, juce::Time::getCurrentTime());

    for (int attempt = 1; attempt < 10000; ++attempt)
    {
        const auto name = candidateName (item, attempt);
        const auto infoFile = infoFolder.getChildFile (name + ".trashinfo");
        const auto target = filesFolder.getChildFile (name);

        // Creating the .trashinfo exclusively reserves the name against another process.
        const auto fd = ::open (infoFile.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;

            return false;
        }

        if (target.exists() || !writeAll (fd, info))
        {
            ::close (fd);
            infoFile.deleteFile();

            if (target.exists())
                continue;

            return false;
        }

        ::close (fd);

        if (moveWithoutReplacing (item, target))
            return true;

        const auto moveError = errno;
        infoFile.deleteFile();

        if (moveError == EEXIST)
            continue;

        return false;
    }

    return false;
}
