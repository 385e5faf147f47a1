/*
 * Paints the tree's chevrons and its name editor into images and checks them by pixel: where the
 * lit ones lie, their colour and their alpha. The chevrons under test are painted on transparent
 * black, so a pixel with some alpha belongs to the stroke, and bounds and counts can stand for the
 * shape. Positions have a pixel of tolerance for smoothed edges. The saved pictures are for
 * looking at; no check reads them.
 */
#include "presets/LookAndFeel_ZTree.h"
#include "presets/TreeEditorLAF.h"
#include "tests/support/ComponentRendering.h"

#include <gtest/gtest.h>

using namespace ComponentRendering;

namespace
{
bool lit (juce::Colour c)
{
    return c.getAlpha() > 0;
}

// Paints a single chevron on an empty 40 x 40 image. The red passed in must not show: a chevron
// drawn in that colour would fail the check for white.
juce::Image chevron (LookAndFeel_ZTree& lookAndFeel, bool open, bool mouseOver)
{
    return paint (40, 40, juce::Colours::transparentBlack,
                  [&] (juce::Graphics& g)
                  {
                      lookAndFeel.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 40.0f, 40.0f },
                                                            juce::Colours::red, open, mouseOver);
                  });
}
} // namespace

TEST (LookAndFeel_ZTree, ChevronsPointRightWhenClosedAndDownWhenOpen)
{
    LookAndFeel_ZTree lookAndFeel;

    // d = 40 x 0.35 = 14 about the centre (20, 20); the stroke is 2 wide.
    const auto closed = boundsOfPixels (chevron (lookAndFeel, false, false), lit);
    const auto open = boundsOfPixels (chevron (lookAndFeel, true, false), lit);
    savePng (chevron (lookAndFeel, false, false), "tree-chevron-closed");
    savePng (chevron (lookAndFeel, true, false), "tree-chevron-open");

    // Closed: x from 20 - 5.6 to 20 + 8.4, y from 6 to 34: taller than wide, tip at the right.
    EXPECT_NEAR (closed.getX(), 13, 1);
    // The tip at 28.4 plus half the stroke's width, 1, reaches 29.4. That touches pixel 29, so the
    // right edge of the bounds is 30.
    EXPECT_NEAR (closed.getRight(), 30, 1);
    EXPECT_NEAR (closed.getY(), 5, 1);
    EXPECT_NEAR (closed.getBottom(), 35, 1);
    // Open: x from 6 to 34, y from 13 to 28.4: wider than tall, tip at the bottom.
    EXPECT_NEAR (open.getX(), 5, 1);
    // Again the stroke adds 1 on each side: 6 and 34 become 5 and 35.
    EXPECT_NEAR (open.getRight(), 35, 1);
    EXPECT_NEAR (open.getY(), 12, 1);
    EXPECT_NEAR (open.getBottom(), 30, 1);

    // Only strokes: the inside of the chevron stays empty.
    EXPECT_FALSE (lit (pixelAt (chevron (lookAndFeel, false, false), 17, 20)));
    EXPECT_FALSE (lit (pixelAt (chevron (lookAndFeel, true, false), 20, 18)));
    // Lit pixels at the two tips show that the empty ones above do not come from an empty picture.
    EXPECT_TRUE (lit (pixelAt (chevron (lookAndFeel, false, false), 28, 20)));
    EXPECT_TRUE (lit (pixelAt (chevron (lookAndFeel, true, false), 20, 28)));
}

TEST (LookAndFeel_ZTree, ChevronIsWhiteWithoutAThemeAndBrightensUnderTheMouse)
{
    LookAndFeel_ZTree lookAndFeel;
    // The tip of the closed chevron lies on the stroke's centre line.
    const auto atTip = [&] (bool mouseOver)
    { return pixelAt (chevron (lookAndFeel, false, mouseOver), 27, 20); };

    // The tip pixel is all but fully covered by the stroke: its alpha is the chevron's own.
    EXPECT_TRUE (coloursClose (atTip (false), juce::Colour (0xe6ffffff), 3));
    // 0xe6 is 230, about nine tenths of 255. The alpha is compared exactly here, without the
    // tolerance given to the colour.
    EXPECT_EQ (atTip (false).getAlpha(), 230);
    EXPECT_TRUE (coloursClose (atTip (true), juce::Colour (0xffffffff), 3));
    EXPECT_EQ (atTip (true).getAlpha(), 255);

    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        PhosphorTheme theme;
        theme.setThemeType (type);
        // The look and feel keeps just a pointer, and theme ends with each pass of the loop, so
        // the pointer is set back to null before that.
        lookAndFeel.theme = &theme;
        // The theme supplies one colour for both states; just the alpha changes under the mouse,
        // from 230 to full.
        EXPECT_TRUE (coloursClose (atTip (false), theme.colourAt (0.85f).withAlpha ((juce::uint8) 230), 3));
        EXPECT_TRUE (coloursClose (atTip (true), theme.colourAt (0.85f), 3));
        savePng (paint (80, 40, theme.getBackgroundColour(),
                        [&] (juce::Graphics& g)
                        {
                            lookAndFeel.drawChevron (g, { 0.0f, 0.0f, 40.0f, 40.0f }, false, false);
                            lookAndFeel.drawChevron (g, { 40.0f, 0.0f, 40.0f, 40.0f }, true, true);
                        }),
                 type == PhosphorThemeType::p3Amber ? "tree-chevrons-amber" : "tree-chevrons-green");
        lookAndFeel.theme = nullptr;
    }
}

TEST (LookAndFeel_ZTree, TheTreesOwnInterfaceDrawsTheSameChevrons)
{
    LookAndFeel_ZTree lookAndFeel;
    ZTreeView tree;
    // Calling through the tree's interface proves that the overrides are the ones a tree would
    // reach.
    ZTreeView::LookAndFeelMethods& methods = lookAndFeel;

    EXPECT_FALSE (methods.areLinesDrawnForTreeView (tree));
    EXPECT_EQ (methods.getTreeViewIndentSize (tree), 18);

    const auto throughTree =
        paint (40, 40, juce::Colours::transparentBlack,
               [&] (juce::Graphics& g) {
                   // The default colour is transparent, so a chevron drawn with it would leave no
                   // lit pixels to compare.
                   methods.drawTreeviewPlusMinusBox (g, { 0.0f, 0.0f, 40.0f, 40.0f }, {}, true, false);
               });
    const auto direct = chevron (lookAndFeel, true, false);
    EXPECT_EQ (countPixels (throughTree, lit), countPixels (direct, lit));
    EXPECT_EQ (boundsOfPixels (throughTree, lit), boundsOfPixels (direct, lit));
}

TEST (TreeEditorLAF, TheEditorShowsThePanelBehindThroughItsThirtyPercentBlack)
{
    struct Panel : juce::Component
    {
        Panel()
        {
            editor.setLookAndFeel (&lookAndFeel);
            editor.setText ("Name", false);
            addAndMakeVisible (editor);
            setSize (200, 60);
            // Covers x 20 to 180 and y 15 to 45. The sample at (150, 30) lies inside, well to the
            // right of the short text, and (5, 5) lies on the bare panel.
            editor.setBounds (20, 15, 160, 30);
        }
        // Detaches the look and feel while both members still exist, since the editor does not own
        // it.
        ~Panel() override { editor.setLookAndFeel (nullptr); }
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff808080)); }

        TreeEditorLAF lookAndFeel;
        juce::TextEditor editor;
    } panel;

    const auto image = render (panel);
    savePng (image, "tree-editor-background");

    // 0x80 under 76/255 black: 128 x 179/255 = 90.
    EXPECT_TRUE (coloursClose (pixelAt (image, 150, 30), juce::Colour (0xff5a5a5a), 1));
    EXPECT_EQ (pixelAt (image, 5, 5), juce::Colour (0xff808080));
}
