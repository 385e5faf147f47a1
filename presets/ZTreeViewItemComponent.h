#pragma once

#include "presets/ZTreeView.h"

/** One visible row of the tree: paints its item's row and stands for it to accessibility
    clients (a tree item with a cell in the tree's table). */
class ZTreeView::ItemComponent : public juce::Component, public juce::TooltipClient
{
public:
    explicit ItemComponent (ZTreeViewItem& itemToRepresent);
    ~ItemComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    juce::String getTooltip() override;

    void setMouseIsOverButton (bool isOver);
    bool isMouseOverButton() const noexcept { return mouseIsOverButton; }
    ZTreeViewItem& getRepresentedItem() const noexcept { return item; }

    class ItemAccessibilityHandler;

private:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    ZTreeViewItem& item;
    std::unique_ptr<juce::Component> customComponent;
    bool mouseIsOverButton = false;

    JUCE_DECLARE_NON_COPYABLE (ItemComponent)
};
