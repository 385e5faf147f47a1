/*
 * Tests the about window: the text it builds, its proportions, what clicks do and how it takes the
 * theme's colours. The fixture puts the window into a plain parent component of the editor's size,
 * since the layout looks at the parent's shape, and opens it by hand. The window holds pointers to
 * the processor and the theme and reads both when asked, so tests change those objects and then
 * query or render it again. A last test runs the window with no parent at all.
 */
#include "editor/VersionWindowGui.h"
#include "engine/PluginProcessor.h"
#include "tests/editor/DesktopPointer.h"
#include "tests/editor/MeterTestSupport.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/StandInOpener.h"

#include <gtest/gtest.h>

#include <regex>

#include <unistd.h>

using namespace MeterTestSupport;

namespace
{
struct AboutFixture : ::testing::Test
{
    AboutFixture()
    {
        // Fixed values replace whatever the processor found out about its surroundings, so the
        // expected text is the same on any machine.
        processor.wrapperTypeName = "VST3";
        processor.osName = "Linux";
        // The editor's design space and the window's place in it.
        editor.setSize (780, 577);
        editor.addChildComponent (window);
        // Centred across: 117 + 546 + 117 = 780.
        window.setBounds (117, 135, 546, 284);
        window.setVisible (true);
        // Separate from visibility; a closing click has to reset both.
        window.isOpen = true;
    }

    // The window comes last among the members because it takes the addresses of the processor and
    // the theme, and so it is destroyed first.
    PluginProcessor processor;
    PhosphorTheme theme;
    juce::Component editor;
    VersionWindowGui window{ &processor, &theme };
};
} // namespace

TEST_F (AboutFixture, TheTextNamesVersionBuildDateFormatAndSystem)
{
    EXPECT_EQ (window.versionText, processor.versionString);
    EXPECT_EQ (window.getInfoText(), "T48 Oskev v" + processor.versionString + "\n\nBuild date: " +
                                         window.buildDate + "\n\nVST3 plug-in for Linux");

    // System name as reported, then as shown. Only the Windows name is shortened; the others pass
    // through unchanged, and an empty name leaves the text ending in "for ".
    const std::pair<const char*, const char*> systems[] = { { "Linux", "Linux" },
                                                            { "Windows 10", "Windows" },
                                                            { "Mac OSX", "Mac OSX" },
                                                            { "BeOS", "BeOS" },
                                                            { "", "" } };

    for (const auto* wrapper : { "VST3", "LV2", "Standalone" })
    {
        for (const auto& [system, shown] : systems)
        {
            // Changed after the window was built: the text has to be put together on each call and
            // not kept from construction.
            processor.wrapperTypeName = wrapper;
            processor.osName = system;
            EXPECT_TRUE (
                window.getInfoText().endsWith (juce::String ("\n\n") + wrapper + " plug-in for " + shown))
                << window.getInfoText();
        }
    }
}

TEST_F (AboutFixture, TheBuildDateHasTheCompilersForm)
{
    // "Mmm dd yyyy", a day below 10 padded with a space.
    const std::regex compilerDate (
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ( [1-9]|[12][0-9]|3[01]) [0-9]{4}");
    EXPECT_TRUE (std::regex_match (window.buildDate.toStdString(), compilerDate)) << window.buildDate;
}

TEST_F (AboutFixture, AtTheDesignSizeTheLogoTakesTheLeftAndTheTextTheRightHalf)
{
    // The numbers are shares of 546 by 284: logo width 0.3 * 546 = 163.8, its centre at a quarter
    // of the width, 136.5, and half the height, 142. The text starts at half the width, 273, and
    // its font size is 0.048 * 284 = 13.632.
    const auto logo = window.getLogoArea();
    EXPECT_NEAR (logo.getWidth(), 163.8f, 1e-3f);
    EXPECT_NEAR (logo.getCentreX(), 136.5f, 1e-3f);
    EXPECT_NEAR (logo.getCentreY(), 142.0f, 1e-3f);
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (273, 0, 273, 284));
    EXPECT_NEAR (window.getTextFontSize(), 13.632f, 1e-4f);

    // Link: 90 % wide, its middle at 95 % of the height.
    EXPECT_EQ (window.link.getBounds(), juce::Rectangle<int> (273 - 245, 269 - 8, 491, 17));
    EXPECT_EQ (window.link.getButtonText(), "vornholt.example");
    EXPECT_EQ (window.link.getURL().toString (false), "https://vornholt.example/");
    EXPECT_EQ (window.link.getTooltip(), "https://vornholt.example/");

    // In a parent taller than wide the logo goes on top and the text below.
    juce::Component portrait;
    // Adding the window here moves it out of the fixture's parent. Its own size stays 546 by 284,
    // wider than tall, so the switch of layout follows from the parent's shape.
    portrait.setSize (300, 600);
    portrait.addAndMakeVisible (window);
    EXPECT_NEAR (window.getLogoArea().getCentreY(), 0.15f * 284.0f, 1e-3f);
    // The text takes the full width and the lower 80 %: 0.8 * 284 = 227.2, rounded down to 227.
    EXPECT_EQ (window.getTextArea(), juce::Rectangle<int> (0, 284 - 227, 546, 227));
}

TEST_F (AboutFixture, AClickAnywhereButOnTheLinkClosesTheWindow)
{
    const juce::Point<float> places[] = {
        window.getLogoArea().getCentre(),           // the logo
        window.getTextArea().getCentre().toFloat(), // the text
        { 1.0f, 1.0f },                             // the frame
    };

    for (const auto& place : places)
    {
        // Opened again for each place, as the previous round ended with the window closed.
        window.setVisible (true);
        window.isOpen = true;

        const auto onLink = window.link.getBounds().getCentre().toFloat();
        // Handed to the window itself at a point over the link: it must recognise the spot and
        // stay open.
        window.mouseDown (mouseAt (window, onLink.x, onLink.y));
        EXPECT_TRUE (window.isVisible());
        EXPECT_TRUE (window.isOpen);

        window.mouseDown (mouseAt (window, place.x, place.y));
        EXPECT_FALSE (window.isVisible());
        EXPECT_FALSE (window.isOpen);
    }
}

TEST_F (AboutFixture, AClickOnTheLinkOpensItsAddressThroughThePlatformLayer)
{
    // Has to exist before the click, so that the address goes to it.
    StandInOpener opener;
    DesktopPointer pointer (editor);

    pointer.click (window.link, window.link.getLocalBounds().getCentre().toFloat());

    EXPECT_EQ (opener.waitForOpening(), juce::StringArray ("1", "https://vornholt.example/"));
    // Started by the platform layer with the address as its argument, in this process's group:
    // not from a shell in a session of its own, as JUCE's own link starts it.
    EXPECT_EQ (opener.processGroupOfLastOpening(), (int) getpgrp());
    // Following the link does not count as a click on the window, which stays open.
    EXPECT_TRUE (window.isVisible() && window.isOpen);
}

TEST_F (AboutFixture, TheWindowRecoloursWithTheThemeButTheLinkKeepsItsFirstColour)
{
    // Remembered before the type changes, as the theme will give a different colour for the same
    // level afterwards.
    const auto amberLink = theme.colourAt (0.7f);
    // The margin of 40 between red and green leaves out greys and very dark pixels, so neither
    // test matches faint, smoothed edges.
    const auto isAmber = [] (juce::Colour c) { return c.getRed() > c.getGreen() + 40; };
    const auto isGreen = [] (juce::Colour c) { return c.getGreen() > c.getRed() + 40; };
    const auto logo = window.getLogoArea().toNearestInt();
    const auto linkArea = window.link.getBounds();

    auto image = ComponentRendering::render (window);
    ComponentRendering::savePng (image, "about-amber");
    // The middle of the top edge, where the frame runs: 546 / 2 = 273.
    EXPECT_TRUE (isAmber (ComponentRendering::pixelAt (image, 273, 1)));
    EXPECT_GT (ComponentRendering::countPixels (image, isAmber, logo), 500);

    // Nothing is called on the window itself, so frame, logo and text must fetch their colours
    // while painting.
    theme.setThemeType (PhosphorThemeType::p1Green);
    image = ComponentRendering::render (window);
    ComponentRendering::savePng (image, "about-green");

    // Frame, logo and text turn green; the link keeps the amber it was built with.
    EXPECT_TRUE (isGreen (ComponentRendering::pixelAt (image, 273, 1)));
    EXPECT_GT (ComponentRendering::countPixels (image, isGreen, logo), 500);
    // No amber may remain in the logo, which rules out a picture kept from the first rendering.
    EXPECT_EQ (ComponentRendering::countPixels (image, isAmber, logo), 0);
    EXPECT_GT (ComponentRendering::countPixels (image, isGreen, window.getTextArea()), 200);
    EXPECT_GT (ComponentRendering::countPixels (image, isAmber, linkArea), 50);
    // The link's area overlaps the text's, so this also shows that no line of green text reaches
    // into it.
    EXPECT_EQ (ComponentRendering::countPixels (image, isGreen, linkArea), 0);
    EXPECT_EQ (window.link.findColour (juce::HyperlinkButton::textColourId), amberLink);
}

TEST (VersionWindowGuiHeadless, AWindowWithoutAParentPaintsByItsOwnShape)
{
    PluginProcessor processor;
    processor.wrapperTypeName = "LV2";
    PhosphorTheme theme;
    VersionWindowGui window (&processor, &theme);

    // The size the constructor gives; no layout by a parent has taken place.
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (0, 0, 480, 250));
    // A quarter of 480: without a parent to ask, the window's own wide shape selects the layout
    // with the logo on the left.
    EXPECT_NEAR (window.getLogoArea().getCentreX(), 120.0f, 1e-3f);
    const auto image = ComponentRendering::render (window);
    ComponentRendering::savePng (image, "about-unparented");
    // Counts in the right half only, where the text belongs, so the logo cannot satisfy the check.
    EXPECT_GT (ComponentRendering::countPixelsDifferentFrom (image, theme.getBackgroundColour(), 20,
                                                             { 240, 60, 240, 130 }),
               200); // the text was drawn
}
