// The folder tree over 2,000 preset folders (40 folders of 49 sub-folders each): opening it
// (reading the hierarchy, one layout, the first paint) and scrolling through all of it a
// page at a time with a paint per page. The browser's own layout of every item runs once
// per opening; "layouts" counts how often the tree asked for it.

#include "bench/BankFolders.h"
#include "presets/SuperRootItem.h"
#include "presets/ZTreeView.h"
#include "tests/support/MessageLoop.h"

#include <benchmark/benchmark.h>

namespace
{
// Made once, removed when the program ends.
struct FolderHierarchy
{
    FolderHierarchy() { BankFolders::make (root); }

    ~FolderHierarchy() { root.deleteRecursively(); }

    const juce::File root = juce::File::createTempFile ("t48-bench-tree");
};

const juce::File& folderHierarchy()
{
    static const FolderHierarchy hierarchy;
    return hierarchy.root;
}

// Stands in for the browser: owns the items, lays every item out on resized, as the
// browser's layout does.
struct Browser : juce::Component
{
    Browser()
    {
        tree.setDefaultOpenness (true);
        addAndMakeVisible (tree);
        setSize (312, 420);

        auto* presets = new ZTreeViewItem (folderHierarchy(), {});
        presets->isPresetsRoot = true;
        superRoot.addSubItem (presets);
        tree.setRootItem (&superRoot);
        tree.setRootItemVisible (false);
        presets->itemOpennessChanged (true);
    }

    ~Browser() override { tree.setRootItem (nullptr); }

    void resized() override
    {
        ++layouts;
        tree.setBounds (getLocalBounds());
        layOut (superRoot, 0);
        tree.updateVisibleItems();
    }

    void layOut (ZTreeViewItem& item, int depth)
    {
        item.itemHeight = 25;
        item.itemWidth = juce::jmax (1, getWidth() - depth * 9);

        for (int i = 0; i < item.getNumSubItems(); ++i)
            layOut (*item.getSubItem (i), depth + 1);
    }

    SuperRootItem superRoot;
    ZTreeView tree;
    int layouts = 0;
};

void FolderTreeOpen (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    folderHierarchy();
    int layouts = 0;

    for (auto _ : state)
    {
        Browser browser;
        MessageLoop::runUntilIdle();
        auto image = browser.tree.createComponentSnapshot (browser.tree.getLocalBounds());
        benchmark::DoNotOptimize (image);
        layouts = browser.layouts;
        state.counters["rows"] = browser.tree.getNumRowsInTree();
    }

    state.counters["layouts"] = layouts;
}

// The same opening if every scanned folder asked for a layout of its own (one per item),
// for comparison with the single layout the tree asks for.
void FolderTreeOpenLayoutPerFolder (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    folderHierarchy();

    for (auto _ : state)
    {
        Browser browser;
        MessageLoop::runUntilIdle();

        for (int i = 0; i < browser.tree.getNumRowsInTree(); ++i)
            browser.resized();

        MessageLoop::runUntilIdle();
        auto image = browser.tree.createComponentSnapshot (browser.tree.getLocalBounds());
        benchmark::DoNotOptimize (image);
        state.counters["layouts"] = browser.layouts;
    }
}

void FolderTreeScroll (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    Browser browser;
    MessageLoop::runUntilIdle();
    auto& viewport = *browser.tree.getViewport();
    const auto page = viewport.getViewHeight();
    int pages = 0;

    for (auto _ : state)
    {
        pages = 0;

        for (int y = 0; y < viewport.getViewedComponent()->getHeight(); y += page, ++pages)
        {
            viewport.setViewPosition (0, y);
            auto image = browser.tree.createComponentSnapshot (browser.tree.getLocalBounds());
            benchmark::DoNotOptimize (image);
        }

        viewport.setViewPosition (0, 0);
        MessageLoop::runUntilIdle();
    }

    state.counters["pages"] = pages;
}
} // namespace

BENCHMARK (FolderTreeOpen)->Unit (benchmark::kMillisecond);
BENCHMARK (FolderTreeOpenLayoutPerFolder)->Unit (benchmark::kMillisecond);
BENCHMARK (FolderTreeScroll)->Unit (benchmark::kMillisecond);
