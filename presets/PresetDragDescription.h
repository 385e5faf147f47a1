#pragma once

#include <juce_core/juce_core.h>

/** What travels with a drag inside the preset browser, as a juce::var holding a
    DynamicObject:
    - a folder of the tree: "kind" = "dir", "path" = the folder's full path;
    - presets of the list: "kind" = "files", "paths" = their full paths, in row order.

    read accepts only these two (the kind compared exactly); anything else reads as none. */
struct PresetDragDescription
{
    enum class Kind
    {
        none,
        folder,
        presets
    };

    static juce::var forFolder (const juce::File& folder);
    static juce::var forPresets (const juce::StringArray& paths);
    static PresetDragDescription read (const juce::var& description);

    Kind kind = Kind::none;
    /** The folder of a "dir" description. */
    juce::String folderPath;
    /** The presets of a "files" description: at least one, or the kind is none. */
    juce::StringArray presetPaths;
};
