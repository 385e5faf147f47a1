#include "tests/editor/PluginEditorInspector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The wrappers build the editor without the callback lock, so a host may prepare the processor
// on its audio thread meanwhile. The editor reads the layout only from the processor's
// published snapshot and the state only through its locked calls: under ThreadSanitizer
// nothing here races, and every editor sees one whole layout.
TEST (PluginEditorConcurrency, OpensWhileTheHostPreparesOnAnotherThread)
{
    EditorBench bench (juce::AudioChannelSet::create7point1point4());
    std::atomic<bool> running{ true };
    std::atomic<int> prepares{ 0 };

    std::thread audio (
        [&]
        {
            while (running.load())
            {
                bench.processor.prepareToPlay (prepares % 2 == 0 ? 44100.0 : 48000.0, 512);
                ++prepares;
            }
        });

    while (prepares.load() == 0)
        std::this_thread::yield();

    for (int i = 0; i < 20; ++i)
    {
        auto editor = bench.openEditor();
        PluginEditorInspector inspector (*editor);
        editor->updateLoudnessPanel (inspector.loudnessPanel);

        EXPECT_EQ (editor->getBaseHeight(), 599);
        EXPECT_TRUE (inspector.loudnessPanel.hasLfe);
        EXPECT_TRUE (inspector.loudnessPanel.showReferenceRow);
        EXPECT_EQ (inspector.headerBar.getLayoutText(), "7.1.4");
    }

    running = false;
    audio.join();
    EXPECT_GT (prepares.load(), 1);
}
