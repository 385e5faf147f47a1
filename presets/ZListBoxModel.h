#pragma once

#include "platform/SettingsFile.h"
#include "theme/PhosphorTheme.h"

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class ZListBox;

/** The rows of the preset list: the presets of one folder (its Default first, then the
    others by name), or the favourites wherever they lie. Each row shows a star, filled for a
    favourite, and the preset's name; a click on the star toggles the favourite, a click
    elsewhere asks the browser to load the preset, a double-click to load it and close.
    Selected rows can be dragged as a "files" description.

    Favourites are full preset paths kept in a properties file of their own (key
    "favoritePresets", one path per line), <application data>/Vornholt/T48 Oskev/
    T48 Oskev_Presets.settings, shared by every open editor: each change reads the file again
    first and writes it at once, so two editors never erase each other's stars; a change the
    file cannot take is undone and reported. A favourite whose file has gone is hidden from
    the rows but kept.

    Message thread only.
*/
class ZListBoxModel : public juce::ListBoxModel
{
public:
    ZListBoxModel();
    ~ZListBoxModel() override;

    //==============================================================================
    /** Lists a folder's presets (folder mode); the caller refreshes the list box. A missing
        folder, or a file, gives no rows. */
    void setFolder (const juce::File& folder);
    const juce::File& getFolder() const noexcept { return folder; }

    /** By name without extension, ignoring case, ascending. */
    static juce::Array<juce::File> sortPresetFiles (juce::Array<juce::File> files);

    /** The first row whose full path is the file's, compared exactly; -1 for none. */
    int rowOfFile (const juce::File& file) const;
    /** The row's file; an empty File outside the rows. */
    juce::File fileAtRow (int row) const;
    const juce::Array<juce::File>& getFiles() const noexcept { return files; }

    //==============================================================================
    /** True: the rows become the favourites that still name preset files, by name. False:
        the folder is listed again. Refreshes the list box when it is set. */
    void showFolderOrFavourites (bool showFavourites);
    bool isShowingFavourites() const noexcept { return showingFavourites; }

    /** The exact path is a favourite. */
    bool isFavourite (const juce::String& path) const;
    /** Reads the file again, appends the path unless it is there, writes the file. False
        when the file could not be written: the favourites are then left as stored, and
        onFavouritesNotSaved is called. */
    bool addFavourite (const juce::String& path);
    /** Reads the file again, removes every entry naming the path's file (the same text, or
        on a file system that ignores letter case, the same text in any case), writes. False,
        as addFavourite, when the file could not be written. */
    bool removeFavourite (const juce::String& path);
    /** Replaces the favourites by the file's: its lines trimmed, blank ones dropped. */
    void loadFavourites();
    /** Writes the favourites into the file now; false when it could not be written. */
    bool saveFavourites();
    const juce::StringArray& getFavourites() const noexcept { return favourites; }

    /** The favourites file of this user, where the preferences file lies, and its options. */
    static juce::File getDefaultFavouritesFile();
    static juce::PropertiesFile::Options makeFavouritesOptions();
    static std::unique_ptr<SettingsFile> openFavouritesFile();
    static const juce::String favouritesKey;

    //==============================================================================
    /** Where the star and the name of a row lie. */
    struct RowGeometry
    {
        juce::Rectangle<int> star, name;
    };
    static RowGeometry rowGeometry (int width, int height);

    //==============================================================================
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;

    //==============================================================================
    // Set by the browser.
    std::function<void (const juce::File&)> onFileDoubleClicked;
    std::function<void (const juce::File&)> onFileClicked;
    std::function<void (const juce::File&)> onFavouritesChanged;
    /** A change of the favourites could not be written to their file. */
    std::function<void()> onFavouritesNotSaved;
    ZListBox* listBox = nullptr;
    PhosphorTheme* theme = nullptr;
    /** Owned by the browser; none means no favourites and nothing stored. */
    SettingsFile* favouritesFile = nullptr;

private:
    /** What a row shows: its file and its star. */
    struct ShownRow
    {
        juce::String path;
        bool starred = false;

        bool operator== (const ShownRow& other) const
        {
            return starred == other.starred && path == other.path;
        }
    };
    std::vector<ShownRow> shownRows() const;
    /** The list box keeps its rows in an image and redraws a row only when its index or its
        selection changes: every row that now shows another file or star is repainted. */
    void repaintChangedRows (const std::vector<ShownRow>& before) const;
    /** Writes the favourites; when the file refuses them, goes back to the stored ones,
        which the file then holds again in memory too, so that nothing writes the refused
        list later. */
    bool saveOrGoBackTo (const juce::StringArray& stored);

    juce::Array<juce::File> files;
    juce::File folder;
    juce::StringArray favourites;
    bool showingFavourites = false;

    JUCE_DECLARE_NON_COPYABLE (ZListBoxModel)
};
