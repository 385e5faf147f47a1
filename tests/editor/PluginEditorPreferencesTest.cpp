/*
 * Drives the editor with a desktop pointer and with settings files written beforehand, and checks
 * how the look travels between header, file, processor and framework windows. A bench comes first
 * in each test, because it redirects the settings folder to a temporary one before the preferences
 * file is located. Values that an editor should start with are written before openEditor, and the
 * tests then read theme, slider and processor through the inspectors.
 * SwitchingTheLookRepaintsTheWholeWindowOnScreen differs: it compares pixels captured from the
 * real screen, so it needs an X display.
 */
#include "tests/editor/DesktopPointer.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/editor/PopupMenuDriver.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/ComponentRendering.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
// Parses the file on disk at each call, so the answer is what has been written and not what a live
// preferences object holds in memory. A missing or unreadable file and an absent key all give an
// empty string, which fails a comparison with "1" instead of crashing.
juce::String storedValue (const juce::File& file, const juce::String& key)
{
    const auto xml = juce::XmlDocument::parse (file);

    if (xml == nullptr)
        return {};

    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");

    return {};
}
} // namespace

TEST (PluginEditorPreferences, ThemeAndBrightnessChosenInTheHeaderAreSavedAndComeBack)
{
    EditorBench bench;
    const auto file = UserPreferences::getDefaultFile();
    // Stops the test before the first click can write to a file outside the temporary folder.
    ASSERT_TRUE (file.isAChildOf (bench.folders)) << "the test's own settings folder";

    {
        auto editor = bench.openEditor();
        PluginEditorInspector inspector (*editor);
        auto& bar = inspector.headerBar;
        EXPECT_EQ (inspector.theme.type, PhosphorThemeType::p3Amber) << "a first run opens amber";
        EXPECT_FALSE (file.exists());

        DesktopPointer pointer (*editor);
        pointer.click (bar, { 610.0f, 17.0f }); // the GREEN half
        EXPECT_EQ (inspector.theme.type, PhosphorThemeType::p1Green);
        EXPECT_EQ (storedValue (file, "theme"), "1") << "written before the click returns";

        auto& slider = bar.getBrightnessSlider();
        pointer.moveTo (slider, slider.getLocalBounds().getCentre().toFloat());
        pointer.press();
        pointer.moveTo (slider, { (float) slider.getWidth() * 0.8f, (float) slider.getHeight() * 0.5f });
        pointer.release();
        // The bound of 0.3 just shows that the drag moved the slider well above zero. The exact
        // value is then taken from the slider itself and serves as the expectation for theme and
        // file.
        const auto offset = (float) slider.getValue();
        EXPECT_GT (offset, 0.3f);
        EXPECT_FLOAT_EQ (inspector.theme.intensityOffset, offset);
        EXPECT_FLOAT_EQ (storedValue (file, "intensityOffset").getFloatValue(), offset);

        inspector.preferences.setSkyTau (2.5f);
    }

    // The first editor was destroyed at the end of the scope above, so this one has to pick up its
    // look from the settings file. The brightness is compared with the file because offset ended
    // with that scope.
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    EXPECT_EQ (inspector.theme.type, PhosphorThemeType::p1Green);
    EXPECT_FLOAT_EQ (inspector.theme.intensityOffset, storedValue (file, "intensityOffset").getFloatValue());
    EXPECT_FLOAT_EQ ((float) inspector.headerBar.getBrightnessSlider().getValue(),
                     inspector.theme.intensityOffset);
    EXPECT_DOUBLE_EQ (PluginProcessorInspector (bench.processor).skyTracker.tau.load(), 2.5)
        << "the stored SKY tau reaches the processor when the editor opens";
}

TEST (PluginEditorPreferences, OutOfRangeStoredValuesAreClampedByTheirUsers)
{
    EditorBench bench;
    {
        // Writing through PropertiesFile puts values into the file that the controls would not
        // produce: brightness 4.0 has to arrive as 1.0 and tau 10.0 as 3.0. The inner scope closes
        // this file object before the editor opens the same file.
        juce::PropertiesFile file (UserPreferences::getDefaultFile(), UserPreferences::makeOptions());
        file.setValue ("theme", 7);
        file.setValue ("intensityOffset", 4.0);
        file.setValue ("skyTau", 10.0);
        ASSERT_TRUE (file.save());
    }

    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    EXPECT_EQ (inspector.theme.type, PhosphorThemeType::p3Amber) << "anything but 1 is amber";
    EXPECT_FLOAT_EQ (inspector.theme.intensityOffset, 1.0f);
    EXPECT_DOUBLE_EQ (inspector.headerBar.getBrightnessSlider().getValue(), 1.0);
    EXPECT_DOUBLE_EQ (PluginProcessorInspector (bench.processor).skyTracker.tau.load(), 3.0);
}

TEST (PluginEditorPreferences, SwitchingTheLookRepaintsTheWholeWindowOnScreen)
{
    EditorBench bench;
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    DesktopPointer pointer (*editor);
    const auto amberBackground = inspector.theme.getBackgroundColour();

    // What the screen shows, as a person sees it: the X server's own picture of the window.
    const auto screen = [&]
    {
        // The condition is never true, so the loop runs for the full 300 ms and pending repaints
        // can reach the screen before the capture.
        MessageLoop::runUntil ([] { return false; }, 300);
        const auto file = bench.folders.getChildFile ("screen.png");
        juce::ChildProcess import;
        // Captures the whole root window, so pixel positions are screen positions. The checks
        // below use them as window positions, which needs the editor at the screen's top-left
        // corner, unscaled. The import program has to be installed.
        EXPECT_TRUE (import.start (juce::StringArray{ "import", "-window", "root", file.getFullPathName() }));
        import.waitForProcessToFinish (20000);
        return juce::ImageFileFormat::loadFrom (file);
    };

    const auto before = screen();
    ASSERT_TRUE (before.isValid());
    EXPECT_EQ (before.getPixelAt (4, 300), amberBackground) << "the left margin";

    pointer.click (inspector.headerBar, { 610.0f, 17.0f }); // GREEN
    const auto after = screen();
    const auto greenBackground = inspector.theme.getBackgroundColour();
    // If both looks had the same background, the pixel checks below would pass without any
    // repaint.
    ASSERT_NE (greenBackground, amberBackground);

    // These points lie outside the rows, which span x 10 to 770 and start at y 8: 4 and 775 are
    // beside them, 3 is above. A repaint of the header alone would leave them amber.
    for (const auto& margin :
         { juce::Point<int> (4, 300), juce::Point<int> (775, 300), juce::Point<int> (400, 3) })
        EXPECT_EQ (after.getPixelAt (margin.x, margin.y), greenBackground) << margin.toString();
}

TEST (PluginEditorPreferences, MenusNoticesAndAlertsTakeTheTypefaceOfTheLookOnShow)
{
    EditorBench bench;
    {
        juce::PropertiesFile file (UserPreferences::getDefaultFile(), UserPreferences::makeOptions());
        file.setValue ("theme", 1);
        ASSERT_TRUE (file.save());
    }

    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    DesktopPointer pointer (*editor);
    auto& bar = inspector.headerBar;

    // The typefaces the framework's own windows draw with, each opened as a person opens it.
    const auto menuTypeface = [&] (const juce::String& pictureName)
    {
        pointer.click (bar, bar.getMenuButtonBounds().getCentre().toFloat());
        EXPECT_TRUE (MessageLoop::runUntil ([] { return PopupMenuDriver::isOpen(); }));
        const auto windows = PopupMenuDriver::menuWindows();
        // Stays null when no menu opened, so the lambda still returns and the caller's comparison
        // reports it.
        juce::Typeface::Ptr face;

        if (!windows.isEmpty())
        {
            face = windows.getFirst()->getLookAndFeel().getPopupMenuFont().getTypefacePtr();
            ComponentRendering::savePng (ComponentRendering::render (*windows.getFirst()), pictureName);
        }

        PopupMenuDriver::dismiss();
        return face;
    };

    const auto noticeTypeface = [&]
    {
        bar.onOpenManual (HeaderBar::englishDarkItem);
        MessageLoop::runUntilIdle (100);
        juce::Typeface::Ptr face;
        auto& desktop = juce::Desktop::getInstance();

        // Counts down because deleting a notice takes it off the desktop and shifts the indices
        // above it. The typeface is read first; its pointer is reference-counted and outlives the
        // window.
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* notice = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
            {
                if (auto* label = dynamic_cast<juce::Label*> (notice->getContentComponent()))
                    face = label->getLookAndFeel().getLabelFont (*label).getTypefacePtr();

                delete notice;
            }

        return face;
    };

    const auto alertTypeface = []
    {
        // Built through the default look-and-feel, not the editor's own, so the result shows
        // whether the chosen look reached that shared object.
        std::unique_ptr<juce::AlertWindow> alert (
            juce::LookAndFeel::getDefaultLookAndFeel().createAlertWindow (
                "Title", "Message", "OK", {}, {}, juce::MessageBoxIconType::NoIcon, 1, nullptr));
        return alert->getLookAndFeel().getAlertWindowMessageFont().getTypefacePtr();
    };

    struct Look
    {
        const char* name;
        juce::Typeface::Ptr expected;
        const char* picture;
    };

    // The order of the rows has to follow the clicks that end each round: stored green, then x 690
    // switches to amber, then x 610 back to green. A reordered row would be compared with the
    // wrong typeface.
    for (const auto& look :
         { Look{ "stored green", inspector.theme.greenTypeface, "menu-green-stored" },
           Look{ "amber chosen in the header", inspector.theme.amberTypeface, "menu-amber" },
           Look{ "green chosen again", inspector.theme.greenTypeface, "menu-green" } })
    {
        EXPECT_EQ (menuTypeface (look.picture), look.expected) << look.name;
        EXPECT_EQ (noticeTypeface(), look.expected) << look.name;
        EXPECT_EQ (alertTypeface(), look.expected) << look.name;

        // The other half of the toggle switches the look for the next round.
        pointer.click (bar, { inspector.theme.type == PhosphorThemeType::p1Green ? 690.0f : 610.0f, 17.0f });
    }
}
