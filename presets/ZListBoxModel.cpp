/*
 * Turns a folder listing or the stored favourites into the rows of the preset list, paints those
 * rows and answers clicks, double-clicks and drags on them. Two lists carry the state: files holds
 * the rows, favourites the starred paths. A change of either follows one pattern: take a snapshot
 * with shownRows, make the change, then pass the snapshot to repaintChangedRows, which repaints
 * the rows that differ. A star change reloads the shared file, edits the list and saves it,
 * falling back to the reloaded list when saving fails. The list box, the theme and the favourites
 * file may each be null.
 */
#include "presets/ZListBoxModel.h"

#include "engine/PresetStore.h"
#include "platform/SettingsFile.h"
#include "presets/PresetDragDescription.h"
#include "presets/PresetTexts.h"
#include "presets/ZListBox.h"
#include "shared/Identifiers.h"
#include "theme/SymbolGlyphs.h"

#include <algorithm>

const juce::String ZListBoxModel::favouritesKey{ "favoritePresets" };

ZListBoxModel::ZListBoxModel() = default;
ZListBoxModel::~ZListBoxModel() = default;

//==============================================================================
void ZListBoxModel::setFolder (const juce::File& newFolder)
{
    // Taken before anything changes: repaintChangedRows needs the rows as they were shown until
    // now.
    const auto before = shownRows();
    showingFavourites = false;
    folder = newFolder;
    files.clear();

    // A missing folder or a plain file ends here with no rows; the rows shown before then count as
    // changed.
    if (!folder.isDirectory())
    {
        repaintChangedRows (before);
        return;
    }

    juce::Array<juce::File> listing;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        listing.add (entry.getFile());

    // Default files stay out of the sort and are put in front afterwards. A folder holding Zed,
    // Alpha and the default lists the default, Alpha, Zed; sorted together, the default would land
    // wherever its name falls.
    for (const auto& file : listing)
        if (!PresetStore::hasDefaultFileName (file) && PresetStore::isPresetFileName (file))
            files.add (file);

    files = sortPresetFiles (files);

    for (const auto& file : listing)
        if (PresetStore::hasDefaultFileName (file) && PresetStore::isPresetFileName (file))
            files.insert (0, file);

    repaintChangedRows (before);
}

// The sort is stable: names that differ in letter case alone compare as equal and keep the order
// they came in.
juce::Array<juce::File> ZListBoxModel::sortPresetFiles (juce::Array<juce::File> list)
{
    // Plain case-insensitive order, code point by code point: "Pad 10" comes before "Pad 2".
    std::stable_sort (
        list.begin(), list.end(),
        [] (const juce::File& a, const juce::File& b)
        { return a.getFileNameWithoutExtension().compareIgnoreCase (b.getFileNameWithoutExtension()) < 0; });
    return list;
}

int ZListBoxModel::rowOfFile (const juce::File& file) const
{
    // Compared as text, because the == of juce::File ignores letter case on some platforms.
    const auto path = file.getFullPathName();

    for (int row = 0; row < files.size(); ++row)
        if (files.getReference (row).getFullPathName() == path)
            return row;

    return -1;
}

juce::File ZListBoxModel::fileAtRow (int row) const
{
    // The -1 that rowOfFile gives for "not found" is accepted here and yields an empty File.
    return juce::isPositiveAndBelow (row, files.size()) ? files[row] : juce::File();
}

//==============================================================================
void ZListBoxModel::showFolderOrFavourites (bool showFavourites)
{
    // setFolder also switches the favourites mode off. It is given the member itself, so the
    // folder stays the same and its contents are read afresh.
    if (!showFavourites)
    {
        setFolder (folder);
        return;
    }

    const auto before = shownRows();
    showingFavourites = true;
    files.clear();

    for (const auto& path : favourites)
    {
        // juce::File expects an absolute path, so other text is dropped before one is built from
        // it. Entries skipped in this loop stay in favourites, and the next save writes them back.
        if (path.isEmpty() || !juce::File::isAbsolutePath (path))
            continue;

        const juce::File file (path);

        if (file.existsAsFile() && file.hasFileExtension (ProductStrings::presetExtension))
            files.add (file);
    }

    files = sortPresetFiles (files);
    repaintChangedRows (before);

    if (listBox != nullptr)
        listBox->updateContent();
}

bool ZListBoxModel::isFavourite (const juce::String& path) const
{
    return favourites.contains (path);
}

bool ZListBoxModel::addFavourite (const juce::String& path)
{
    const auto before = shownRows();
    loadFavourites();
    // The list just read, with the changes of other editors in it: the state to return to if the
    // save fails.
    const auto stored = favourites;

    if (!isFavourite (path))
        favourites.add (path);

    const auto saved = saveOrGoBackTo (stored);
    repaintChangedRows (before);
    return saved;
}

bool ZListBoxModel::removeFavourite (const juce::String& path)
{
    const auto before = shownRows();
    loadFavourites();
    const auto stored = favourites;
    // Where names that differ in letter case only are two files, the other one stays starred.
    favourites.removeString (path, !juce::File::areFileNamesCaseSensitive());
    const auto saved = saveOrGoBackTo (stored);
    repaintChangedRows (before);
    return saved;
}

bool ZListBoxModel::saveOrGoBackTo (const juce::StringArray& stored)
{
    // Without a file nothing is stored, and nothing was promised.
    if (favouritesFile == nullptr || saveFavourites())
        return true;

    favourites = stored;
    // setValue marks the file as needing a save, so the flag is cleared after it and not before.
    // Left set, it would make the browser's saveIfNeeded on closing try the write again.
    favouritesFile->setValue (favouritesKey, stored.joinIntoString ("\n"));
    favouritesFile->setNeedsToBeSaved (false);

    if (onFavouritesNotSaved)
        onFavouritesNotSaved();

    return false;
}

void ZListBoxModel::loadFavourites()
{
    const auto before = shownRows();
    favourites.clear();

    if (favouritesFile == nullptr)
    {
        repaintChangedRows (before);
        return;
    }

    // What other editors have written since: the file is the one shared list.
    favouritesFile->reload();

    auto lines = juce::StringArray::fromLines (favouritesFile->getValue (favouritesKey));
    lines.trim();
    lines.removeEmptyStrings (true);
    favourites = lines;
    // The rows themselves are not touched in this function, so a difference found here is a
    // changed star.
    repaintChangedRows (before);
}

bool ZListBoxModel::saveFavourites()
{
    if (favouritesFile == nullptr)
        return false;

    favouritesFile->setValue (favouritesKey, favourites.joinIntoString ("\n"));
    return favouritesFile->save();
}

// The path reported by getDefaultFavouritesFile and the file opened by openFavouritesFile both
// start from these options, so change them in this one place.
juce::PropertiesFile::Options ZListBoxModel::makeFavouritesOptions()
{
    return SettingsFile::makeOptions ("_Presets", "settings", 200);
}

juce::File ZListBoxModel::getDefaultFavouritesFile()
{
    return SettingsFile::fileFor (makeFavouritesOptions());
}

std::unique_ptr<SettingsFile> ZListBoxModel::openFavouritesFile()
{
    return SettingsFile::open (makeFavouritesOptions());
}

std::vector<ZListBoxModel::ShownRow> ZListBoxModel::shownRows() const
{
    std::vector<ShownRow> rows;
    rows.reserve ((size_t) files.size());

    for (const auto& file : files)
    {
        const auto path = file.getFullPathName();
        rows.push_back ({ path, isFavourite (path) });
    }

    return rows;
}

void ZListBoxModel::repaintChangedRows (const std::vector<ShownRow>& before) const
{
    if (listBox == nullptr)
        return;

    const auto after = shownRows();

    // Runs to the longer of the two lists, so rows that have vanished are repainted as well. With
    // 3 rows before and 5 after, the first 3 unchanged, rows 3 and 4 are repainted.
    for (size_t row = 0; row < std::max (before.size(), after.size()); ++row)
        if (row >= before.size() || row >= after.size() || !(before[row] == after[row]))
            listBox->repaintRow ((int) row);
}

//==============================================================================
ZListBoxModel::RowGeometry ZListBoxModel::rowGeometry (int width, int height)
{
    // For a row 300 wide and 24 high: pad 3, star 18 by 18 at (3, 3), name from x = 3 + 18 + 6 =
    // 27 with width 300 - 27 - 4 = 269. A very narrow row gives the name width 0, not a negative
    // one.
    const auto pad = juce::jmax (2, height / 8);
    const auto size = juce::jmax (14, height - 2 * pad);
    const auto nameX = pad + size + juce::jmax (6, height / 6);
    return { { pad, pad, size, size }, { nameX, 0, juce::jmax (0, width - nameX - 4), height } };
}

//==============================================================================
int ZListBoxModel::getNumRows()
{
    return files.size();
}

void ZListBoxModel::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    if (!juce::isPositiveAndBelow (row, files.size()))
        return;

    const auto accent = theme != nullptr ? theme->colourAt (0.85f) : juce::Colours::white;
    const auto themed = [this] (const juce::Font& font)
    { return theme != nullptr ? theme->withThemeTypeface (font) : font; };
    const auto geometry = rowGeometry (width, height);
    const auto& file = files.getReference (row);

    if (rowIsSelected)
    {
        // 0x66 is 102 of 255, so the selection is 40 percent opaque. The cast picks the 0 to 255
        // overload; a float would be read as 0 to 1.
        g.setColour (accent.withAlpha ((juce::uint8) 0x66));
        g.fillRect (0, 0, width, height);
    }

    const auto starred = isFavourite (file.getFullPathName());
    g.setColour (starred ? juce::Colour (0xffffff00) : accent);
    g.setFont (themed (juce::Font (1.1f * (float) height)));
    SymbolGlyphs::drawFittedText (g, starred ? PresetTexts::starFilled : PresetTexts::starEmpty,
                                  geometry.star, juce::Justification::centred);

    const auto name = file.getFileNameWithoutExtension();
    const juce::Font nameFont (0.8f * (float) height);
    g.setColour (accent);
    g.setFont (theme != nullptr ? theme->forUserText (nameFont) : nameFont);

    if (SymbolGlyphs::containsPathSymbol (name))
        SymbolGlyphs::drawText (g, name, geometry.name.toFloat(), juce::Justification::centredLeft);
    else
        g.drawText (name, geometry.name, juce::Justification::centredLeft, true);
}

void ZListBoxModel::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (!juce::isPositiveAndBelow (row, files.size()) || listBox == nullptr)
        return;

    // A copy, not a reference into files: the callbacks below may list the rows anew while the
    // file is still in use.
    const auto file = files[row];
    const auto inList = e.getEventRelativeTo (listBox).getPosition();
    auto* viewport = listBox->getViewport();
    const auto x = viewport != nullptr ? e.getEventRelativeTo (viewport).getPosition().x : inList.x;
    // Brings the click into the row's own coordinates, scrolling included. A click at y = 80 on a
    // row whose top is at 72 gives 8.
    const auto y = inList.y - listBox->getRowPosition (row, true).getY();

    // The same geometry as in painting, so the area that reacts is the star that is drawn.
    if (rowGeometry (listBox->getVisibleRowWidth(), listBox->getRowHeight()).star.contains (x, y))
    {
        // Decided on the file as it is now: another editor may have changed this star.
        const auto path = file.getFullPathName();
        loadFavourites();

        const auto saved = isFavourite (path) ? removeFavourite (path) : addFavourite (path);

        listBox->updateContent();
        listBox->repaintRow (row);

        // After a failed save onFavouritesNotSaved has already been called, and nothing has
        // changed to announce.
        if (saved && onFavouritesChanged)
            onFavouritesChanged (file);

        return;
    }

    for (auto* c = e.eventComponent; c != nullptr; c = c->getParentComponent())
    {
        if (auto* list = dynamic_cast<ZListBox*> (c))
        {
            list->selectRow (row, true, true);
            break;
        }
    }

    if (onFileClicked)
        onFileClicked (file);
}

void ZListBoxModel::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (juce::isPositiveAndBelow (row, files.size()) && onFileDoubleClicked)
        onFileDoubleClicked (files[row]);
}

juce::var ZListBoxModel::getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe)
{
    juce::StringArray paths;

    for (int i = 0; i < rowsToDescribe.size(); ++i)
    {
        // The index counts selected rows, it is not a row: for rows 2 and 5 selected, i = 1 gives
        // 5.
        const auto row = rowsToDescribe[i];

        if (!juce::isPositiveAndBelow (row, files.size()))
            continue;

        // One row of another kind refuses the whole drag, whereas a row outside the list is merely
        // skipped. An empty var means that no drag starts.
        if (!files.getReference (row).hasFileExtension (ProductStrings::presetExtension))
            return {};

        paths.add (files.getReference (row).getFullPathName());
    }

    if (paths.isEmpty())
        return {};

    return PresetDragDescription::forPresets (paths);
}
