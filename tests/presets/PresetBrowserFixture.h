#pragma once

#include "engine/PluginProcessor.h"
#include "presets/WarningBox.h"
#include "presets/ZPresetManager.h"
#include "shared/Identifiers.h"
#include "tests/presets/PresetFolders.h"
#include "tests/presets/ZPresetManagerInspector.h"
#include "tests/support/MessageLoop.h"
#include "theme/PhosphorTheme.h"

#include <gtest/gtest.h>

/** A processor, its preset browser at 780 x 530 in the amber theme, and a presets root of
    their own; warning boxes are collected instead of shown. The processor is built under
    the test's wrapper type (not AAX unless a test says so), so the root's Default preset
    is made and loaded first. */
class PresetBrowserTest : public PresetFolders
{
protected:
    struct Warning
    {
        juce::String title, message;
    };

    void SetUp() override { build(); }

    void TearDown() override
    {
        browser.reset();
        processor.reset();
    }

    void build()
    {
        browser.reset();
        processor = std::make_unique<PluginProcessor>();
        openBrowser();
    }

    /** A new browser on the same processor, as a reopened editor makes one. */
    void openBrowser()
    {
        browser.reset();
        browser = std::make_unique<ZPresetManager> (*processor);
        browser->setSize (780, 530);
        browser->setTheme (&theme);
        inspector = std::make_unique<ZPresetManagerInspector> (*browser);
    }

    ZPresetManagerInspector& ui() { return *inspector; }

    /** A click on a browser button, delivered as the framework delivers it. */
    static void click (juce::Button& button)
    {
        button.triggerClick();
        MessageLoop::runUntilIdle();
    }

    /** A preset whose Gain parameter holds the value, so a load can be told apart. */
    static juce::File makePreset (const juce::String& relativePath, float gainDb = -3.0f)
    {
        const auto file = root().getChildFile (relativePath + ProductStrings::presetExtension);
        return PresetTestFolders::writeBlob (file, "<T48Oskev><PARAM id=\"" + ParamIDs::gain + "\" value=\"" +
                                                       juce::String (gainDb) + "\"/></T48Oskev>");
    }

    float gain() const { return processor->valueTreeState.getRawParameterValue (ParamIDs::gain)->load(); }

    juce::String extra (const juce::String& key) const { return processor->getExtraValue (key).toString(); }

    /** The EXTRA value of a preset file's blob, or "-1". */
    static juce::String extraInFile (const juce::File& file, const juce::String& key)
    {
        if (auto xml = PresetTestFolders::readBlob (file))
            for (auto* child : xml->getChildWithTagNameIterator (ProductStrings::extraTag))
                if (child->getStringAttribute ("id") == key)
                    return child->getStringAttribute ("value");

        return "-1";
    }

    /** Shows a folder of the tree as a click on its row does. A folder made after the tree
        was read is found after reading the tree again, as a reopened editor would. */
    void selectFolder (const juce::String& relativePath)
    {
        const auto folder = relativePath.isEmpty() ? root() : root().getChildFile (relativePath);
        auto* item = browser->findItemForPath (ui().tree().getRootItem(), folder);

        if (item == nullptr)
        {
            browser->selectFolderInTree ({});
            item = browser->findItemForPath (ui().tree().getRootItem(), folder);
        }

        ASSERT_NE (item, nullptr) << relativePath;
        item->setSelected (true, true);
        MessageLoop::runUntilIdle();
    }

    void selectFavourites()
    {
        ui().favouritesItem()->setSelected (true, true);
        MessageLoop::runUntilIdle();
    }

    /** Selects the row of a file of the listed folder, as a click does, without loading. */
    void selectRowOf (const juce::File& file)
    {
        const auto row = ui().model().rowOfFile (file);
        ASSERT_GE (row, 0) << file.getFullPathName();
        ui().list().selectRow (row);
    }

    juce::StringArray listedNames()
    {
        juce::StringArray names;

        for (const auto& file : ui().model().getFiles())
            names.add (file.getFileNameWithoutExtension());

        return names;
    }

    static bool pressKey (juce::Component& component, const juce::KeyPress& key)
    {
        return component.keyPressed (key);
    }

    PhosphorTheme theme;
    std::vector<Warning> warnings;
    WarningBox::ScopedHandler warningHandler{ [this] (const juce::String& title, const juce::String& message)
                                              {
                                                  warnings.push_back ({ title, message });
                                              } };
    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<ZPresetManager> browser;
    std::unique_ptr<ZPresetManagerInspector> inspector;
};
