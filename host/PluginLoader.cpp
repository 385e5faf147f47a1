#include "PluginLoader.h"

#include "HostError.h"
#include "TemporaryPaths.h"

#include <cstdlib>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
/** Sets an environment variable for as long as it lives, then restores it. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* variableName, const juce::String& value)
        : name (variableName)
        , hadValue (std::getenv (variableName) != nullptr)
        , previous (hadValue ? juce::String (std::getenv (variableName)) : juce::String())
    {
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment()
    {
        if (hadValue)
            ::setenv (name, previous.toRawUTF8(), 1);
        else
            ::unsetenv (name);
    }

private:
    const char* name;
    bool hadValue;
    juce::String previous;
};
} // namespace

PluginLoader::PluginLoader() = default;

PluginLoader::~PluginLoader()
{
    format.reset();
    if (privateLv2Home != juce::File())
        privateLv2Home.deleteRecursively (false);
    TemporaryPaths::forget (temporaryKey);
}

std::unique_ptr<juce::AudioProcessor> PluginLoader::load (const juce::File& bundle, double sampleRate,
                                                          int blockSize)
{
    if (bundle == juce::File())
    {
        formatName = "direct";
        return std::unique_ptr<juce::AudioProcessor> (createPluginFilter());
    }

    if (!bundle.exists())
        throw HostError ("plug-in not found: " + bundle.getFullPathName());

    if (bundle.hasFileExtension ("vst3"))
        return loadVst3 (bundle, sampleRate, blockSize);
    if (bundle.hasFileExtension ("lv2"))
        return loadLv2 (bundle, sampleRate, blockSize);

    throw HostError ("not a .vst3 or .lv2 bundle: " + bundle.getFullPathName());
}

std::unique_ptr<juce::AudioProcessor> PluginLoader::loadVst3 (const juce::File& bundle, double sampleRate,
                                                              int blockSize)
{
    formatName = "VST3";
    format = std::make_unique<juce::VST3PluginFormat>();

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, bundle.getFullPathName());
    if (found.isEmpty())
        throw HostError ("no VST3 plug-in found in " + bundle.getFullPathName());

    return instantiate (*format, *found.getFirst(), sampleRate, blockSize);
}

std::unique_ptr<juce::AudioProcessor> PluginLoader::loadLv2 (const juce::File& bundle, double sampleRate,
                                                             int blockSize)
{
    formatName = "LV2";
    pluginUri = readLv2PluginUri (bundle);
    if (pluginUri.isEmpty())
        throw HostError ("no LV2 plug-in declared in " +
                         bundle.getChildFile ("manifest.ttl").getFullPathName());

    // JUCE's LV2 host knows plug-ins by URI, not by path, and fills its world once, when the
    // format is made, from ~/.lv2 and the system folders (LV2_PATH is not read). To load
    // exactly the bundle asked for, and not an older copy under the same URI in the real
    // ~/.lv2, the format is made while HOME names a private folder whose .lv2 holds only a
    // link to that bundle (~/.lv2 comes first in that search, so the link wins). The link
    // must outlive the instance: the library is opened through it. The folder's name is
    // unique because several hosts may start at the same moment.
    privateLv2Home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("t48host-lv2-" + juce::Uuid().toString());
    const auto lv2Folder = privateLv2Home.getChildFile (".lv2");
    const auto link = lv2Folder.getChildFile (bundle.getFileName());
    temporaryKey = TemporaryPaths::add (privateLv2Home);

    if (!lv2Folder.createDirectory() || !bundle.createSymbolicLink (link, true))
        throw HostError ("cannot prepare a private LV2 folder in " + privateLv2Home.getFullPathName());

    // The format also unpacks the LV2 standard's own description bundles into a folder of the
    // temporary directory's; made with TMPDIR there too, that folder lies inside the private
    // one, which an interruption removes with everything in it.
    {
        const ScopedEnvironment home ("HOME", privateLv2Home.getFullPathName());
        const ScopedEnvironment temporary ("TMPDIR", privateLv2Home.getFullPathName());
        format = std::make_unique<juce::LV2PluginFormat>();
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, pluginUri);
    if (found.isEmpty())
        throw HostError ("the LV2 host could not read " + pluginUri + " from " + bundle.getFullPathName());

    return instantiate (*format, *found.getFirst(), sampleRate, blockSize);
}

std::unique_ptr<juce::AudioProcessor> PluginLoader::instantiate (juce::AudioPluginFormat& pluginFormat,
                                                                 const juce::PluginDescription& description,
                                                                 double sampleRate, int blockSize)
{
    juce::String error;
    auto instance = pluginFormat.createInstanceFromDescription (description, sampleRate, blockSize, error);
    if (instance == nullptr)
        throw HostError ("cannot load " + description.name + " (" + formatName +
                         "): " + (error.isNotEmpty() ? error : juce::String ("unknown error")));
    return instance;
}

juce::String PluginLoader::readLv2PluginUri (const juce::File& bundle)
{
    // The manifest names each plug-in as "<uri>" followed by "a lv2:Plugin". This reads
    // just that statement, which is all the host needs to ask the LV2 world for it.
    const auto manifest = bundle.getChildFile ("manifest.ttl").loadFileAsString();
    int searchFrom = 0;

    while (true)
    {
        const auto open = manifest.indexOfChar (searchFrom, '<');
        if (open < 0)
            return {};
        const auto close = manifest.indexOfChar (open, '>');
        if (close < 0)
            return {};

        const auto following = manifest.substring (close + 1).trimStart();
        if (following.startsWith ("a lv2:Plugin") ||
            following.startsWith ("a <http://lv2plug.in/ns/lv2core#Plugin>"))
            return manifest.substring (open + 1, close);

        searchFrom = close + 1;
    }
}
