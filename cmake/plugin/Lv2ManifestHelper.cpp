// JUCE's LV2 build step writes the plug-in's manifest by loading the freshly built plug-in and
// building a processor, and a processor writes the Default preset into the documents folder
// when there is none. This program is that step with HOME and the XDG folders pointing into a
// temporary folder of its own, which it removes when it ends: building writes nothing into
// the real home folder. JUCE's own program follows unchanged.

#include <ftw.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace
{
std::string privateHome;

int removeEntry (const char* path, const struct stat*, int, struct FTW*)
{
    return ::remove (path);
}

void removePrivateHome()
{
    if (!privateHome.empty())
        nftw (privateHome.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

// Runs before main, so before the plug-in is loaded.
const bool privateHomeReady = []
{
    const char* tmp = getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp == '/' ? tmp : "/tmp") + "/t48-lv2-home-XXXXXX";

    if (mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("No temporary home folder for the LV2 manifest step");
        std::exit (1);
    }

    privateHome = pattern;
    setenv ("HOME", privateHome.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (privateHome + "/.config").c_str(), 1);
    setenv ("XDG_DATA_HOME", (privateHome + "/.local/share").c_str(), 1);
    std::atexit (removePrivateHome);
    return true;
}();
} // namespace

#include <juce_audio_plugin_client/LV2/juce_LV2TurtleDumpProgram.cpp>
