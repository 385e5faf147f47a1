#pragma once

#include <juce_core/juce_core.h>

/** What a file manager does with a freedesktop trash, for tests that check that deleted items
    can come back, and the folder listing that tells whether they did. */
namespace TrashRestore
{
/** The text of a .trashinfo Path value, its %XX escapes decoded as UTF-8 bytes. */
inline juce::String decodePath (const juce::String& escaped)
{
    juce::MemoryOutputStream bytes;
    const auto utf8 = escaped.toStdString();

    for (size_t i = 0; i < utf8.size(); ++i)
    {
        if (utf8[i] == '%' && i + 2 < utf8.size())
        {
            bytes.writeByte ((char) juce::String (utf8.substr (i + 1, 2)).getHexValue32());
            i += 2;
        }
        else
        {
            bytes.writeByte (utf8[i]);
        }
    }

    return bytes.toUTF8();
}

/** Puts back everything the trash folder holds: for each info/NAME.trashinfo, files/NAME goes
    to the path the info names (a relative path counts from the top folder the trash belongs
    to) and the info goes. Returns the restored paths, or "cannot restore ..." lines. */
inline juce::StringArray restoreAll (const juce::File& trash, const juce::File& topFolder)
{
    juce::StringArray restored;

    for (const auto& info :
         trash.getChildFile ("info").findChildFiles (juce::File::findFiles, false, "*.trashinfo"))
    {
        juce::StringArray lines;
        lines.addLines (info.loadFileAsString());
        juce::String path;

        if (lines[0] == "[Trash Info]")
            for (const auto& line : lines)
                if (line.startsWith ("Path="))
                    path = decodePath (line.fromFirstOccurrenceOf ("=", false, false));

        const auto item = trash.getChildFile ("files").getChildFile (info.getFileNameWithoutExtension());
        const auto original = path.startsWithChar ('/') ? juce::File (path) : topFolder.getChildFile (path);

        if (path.isEmpty() || original.exists() || !original.getParentDirectory().createDirectory() ||
            !item.moveFileTo (original))
        {
            restored.add ("cannot restore " + info.getFileName() + " to '" + path + "'");
            continue;
        }

        info.deleteFile();
        restored.add (original.getFullPathName());
    }

    restored.sort (false);
    return restored;
}

/** Every file and folder below a folder, one a line, sorted: the relative path, and for a
    file its bytes (in JUCE's base-64 form). */
inline juce::String describeFolder (const juce::File& folder)
{
    juce::StringArray lines;

    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
    {
        const auto& file = entry.getFile();
        auto line = file.getRelativePathFrom (folder);

        if (entry.isDirectory())
            line << "/";
        else
        {
            juce::MemoryBlock bytes;
            file.loadFileAsData (bytes);
            line << " = " << bytes.toBase64Encoding();
        }

        lines.add (line);
    }

    lines.sort (false);
    return lines.joinIntoString ("\n");
}
} // namespace TrashRestore
