// What a folder of the tree does with what is dragged onto it: folders of the tree and
// presets of the list are moved there (copied while Shift is held), preset files from the
// file manager are copied there. Nothing that exists is ever replaced, every path must lie
// inside the presets root, and the tree is read again afterwards.

#include "engine/PresetStore.h"
#include "platform/PlatformShell.h"
#include "presets/PresetDragDescription.h"
#include "presets/PresetTexts.h"
#include "presets/WarningBox.h"
#include "presets/ZTreeView.h"
#include "presets/ZTreeViewItem.h"

#include <filesystem>

namespace
{
bool copyingRequested()
{
    return juce::ModifierKeys::getCurrentModifiers().isShiftDown();
}

// A preset that may be dragged or dropped: an existing regular file (not a folder, not a
// device or pipe, which a copy would hang on) with the preset extension, and not a Default.
bool isDroppablePreset (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && PresetStore::isRegularFile (file) &&
           PresetStore::isPresetFileName (file) && !PresetStore::isDefaultPreset (file);
}

// The target of a file or folder dropped into a folder: the child of the same name, never
// anything outside the folder.
juce::File targetIn (const juce::File& folder, const juce::File& source)
{
    const auto name = source.getFileName();

    if (name.isEmpty() || name == "." || name == "..")
        return {};

    return folder.getChildFile (name);
}

// A copy of a folder with its files and sub-folders, hidden ones included. Symbolic links
// are neither followed (a link to a parent would copy forever) nor copied, and only regular
// files are: reading a pipe or a device would never end.
bool copyFolder (const juce::File& source, const juce::File& target)
{
    if (!target.createDirectory())
        return false;

    for (const auto& entry :
         juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto child = entry.getFile();

        if (child.isSymbolicLink() || !(entry.isDirectory() || PresetStore::isRegularFile (child)))
            continue;

        const auto childTarget = target.getChildFile (child.getFileName());
        const auto copied =
            entry.isDirectory() ? copyFolder (child, childTarget) : child.copyFileTo (childTarget);

        if (!copied)
            return false;
    }

    return true;
}

void rereadFolder (ZTreeViewItem& item)
{
    item.setOpen (true);
    item.clearSubItems();
    item.itemOpennessChanged (true);
}
} // namespace

//==============================================================================
juce::var ZTreeViewItem::getDragSourceDescription()
{
    if (isPresetsRoot || !PlatformShell::isDirectory (folder))
        return {};

    return PresetDragDescription::forFolder (folder);
}

bool ZTreeViewItem::isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details)
{
    if (!PlatformShell::isDirectory (folder) || !PresetStore::liesInsidePresetsRoot (folder, true))
        return false;

    const auto description = PresetDragDescription::read (details.description);

    if (description.kind == PresetDragDescription::Kind::folder)
    {
        const juce::File source (description.folderPath);

        // Into itself or into one of its own sub-folders neither a move nor a copy can go:
        // a copy would copy its own output.
        return PresetStore::liesInsidePresetsRoot (source, false) && PlatformShell::isDirectory (source) &&
               source != folder && !folder.isAChildOf (source);
    }

    if (description.kind == PresetDragDescription::Kind::presets)
    {
        for (const auto& path : description.presetPaths)
        {
            const juce::File preset (path);

            if (!isDroppablePreset (preset) || !PresetStore::liesInsidePresetsRoot (preset, false))
                return false;
        }

        return true;
    }

    return false;
}

void ZTreeViewItem::itemDropped (const juce::DragAndDropTarget::SourceDetails& details, int)
{
    // The same checks as for the highlight, for every caller, not only the tree.
    if (!isInterestedInDragSource (details))
        return;

    const auto description = PresetDragDescription::read (details.description);

    if (description.kind == PresetDragDescription::Kind::folder)
        dropFolder (juce::File (description.folderPath));
    else
        dropPresets (description.presetPaths);
}

bool ZTreeViewItem::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (!PlatformShell::isDirectory (folder) || !PresetStore::liesInsidePresetsRoot (folder, true))
        return false;

    for (const auto& path : files)
        if (!juce::File::isAbsolutePath (path) || !isDroppablePreset (juce::File (path)))
            return false;

    return true;
}

void ZTreeViewItem::filesDropped (const juce::StringArray& files, int)
{
    importFiles (files);
}

//==============================================================================
void ZTreeViewItem::warn (const juce::String& title, const juce::String& message) const
{
    // Drops reach an item only through its tree.
    if (ownerView != nullptr)
        WarningBox::show (ownerView->warningBoxes, title, message);
}

void ZTreeViewItem::dropFolder (const juce::File& source)
{
    const auto copying = copyingRequested();
    const auto title = copying ? PresetTexts::copyFolderTitle : PresetTexts::moveFolderTitle;
    const auto target = targetIn (folder, source);

    if (PresetStore::isTaken (target))
    {
        warn (PresetTexts::moveFolderTitle, PresetTexts::folderWithSameNameHere);
        return;
    }

    auto done = false;

    if (target == juce::File())
        done = false;
    else if (copying)
    {
        done = copyFolder (source, target);

        // What a failed copy made is ours to remove; nothing was there before.
        if (!done)
            target.deleteRecursively (false);
    }
    else
    {
        done = source.moveFileTo (target);
    }

    if (!done)
    {
        warn (title, PresetTexts::folderOperationFailed (copying));
        return;
    }

    if (ownerView != nullptr)
        refreshAfterDrop (*ownerView, folder.getFullPathName());

    if (onSelected)
        onSelected (folder);
}

void ZTreeViewItem::dropPresets (const juce::StringArray& paths)
{
    const auto copying = copyingRequested();
    auto failed = false;

    for (const auto& path : paths)
    {
        const juce::File preset (path);
        const auto target = targetIn (folder, preset);

        if (target == juce::File() || PresetStore::isTaken (target))
        {
            failed = true;
            continue;
        }

        if (!(copying ? preset.copyFileTo (target) : preset.moveFileTo (target)))
            failed = true;
    }

    if (ownerView != nullptr)
        refreshAfterDrop (*ownerView, folder.getFullPathName());

    if (onSelected)
        onSelected (folder);

    if (failed)
        warn (copying ? PresetTexts::copyPresetTitle : PresetTexts::movePresetTitle,
              PresetTexts::someFilesCouldNotBe (copying));
}

void ZTreeViewItem::importFiles (const juce::StringArray& files)
{
    if (!PlatformShell::isDirectory (folder) || !PresetStore::liesInsidePresetsRoot (folder, true))
        return;

    auto failed = false;

    for (const auto& path : files)
    {
        const auto source = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

        if (!isDroppablePreset (source))
        {
            failed = true;
            continue;
        }

        const auto target = targetIn (folder, source);

        if (target == juce::File() || PresetStore::isTaken (target))
        {
            failed = true;
            continue;
        }

        if (!source.copyFileTo (target))
            failed = true;
    }

    refreshAndSelect (folder.getFullPathName());

    // The list shows the folder with its new presets, also when the folder was selected
    // already (then the selection does not change and tells nobody).
    if (onSelected)
        onSelected (folder);

    if (failed)
        warn (PresetTexts::importPresetTitle, PresetTexts::someFilesCouldNotBe (true));
}

//==============================================================================
void ZTreeViewItem::refreshAfterDrop (ZTreeView& tree, const juce::String& folderPath)
{
    juce::MessageManager::callAsync (
        [safeTree = juce::Component::SafePointer<ZTreeView> (&tree), folderPath]
        {
            if (safeTree == nullptr)
                return;

            juce::Component::SafePointer<juce::Component> parent (safeTree->getParentComponent());
            auto* root = safeTree->getRootItem();

            if (root != nullptr && root->getNumSubItems() >= 2)
            {
                auto& presetsRoot = *root->getSubItem (1);
                OpennessRestorer restorer (presetsRoot);

                rereadFolder (presetsRoot);
                safeTree->updateVisibleItems();

                if (auto* found = presetsRoot.findFolderItem (folderPath))
                    found->reveal();
            }

            if (parent != nullptr)
                parent->resized();
        });
}

void ZTreeViewItem::refreshAndSelect (const juce::String& folderPath)
{
    auto* tree = ownerView;

    if (tree == nullptr)
        return;

    {
        OpennessRestorer restorer (*this);
        rereadFolder (*this);
    }

    tree->updateVisibleItems();

    ZTreeViewItem* found = nullptr;

    if (folder.getFullPathName() == folderPath)
    {
        found = this;
    }
    else
    {
        auto* root = tree->getRootItem();
        auto* presetsRoot = root != nullptr && root->getNumSubItems() >= 2 ? root->getSubItem (1) : nullptr;
        auto* start = presetsRoot != nullptr && presetsRoot->folder.getFullPathName() == folderPath
                          ? presetsRoot
                          : this;
        found = start->findFolderItem (folderPath);
    }

    if (found == nullptr)
        return;

    found->reveal();

    if (auto* parent = tree->getParentComponent())
        parent->resized();
}
