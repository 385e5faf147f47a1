#include "platform/FreedesktopTrash.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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

// A trash folder of our own where others may write too (a mount's top folder, a shared
// .Trash): made when missing, and used only while it is a real folder (not a link) that
// belongs to this user, so that nobody else can see or plant what goes in.
bool makeOwnFolder (const juce::File& dir, uid_t user)
{
    const auto* path = dir.getFullPathName().toRawUTF8();

    if (::mkdir (path, 0700) != 0 && errno != EEXIST)
        return false;

    struct stat info;
    return ::lstat (path, &info) == 0 && S_ISDIR (info.st_mode) && info.st_uid == user;
}

// The administrator's shared trash of a mount: a real folder with the sticky bit, so that
// nobody can remove or replace another user's folder in it.
bool isSharedTrash (const juce::File& dir)
{
    struct stat info;
    return ::lstat (dir.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode) &&
           (info.st_mode & S_ISVTX) != 0;
}

std::optional<dev_t> deviceOf (const juce::File& file)
{
    struct stat info;

    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    return info.st_dev;
}

// The home trash may not exist yet: it will be made on the device of its nearest folder.
std::optional<dev_t> deviceOfNearest (juce::File file)
{
    for (;;)
    {
        if (const auto device = deviceOf (file))
            return device;

        const auto parent = file.getParentDirectory();

        if (parent == file)
            return {};

        file = parent;
    }
}

// The folder with every link on its way resolved: the real place of what it holds.
juce::File realFolder (const juce::File& folder)
{
    const std::unique_ptr<char, decltype (&std::free)> real (
        ::realpath (folder.getFullPathName().toRawUTF8(), nullptr), &std::free);

    return real != nullptr ? juce::File (juce::CharPointer_UTF8 (real.get())) : juce::File();
}

// The top of the mount holding a real folder: the highest folder above it on the device.
// Nothing when the folder itself is on another device (the item is the root of a mount).
std::optional<juce::File> topFolderOf (juce::File folder, dev_t device)
{
    if (deviceOf (folder) != device)
        return {};

    for (auto parent = folder.getParentDirectory(); parent != folder && deviceOf (parent) == device;
         parent = folder.getParentDirectory())
        folder = parent;

    return folder;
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

FreedesktopTrash::FreedesktopTrash (juce::File homeTrashFolder)
    : homeFolder (std::move (homeTrashFolder))
{
}

juce::String FreedesktopTrash::makeTrashInfo (const juce::String& path, juce::Time deletedAt)
{
    return "[Trash Info]\nPath=" + escapePath (path) +
           "\nDeletionDate=" + deletedAt.formatted ("%Y-%m-%dT%H:%M:%S") + "\n";
}

std::optional<FreedesktopTrash::Destination> FreedesktopTrash::findDestination (const juce::File& item) const
{
    struct stat itemInfo;

    if (::lstat (item.getFullPathName().toRawUTF8(), &itemInfo) != 0)
        return {};

    // The item being trashed must not be the trash itself or hold it.
    const auto isTrashOrHoldsIt = [] (const juce::File& trash, const juce::File& original)
    { return trash == original || trash.isAChildOf (original); };

    if (homeFolder != juce::File() && deviceOfNearest (homeFolder) == itemInfo.st_dev)
    {
        if (isTrashOrHoldsIt (homeFolder, item) || !makePrivateFolder (homeFolder) ||
            !makePrivateFolder (homeFolder.getChildFile ("files")) ||
            !makePrivateFolder (homeFolder.getChildFile ("info")))
            return {};

        return Destination{ homeFolder, item.getFullPathName() };
    }

    // Another file system: the trash at the top of its mount, found on the item's real path.
    const auto parent = realFolder (item.getParentDirectory());

    if (parent == juce::File())
        return {};

    const auto top = topFolderOf (parent, itemInfo.st_dev);

    if (!top)
        return {};

    const auto realItem = parent.getChildFile (item.getFileName());
    const auto topPath = top->getFullPathName();
    const auto relativePath = realItem.getFullPathName().substring (
        topPath.endsWithChar ('/') ? topPath.length() : topPath.length() + 1);

    const auto user = ::getuid();
    const auto userText = juce::String ((juce::uint64) user);
    const auto shared = top->getChildFile (".Trash");
    std::vector<juce::File> candidates;

    if (isSharedTrash (shared))
        candidates.push_back (shared.getChildFile (userText));

    candidates.push_back (top->getChildFile (".Trash-" + userText));

    for (const auto& folder : candidates)
    {
        if (!isTrashOrHoldsIt (folder, realItem) && makeOwnFolder (folder, user) &&
            makeOwnFolder (folder.getChildFile ("files"), user) &&
            makeOwnFolder (folder.getChildFile ("info"), user))
            return Destination{ folder, relativePath };
    }

    return {};
}

bool FreedesktopTrash::moveToTrash (const juce::File& item) const
{
    if (!item.exists())
        return false;

    const auto destination = findDestination (item);

    if (!destination)
        return false;

    const auto& folder = destination->folder;
    const auto filesFolder = folder.getChildFile ("files");
    const auto infoFolder = folder.getChildFile ("info");
    const auto info = makeTrashInfo (destination->infoPath, juce::Time::getCurrentTime());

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
