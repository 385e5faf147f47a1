/*
 * Renders the preset tree with LookAndFeel_ZTree and checks the picture by its pixels, once for
 * each of two themes. TreePanel adds the theme, look and feel and sizes to a BrowserTree, and
 * gives the row and button areas that tell the tests where to look. Expected colours are computed
 * by blending the same layers that are painted, so comparisons allow a small tolerance. Any change
 * to sizes or openness must be settled before areas are read or the panel is rendered.
 */
#include "presets/LookAndFeel_ZTree.h"
#include "tests/presets/PresetFolders.h"
#include "tests/support/ComponentRendering.h"
#include "theme/PhosphorTheme.h"

using namespace ComponentRendering;

namespace
{
// These replace the tree's own indent of 8 and row height of 20.
constexpr int indent = 16;
constexpr int rowHeight = 24;

// The browser's half of the screen: its darkened backdrop over the theme background, and the
// tree laid out the way the browser lays it out (indent, row height, widths by depth).
struct TreePanel : BrowserTree
{
    // The base class has already built the items, so layOut() can size them here. settle() then
    // lets the pending layout run, so that positions are right as soon as the constructor returns.
    explicit TreePanel (PhosphorTheme& t)
        : BrowserTree (220, 330)
        , theme (t)
    {
        lookAndFeel.theme = &theme;
        tree.setLookAndFeel (&lookAndFeel);
        tree.setColour (juce::TreeView::backgroundColourId,
                        juce::Colours::black.withAlpha ((juce::uint8) 230));
        tree.setTheme (&theme);
        layOut();
        settle();
    }

    // The look and feel is a member of this class and is destroyed before the base class that
    // holds the tree, so the tree has to let go of it first.
    ~TreePanel() override { tree.setLookAndFeel (nullptr); }

    void layOut()
    {
        tree.setIndentSize (indent);
        layOut (*superRoot, 0);
        tree.updateVisibleItems();
    }

    // Sizes an item and then the sub-items that exist at the time of the call. In a tree 220 wide
    // an item at depth 2 gets 220 - 2 * 16 = 188 pixels, and a very deep one still gets 1.
    void layOut (ZTreeViewItem& item, int depth)
    {
        item.itemHeight = rowHeight;
        item.itemWidth = juce::jmax (1, tree.getWidth() - depth * indent);

        for (int i = 0; i < item.getNumSubItems(); ++i)
            layOut (*item.getSubItem (i), depth + 1);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (theme.getBackgroundColour());
        g.fillAll (backdrop());
    }

    static juce::Colour backdrop() { return juce::Colours::black.withAlpha (0.7f); }

    // The colour of an empty spot, blended from the same two layers as paint() fills. Change the
    // two together, or each comparison with the background goes wrong.
    juce::Colour screen() const { return theme.getBackgroundColour().overlaidWith (backdrop()); }

    /** The row of an item in the picture. */
    juce::Rectangle<int> rowOf (ZTreeViewItem* item) const
    {
        // The position is asked for relative to the tree's visible area, so it fits the rendered
        // picture. Only y is taken from it, because a row spans the full width while the item
        // starts at its indent.
        return { 0, item->getItemPosition (true).getY(), tree.getWidth(), item->itemHeight };
    }

    /** The area of the open/close button of an item. */
    juce::Rectangle<int> buttonOf (ZTreeViewItem* item) const
    {
        // The button fills the last indent step before the item's content: at depth 1 it covers x
        // 16 to 32.
        return rowOf (item).withX (item->getItemDepth() * indent).withWidth (indent);
    }

    PhosphorTheme& theme;
    LookAndFeel_ZTree lookAndFeel;
};

// Finds the bounds of what is drawn over the background. The clipped image counts from its own
// corner, so the area's position is added to return to panel coordinates.
juce::Rectangle<int> litArea (const juce::Image& image, juce::Rectangle<int> area, juce::Colour screen)
{
    return boundsOfPixels (image.getClippedImage (area),
                           [screen] (juce::Colour c) { return !coloursClose (c, screen, 12); }) +
           area.getPosition();
}

// The largest channel sum in the area.
int brightest (const juce::Image& image, juce::Rectangle<int> area)
{
    // Gives 0 for an empty area and at most 3 * 255 = 765.
    int best = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = pixelAt (image, x, y);
            best = juce::jmax (best, c.getRed() + c.getGreen() + c.getBlue());
        }

    return best;
}
} // namespace

using ZTreeViewRender = PresetFolders;

TEST_F (ZTreeViewRender, FoldersOpenSelectedAndHoveredInBothThemes)
{
    makeFolders ({ "Bass", "Bass/Sub 1", "Bass/Sub 2", "Drums", "Drums/Kicks", "Keys", "Keys/Rhodes",
                   "Take 10", "take 9", "Vocals" });

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        PhosphorTheme theme;
        theme.setThemeType (type);
        TreePanel panel (theme);
        const auto name =
            type == PhosphorThemeType::p3Amber ? juce::String ("amber") : juce::String ("green");
        SCOPED_TRACE (name);

        auto* sub2 = panel.findItem ("Bass/Sub 2");
        auto* drums = panel.findItem ("Drums");
        auto* keys = panel.findItem ("Keys");
        auto* bass = panel.findItem ("Bass");
        // Drums and Keys are both closed, so their chevrons have the same shape and the later
        // brightness comparison shows the hover alone.
        drums->setOpen (false);
        keys->setOpen (false);
        sub2->setSelected (true, true);
        panel.settle();

        // The mouse over the open/close button of Drums.
        auto& content = *panel.tree.getViewport()->getViewedComponent();
        const auto hover = panel.buttonOf (drums).getCentre();
        // The event goes to the viewport's content, while the point is relative to the tree. The
        // two agree because nothing is scrolled: ten rows of 24 take 240 of the 330 pixels.
        content.mouseMove (juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), hover.toFloat(), {}, 0.0f, 0.0f, 0.0f, 0.0f,
            0.0f, &content, &content, juce::Time(), hover.toFloat(), juce::Time(), 0, false));

        const auto image = render (panel);
        savePng (image, "tree-" + name);
        const auto screen = panel.screen();

        EXPECT_EQ (panel.rowLabels().joinIntoString ("|"),
                   "Favorites|Presets|  Bass|    Sub 1|    Sub 2|  Drums|  Keys|  take 9|  Take 10|  Vocals");

        // The selected row is filled across its whole width, indent included.
        const auto fill = screen.overlaidWith (theme.colourAt (0.7f).withAlpha ((juce::uint8) 0x59));
        const auto selected = panel.rowOf (sub2);
        // x 3 lies inside the first indent, left of any button or label, so only a fill that
        // starts at the row's left edge can colour it.
        EXPECT_TRUE (coloursClose (pixelAt (image, 3, selected.getCentreY()), fill, 3));
        EXPECT_TRUE (coloursClose (pixelAt (image, 3, panel.rowOf (bass).getCentreY()), screen, 3))
            << "no fill";
        EXPECT_TRUE (
            coloursClose (pixelAt (image, selected.getRight() - 12, selected.getCentreY()), fill, 3));

        // Chevrons: down for an open folder (wider than tall), right for a closed one.
        const auto open = litArea (image, panel.buttonOf (bass), screen);
        const auto closed = litArea (image, panel.buttonOf (keys), screen);
        EXPECT_GT (open.getWidth(), open.getHeight());
        EXPECT_GT (closed.getHeight(), closed.getWidth());
        EXPECT_TRUE (litArea (image, panel.buttonOf (panel.findItem ("Bass/Sub 1")), screen).isEmpty())
            << "no sub-folders, no button";
        EXPECT_GT (brightest (image, panel.buttonOf (drums)), brightest (image, panel.buttonOf (keys)))
            << "the hovered chevron is brighter";

        // Labels start after the half-indent line; Favorites at 12 % of its width, no line.
        const auto presetsRow = panel.rowOf (panel.presetsRoot);
        const auto presetsIndent = panel.presetsRoot->getIndentX();
        // A one-pixel line on a pixel edge: it shades the two pixels beside it.
        const auto lineX = presetsIndent + indent / 2;
        // The first and last pixel rows are skipped, and the line must show in each one between
        // them. Three pixels to its left the background must be untouched.
        for (int y = presetsRow.getY() + 1; y < presetsRow.getBottom() - 1; ++y)
        {
            EXPECT_FALSE (coloursClose (pixelAt (image, lineX, y), screen, 6)) << y;
            EXPECT_TRUE (coloursClose (pixelAt (image, lineX - 3, y), screen, 3)) << y;
        }

        // The area starts two pixels past the line. With the line inside it, the lit bounds would
        // begin there and not at the first letter.
        const auto presetsLabel =
            litArea (image, presetsRow.withTrimmedLeft (presetsIndent + indent / 2 + 2), screen);
        EXPECT_NEAR (presetsLabel.getX(), presetsIndent + indent + 5, 2);

        const auto favouritesRow = panel.rowOf (panel.favourites);
        const auto favouritesLabel =
            litArea (image, favouritesRow.withTrimmedLeft (2).withTrimmedTop (2), screen); // not the outline
        // In a tree 220 wide Favorites is 220 - 16 = 204 wide, so its label starts (int) 24.48 =
        // 24 pixels past its indent.
        EXPECT_NEAR (favouritesLabel.getX(),
                     panel.favourites->getIndentX() + (int) (panel.favourites->itemWidth * 0.12f), 2);
    }
}

TEST (LookAndFeel_ZTree, AnswersTheTreesOwnInterface)
{
    LookAndFeel_ZTree lookAndFeel;
    ZTreeView tree;
    // The call goes through the interface on purpose, to show that the look and feel implements
    // it. Its answer of 18 has no effect on the tree, which keeps its own 8.
    ZTreeView::LookAndFeelMethods& methods = lookAndFeel;
    EXPECT_EQ (methods.getTreeViewIndentSize (tree), 18);
    EXPECT_FALSE (methods.areLinesDrawnForTreeView (tree));

    tree.setLookAndFeel (&lookAndFeel);
    EXPECT_EQ (tree.getIndentSize(), 8) << "the tree does not ask";
    tree.setLookAndFeel (nullptr);
}
