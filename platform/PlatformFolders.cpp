/*
 * Works out where the program's folders are: a getter takes the override for its root if one is
 * set, and otherwise asks the platform. The overrides are shared by the whole process, written by
 * setRoot and read by getOverride under one lock. ScopedRoot saves and restores through those same
 * two calls, so nested redirects of one root must end in reverse order.
 */
#include "platform/PlatformFolders.h"

#include "shared/Identifiers.h"

#include <array>

namespace
{
struct Overrides
{
    juce::CriticalSection lock;
    // Indexed by the Root value: documents 0, applicationData 1, trash 2. A new root needs a
    // larger array.
    std::array<juce::File, 3> folders;
};

Overrides& overrides()
{
    // Built on first use, so a caller running during static initialisation still finds a
    // constructed lock.
    static Overrides instance;
    return instance;
}

juce::File userDataFolder()
{
    // The XDG base directory rule: $XDG_DATA_HOME when it is an absolute path.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});

    // A relative value is ignored: "data" leads to ~/.local/share, while "/srv/data" puts the
    // trash in /srv/data/Trash.
    if (juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome);

    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
}
} // namespace

juce::File PlatformFolders::getOverride (Root root)
{
    auto& o = overrides();
    const juce::ScopedLock sl (o.lock);
    // The copy is made before the lock is released.
    return o.folders[(size_t) root];
}

void PlatformFolders::setRoot (Root root, const juce::File& folder)
{
    auto& o = overrides();
    const juce::ScopedLock sl (o.lock);
    o.folders[(size_t) root] = folder;
}

juce::File PlatformFolders::getDocumentsFolder()
{
    if (auto folder = getOverride (Root::documents); folder != juce::File())
        return folder;

    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::File PlatformFolders::getApplicationDataFolder()
{
    if (auto folder = getOverride (Root::applicationData); folder != juce::File())
        return folder;

    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File PlatformFolders::getTrashFolder()
{
    if (auto folder = getOverride (Root::trash); folder != juce::File())
        return folder;

    return userDataFolder().getChildFile ("Trash");
}

juce::File PlatformFolders::getSettingsFolder()
{
    return getApplicationDataFolder()
        .getChildFile (ProductStrings::makerFolderName)
        .getChildFile (ProductStrings::productFolderName);
}

PlatformFolders::ScopedRoot::ScopedRoot (Root r, const juce::File& folder)
    : root (r)
    , previous (getOverride (r))
{
    setRoot (root, folder);
}

PlatformFolders::ScopedRoot::~ScopedRoot()
{
    setRoot (root, previous);
}
