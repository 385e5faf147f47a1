/*
 * Runs the header bar inside a scaled window and checks its picture, its hover texts, the requests
 * it sends out and its popup menu. HeaderBarBench wires each callback to a member that the tests
 * read afterwards, and DesktopPointer and PopupMenuDriver supply the input. The menu opens and
 * answers through the message loop, so those tests must let the loop run between a click and a
 * check. The bar asks for a theme but doesn't set it, which is why the tests set it on the shared
 * theme themselves.
 */
#include "editor/HeaderBar.h"
#include "editor/EditorTexts.h"
#include "editor/PhosphorLookAndFeel.h"
#include "tests/editor/DesktopPointer.h"
#include "tests/editor/PopupMenuDriver.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/StandInOpener.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
namespace Texts = EditorTexts::HeaderBar;

// The bar as the editor shows it: at (10, 8) in the 780-wide design space, the window scaled
// to 1.5 times that, so every position the bar sees has gone through a transform.
struct HeaderBarBench
{
    // Gives the bar a plain parent to sit in, since its transform and its pointer positions only
    // mean something relative to a window.
    struct Window : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    };

    // The window is 1170 wide, 780 times 1.5. The look and feel is set on the window and the bar
    // inherits it as a child.
    HeaderBarBench()
    {
        window.setLookAndFeel (&lookAndFeel);
        window.setSize (1170, 100);
        window.addAndMakeVisible (*bar);
        bar->setBounds (10, 8, 760, 34);
        // The transform also scales the position, so the bar's corner at (10, 8) appears at (15,
        // 12) in the window. Tests still give positions in the bar's own 760 x 34 coordinates.
        bar->setTransform (juce::AffineTransform::scale (1.5f));
        bar->onHoverText = [this] (const juce::String& text) { hoverTexts.add (text); };
        // The menu callbacks write to one string, so a test can tell which of them ran last, and
        // an empty string means that none did.
        bar->onShowAbout = [this] { chosen = "about"; };
        bar->onOpenManual = [this] (int id) { chosen = "manual " + juce::String (id); };
        bar->onOpenPresetFolder = [this] { chosen = "preset folder"; };
        bar->onSetDefaultSize = [this] { chosen = "default size"; };
    }

    // The menu is closed first because it is a window of its own and could otherwise stay open
    // into the next test. The look and feel is then detached while both it and the window still
    // exist.
    ~HeaderBarBench()
    {
        PopupMenuDriver::dismiss();
        window.setLookAndFeel (nullptr);
    }

    juce::Point<float> centreOf (juce::Rectangle<int> area) const { return area.getCentre().toFloat(); }

    PhosphorTheme theme;
    PhosphorLookAndFeel lookAndFeel{ theme };
    std::optional<PhosphorThemeType> requestedTheme;
    juce::Array<float> reportedBrightness;
    // Held by pointer so that a test can destroy the bar while the window and the bench live on.
    // The members its two callbacks write to are declared above it and therefore exist before it
    // does.
    std::unique_ptr<HeaderBar> bar = std::make_unique<HeaderBar> (
        theme, [this] (PhosphorThemeType type) { requestedTheme = type; },
        [this] (float value) { reportedBrightness.add (value); });
    Window window;
    juce::StringArray hoverTexts;
    juce::String chosen;
};

juce::Image renderBar (HeaderBar& bar)
{
    return ComponentRendering::render (bar);
}

// Counts a pixel as drawn once it differs clearly from the background. The tolerance leaves out
// the faintest edges of smoothed text, which would make the measured areas vague.
bool isLit (juce::Colour c, juce::Colour background)
{
    return !ComponentRendering::coloursClose (c, background, 24);
}
} // namespace

TEST (HeaderBarPainting, EachThemeLightsItsOwnHalfOverTheBackgroundAndRule)
{
    for (const auto type : { PhosphorThemeType::p3Amber, PhosphorThemeType::p1Green })
    {
        HeaderBarBench bench;
        // Set before the bar is rendered, because the picture is taken from the theme's colours at
        // that moment.
        bench.theme.setThemeType (type);
        auto& bar = *bench.bar;
        const auto image = renderBar (bar);
        const bool green = type == PhosphorThemeType::p1Green;
        ComponentRendering::savePng (image, green ? "header-bar-green" : "header-bar-amber");

        const auto background = bench.theme.getBackgroundColour();
        const auto lit = bench.theme.colourAt (0.85f);
        // A corner of each half's face, clear of its text.
        const auto greenFace = ComponentRendering::pixelAt (image, 602, 10);
        const auto amberFace = ComponentRendering::pixelAt (image, 662, 10);

        // Flat areas are compared exactly; text and thin lines go through isLit because their
        // pixels may be blended.
        EXPECT_EQ (ComponentRendering::pixelAt (image, 3, 3), background);
        EXPECT_EQ (green ? greenFace : amberFace, lit);
        EXPECT_EQ (green ? amberFace : greenFace, background);
        EXPECT_EQ (ComponentRendering::pixelAt (image, 300, 33), bench.theme.colourAt (0.18f))
            << "bottom rule";
        // The bar is 34 pixels high, so y 33 is its last row. Background at y 32 shows that the
        // rule is one pixel thick.
        EXPECT_EQ (ComponentRendering::pixelAt (image, 300, 32), background);
        EXPECT_TRUE (isLit (ComponentRendering::pixelAt (image, 740, 17), background))
            << "menu button's middle line";

        // The maker's name, the wordmark and the layout label each leave lit pixels.
        for (const auto area : { juce::Rectangle<int> (8, 0, 70, 34), juce::Rectangle<int> (116, 0, 60, 34),
                                 juce::Rectangle<int> (188, 0, 40, 34) })
            EXPECT_GT (ComponentRendering::countPixels (
                           image, [&] (juce::Colour c) { return isLit (c, background); }, area),
                       20)
                << area.toString();
    }
}

TEST (HeaderBarPainting, NoLayoutTextDrawsNoLabel)
{
    HeaderBarBench bench;
    bench.bar->setLayoutText ({});
    const auto image = renderBar (*bench.bar);
    ComponentRendering::savePng (image, "header-bar-no-layout");

    // With a tolerance of 0 even a faint trace of text would count. The area ends at y 32, just
    // above the rule, which would be counted too.
    EXPECT_EQ (ComponentRendering::countPixelsDifferentFrom (image, bench.theme.getBackgroundColour(), 0,
                                                             { 190, 0, 60, 33 }),
               0);
    EXPECT_TRUE (bench.bar->getLayoutLabelBounds().isEmpty());
}

TEST (HeaderBarMouse, HoverTextFollowsWhereThePointerEnters)
{
    HeaderBarBench bench;
    DesktopPointer pointer (bench.window);
    auto& bar = *bench.bar;

    struct Case
    {
        const char* where;
        juce::Point<float> at;
        juce::String expected;
    };

    // The middle of the layout label as it is drawn, found in the picture: its lit pixels
    // between the wordmark and the slider's frame, above the bottom rule.
    const auto picture = renderBar (bar);
    const auto labelArea = juce::Rectangle<int> (180, 0, 150, 30);
    const auto label =
        ComponentRendering::boundsOfPixels (picture.getClippedImage (labelArea), [&] (juce::Colour c)
                                            { return isLit (c, bench.theme.getBackgroundColour()); });
    ASSERT_FALSE (label.isEmpty());
    // The bounds found are relative to the clipped picture, so its offset of (180, 0) is added
    // back to get a position in the bar.
    const auto labelMiddle = (label + labelArea.getPosition()).getCentre().toFloat();

    const Case cases[] = {
        { "menu button", bench.centreOf (bar.getMenuButtonBounds()), Texts::menuHover },
        { "theme toggle", { 610.0f, 12.0f }, Texts::themeHover },
        { "brightness slider", bench.centreOf (bar.getBrightnessSlider().getBounds()),
          Texts::brightnessHover },
        { "layout label", labelMiddle, Texts::layoutHover },
        { "layout label's first letter",
          { (float) (label.getX() + labelArea.getX()) + 1.0f, 17.0f },
          Texts::layoutHover },
        { "wordmark", { 130.0f, 17.0f }, {} },
        { "right of the label's area", { 290.0f, 17.0f }, {} },
    };

    for (const auto& c : cases)
    {
        // Hover text is sent on entering, so the pointer has to be outside before each case. The
        // list is cleared after leaving, because leaving sends an empty text of its own.
        pointer.leave();
        bench.hoverTexts.clear();
        pointer.moveTo (bar, c.at);

        // Where no help is expected the callback must not run at all; an empty text sent there
        // would fail too.
        if (c.expected.isEmpty())
            EXPECT_TRUE (bench.hoverTexts.isEmpty())
                << c.where << ": " << bench.hoverTexts.joinIntoString ("|");
        else
            EXPECT_EQ (bench.hoverTexts.joinIntoString ("|"), c.expected) << c.where;
    }

    // Moving inside the bar without leaving it keeps the text it entered with.
    pointer.leave();
    bench.hoverTexts.clear();
    pointer.moveTo (bar, { 610.0f, 12.0f });
    pointer.moveTo (bar, bench.centreOf (bar.getMenuButtonBounds()));
    EXPECT_EQ (bench.hoverTexts, juce::StringArray (Texts::themeHover));

    // Leaving sends the empty text that gives the strip its default back.
    pointer.leave();
    EXPECT_EQ (bench.hoverTexts.strings.getLast(), juce::String());

    // Without a layout text the label's area says nothing.
    bar.setLayoutText ({});
    bench.hoverTexts.clear();
    pointer.moveTo (bar, labelMiddle);
    EXPECT_TRUE (bench.hoverTexts.isEmpty());
}

TEST (HeaderBarMouse, OnlyTheUnlitHalfOfTheToggleAsksForATheme)
{
    HeaderBarBench bench;
    DesktopPointer pointer (bench.window);
    auto& bar = *bench.bar;

    struct Case
    {
        PhosphorThemeType current;
        juce::Point<float> at;
        std::optional<PhosphorThemeType> requested;
    };

    // With amber showing, x 610 is the unlit green half and asks for green, while x 700 is the lit
    // half and asks for nothing. With green showing, the two swap roles.
    const Case cases[] = {
        { PhosphorThemeType::p3Amber, { 610.0f, 17.0f }, PhosphorThemeType::p1Green },
        { PhosphorThemeType::p3Amber, { 700.0f, 17.0f }, std::nullopt },
        { PhosphorThemeType::p1Green, { 700.0f, 17.0f }, PhosphorThemeType::p3Amber },
        { PhosphorThemeType::p1Green, { 610.0f, 17.0f }, std::nullopt },
        { PhosphorThemeType::p3Amber, { 610.0f, 3.0f }, std::nullopt },  // above the toggle
        { PhosphorThemeType::p3Amber, { 720.0f, 17.0f }, std::nullopt }, // the gap before the menu button
    };

    for (const auto& c : cases)
    {
        bench.theme.setThemeType (c.current);
        bench.requestedTheme.reset();
        pointer.click (bar, c.at);
        EXPECT_EQ (bench.requestedTheme, c.requested) << c.at.toString();
        // If the bar set the theme itself, this would already hold the requested type after a
        // click on the unlit half.
        EXPECT_EQ (bench.theme.type, c.current) << "the editor changes the theme, not the bar";
    }
}

TEST (HeaderBarMouse, BrightnessReportsUserChangesOnlyAndDoubleClickReturnsToZero)
{
    HeaderBarBench bench;
    DesktopPointer pointer (bench.window);
    auto& slider = bench.bar->getBrightnessSlider();

    // Setting the value from code moves the slider without a report. Starting at 0.5 also gives
    // the double click something to undo.
    bench.bar->setBrightness (0.5f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5);
    EXPECT_TRUE (bench.reportedBrightness.isEmpty());

    // The click lands 30 pixels right of the centre, so a slider that merely followed the pointer
    // would not end at 0. Only the last report is checked, which allows for others sent by the
    // single clicks.
    pointer.doubleClick (slider, slider.getLocalBounds().getCentre().toFloat().translated (30.0f, 0.0f));
    ASSERT_FALSE (bench.reportedBrightness.isEmpty());
    EXPECT_FLOAT_EQ (bench.reportedBrightness.getLast(), 0.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);

    // A drag to the right brightens.
    bench.reportedBrightness.clear();
    pointer.moveTo (slider, slider.getLocalBounds().getCentre().toFloat());
    pointer.press();
    pointer.moveTo (slider, { (float) slider.getWidth() - 2.0f, (float) slider.getHeight() * 0.5f });
    pointer.release();
    ASSERT_FALSE (bench.reportedBrightness.isEmpty());
    EXPECT_GT (bench.reportedBrightness.getLast(), 0.8f);
}

TEST (HeaderBarMenu, OpensUnderItsButtonWithTheItemsInOrder)
{
    HeaderBarBench bench;
    DesktopPointer pointer (bench.window);
    auto& bar = *bench.bar;

    pointer.click (bar, bench.centreOf (bar.getMenuButtonBounds()));
    // The click alone doesn't show the menu; its window appears once the message loop has run.
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));

    auto* menu = PopupMenuDriver::menuWindows().getFirst();
    EXPECT_EQ (PopupMenuDriver::itemTexts (*menu),
               juce::StringArray (Texts::menuAbout, Texts::menuManuals, Texts::menuOpenPresetFolder,
                                  Texts::menuSetDefaultSize));

    // Beside or below the button as the screen sees it, scale included.
    const auto button = bar.localAreaToGlobal (bar.getMenuButtonBounds());
    const auto menuArea = menu->getScreenBounds();
    // A menu goes beside its button when there is no room below, so three positions are accepted.
    // One pixel of slack covers rounding at the 1.5 scale.
    EXPECT_TRUE (menuArea.getY() >= button.getBottom() - 1 || menuArea.getX() >= button.getRight() - 1 ||
                 menuArea.getRight() <= button.getX() + 1)
        << menuArea.toString() << " vs button " << button.toString();

    // Nothing is highlighted at first: the first press selects the About item, the second the
    // manuals, and the right key opens their submenu as a second window.
    PopupMenuDriver::press (*menu, juce::KeyPress::downKey);
    PopupMenuDriver::press (*menu, juce::KeyPress::downKey);
    PopupMenuDriver::press (*menu, juce::KeyPress::rightKey);
    auto windows = PopupMenuDriver::menuWindows();
    ASSERT_EQ (windows.size(), 2);
    EXPECT_EQ (PopupMenuDriver::itemTexts (*windows[1]),
               juce::StringArray (Texts::menuQuickGuides, Texts::menuEnglish, Texts::menuGerman,
                                  Texts::menuJapanese));
}

TEST (HeaderBarMenu, EachItemReachesItsCallback)
{
    struct Case
    {
        juce::StringArray path;
        juce::String expected;
    };

    // The texts are written out here instead of taken from Texts, so a renamed item fails the
    // test. Manual numbers go up by two per language with Print after Dark: for the third language
    // Dark is 8 + 4 = 12 and Print 13.
    const Case cases[] = {
        { { "About" }, "about" },
        { { "Manuals", "EN", "Dark" }, "manual 8" },
        { { "Manuals", "EN", "Print" }, "manual 9" },
        { { "Manuals", "DE", "Dark" }, "manual 10" },
        { { "Manuals", "DE", "Print" }, "manual 11" },
        { { "Manuals", "JA", "Dark" }, "manual 12" },
        { { "Manuals", "JA", "Print" }, "manual 13" },
        { { "Open Preset Folder" }, "preset folder" },
        { { "Set Default Size" }, "default size" },
    };

    for (const auto& c : cases)
    {
        // A new bench per case starts with an empty result, so an answer left from the case before
        // can't pass for this one.
        HeaderBarBench bench;
        DesktopPointer pointer (bench.window);
        pointer.click (*bench.bar, bench.centreOf (bench.bar->getMenuButtonBounds()));
        ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));

        ASSERT_TRUE (PopupMenuDriver::choose (c.path)) << c.path.joinIntoString (" > ");
        EXPECT_TRUE (MessageLoop::runUntil ([&] { return bench.chosen.isNotEmpty(); }, 1000))
            << c.path.joinIntoString (" > ");
        EXPECT_EQ (bench.chosen, c.expected) << c.path.joinIntoString (" > ");
    }
}

TEST (HeaderBarMenu, DismissingOrAnEmptyQuickGuideAddressDoesNothing)
{
    ASSERT_TRUE (Texts::quickGuideAddress.isEmpty());
    StandInOpener opener;

    HeaderBarBench bench;
    DesktopPointer pointer (bench.window);
    const auto menuButton = bench.centreOf (bench.bar->getMenuButtonBounds());

    pointer.click (*bench.bar, menuButton);
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));
    PopupMenuDriver::dismiss();
    EXPECT_FALSE (PopupMenuDriver::isOpen());

    pointer.click (*bench.bar, menuButton);
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));
    ASSERT_TRUE (PopupMenuDriver::choose ({ "Manuals", "Quick Guides" }));
    // Gives a late answer time to arrive; without this wait the two checks below could pass just
    // because nothing had happened yet.
    MessageLoop::runUntilIdle (200);

    EXPECT_TRUE (bench.chosen.isEmpty());
    EXPECT_FALSE (opener.openedAnything());
}

TEST (HeaderBarMenu, AnAnswerAfterTheBarIsGoneCallsNothing)
{
    HeaderBarBench bench;
    DesktopPointer pointer (bench.window);
    pointer.click (*bench.bar, bench.centreOf (bench.bar->getMenuButtonBounds()));
    ASSERT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));

    // The editor closes while the menu is open; its bar and callbacks go with it.
    bool called = false;
    bench.bar->onShowAbout = [&called] { called = true; };
    // The window stays, so only the bar and the functions it owned are gone when the menu gives
    // its answer. The answer must notice that instead of using the destroyed bar.
    bench.bar.reset();

    // The result is not checked, since the menu may already have closed together with the bar;
    // what counts is that the flag stays false.
    PopupMenuDriver::choose ({ "About" });
    MessageLoop::runUntilIdle (300);
    EXPECT_FALSE (called);
}
