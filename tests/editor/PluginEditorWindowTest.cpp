/*
 * Checks the editor's window size from opening to closing: the limits for each channel layout, the
 * stored width it opens at, how the rows scale, and when the size goes back into the processor's
 * extra state. The width decides everything, as the height follows from the layout's base height
 * over 780. Tests put a stored width into the processor before openEditor, and those about closing
 * let the editor go before they read the state. A HostDisplayCounter shows how often the host was
 * told.
 */
#include "shared/Identifiers.h"
#include "tests/editor/PluginEditorInspector.h"
#include "tests/support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Set = juce::AudioChannelSet;

} // namespace

TEST (PluginEditorWindow, SizeAndLimitsFollowTheLayout)
{
    struct Case
    {
        const char* name;
        Set layout;
        int baseHeight, minimumHeight, maximumHeight;
    };

    // The limits are 0.7 and 2 times the base size: 546 and 1560 for the width of 780, and for
    // stereo 0.7 x 577 = 403.9, so 404, and 1154. The base height grows by 22 from mono to stereo
    // and again to 7.1.
    const Case cases[] = {
        { "mono", Set::mono(), 555, 388, 1110 }, // 0.7 x 555 = 388.5 rounds to the even 388
        { "stereo", Set::stereo(), 577, 404, 1154 },
        { "5.1", Set::create5point1(), 577, 404, 1154 },
        { "7.1", Set::create7point1(), 599, 419, 1198 },
        { "7.1.4", Set::create7point1point4(), 599, 419, 1198 },
        { "9.1.6", Set::create9point1point6(), 599, 419, 1198 },
    };

    for (const auto& c : cases)
    {
        EditorBench bench (c.layout);
        auto editor = bench.openEditor();
        auto* constrainer = editor->getConstrainer();

        EXPECT_EQ (editor->getBaseHeight(), c.baseHeight) << c.name;
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 780, c.baseHeight)) << c.name;
        ASSERT_NE (constrainer, nullptr);
        EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 780.0 / c.baseHeight) << c.name;
        EXPECT_EQ (constrainer->getMinimumWidth(), 546) << c.name;
        EXPECT_EQ (constrainer->getMinimumHeight(), c.minimumHeight) << c.name;
        EXPECT_EQ (constrainer->getMaximumWidth(), 1560) << c.name;
        EXPECT_EQ (constrainer->getMaximumHeight(), c.maximumHeight) << c.name;
        EXPECT_TRUE (editor->isResizable()) << c.name;
    }
}

TEST (PluginEditorWindow, OpensAtTheStoredWidthKeptInsideTheLimits)
{
    struct Case
    {
        // A void value means that the entry is not written at all.
        juce::var stored;
        int width, height;
    };

    // Stereo: 577 high at 780 wide.
    const Case cases[] = {
        { {}, 780, 577 },                                // no entry: reads "-1"
        { 0, 780, 577 },        { 1000, 1000, 740 },     // 577 x 1000 / 780 = 739.7
        { 100000, 1560, 1154 },                          // a hand-made blob must not make a huge window
        { 10, 546, 404 },       { "1000.0", 1000, 740 }, // as a preset file writes it
        { "1170", 1170, 866 },                           // as a restored state holds it
        { "wide", 780, 577 },   { -5000, 780, 577 },
    };

    // Zero, negative and non-numeric widths count as no stored size and give 780, while a positive
    // width outside the limits is clamped: 10 opens at 546, not at the default.
    for (const auto& c : cases)
    {
        EditorBench bench;

        if (!c.stored.isVoid())
            bench.processor.setExtraValue (ExtraKeys::windowWidth, c.stored);

        auto editor = bench.openEditor();
        EXPECT_EQ (editor->getWidth(), c.width) << c.stored.toString();
        EXPECT_EQ (editor->getHeight(), c.height) << c.stored.toString();
    }
}

TEST (PluginEditorWindow, RowsKeepTheirDesignBoundsAndScaleWithTheWindow)
{
    struct Case
    {
        Set layout;
        int height;
    };

    for (const auto& c :
         { Case{ Set::mono(), 555 }, Case{ Set::stereo(), 577 }, Case{ Set::create7point1(), 599 } })
    {
        // The rows below the metering region are placed from the bottom, so that region alone
        // absorbs a change of height. For stereo it is 379 high and ends at 425, 4 above the
        // controls row at 429.
        const auto rows = PluginEditor::layoutRows (c.height);
        EXPECT_EQ (rows.headerBar, juce::Rectangle<int> (10, 8, 760, 34));
        EXPECT_EQ (rows.meteringRegion, juce::Rectangle<int> (10, 46, 760, c.height - 198));
        EXPECT_EQ (rows.controlsRow, juce::Rectangle<int> (10, c.height - 148, 760, 84));
        EXPECT_EQ (rows.utilityRow, juce::Rectangle<int> (10, c.height - 60, 760, 30));
        EXPECT_EQ (rows.tooltipStrip, juce::Rectangle<int> (10, c.height - 28, 760, 22));

        EditorBench bench (c.layout);
        auto editor = bench.openEditor();
        PluginEditorInspector inspector (*editor);

        for (const auto width : { 780, 1000, 1560 })
        {
            // The height is rounded, so the scale is taken from the width alone.
            editor->setSize (width, juce::roundToInt (c.height * width / 780.0));
            const auto scale = (float) width / 780.0f;
            EXPECT_EQ (inspector.headerBar.getBounds(), rows.headerBar) << "design bounds do not move";
            EXPECT_EQ (inspector.headerBar.getTransform(), juce::AffineTransform::scale (scale));
            // The transformed edges are rounded outwards. At width 1000 the left edge 10 becomes
            // 12.8 and the right edge 770 becomes 987.2, so the header covers 12 to 988.
            EXPECT_EQ (inspector.headerBar.getBoundsInParent(),
                       rows.headerBar.toFloat()
                           .transformedBy (juce::AffineTransform::scale (scale))
                           .getSmallestIntegerContainer());
        }
    }
}

TEST (PluginEditorWindow, ClosingStoresTheSizeAndTellsTheHostOnlyWhenItChanged)
{
    EditorBench bench;
    HostDisplayCounter host (bench.processor);

    {
        auto editor = bench.openEditor();
        // The host drags the window larger; the constrainer keeps the aspect ratio.
        editor->getConstrainer()->setBoundsForComponent (editor.get(), { 0, 0, 1170, 900 }, false, false,
                                                         false, true);
        // The last flag says that the right edge is being dragged, so the width wins and the
        // requested height of 900 gives way to 577 x 1170 / 780 = 865.5, rounded to 866.
        EXPECT_EQ (editor->getLocalBounds(), juce::Rectangle<int> (0, 0, 1170, 866));
    }

    // The editor was destroyed at the end of the scope above, and that is when the size is stored.
    // The counter was declared outside it, so it still hears the notification.
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowWidth).toString(), "1170");
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowHeight).toString(), "866");
    EXPECT_EQ (host.stateChanges, 1);

    // The host saves the project and opens it in a new instance: the window comes back as it was.
    juce::MemoryBlock state;
    bench.processor.getStateInformation (state);
    EditorBench reopened;
    reopened.processor.setStateInformation (state.getData(), (int) state.getSize());

    {
        // Attached after the state was restored, so that only opening and closing the editor can
        // raise the count.
        HostDisplayCounter reopenedHost (reopened.processor);
        auto editor = reopened.openEditor();
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1170, 866));
        // Closed explicitly, because a needless notification would come from the closing and the
        // counter has to be alive to hear it.
        editor.reset();
        EXPECT_EQ (reopenedHost.stateChanges, 0) << "an unchanged size does not mark the project as modified";
    }
}

TEST (PluginEditorWindow, SetDefaultSizeStoresTheSizeAndTellsTheHostOnceWithinItsTimer)
{
    EditorBench bench;
    bench.processor.setExtraValue (ExtraKeys::windowWidth, 1000);
    auto editor = bench.openEditor();
    PluginEditorInspector inspector (*editor);
    HostDisplayCounter host (bench.processor);

    ASSERT_TRUE (inspector.headerBar.onSetDefaultSize != nullptr);
    inspector.headerBar.onSetDefaultSize();

    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowWidth).toString(), "1000");
    EXPECT_EQ (bench.processor.getExtraValue (ExtraKeys::windowHeight).toString(), "740");
    // The callback stores the size at once but leaves the host's notification pending; the
    // editor's timer delivers it at a later tick.
    EXPECT_EQ (bench.processor.hostDisplayUpdatePending, 1);
    EXPECT_EQ (host.calls, 0);

    ASSERT_TRUE (MessageLoop::runUntil ([&] { return host.calls > 0; }, PluginEditor::timerIntervalMs + 500));
    // Waits beyond another tick, so that a second notification would show up in the count.
    MessageLoop::runUntilIdle (PluginEditor::timerIntervalMs + 100);
    EXPECT_EQ (host.calls, 1);
    EXPECT_EQ (host.stateChanges, 1);
    EXPECT_EQ (host.parameterInfoChanges, 1) << "the default details, with the state flag added";
    EXPECT_EQ (bench.processor.hostDisplayUpdatePending, 0);
}

TEST (PluginEditorWindow, SetDefaultSizeWritesTheDefaultPresetToo)
{
    EditorBench bench;
    bench.processor.setExtraValue (ExtraKeys::windowWidth, 1000);
    auto editor = bench.openEditor();
    const auto defaultPreset =
        bench.processor.presetStore.getPresetsFolder().getChildFile ("Default.T48Preset");
    ASSERT_TRUE (defaultPreset.existsAsFile()) << "the processor made it when it was built";

    PluginEditorInspector (*editor).headerBar.onSetDefaultSize();

    juce::MemoryBlock blob;
    ASSERT_TRUE (defaultPreset.loadFileAsData (blob));
    // A second processor that has not seen the new size, so the width and height below can come
    // only from the preset's blob.
    EditorBench fresh;
    fresh.processor.setStateInformation (blob.getData(), (int) blob.getSize());
    // Compared as integers because a preset file may hold the number as "1000.0", which would not
    // equal the text "1000".
    EXPECT_EQ (fresh.processor.getExtraValue (ExtraKeys::windowWidth).toString().getIntValue(), 1000);
    EXPECT_EQ (fresh.processor.getExtraValue (ExtraKeys::windowHeight).toString().getIntValue(), 740);
}
