/*
 * Drives a browser tree over a temporary presets folder and checks what a drop does to the files
 * on disk, to the warning boxes and to the tree's selection. The fixture writes the folders, opens
 * the tree and collects the boxes in a list; its drag helpers send the enter and drop callbacks a
 * mouse would cause and tell whether the tree showed a drop highlight. After a move the tree is
 * read again only once messages run, so tests call settle() before they look at refreshed rows.
 * Whether a drag moves or copies depends on JUCE's global modifier state, which a scoped object
 * sets around it.
 */
#include "presets/PresetDragDescription.h"
#include "presets/WarningBox.h"
#include "tests/presets/PresetFolders.h"

#include <sys/stat.h>

namespace
{
// Sets JUCE's global modifier state for one scope and puts the earlier state back at its end, so a
// Shift held for one drag cannot turn a later move into a copy.
struct ScopedShift
{
    explicit ScopedShift (bool held)
        : previous (juce::ModifierKeys::currentModifiers)
    {
        // Replaces the whole state instead of adding or removing one flag: with held false no
        // other modifier stays set either.
        juce::ModifierKeys::currentModifiers =
            held ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    }

    ~ScopedShift() { juce::ModifierKeys::currentModifiers = previous; }

    // Filled in the initialiser list, before the constructor's body overwrites the global state.
    juce::ModifierKeys previous;
};

// One warning box as the handler received it, kept so that a test can compare title and message
// after the drop.
struct Box
{
    juce::String title, message;
};

// The browser's presets root for every scenario:
//   A/  p1.T48Preset ("from A"), notes.txt, sub/
//   B/  p1.T48Preset ("from B"), Default.T48Preset
//   C/
//   p2.T48Preset
class TreeDragAndDrop : public PresetFolders
{
protected:
    // The base class and all members, the box handler among them, are ready before this body runs,
    // so a box raised while the browser opens would be recorded too.
    TreeDragAndDrop() { makeLayout(); }

    /** Lays out the folders above and opens a browser on them. */
    void makeLayout()
    {
        makeFile ("A/p1.T48Preset", "from A");
        makeFile ("A/notes.txt", "notes");
        // C starts empty, so whatever a test finds in it came from the drop.
        makeFolders ({ "A/sub", "C" });
        makeFile ("B/p1.T48Preset", "from B");
        makeFile ("B/Default.T48Preset", "default");
        makeFile ("p2.T48Preset", "p2");
        // Made last, so that its first reading of the disk finds the full layout. The assignment
        // destroys the browser before it, and item pointers taken from that one must not be used
        // afterwards.
        browser = std::make_unique<BrowserTree> (200, 400);
    }

    // Preset drags carry full paths as text, while the tests name files relative to the presets
    // root.
    static juce::String path (const char* relative)
    {
        return root().getChildFile (relative).getFullPathName();
    }

    /** Where a user would let go to drop into the folder: the middle of its row, after
        closing it when it shows sub-folders (an open folder's row drops beside it). */
    juce::Point<int> pointOnto (const juce::String& target)
    {
        // In a tree 400 high this is y = 395, which lies below the rows only as long as they do
        // not fill the height.
        if (target.isEmpty())
            return { 50, browser->tree.getHeight() - 5 }; // below every row

        // A name other than the two special ones is a path relative to the presets root, such as
        // A/sub. The item is used without a further check, so the target has to be a folder that
        // the tree holds.
        auto* item = target == "Favorites" ? browser->favourites
                     : target == "Presets" ? browser->presetsRoot
                                           : browser->findItem (target);

        // In the standard layout A holds sub and is closed here if open, while C has no
        // sub-folders and stays as it is.
        if (item->isOpen() && item->getNumSubItems() > 0)
            item->setOpen (false);

        // The row in the middle of the tree: near its edges a drag scrolls it.
        browser->settle();
        // Cut to one item height, so that the centre is that of the row itself and not of the row
        // with its open sub-folders.
        const auto row = item->getItemPosition (false).withHeight (item->itemHeight);
        // A row centred at 310 in a tree 400 high moves the view to 110. A centre at 60 would give
        // -140, which jmax turns into 0, the top.
        browser->tree.getViewport()->setViewPosition (
            0, juce::jmax (0, row.getCentreY() - browser->tree.getHeight() / 2));
        // Asked again because the view has just moved: drag events need the point relative to the
        // visible tree. The row centred at 310 is now at 200.
        return item->getItemPosition (true).withHeight (item->itemHeight).getCentre();
    }

    /** Drags over the target and drops there; true when the tree showed the drop target. */
    bool drag (const juce::var& description, const juce::String& target, bool shift)
    {
        // Comes before the Shift state is set, since pointOnto() closes and settles the tree; just
        // the drag callbacks run under the wanted modifiers.
        const auto at = pointOnto (target);
        const ScopedShift keys (shift);
        const juce::DragAndDropTarget::SourceDetails details (description, &browser->tree, at);

        browser->tree.itemDragEnter (details);
        // Has to be read between the two callbacks, as the drop must clear the highlight. The drop
        // is sent even without a highlight, so a refused scenario also proves that dropping anyway
        // changes nothing.
        const auto highlighted = browser->tree.isShowingDragHighlight();
        browser->tree.itemDropped (details);
        EXPECT_FALSE (browser->tree.isShowingDragHighlight());
        return highlighted;
    }

    // The counterpart of drag() for files from outside the application: the callbacks get plain
    // paths and coordinates instead of a description. Shift is left alone, because an import is
    // expected to copy.
    bool dropFiles (const juce::StringArray& files, const juce::String& target)
    {
        const auto at = pointOnto (target);
        browser->tree.fileDragEnter (files, at.x, at.y);
        const auto highlighted = browser->tree.isShowingDragHighlight();
        browser->tree.filesDropped (files, at.x, at.y);
        return highlighted;
    }

    // A file that cannot be read gives an empty string, so a match with some text also proves that
    // the file exists.
    static juce::String contentOf (const char* relative)
    {
        return root().getChildFile (relative).loadFileAsString();
    }

    // Tests that add folders of their own replace it afterwards, so that the new tree has rows for
    // them.
    std::unique_ptr<BrowserTree> browser;
    std::vector<Box> boxes;
    // Declared after boxes and so destroyed before it: the lambda writes into that vector through
    // this.
    WarningBox::ScopedHandler boxHandler{ [this] (const juce::String& t, const juce::String& m) {
        boxes.push_back ({ t, m });
    } };
};
} // namespace

// A description travels as a juce::var, which can hold anything. What the two writers produce must
// come back intact, and other values must read as Kind::none.
TEST_F (TreeDragAndDrop, DescriptionsReadOnlyTheirOwnKinds)
{
    const auto folder =
        PresetDragDescription::read (PresetDragDescription::forFolder (root().getChildFile ("A")));
    EXPECT_EQ (folder.kind, PresetDragDescription::Kind::folder);
    EXPECT_EQ (folder.folderPath, path ("A"));

    // The paths need not exist: read() returns the list as it was written, in the same order.
    const auto presets = PresetDragDescription::read (
        PresetDragDescription::forPresets ({ "/x/a.T48Preset", "/x/b.T48Preset" }));
    EXPECT_EQ (presets.kind, PresetDragDescription::Kind::presets);
    EXPECT_EQ (presets.presetPaths, juce::StringArray ({ "/x/a.T48Preset", "/x/b.T48Preset" }));

    // Builds a var that looks like a description, with freely chosen kind and paths. The returned
    // var holds a counted reference to the new object and so frees it.
    auto makeObject = [] (const char* kind, const juce::var& paths)
    {
        auto* object = new juce::DynamicObject();
        object->setProperty ("kind", kind);
        object->setProperty ("paths", paths);
        return juce::var (object);
    };

    // The values go from a void var and a bare string to objects that do have both properties, one
    // of them with an empty path list. Having the properties is therefore not enough.
    for (const auto& refused :
         { juce::var(), juce::var ("dir"), makeObject ("Dir", "x"), makeObject ("files", "x"),
           makeObject ("files", juce::Array<juce::var>()), makeObject ("folder", "x") })
        EXPECT_EQ (PresetDragDescription::read (refused).kind, PresetDragDescription::Kind::none);

    // A void description is how a JUCE tree item says that it cannot be dragged.
    EXPECT_TRUE (browser->presetsRoot->getDragSourceDescription().isVoid()) << "the presets root stays";
    EXPECT_TRUE (browser->favourites->getDragSourceDescription().isVoid()) << "no FAV folder";
    EXPECT_EQ (PresetDragDescription::read (browser->findItem ("A")->getDragSourceDescription()).folderPath,
               path ("A"));

    // A folder takes no drop of itself, nor (moved or copied) of a folder it lies in.
    const juce::DragAndDropTarget::SourceDetails folderA (browser->findItem ("A")->getDragSourceDescription(),
                                                          nullptr, {});
    for (auto shift : { false, true })
    {
        const ScopedShift keys (shift);
        EXPECT_FALSE (browser->findItem ("A")->isInterestedInDragSource (folderA));
        EXPECT_FALSE (browser->findItem ("A/sub")->isInterestedInDragSource (folderA));
        // The same description is welcome on C, so the two refusals above come from where the
        // target lies and not from the description.
        EXPECT_TRUE (browser->findItem ("C")->isInterestedInDragSource (folderA));
    }
}

// Runs a table of drags, each on freshly written files, and checks the highlight, the box and the
// files left on disk.
TEST_F (TreeDragAndDrop, Scenarios)
{
    struct Scenario
    {
        const char* name;
        // Built once, before the loop. It names its files by path, so it still fits after the loop
        // has deleted them and written them again.
        juce::var description;
        // In the form pointOnto() takes: a relative path, "Favorites", "Presets", or "" for the
        // space below the rows.
        const char* target;
        bool shift;
        // Whether the highlight appears, not whether the files arrive: a name clash is accepted
        // and then reported in a box.
        bool accepted;
        const char* boxTitle; // nullptr: no box
        const char* boxMessage;
        std::vector<std::pair<const char*, const char*>>
            filesAfter; // path, content ("" for a folder, nullptr: gone)
    };

    const auto presets = [] (std::initializer_list<const char*> relative)
    {
        juce::StringArray paths;
        for (auto* r : relative)
            paths.add (path (r));
        return PresetDragDescription::forPresets (paths);
    };
    const auto folder = [] (const char* relative)
    { return PresetDragDescription::forFolder (root().getChildFile (relative)); };
    const char* gone = nullptr;

    // Two kinds of failure are kept apart. A selection containing a Default, a file that is no
    // preset or a folder is refused as a whole: no highlight, no box, no file touched. A name
    // clash shows only at the drop and stops just the file concerned: with A/p1 and p2 dropped on
    // B, both p1 files stay as they were, p2 does move, and a single box reports the rest.
    const std::vector<Scenario> scenarios = {
        { "a preset onto a folder moves it",
          presets ({ "p2.T48Preset" }),
          "C",
          false,
          true,
          nullptr,
          nullptr,
          { { "C/p2.T48Preset", "p2" }, { "p2.T48Preset", gone } } },
        { "with Shift it copies",
          presets ({ "p2.T48Preset" }),
          "C",
          true,
          true,
          nullptr,
          nullptr,
          { { "C/p2.T48Preset", "p2" }, { "p2.T48Preset", "p2" } } },
        { "a clash keeps both files where they were",
          presets ({ "A/p1.T48Preset", "p2.T48Preset" }),
          "B",
          false,
          true,
          "Move Preset",
          "Some files could not be moved.",
          { { "B/p1.T48Preset", "from B" },
            { "A/p1.T48Preset", "from A" },
            { "B/p2.T48Preset", "p2" },
            { "p2.T48Preset", gone } } },
        { "a clash when copying",
          presets ({ "A/p1.T48Preset" }),
          "B",
          true,
          true,
          "Copy Preset",
          "Some files could not be copied.",
          { { "B/p1.T48Preset", "from B" }, { "A/p1.T48Preset", "from A" } } },
        { "into the folder the preset is in",
          presets ({ "A/p1.T48Preset" }),
          "A",
          false,
          true,
          "Move Preset",
          "Some files could not be moved.",
          { { "A/p1.T48Preset", "from A" } } },
        { "a Default in the selection refuses all",
          presets ({ "p2.T48Preset", "B/Default.T48Preset" }),
          "C",
          false,
          false,
          nullptr,
          nullptr,
          { { "p2.T48Preset", "p2" }, { "C/p2.T48Preset", gone }, { "C/Default.T48Preset", gone } } },
        { "a file that is no preset refuses all",
          presets ({ "p2.T48Preset", "A/notes.txt" }),
          "C",
          false,
          false,
          nullptr,
          nullptr,
          { { "p2.T48Preset", "p2" }, { "C/notes.txt", gone } } },
        { "a folder among the presets refuses all",
          presets ({ "p2.T48Preset", "A/sub" }),
          "C",
          false,
          false,
          nullptr,
          nullptr,
          { { "p2.T48Preset", "p2" }, { "C/sub", gone } } },
        { "a folder moves with its content",
          folder ("A"),
          "C",
          false,
          true,
          nullptr,
          nullptr,
          { { "C/A/p1.T48Preset", "from A" }, { "C/A/sub", "" }, { "A", gone } } },
        { "a folder is copied with Shift",
          folder ("A"),
          "C",
          true,
          true,
          nullptr,
          nullptr,
          { { "C/A/p1.T48Preset", "from A" },
            { "C/A/notes.txt", "notes" },
            { "C/A/sub", "" },
            { "A/p1.T48Preset", "from A" } } },
        // The folder itself refuses, so the drop goes beside it, into its parent.
        { "a folder over its own row",
          folder ("A"),
          "A",
          false,
          true,
          "Move Folder",
          "A folder with the same name already exists here.",
          { { "A/p1.T48Preset", "from A" }, { "A/A", gone } } },
        { "a folder into its own sub-folder",
          folder ("A"),
          "A/sub",
          false,
          false,
          nullptr,
          nullptr,
          { { "A/sub/A", gone } } },
        { "a folder copied into its own sub-folder",
          folder ("A"),
          "A/sub",
          true,
          false,
          nullptr,
          nullptr,
          { { "A/sub/A", gone } } },
        { "a folder onto its own parent",
          folder ("A"),
          "Presets",
          false,
          true,
          "Move Folder",
          "A folder with the same name already exists here.",
          { { "A/p1.T48Preset", "from A" } } },
        { "the same when copying",
          folder ("A"),
          "Presets",
          true,
          true,
          "Move Folder",
          "A folder with the same name already exists here.",
          { { "A/p1.T48Preset", "from A" } } },
        { "onto Favorites without its folder",
          presets ({ "p2.T48Preset" }),
          "Favorites",
          false,
          false,
          nullptr,
          nullptr,
          { { "p2.T48Preset", "p2" } } },
        { "below the rows: the super root",
          presets ({ "p2.T48Preset" }),
          "",
          false,
          false,
          nullptr,
          nullptr,
          { { "p2.T48Preset", "p2" } } },
    };

    for (const auto& s : scenarios)
    {
        SCOPED_TRACE (s.name);
        // Without this an earlier row would spoil the next: after the first one p2 has left the
        // root and lies in C. makeLayout() also replaces the browser that showed the old files.
        root().deleteRecursively();
        makeLayout();
        // Emptied after the layout, so that just the boxes of this drag are counted.
        boxes.clear();

        EXPECT_EQ (drag (s.description, s.target, s.shift), s.accepted);
        // Lets the delayed refresh finish before the checks, so a box raised that late would be
        // seen, and before the next round deletes the folders.
        browser->settle();

        if (s.boxTitle == nullptr)
        {
            EXPECT_TRUE (boxes.empty())
                << (boxes.empty() ? "" : boxes.front().title + ": " + boxes.front().message);
        }
        else
        {
            // Has to be an ASSERT, because front() on an empty vector is undefined. A wrong count
            // therefore ends the whole test, and the later scenarios do not run.
            ASSERT_EQ (boxes.size(), 1u);
            EXPECT_EQ (boxes.front().title, s.boxTitle);
            EXPECT_EQ (boxes.front().message, s.boxMessage);
        }

        for (const auto& [relative, content] : s.filesAfter)
        {
            const auto file = root().getChildFile (relative);

            // The null case is sorted out before content is used as text. exists() is true for
            // files and folders alike, so neither may be left at the path.
            if (content == nullptr)
                EXPECT_FALSE (file.exists()) << relative;
            else if (juce::String (content).isEmpty())
                EXPECT_TRUE (file.isDirectory()) << relative;
            else
                EXPECT_EQ (file.loadFileAsString(), content) << relative;
        }
    }
}

TEST_F (TreeDragAndDrop, SourcesOutsideThePresetsRootAreRefused)
{
    const auto outside = temp.getChildFile ("Elsewhere");
    // create() also makes the Elsewhere folder around the file, which gives the text below a place
    // to go.
    outside.getChildFile ("x.T48Preset").create();
    outside.getChildFile ("x.T48Preset").replaceWithText ("outside");

    EXPECT_FALSE (drag (PresetDragDescription::forFolder (outside), "C", false));
    EXPECT_FALSE (
        drag (PresetDragDescription::forPresets ({ outside.getChildFile ("x.T48Preset").getFullPathName() }),
              "C", false));
    // On disk this path leads back to A, which can be dragged onto C under its plain name. Spelled
    // with a trailing .. it is refused.
    EXPECT_FALSE (drag (PresetDragDescription::forFolder (juce::File (path ("A/sub") + "/..")), "C", false));

    // Reached through a link inside the root, a folder elsewhere is still elsewhere.
    ASSERT_TRUE (outside.createSymbolicLink (root().getChildFile ("Link"), false));
    // As text this path begins with the presets root, so comparing path beginnings would let it
    // pass; the link has to be followed to see where the file lies.
    EXPECT_FALSE (drag (PresetDragDescription::forPresets ({ path ("Link/x.T48Preset") }), "C", false));
    EXPECT_FALSE (drag (PresetDragDescription::forFolder (root().getChildFile ("Link")), "C", false));

    EXPECT_TRUE (outside.getChildFile ("x.T48Preset").existsAsFile());
    EXPECT_FALSE (root().getChildFile ("C/x.T48Preset").exists());
    EXPECT_FALSE (root().getChildFile ("C/Link").exists());
    EXPECT_TRUE (boxes.empty());
}

TEST_F (TreeDragAndDrop, ImportFromTheFileManagerCopiesWhatItCanAndReportsTheRest)
{
    const auto outside = temp.getChildFile ("Downloads");
    const auto clash = outside.getChildFile ("p1.T48Preset");
    // The extension in lower case must count as a preset too, and the copy keeps the spelling of
    // the name.
    const auto fresh = outside.getChildFile ("Fresh.t48preset");
    outside.createDirectory();
    clash.replaceWithText ("downloaded p1");
    fresh.replaceWithText ("fresh");

    // The highlight appears although p1 will clash in B: the clash is found during the drop, and
    // the other file is still copied.
    EXPECT_TRUE (dropFiles ({ clash.getFullPathName(), fresh.getFullPathName() }, "B"));

    EXPECT_EQ (contentOf ("B/p1.T48Preset"), "from B");
    EXPECT_EQ (contentOf ("B/Fresh.t48preset"), "fresh");
    EXPECT_TRUE (clash.existsAsFile() && fresh.existsAsFile()) << "imports copy";
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.front().title, "Import Preset");
    EXPECT_EQ (boxes.front().message, "Some files could not be copied.");
    // No settle() comes before this: an import selects its target in the tree straight away,
    // whereas after a move the tree's selection waits for the refresh.
    EXPECT_EQ (browser->tree.getSelectedItem (0), browser->findItem ("B")) << "selected at once";
    ASSERT_FALSE (browser->selections.isEmpty());
    EXPECT_EQ (browser->selections.getLast(), root().getChildFile ("B"));
}

TEST_F (TreeDragAndDrop, ImportedFileNamesComeFromTheFileNameOnly)
{
    // On Linux a backslash is an ordinary character of a name.
    const auto oddFolder = temp.getChildFile ("Downloads").getChildFile ("a\\");
    // The full path ends in a\/x.T48Preset, so code that takes the backslash for a separator would
    // cut the name in the wrong place.
    const auto preset = oddFolder.getChildFile ("x.T48Preset");
    oddFolder.createDirectory();
    preset.replaceWithText ("odd");

    EXPECT_TRUE (dropFiles ({ preset.getFullPathName() }, "C"));

    EXPECT_EQ (contentOf ("C/x.T48Preset"), "odd");
    // Counts files and folders at all depths: a stray folder made from the backslash would raise
    // the number to 2.
    EXPECT_EQ (root().getChildFile ("C").findChildFiles (juce::File::findFilesAndDirectories, true).size(),
               1);
    // A name cut out as /x.T48Preset would be an absolute path, and getChildFile() on C would then
    // return that file at the top of the disk instead of one in C.
    EXPECT_FALSE (juce::File ("/x.T48Preset").exists());
    EXPECT_TRUE (boxes.empty());
}

TEST_F (TreeDragAndDrop, ImportsRefuseDefaultsFoldersPipesAndOtherFiles)
{
    const auto outside = temp.getChildFile ("Downloads");
    outside.createDirectory();
    outside.getChildFile ("Good.T48Preset").replaceWithText ("good");
    outside.getChildFile ("DEFAULT.T48Preset").replaceWithText ("default");
    outside.getChildFile ("readme.txt").replaceWithText ("text");
    outside.getChildFile ("Folder.T48Preset").createDirectory();
    const auto pipe = outside.getChildFile ("Pipe.T48Preset");
    // A pipe with a preset's name. Opening it to read would block until something writes to it, so
    // it has to be refused by its type, without being opened.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto good = outside.getChildFile ("Good.T48Preset").getFullPathName();

    // Each bad file comes second, after a good one, so looking at the first file alone would not
    // be enough. DEFAULT in capitals shows that case does not matter in that name, and
    // Missing.T48Preset is never created.
    for (const auto* bad :
         { "DEFAULT.T48Preset", "readme.txt", "Folder.T48Preset", "Pipe.T48Preset", "Missing.T48Preset" })
    {
        SCOPED_TRACE (bad);
        EXPECT_FALSE (dropFiles ({ good, outside.getChildFile (bad).getFullPathName() }, "C"));
        EXPECT_FALSE (root().getChildFile ("C/Good.T48Preset").exists()) << "the whole drop is refused";
    }

    EXPECT_TRUE (boxes.empty());
}

TEST_F (TreeDragAndDrop, AfterAMoveTheTreeIsReadAgainWithItsOpennessAndTheTargetSelected)
{
    // Written after the fixture opened its browser, hence the new one on the next line.
    makeFolders ({ "B/b1", "B/b1/deep", "D", "D/d1" });
    browser = std::make_unique<BrowserTree> (200, 100); // five rows: the target is below them
    // D is closed by hand while b1 stays open, so the refresh must restore each folder's own state
    // and cannot pass by opening or closing them all.
    browser->findItem ("D")->setOpen (false);
    // Emptied so that the count of 1 below stands for the drop alone.
    browser->selections.clear();

    EXPECT_TRUE (drag (PresetDragDescription::forPresets ({ path ("p2.T48Preset") }), "C", false));
    // pointOnto() had scrolled C to the middle. Back at the top C is out of sight, so the check at
    // the end passes only if the refresh itself scrolls to it.
    browser->tree.getViewport()->setViewPosition (0, 0);

    ASSERT_EQ (browser->selections.size(), 1) << "the list shows the target folder at once";
    EXPECT_EQ (browser->selections[0], root().getChildFile ("C"));
    // Used just before settle(): the refresh reads the tree again, so C is looked up anew
    // afterwards.
    auto* oldC = browser->findItem ("C");
    EXPECT_FALSE (oldC->isSelected()) << "the tree follows a moment later";

    browser->settle();

    auto* c = browser->findItem ("C");
    ASSERT_NE (c, nullptr);
    EXPECT_TRUE (c->isSelected());
    EXPECT_FALSE (browser->findItem ("D")->isOpen()) << "closed before, closed again";
    EXPECT_TRUE (browser->findItem ("B/b1")->isOpen());
    // Relative to the visible part, 100 high. With five rows in view a row is 20 high, so its top
    // may lie anywhere from 0 to 80.
    const auto rowTop = c->getItemPosition (true).getY();
    EXPECT_GE (rowTop, 0);
    EXPECT_LE (rowTop + c->itemHeight, browser->tree.getHeight()) << "scrolled into view";
    EXPECT_TRUE (root().getChildFile ("C/p2.T48Preset").existsAsFile());
}

TEST_F (TreeDragAndDrop, ARefreshAfterTheTreeIsGoneDoesNothing)
{
    EXPECT_TRUE (drag (PresetDragDescription::forPresets ({ path ("p2.T48Preset") }), "C", false));
    // drag() does not settle the tree after the drop, so the refresh is still waiting when the
    // tree is destroyed.
    browser.reset();
    browser = nullptr;
    // Gives the waiting refresh its turn. If it held a plain pointer to the tree, it would use
    // freed memory here.
    MessageLoop::runUntilIdle();
    EXPECT_TRUE (root().getChildFile ("C/p2.T48Preset").existsAsFile());
}

TEST_F (TreeDragAndDrop, CopyingAFolderLeavesOutLinksAndPipes)
{
    // The link points to the presets root, which holds A itself: a copy that followed it would go
    // round without end.
    ASSERT_TRUE (root().createSymbolicLink (root().getChildFile ("A/sub/loop"), false));
    ASSERT_TRUE (root()
                     .getChildFile ("A/p1.T48Preset")
                     .createSymbolicLink (root().getChildFile ("A/alias.T48Preset"), false));
    // Reading a pipe that nobody writes to blocks, so a copy that tried to read this one would
    // hang the test.
    ASSERT_EQ (mkfifo (root().getChildFile ("A/pipe.T48Preset").getFullPathName().toRawUTF8(), 0600), 0);
    // On Linux a leading dot hides a file. Unlike links and pipes it is ordinary content and must
    // be copied.
    makeFile ("A/.hidden", "kept");
    browser = std::make_unique<BrowserTree> (200, 400);

    EXPECT_TRUE (drag (PresetDragDescription::forFolder (root().getChildFile ("A")), "C", true));

    EXPECT_EQ (contentOf ("C/A/p1.T48Preset"), "from A");
    EXPECT_EQ (contentOf ("C/A/.hidden"), "kept");
    EXPECT_TRUE (root().getChildFile ("C/A/sub").isDirectory());
    EXPECT_FALSE (root().getChildFile ("C/A/sub/loop").exists());
    EXPECT_FALSE (root().getChildFile ("C/A/alias.T48Preset").exists());
    EXPECT_FALSE (root().getChildFile ("C/A/pipe.T48Preset").exists());
    // Links and pipes are left out silently and do not count as a failed copy.
    EXPECT_TRUE (boxes.empty());
}

TEST_F (TreeDragAndDrop, FailedFolderOperationsAreReportedAndLeaveNoHalfCopy)
{
    // A target so deep that the copy's sub-folder, or the moved folder, would pass the
    // longest path the system allows: the operation fails part way.
    // The deep folder's path is 3950 characters long: its child X fits, X's sub-folder of
    // 250 characters does not.
    auto deep = root().getChildFile ("C");
    // Each step adds 201 characters, a separator and 200 letters, and the loop ends with a length
    // from 3699 to 3899.
    while (deep.getFullPathName().length() + 201 < 3900)
        deep = deep.getChildFile (juce::String::repeatedString ("d", 200));
    // Fills up to exactly 3950: from 3800 it takes a separator and 149 letters. Given the loop's
    // range the name has 50 to 250 letters, within the 255 that Linux commonly allows for one
    // name.
    deep = deep.getChildFile (juce::String::repeatedString ("e", 3950 - deep.getFullPathName().length() - 1));
    ASSERT_EQ (deep.getFullPathName().length(), 3950);
    ASSERT_TRUE (deep.createDirectory().wasOk());
    // In the target, X would end at 3952 characters and its sub-folder at 4203, beyond Linux's
    // limit of 4096. So the copy can create X and then has to fail inside it.
    makeFile ("X/" + juce::String::repeatedString ("y", 250) + "/p.T48Preset", "deep");
    // Here the folder's own name is the long one: its path in the target would have 4201
    // characters, so the move cannot even place the folder.
    makeFile (juce::String::repeatedString ("L", 250) + "/p.T48Preset", "long");
    browser = std::make_unique<BrowserTree> (200, 400);
    auto* target = browser->findItem (deep.getRelativePathFrom (root()));
    ASSERT_NE (target, nullptr);

    const ScopedShift copying (true);
    // Calls the item directly, since this test is about the operation and its report and not about
    // the row or its highlight.
    target->itemDropped ({ PresetDragDescription::forFolder (root().getChildFile ("X")), nullptr, {} }, 0);
    ASSERT_EQ (boxes.size(), 1u);
    EXPECT_EQ (boxes.back().title, "Copy Folder");
    EXPECT_EQ (boxes.back().message, "Copy failed. Check permissions or disk.");
    EXPECT_FALSE (deep.getChildFile ("X").exists()) << "the part copied is removed again";
    // A failed copy must clean up its own part only and leave the source as it was.
    EXPECT_EQ (contentOf (("X/" + juce::String::repeatedString ("y", 250) + "/p.T48Preset").toRawUTF8()),
               "deep");

    // Nested inside copying, which lives on to the end of the test. This one is destroyed first
    // and puts Shift back, then copying restores the state from before both.
    const ScopedShift moving (false);
    target->itemDropped (
        { PresetDragDescription::forFolder (root().getChildFile (juce::String::repeatedString ("L", 250))),
          nullptr,
          {} },
        0);
    ASSERT_EQ (boxes.size(), 2u);
    EXPECT_EQ (boxes.back().title, "Move Folder");
    EXPECT_EQ (boxes.back().message, "Move failed. Check permissions or disk.");
    // A failed move must leave the folder and its content at the old place.
    EXPECT_EQ (contentOf ((juce::String::repeatedString ("L", 250) + "/p.T48Preset").toRawUTF8()), "long");
}
