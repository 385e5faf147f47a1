// The browser as a person sees it, rendered offscreen over the theme's screen: closed, open
// with a folder tree and a selected row, and with each of its panels, in both themes.

#include "tests/presets/BrowserScreen.h"
#include "tests/presets/PresetBrowserFixture.h"
#include "tests/support/ComponentRendering.h"

#include <tuple>

using namespace ComponentRendering;

class PresetBrowserRenderTest : public PresetBrowserTest
{
protected:
    void SetUp() override
    {
        makeFolders ({ "Live", "Live/Stage 2", "Live/Stage 10", "Mastering", "Mastering/Loud" });
        makePreset ("Live/Bright");
        makePreset ("Live/Warm Pad");
        makePreset ("Live/Deep");
        starred = makePreset ("Live/Bass");
        PresetBrowserTest::SetUp();
        ui().model().addFavourite (starred.getFullPathName());
        screen = std::make_unique<BrowserScreen> (theme, *browser);
        // On the screen before anything is clicked, as in a window.
        render (*screen);
    }

    void TearDown() override
    {
        screen.reset();
        PresetBrowserTest::TearDown();
    }

    juce::Image picture (const juce::String& name)
    {
        // A clicked button shows itself pressed until it has been painted once and 100 ms
        // have passed, as on a screen.
        const auto settle = [] { MessageLoop::runUntil ([] { return false; }, 150); };
        settle();
        render (*screen);
        settle();
        auto image = render (*screen);
        savePng (image, name);
        return image;
    }

    int nameHeight() { return ui().nameButton().getHeight(); }

    juce::File starred;
    std::unique_ptr<BrowserScreen> screen;
};

TEST_F (PresetBrowserRenderTest, ClosedShowsTheHeaderAndTheMarkerOverTheScreen)
{
    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        theme.setThemeType (type);
        browser->setTheme (&theme);
        processor->redDotState = 1;
        const auto image =
            picture (type == PhosphorThemeType::p3Amber ? "browser-closed-amber" : "browser-closed-green");

        // No backdrop: below the header the screen shows unchanged.
        const auto screenColour = theme.getBackgroundColour();
        EXPECT_EQ (countPixelsDifferentFrom (image, screenColour, 0,
                                             { 0, nameHeight() + 2, 468, 323 - nameHeight() - 2 }),
                   0);

        // The marker: a filled circle in the lit colour at the name button's corner.
        const auto marker =
            ui().nameButton().getPosition() + juce::Point<int> (nameHeight() / 5, nameHeight() / 5);
        EXPECT_TRUE (coloursClose (pixelAt (image, marker.x, marker.y), theme.colourAt (0.7f), 2));

        processor->redDotState = 0;
        browser->repaint();
        const auto without = render (*screen);
        EXPECT_FALSE (coloursClose (pixelAt (without, marker.x, marker.y), theme.colourAt (0.7f), 40));
    }
}

TEST_F (PresetBrowserRenderTest, OpenShowsTreeListAndButtonsOverTheBackdrop)
{
    for (auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        theme.setThemeType (type);
        browser->setTheme (&theme);
        browser->loadPresetFile (root().getChildFile ("Live/Deep.T48Preset"));
        click (ui().nameButton());
        ASSERT_TRUE (browser->isBrowserVisible());
        processor->redDotState = 1;

        const auto image =
            picture (type == PhosphorThemeType::p3Amber ? "browser-open-amber" : "browser-open-green");

        // The backdrop: black at 70 % over the screen, between the tree's outline and the
        // list, where nothing else is drawn (the list's empty rows below its last preset).
        const auto backdrop =
            theme.getBackgroundColour().overlaidWith (juce::Colours::black.withAlpha (0.7f));
        const auto listBounds = ui().list().getBounds();
        const auto below = juce::Rectangle<int> (listBounds.getX() + 40,
                                                 listBounds.getY() + 6 * ui().list().getRowHeight(), 60, 20);
        EXPECT_EQ (countPixelsDifferentFrom (image, backdrop, 2, below), 0);

        // The outline: the lit colour at 70 % along the top edge, below the header, and the
        // right edge, which no child covers.
        const auto outline = backdrop.overlaidWith (theme.colourAt (0.7f).withAlpha (0.7f));
        EXPECT_TRUE (coloursClose (pixelAt (image, 60, nameHeight()), outline, 6));
        EXPECT_TRUE (coloursClose (pixelAt (image, 467, 200), outline, 6));

        // The selected row is filled; the starred one's star is yellow.
        const auto rowHeight = ui().list().getRowHeight();
        const auto selectedRow = ui().list().getSelectedRow();
        ASSERT_EQ (ui().model().fileAtRow (selectedRow).getFileNameWithoutExtension(), "Deep");
        const auto rowY = listBounds.getY() + selectedRow * rowHeight + rowHeight - 3;
        EXPECT_FALSE (coloursClose (pixelAt (image, listBounds.getRight() - 20, rowY), backdrop, 10));

        const auto starRow = ui().model().rowOfFile (starred);
        const auto starArea = juce::Rectangle<int> (
            listBounds.getX(), listBounds.getY() + starRow * rowHeight, rowHeight, rowHeight);
        EXPECT_GT (countPixels (
                       image,
                       [] (juce::Colour c)
                       { return c.getRed() > 200 && c.getGreen() > 200 && c.getBlue() < 80; },
                       starArea),
                   10);

        // The brightness alone, which no setTheme follows: the list's selected row, drawn
        // from an image between its own changes, takes the new colour all the same.
        const juce::Point<int> rowPixel (listBounds.getRight() - 20, rowY);
        const auto selectedFill = [this]
        {
            return theme.getBackgroundColour()
                .overlaidWith (juce::Colours::black.withAlpha (0.7f))
                .overlaidWith (theme.colourAt (0.85f).withAlpha ((juce::uint8) 0x66));
        };
        EXPECT_TRUE (coloursClose (pixelAt (image, rowPixel.x, rowPixel.y), selectedFill(), 4));
        theme.setIntensityOffset (-0.8f);
        const auto dimmer = render (*screen);
        EXPECT_TRUE (coloursClose (pixelAt (dimmer, rowPixel.x, rowPixel.y), selectedFill(), 4));
        EXPECT_FALSE (coloursClose (pixelAt (dimmer, rowPixel.x, rowPixel.y),
                                    pixelAt (image, rowPixel.x, rowPixel.y), 8));
        theme.setIntensityOffset (0.0f);

        click (ui().closeButton());
        EXPECT_FALSE (browser->isBrowserVisible());
    }
}

TEST_F (PresetBrowserRenderTest, EachPanelShowsItsTextAndButtons)
{
    theme.setThemeType (PhosphorThemeType::p1Green);
    browser->setTheme (&theme);
    browser->loadPresetFile (root().getChildFile ("Live/Deep.T48Preset"));
    click (ui().nameButton());
    // The bottom row on the screen before its buttons are clicked.
    render (*screen);

    const struct
    {
        const char* name;
        std::function<void()> show;
        juce::Component* panel;
    } panels[] = {
        { "browser-panel-save-as", [this] { click (ui().saveAsButton()); }, &ui().saveAsPanel() },
        { "browser-panel-rename", [this] { click (ui().renameButton()); }, &ui().renamePanel() },
        { "browser-panel-overwrite", [this] { click (ui().saveButton()); }, &ui().overwritePanel() },
        { "browser-panel-delete-folder",
          [this]
          {
              selectFolder ("Mastering");
              click (ui().deleteButton());
          },
          &ui().deletePanel() },
        { "browser-panel-rename-default",
          [this]
          {
              selectFolder ("");
              ui().list().selectRow (0);
              click (ui().renameButton());
          },
          &ui().renameNoticePanel() },
    };

    for (const auto& p : panels)
    {
        p.show();
        ASSERT_TRUE (p.panel->isVisible()) << p.name;
        const auto image = picture (p.name);

        // The panel covers the middle: opaque black with a grey veil, and a light outline.
        const auto bounds = p.panel->getBounds();
        const auto fill =
            juce::Colours::black.overlaidWith (juce::Colour (0xff555555).withAlpha ((juce::uint8) 0x4c));
        EXPECT_TRUE (coloursClose (pixelAt (image, bounds.getX() + 4, bounds.getY() + 4), fill, 2)) << p.name;
        EXPECT_TRUE (
            coloursClose (pixelAt (image, bounds.getX(), bounds.getCentreY()), juce::Colour (0xffd3d3d3), 2))
            << p.name;

        p.panel->setVisible (false);
    }
}

namespace
{
/** The preset browser's pictures with the user-text fonts as they are, and again with the
    embedded typefaces alone in their place, as the browser drew before it had fallbacks. */
struct WithAndWithoutFallback
{
    juce::Image with, without;
};

} // namespace

TEST_F (PresetBrowserRenderTest, NamesInAnyScriptShowInTheTreeListHeaderAndTypedNames)
{
    const auto japanese = juce::String::fromUTF8 ("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    auto& editor = ui().saveAsPanel().nameEditor;

    const auto typeInto = [] (juce::TextEditor& target, const juce::String& text)
    {
        target.selectAll();

        for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
            target.keyPressed (juce::KeyPress ((int) *p, {}, *p));
    };

    // A picture of the browser with the user-text fonts as they are, and one with the
    // embedded typefaces alone in their place, as the browser drew before it had fallbacks.
    // The typed text is typed again each time: the editor keeps the font it was typed in.
    const auto pictures = [&] (const juce::String& name, const juce::String& typed)
    {
        const auto amber = theme.amberUserTypeface;
        const auto green = theme.greenUserTypeface;
        const auto refresh = [&]
        {
            juce::Typeface::clearTypefaceCache();
            browser->setTheme (&theme);

            if (typed.isNotEmpty())
                typeInto (editor, typed);
        };

        WithAndWithoutFallback result;
        refresh();
        result.with = picture (name);
        theme.amberUserTypeface = theme.amberTypeface;
        theme.greenUserTypeface = theme.greenTypeface;
        refresh();
        result.without = picture (name + "-without-fallback");
        theme.amberUserTypeface = amber;
        theme.greenUserTypeface = green;
        refresh();
        return result;
    };

    // The name as a preset in a folder of the same name, loaded and selected in the open
    // browser; then typed into the Save As panel.
    const auto show = [&] (const juce::String& folder, const juce::String& name, const juce::String& scene)
    {
        const auto file = root().getChildFile (folder + "/" + name + ".T48Preset");
        browser->loadPresetFile (file);
        click (ui().nameButton());
        EXPECT_TRUE (browser->isBrowserVisible());
        selectFolder (folder);
        selectRowOf (file);
        const auto open = pictures (scene, {});

        click (ui().saveAsButton());
        EXPECT_TRUE (ui().saveAsPanel().isVisible());
        const auto typed = pictures (scene + "-typed", name + " 2");
        EXPECT_EQ (editor.getText(), name + " 2");
        click (ui().saveAsButton());

        // The question that quotes the name.
        click (ui().deleteButton());
        EXPECT_TRUE (ui().deletePanel().isVisible());
        EXPECT_TRUE (ui().deletePanel().getMessage().contains (name));
        const auto question = pictures (scene + "-delete", {});
        ui().deletePanel().setVisible (false);

        click (ui().closeButton());
        return std::make_tuple (open, typed, question);
    };

    const PhosphorThemeType types[] = { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green };

    // Letters the embedded fonts have: every pixel as before.
    for (auto type : types)
    {
        theme.setThemeType (type);
        const auto [open, typed, question] = show ("Live", "Deep", "browser-names-ascii");

        for (const auto* images : { &open, &typed, &question })
            EXPECT_EQ (countPixelsDiffering (images->with, images->without, images->with.getBounds()), 0);
    }

    ASSERT_TRUE (root().getChildFile (japanese).createDirectory().wasOk());
    makePreset (japanese + "/" + japanese);

    // Where the embedded font drew nothing (amber) or empty boxes (green), the glyphs now
    // show: in the folder's row, the preset's row, the header's name, the typed text and the
    // question that quotes the name.
    for (auto type : types)
    {
        theme.setThemeType (type);
        const juce::String look = type == PhosphorThemeType::p3Amber ? "amber" : "green";
        const auto [open, typed, question] = show (japanese, japanese, "browser-names-cjk-" + look);
        const auto inScreen = [this] (juce::Component& c)
        { return screen->getLocalArea (&c, c.getLocalBounds()); };

        const struct
        {
            const char* where;
            const WithAndWithoutFallback& images;
            juce::Rectangle<int> area;
        } places[] = {
            { "tree", open, inScreen (ui().tree()) },
            { "list", open, inScreen (ui().list()) },
            { "header", open, inScreen (ui().nameButton()) },
            { "typed name", typed, inScreen (editor) },
            { "question", question, inScreen (ui().deletePanel()) },
        };

        for (const auto& place : places)
            EXPECT_GT (countPixelsDiffering (place.images.with, place.images.without, place.area), 40)
                << look << " " << place.where;
    }
}
