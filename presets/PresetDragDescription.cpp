/*
 * Packs a drag into a var and unpacks it again. Writers and reader share the constants below, so a
 * changed key or kind word stays in step on both sides. read starts from kind none and sets
 * another kind only when it recognises the description.
 */
#include "presets/PresetDragDescription.h"

namespace
{
const juce::Identifier kindProperty{ "kind" };
const juce::Identifier pathProperty{ "path" };
const juce::Identifier pathsProperty{ "paths" };
const juce::String folderKind{ "dir" };
const juce::String presetsKind{ "files" };
} // namespace

juce::var PresetDragDescription::forFolder (const juce::File& folder)
{
    auto object = new juce::DynamicObject();
    object->setProperty (kindProperty, folderKind);
    object->setProperty (pathProperty, folder.getFullPathName());
    // The var holds a counted reference to the new object, which is deleted with the last var that
    // refers to it.
    return juce::var (object);
}

juce::var PresetDragDescription::forPresets (const juce::StringArray& paths)
{
    juce::Array<juce::var> list;

    for (const auto& path : paths)
        list.add (path);

    auto object = new juce::DynamicObject();
    object->setProperty (kindProperty, presetsKind);
    object->setProperty (pathsProperty, list);
    return juce::var (object);
}

PresetDragDescription PresetDragDescription::read (const juce::var& description)
{
    PresetDragDescription result;
    auto* object = description.getDynamicObject();

    if (object == nullptr)
        return result;

    const auto kind = object->getProperty (kindProperty);

    // A missing kind comes back as a void var and stops here too.
    if (!kind.isString())
        return result;

    if (kind.toString() == folderKind)
    {
        result.kind = Kind::folder;
        // Without a path the kind is still folder and folderPath is empty.
        result.folderPath = object->getProperty (pathProperty).toString();
    }
    else if (kind.toString() == presetsKind)
    {
        // getArray gives null when the property is missing or is no array, which leaves the list
        // empty and the kind none.
        if (auto* paths = object->getProperty (pathsProperty).getArray())
            for (const auto& path : *paths)
                result.presetPaths.add (path.toString());

        if (!result.presetPaths.isEmpty())
            result.kind = Kind::presets;
    }

    return result;
}
