/*
 * Checks the model behind the preset browser's list and the list box that draws it: which files
 * become rows, what a click at a given pixel does, what a drag carries, and how favourites reach
 * the disk and come back. Tests that need files build a PresetTestFolders first, which also places
 * the favourites file under the test's own folder, and then a PresetList, which reads both while
 * it is constructed. Results are taken from the model's rows and callbacks, from the stored XML
 * parsed afresh, and finally from the pixels of an offscreen picture.
 */
#include "presets/ZListBoxModel.h"
#include "engine/PresetStore.h"
#include "presets/ZListBox.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/HostileInput.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/PresetTestFolders.h"

#include <gtest/gtest.h>

using namespace ComponentRendering;

namespace
{
constexpr auto touch = &PresetTestFolders::touch;

// Joins the names in list order, so one comparison checks count, order and spelling together.
// Folders are dropped: two files called Pad in different folders read the same.
juce::String namesOf (const juce::Array<juce::File>& files)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    return names.joinIntoString ("|");
}

// The browser's list: a model with its favourites file, shown by a ZListBox of 20-pixel rows.
struct PresetList
{
    // The order counts: loadFavourites needs favouritesFile to be set, and the folder is listed
    // here, so a test has to create its presets before it builds this.
    explicit PresetList (const juce::File& folder)
    {
        model.favouritesFile = favouritesFile.get();
        model.listBox = &list;
        model.loadFavourites();
        model.setFolder (folder);
        list.setModel (&model);
        // The browser's translucent colour, which also keeps the framework's viewport from
        // painting an opaque background.
        list.setColour (juce::ListBox::backgroundColourId, juce::Colours::black.withAlpha (0.9f));
        list.setRowHeight (20);
        list.setBounds (0, 0, 200, 100);
        list.updateContent();
    }

    // Detaches the list while its model still exists. The members then go in reverse order, list,
    // model, file, so the list does not outlive its model, nor the model its file.
    ~PresetList() { list.setModel (nullptr); }

    // A click as the framework delivers it: to the row's component, in its coordinates.
    juce::MouseEvent mouseAt (int row, juce::Point<int> inRow)
    {
        // The list box keeps components for the rows in view, five here, so row 7 has none until
        // it is scrolled to. Its y in the scrolled content is then 7 * 20 = 140, wherever the view
        // stands.
        list.scrollToEnsureRowIsOnscreen (row);
        juce::Component* rowComponent = nullptr;

        for (auto* child : list.getViewport()->getViewedComponent()->getChildren())
            if (child->getY() == row * list.getRowHeight())
                rowComponent = child;

        // ASSERT_NE would return without a value, which this function may not do. The code
        // therefore runs on after a failure, and the list stands in for the row to avoid following
        // a null pointer.
        EXPECT_NE (rowComponent, nullptr);
        return MouseEvents::at (rowComponent != nullptr ? *rowComponent : list, inRow.toFloat(), {});
    }

    std::unique_ptr<SettingsFile> favouritesFile = ZListBoxModel::openFavouritesFile();
    ZListBoxModel model;
    ZListBox list{ "File List" };
};

// Parses the file on disk instead of asking a model, so a test sees what was really written. An
// absent or unparsable file, or one without the entry, gives a marker text that cannot be taken
// for an empty list.
juce::String storedFavourites()
{
    const auto xml = juce::parseXML (ZListBoxModel::getDefaultFavouritesFile());

    if (xml != nullptr)
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "favoritePresets")
                return value->getStringAttribute ("val");

    return "<missing>";
}
} // namespace

TEST (ZListBoxModel, AFolderListsItsDefaultFirstThenItsPresetsByName)
{
    PresetTestFolders folders;
    const auto folder = folders.root().getChildFile ("Live");

    for (const char* name :
         { "b.T48Preset", "A.T48Preset", "Default.T48Preset", ".Lead_temp1.T48Preset", "notes.txt",
           "c.t48preset", "Pad 10.T48Preset", "Pad 2.T48Preset", "Sub/Deep.T48Preset" })
        touch (folder.getChildFile (name));

    ZListBoxModel model;
    model.setFolder (folder);
    // Default goes first and the rest follow without regard to case. Digits compare one by one, so
    // Pad 10 precedes Pad 2. A lower-case extension counts too; the text file, the dotted
    // temporary file and the preset inside Sub are left out.
    EXPECT_EQ (namesOf (model.getFiles()),
               "Default.T48Preset|A.T48Preset|b.T48Preset|c.t48preset|Pad 10.T48Preset|Pad 2.T48Preset");
    EXPECT_EQ (model.getNumRows(), 6);
    EXPECT_EQ (model.getFolder(), folder);

    EXPECT_EQ (model.rowOfFile (folder.getChildFile ("b.T48Preset")), 2);
    EXPECT_EQ (model.rowOfFile (folder.getChildFile ("B.T48Preset")), -1) << "paths compare exactly";
    EXPECT_EQ (model.fileAtRow (1), folder.getChildFile ("A.T48Preset"));
    EXPECT_EQ (model.fileAtRow (6), juce::File());
    EXPECT_EQ (model.fileAtRow (-1), juce::File());

    model.setFolder (folder.getChildFile ("missing"));
    EXPECT_EQ (model.getNumRows(), 0);
    model.setFolder (folder.getChildFile ("notes.txt"));
    EXPECT_EQ (model.getNumRows(), 0);
}

TEST (ZListBoxModel, RowGeometryScalesWithTheRowHeight)
{
    struct Case
    {
        int height;
        juce::Rectangle<int> star;
        int nameX;
    };

    // The name begins 6 pixels after the star's right edge and stops 4 short of the row's: at
    // height 20 that is 2 + 16 + 6 = 24, leaving 200 - 24 - 4 = 172. At height 12 the star stays
    // 14 pixels wide, more than the row is high.
    for (const auto& c : { Case{ 20, { 2, 2, 16, 16 }, 24 }, Case{ 40, { 5, 5, 30, 30 }, 41 },
                           Case{ 12, { 2, 2, 14, 14 }, 22 } })
    {
        const auto geometry = ZListBoxModel::rowGeometry (200, c.height);
        EXPECT_EQ (geometry.star, c.star) << c.height;
        EXPECT_EQ (geometry.name, juce::Rectangle<int> (c.nameX, 0, 200 - c.nameX - 4, c.height)) << c.height;
    }

    // A 10-pixel row would leave 10 - 24 - 4 = -18 for the name; the width stops at 0.
    EXPECT_EQ (ZListBoxModel::rowGeometry (10, 20).name.getWidth(), 0);
}

TEST (ZListBoxModel, TheStarTogglesAFavouriteAndTheRestOfTheRowLoads)
{
    PresetTestFolders folders;
    const auto folder = folders.root();
    for (int i = 0; i < 8; ++i)
        touch (folder.getChildFile ("Preset " + juce::String (i) + ".T48Preset"));

    PresetList preset (folder);
    juce::Array<juce::File> clicked, doubleClicked, starred;
    preset.model.onFileClicked = [&] (const juce::File& f) { clicked.add (f); };
    preset.model.onFileDoubleClicked = [&] (const juce::File& f) { doubleClicked.add (f); };
    preset.model.onFavouritesChanged = [&] (const juce::File& f) { starred.add (f); };

    const auto row1 = preset.model.fileAtRow (1);
    // The star covers 2 to 17 both ways in a 20-pixel row, so 10, 10 is well inside. The event
    // goes straight to the model, which has to tell star from name by the position.
    preset.model.listBoxItemClicked (1, preset.mouseAt (1, { 10, 10 }));
    EXPECT_TRUE (preset.model.isFavourite (row1.getFullPathName()));
    EXPECT_EQ (storedFavourites(), row1.getFullPathName());
    EXPECT_EQ (starred, juce::Array<juce::File> ({ row1 }));
    EXPECT_TRUE (clicked.isEmpty()) << "a star click loads nothing";

    // Scrolled down: the row's own top counts, not the list's.
    const auto row7 = preset.model.fileAtRow (7);
    // 17, 17 is the star's last pixel: a rectangle's right and bottom edges, here 18, do not
    // belong to it.
    preset.model.listBoxItemClicked (7, preset.mouseAt (7, { 17, 17 }));
    EXPECT_TRUE (preset.model.isFavourite (row7.getFullPathName()));
    preset.model.listBoxItemClicked (7, preset.mouseAt (7, { 18, 10 })); // just right of the star
    EXPECT_EQ (clicked, juce::Array<juce::File> ({ row7 }));
    // The click was handed to the model and not to the list, so the selection must have come
    // through the model's listBox pointer.
    EXPECT_EQ (preset.list.getSelectedRow(), 7);

    preset.model.listBoxItemClicked (1, preset.mouseAt (1, { 2, 2 }));
    EXPECT_FALSE (preset.model.isFavourite (row1.getFullPathName()));
    EXPECT_EQ (storedFavourites(), row7.getFullPathName());

    // A double-click loads wherever it lands, the star included.
    preset.model.listBoxItemDoubleClicked (3, preset.mouseAt (3, { 5, 5 }));
    EXPECT_EQ (doubleClicked, juce::Array<juce::File> ({ preset.model.fileAtRow (3) }));
    // Row 99 does not exist, so the call has to be ignored; the event borrows row 3's component,
    // as there is none for 99.
    preset.model.listBoxItemDoubleClicked (99, preset.mouseAt (3, { 5, 5 }));
    EXPECT_EQ (doubleClicked.size(), 1);
}

TEST (ZListBoxModel, DraggingRowsDescribesTheirFiles)
{
    PresetTestFolders folders;
    touch (folders.root().getChildFile ("A.T48Preset"));
    touch (folders.root().getChildFile ("Default.T48Preset"));
    ZListBoxModel model;
    model.setFolder (folders.root());

    juce::SparseSet<int> rows;
    EXPECT_TRUE (model.getDragSourceDescription (rows).isVoid());
    // The end of a range is excluded, so this selects rows 5 and 6 of a list that has 0 and 1.
    rows.addRange ({ 5, 7 });
    EXPECT_TRUE (model.getDragSourceDescription (rows).isVoid()) << "rows outside the list";

    rows.addRange ({ 0, 2 });
    // The set now holds 0, 1, 5 and 6. The two rows outside the list are skipped without spoiling
    // the drag, and the paths come in row order, Default first.
    const auto description = model.getDragSourceDescription (rows);
    ASSERT_NE (description.getDynamicObject(), nullptr);
    EXPECT_EQ (description["kind"].toString(), "files");
    ASSERT_TRUE (description["paths"].isArray());
    EXPECT_EQ (description["paths"].size(), 2);
    EXPECT_EQ (description["paths"][0].toString(),
               folders.root().getChildFile ("Default.T48Preset").getFullPathName());
    EXPECT_EQ (description["paths"][1].toString(),
               folders.root().getChildFile ("A.T48Preset").getFullPathName());
}

//==============================================================================
TEST (Favourites, StoredPathsLoadTrimmedWithoutBlankLines)
{
    PresetTestFolders folders;
    {
        auto file = ZListBoxModel::openFavouritesFile();
        // Mixes CR LF, LF alone and CR alone, with blank lines and outer spaces; all three must
        // end a line.
        file->setValue ("favoritePresets", "  /p/a.T48Preset \r\n\r\n   \n/p/b.T48Preset\r/p/c.T48Preset  ");
        file->save();
    }

    EXPECT_EQ (ZListBoxModel::getDefaultFavouritesFile(),
               folders.base.getChildFile ("config/Vornholt/T48 Oskev/T48 Oskev_Presets.settings"));

    PresetList preset (folders.root());
    EXPECT_EQ (preset.model.getFavourites().joinIntoString ("|"),
               "/p/a.T48Preset|/p/b.T48Preset|/p/c.T48Preset");

    // Starring what is there already adds nothing, and writes the file all the same.
    preset.model.addFavourite ("/p/b.T48Preset");
    // The stored value had spaces, blank lines and mixed line endings until now, so this tidy text
    // shows that the file was rewritten.
    EXPECT_EQ (storedFavourites(), "/p/a.T48Preset\n/p/b.T48Preset\n/p/c.T48Preset");

    ZListBoxModel withoutFile;
    withoutFile.addFavourite ("/p/x.T48Preset");
    EXPECT_TRUE (withoutFile.isFavourite ("/p/x.T48Preset"));
    EXPECT_FALSE (withoutFile.saveFavourites());
}

TEST (Favourites, UnStarringKeepsAPresetWhoseNameDiffersInLetterCaseOnly)
{
    // Kick and kick are two files here: each has its own star.
    ASSERT_TRUE (juce::File::areFileNamesCaseSensitive());
    PresetTestFolders folders;
    const auto upper = touch (folders.root().getChildFile ("Kick.T48Preset"));
    const auto lower = touch (folders.root().getChildFile ("kick.T48Preset"));
    PresetList preset (folders.root());
    ASSERT_EQ (preset.model.getNumRows(), 2);

    for (const auto& file : { upper, lower })
        preset.model.addFavourite (file.getFullPathName());

    preset.model.removeFavourite (upper.getFullPathName());
    EXPECT_FALSE (preset.model.isFavourite (upper.getFullPathName()));
    EXPECT_TRUE (preset.model.isFavourite (lower.getFullPathName()));
    EXPECT_EQ (storedFavourites(), lower.getFullPathName());

    // A path in another case than any file's names nothing that is starred.
    preset.model.removeFavourite (folders.root().getChildFile ("KICK.T48Preset").getFullPathName());
    EXPECT_EQ (storedFavourites(), lower.getFullPathName());
}

TEST (Favourites, TwoOpenEditorsKeepEachOthersStars)
{
    PresetTestFolders folders;
    PresetList first (folders.root()), second (folders.root());

    first.model.addFavourite ("/p/a.T48Preset");
    second.model.addFavourite ("/p/b.T48Preset");
    // The file already holds a and b, though this editor has itself added a alone. A change starts
    // from the file's present content: a, then a b, then a b c, then b c. Writing from its own
    // memory, the second editor would have dropped a with its first star.
    first.model.addFavourite ("/p/c.T48Preset");
    second.model.removeFavourite ("/p/a.T48Preset");

    EXPECT_EQ (storedFavourites(), "/p/b.T48Preset\n/p/c.T48Preset");
    PresetList third (folders.root());
    EXPECT_EQ (third.model.getFavourites().joinIntoString ("|"), "/p/b.T48Preset|/p/c.T48Preset");
}

namespace
{
class HostileFavouritesTest : public ::testing::TestWithParam<HostileInput::BadFile>
{
};

std::vector<HostileInput::BadFile> hostileFavourites()
{
    // The bytes are copied by length, so a zero byte inside a document does not cut it short. A
    // valid entry is passed in the middle, yet none of the resulting files may yield it as a
    // favourite.
    return HostileInput::hostileFiles (
        HostileInput::xmlDocuments (
            "<PROPERTIES>", "<VALUE name=\"favoritePresets\" val=\"/p/a.T48Preset\"/>", "</PROPERTIES>"),
        [] (const std::string& text) { return juce::MemoryBlock (text.data(), text.size()); });
}
} // namespace

// Read when the browser is built, and again before each star: whatever lies there, the
// browser starts without favourites, and the first star replaces it with a good file.
TEST_P (HostileFavouritesTest, TheBrowserStartsWithoutFavouritesAndTheFirstStarWritesAGoodFile)
{
    PresetTestFolders folders;
    const auto file = ZListBoxModel::getDefaultFavouritesFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (GetParam().make (file));

    // Building the list reads the file and the star reads it again, so both stand inside the time
    // limit.
    HostileInput::expectReturnsWithin (20,
                                       [&]
                                       {
                                           PresetList preset (folders.root());
                                           EXPECT_TRUE (preset.model.getFavourites().isEmpty());

                                           preset.model.addFavourite ("/p/b.T48Preset");
                                           EXPECT_TRUE (PresetStore::isRegularFile (file));
                                           EXPECT_EQ (storedFavourites(), "/p/b.T48Preset");
                                       });
}

INSTANTIATE_TEST_SUITE_P (Favourites, HostileFavouritesTest, ::testing::ValuesIn (hostileFavourites()),
                          [] (const auto& p) { return HostileInput::testNameOf (p.param.what); });

// The file becomes hostile while the browser is open: the next star keeps what the browser
// knew and writes a good file.
TEST (Favourites, AFileSpoiltWhileTheBrowserIsOpenIsReplacedByTheNextStar)
{
    PresetTestFolders folders;
    PresetList preset (folders.root());
    preset.model.addFavourite ("/p/a.T48Preset");

    const auto file = ZListBoxModel::getDefaultFavouritesFile();
    const auto deep = HostileInput::xmlDocuments ("<PROPERTIES>", "", "</PROPERTIES>").back().bytes;
    ASSERT_TRUE (file.replaceWithData (deep.data(), deep.size()));

    preset.model.addFavourite ("/p/b.T48Preset");
    EXPECT_EQ (storedFavourites(), "/p/a.T48Preset\n/p/b.T48Preset");
}

TEST (Favourites, FavouritesModeListsExistingPresetsFromEveryFolderByName)
{
    PresetTestFolders folders;
    const auto root = folders.root();
    const auto padLive = touch (root.getChildFile ("Live/Pad.T48Preset"));
    const auto padStudio = touch (root.getChildFile ("Studio/Pad.T48Preset"));
    const auto bass = touch (root.getChildFile ("Studio/bass.T48Preset"));
    const auto rootDefault = touch (root.getChildFile ("Default.T48Preset"));
    const auto zed = touch (root.getChildFile ("Zed.T48Preset"));
    const auto notes = touch (root.getChildFile ("notes.txt"));
    const auto gone = root.getChildFile ("Gone.T48Preset");

    PresetList preset (root);
    for (const auto& f :
         { zed, padLive, gone, rootDefault, bass, padStudio, notes, root.getChildFile ("Live") })
        preset.model.addFavourite (f.getFullPathName());
    preset.model.addFavourite ("relative.T48Preset");

    preset.model.showFolderOrFavourites (true);
    EXPECT_TRUE (preset.model.isShowingFavourites());
    // Of the nine entries five remain: the missing file, the text file, the folder and the
    // relative path are not shown. Default has no special place here and sorts between bass and
    // Pad.
    EXPECT_EQ (namesOf (preset.model.getFiles()),
               "bass.T48Preset|Default.T48Preset|Pad.T48Preset|Pad.T48Preset|Zed.T48Preset");
    EXPECT_TRUE (preset.model.isFavourite (gone.getFullPathName())) << "hidden, but kept";

    // A favourite moved away outside the browser: gone from the rows, still in the file.
    padLive.moveFileTo (root.getChildFile ("Live/Pad moved.T48Preset"));
    // Asking again for the mode already shown rebuilds the rows, which is how the move is noticed.
    // The moved file is no favourite under its new name.
    preset.model.showFolderOrFavourites (true);
    EXPECT_EQ (namesOf (preset.model.getFiles()),
               "bass.T48Preset|Default.T48Preset|Pad.T48Preset|Zed.T48Preset");
    EXPECT_TRUE (storedFavourites().contains (padLive.getFullPathName()));

    preset.model.showFolderOrFavourites (false);
    EXPECT_FALSE (preset.model.isShowingFavourites());
    EXPECT_EQ (namesOf (preset.model.getFiles()), "Default.T48Preset|Zed.T48Preset");
}

//==============================================================================
TEST (ZListBox, RowsDrawStarsAndNamesOverWhatLiesBehindInEitherTheme)
{
    PresetTestFolders folders;
    const auto root = folders.root();
    for (const char* name : { "Default.T48Preset", "Bus Glue.T48Preset",
                              "Mastering - a very long preset name indeed.T48Preset" })
        touch (root.getChildFile (name));

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        // Declared first because the model and the list keep pointers to it, and locals are
        // destroyed in reverse order.
        PhosphorTheme theme;
        theme.setThemeType (type);

        // The list over a backdrop, as in the browser.
        struct Backdrop : juce::Component
        {
            void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff202020)); }
        } backdrop;
        backdrop.setSize (240, 80);

        PresetList preset (root);
        preset.model.theme = &theme;
        preset.list.theme = &theme;
        preset.model.addFavourite (root.getChildFile ("Bus Glue.T48Preset").getFullPathName());
        // Three rows from y 10: row n starts at 10 + 20n, with its star 2 pixels in and its name
        // 24. Row 1 therefore has its star at 12, 32 and its name from x 34, which gives the areas
        // counted below.
        preset.list.setBounds (10, 10, 200, 60);
        backdrop.addAndMakeVisible (preset.list);
        preset.list.updateContent();
        preset.list.selectRow (0);

        const auto image = render (backdrop);
        savePng (image, juce::String ("list-") + (type == PhosphorThemeType::p3Amber ? "amber" : "green"));

        const auto accent = theme.colourAt (0.85f);
        // Strict on blue, since neither theme's accent may pass: the hollow stars of rows 0 and 2
        // are drawn in it and must count as 0.
        const auto isYellow = [] (juce::Colour c)
        { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 60; };
        // The starred row (row 1, y 30 to 50 in the picture) has a yellow star; no other row has.
        EXPECT_GT (countPixels (image, isYellow, { 12, 32, 16, 16 }), 20);
        EXPECT_EQ (countPixels (image, isYellow, { 12, 12, 16, 16 }), 0);
        EXPECT_EQ (countPixels (image, isYellow, { 12, 52, 16, 16 }), 0);
        // The others' hollow stars and every name in the accent.
        EXPECT_GT (countPixels (image, [&] (juce::Colour c) { return coloursClose (c, accent, 30); },
                                { 12, 52, 16, 16 }),
                   5);
        EXPECT_GT (countPixels (image, [&] (juce::Colour c) { return coloursClose (c, accent, 30); },
                                { 34, 30, 170, 20 }),
                   20);
        // The selected row lies under the accent at 0x66; the others show the backdrop.
        EXPECT_TRUE (coloursClose (pixelAt (image, 200, 20),
                                   juce::Colour (0xff202020).interpolatedWith (accent, 0x66 / 255.0f), 2));
        // An exact match also shows that the list leaves its own background colour unpainted:
        // black at 0.9 over 0x20 would give about 0x03.
        EXPECT_EQ (pixelAt (image, 200, 40), juce::Colour (0xff202020));
        // The outline at half alpha on the left, top and bottom edges; none on the right.
        const auto edge = juce::Colour (0xff202020).interpolatedWith (theme.colourAt (0.7f), 0x80 / 255.0f);
        EXPECT_TRUE (coloursClose (pixelAt (image, 10, 45), edge, 40));
        EXPECT_EQ (pixelAt (image, 209, 40), juce::Colour (0xff202020));
        EXPECT_EQ (pixelAt (image, 211, 40), juce::Colour (0xff202020));

        backdrop.removeChildComponent (&preset.list);
    }
}
