/*
 * Opens the inside of a preset browser to tests, which reach its tree, list, model, buttons and
 * panels through short accessors. Apart from the backdrop's alpha, which is a plain value, they
 * give references or pointers to the browser's own objects, so a click or a change made through
 * them acts on the live browser. The inspector holds nothing but a reference, so the browser must
 * outlive it.
 */
#pragma once

#include "presets/ZPresetManager.h"

/** The browser's children, for tests that click and type as a person would. */
struct ZPresetManagerInspector
{
    explicit ZPresetManagerInspector (ZPresetManager& b)
        : browser (b)
    {
    }

    ZTreeView& tree() { return browser.tree; }
    ZListBox& list() { return browser.presetList; }
    ZListBoxModel& model() { return browser.listModel; }
    /* Read from the browser at the time of the call, so ask again instead of keeping the pointer. */
    FavoritesTreeItem* favouritesItem() { return browser.favouritesItem; }
    ZTreeViewItem* presetsRootItem() { return browser.presetsRootItem; }
    float backdropAlpha() const { return browser.backdropAlpha; }

    juce::ToggleButton& nameButton() { return browser.presetNameButton; }
    juce::ToggleButton& previousButton() { return browser.previousButton; }
    juce::ToggleButton& nextButton() { return browser.nextButton; }
    juce::ToggleButton& newFolderButton() { return browser.newFolderButton; }
    juce::ToggleButton& saveButton() { return browser.saveButton; }
    juce::ToggleButton& saveAsButton() { return browser.saveAsButton; }
    juce::ToggleButton& renameButton() { return browser.renameButton; }
    juce::ToggleButton& deleteButton() { return browser.deleteButton; }
    juce::ToggleButton& closeButton() { return browser.closeButton; }

    /** In the order of the bottom row. */
    std::vector<juce::ToggleButton*> bottomRow()
    {
        return { &browser.newFolderButton, &browser.saveButton,   &browser.saveAsButton,
                 &browser.renameButton,    &browser.deleteButton, &browser.closeButton };
    }

    WarningInlinePanel& overwritePanel() { return browser.overwritePanel; }
    WarningInlinePanel& deletePanel() { return browser.deletePanel; }
    WarningInlinePanel& renameNoticePanel() { return browser.renameNoticePanel; }
    SaveAsInlinePanel& saveAsPanel() { return browser.saveAsPanel; }
    SaveAsInlinePanel& renamePanel() { return browser.renamePanel; }

    std::vector<juce::Component*> panels()
    {
        /* The two panel types share one vector through their base class; getMessage or nameEditor
           need the named accessors above. */
        return { &browser.overwritePanel, &browser.deletePanel, &browser.renameNoticePanel,
                 &browser.saveAsPanel, &browser.renamePanel };
    }

    ZPresetManager& browser;
};
