#include "presets/ZTreeViewItemComponent.h"

class ZTreeView::ItemComponent::ItemAccessibilityHandler : public juce::AccessibilityHandler
{
public:
    explicit ItemAccessibilityHandler (ItemComponent& row)
        : juce::AccessibilityHandler (row, juce::AccessibilityRole::treeItem, makeActions (row),
                                      { std::make_unique<ItemCellInterface> (row) })
        , itemComponent (row)
    {
    }

    juce::String getTitle() const override
    {
        return itemComponent.getRepresentedItem().getAccessibilityName();
    }
    juce::String getHelp() const override { return itemComponent.getRepresentedItem().getTooltip(); }

    juce::AccessibleState getCurrentState() const override
    {
        auto& treeItem = itemComponent.getRepresentedItem();
        auto state = juce::AccessibilityHandler::getCurrentState().withAccessibleOffscreen();

        if (auto* tree = treeItem.getOwnerView())
            state = tree->isMultiSelectEnabled() ? state.withMultiSelectable() : state.withSelectable();

        if (treeItem.mightContainSubItems())
        {
            state = state.withExpandable();
            state = treeItem.isOpen() ? state.withExpanded() : state.withCollapsed();
        }

        if (treeItem.isSelected())
            state = state.withSelected();

        return state;
    }

    class ItemCellInterface : public juce::AccessibilityCellInterface
    {
    public:
        explicit ItemCellInterface (ItemComponent& row)
            : itemComponent (row)
        {
        }

        int getDisclosureLevel() const override { return itemComponent.getRepresentedItem().getItemDepth(); }

        std::vector<const juce::AccessibilityHandler*> getDisclosedRows() const override
        {
            auto& treeItem = itemComponent.getRepresentedItem();
            auto* tree = treeItem.getOwnerView();

            if (tree == nullptr || !treeItem.isOpen())
                return {};

            std::vector<const juce::AccessibilityHandler*> rows;
            rows.reserve ((size_t) treeItem.getNumSubItems());

            for (int i = 0; i < treeItem.getNumSubItems(); ++i)
            {
                auto* row = tree->getItemComponent (treeItem.getSubItem (i));
                rows.push_back (row != nullptr ? row->getAccessibilityHandler() : nullptr);
            }

            return rows;
        }

        const juce::AccessibilityHandler* getTableHandler() const override
        {
            if (auto* tree = itemComponent.getRepresentedItem().getOwnerView())
                return tree->getAccessibilityHandler();

            return nullptr;
        }

    private:
        ItemComponent& itemComponent;
    };

private:
    static juce::MouseEvent makeClick (ItemComponent& row, juce::ModifierKeys mods)
    {
        const auto topLeft = row.getRepresentedItem().getItemPosition (false).toFloat().getTopLeft();
        const auto now = juce::Time::getCurrentTime();

        return { juce::Desktop::getInstance().getMainMouseSource(),
                 topLeft,
                 mods,
                 juce::MouseInputSource::defaultPressure,
                 juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation,
                 juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY,
                 &row,
                 &row,
                 now,
                 topLeft,
                 now,
                 0,
                 false };
    }

    static juce::AccessibilityActions makeActions (ItemComponent& row)
    {
        auto focus = [&row]
        {
            auto& treeItem = row.getRepresentedItem();

            if (auto* tree = treeItem.getOwnerView())
                tree->scrollToKeepItemVisible (&treeItem);
        };

        auto press = [&row]
        { row.getRepresentedItem().itemClicked (makeClick (row, juce::ModifierKeys::leftButtonModifier)); };

        auto showMenu = [&row] {
            row.getRepresentedItem().itemClicked (
                makeClick (row, juce::ModifierKeys::popupMenuClickModifier));
        };

        auto toggle = [&row, focus]
        {
            if (auto* handler = row.getAccessibilityHandler())
            {
                const auto wasSelected = handler->getCurrentState().isSelected();

                if (!wasSelected)
                    focus();

                row.getRepresentedItem().setSelected (!wasSelected, true);
            }
        };

        return juce::AccessibilityActions()
            .addAction (juce::AccessibilityActionType::focus, std::move (focus))
            .addAction (juce::AccessibilityActionType::press, std::move (press))
            .addAction (juce::AccessibilityActionType::showMenu, std::move (showMenu))
            .addAction (juce::AccessibilityActionType::toggle, std::move (toggle));
    }

    ItemComponent& itemComponent;
};

//==============================================================================
ZTreeView::ItemComponent::ItemComponent (ZTreeViewItem& itemToRepresent)
    : item (itemToRepresent)
    , customComponent (itemToRepresent.createItemComponent())
{
    if (customComponent != nullptr)
        addAndMakeVisible (*customComponent);
}

ZTreeView::ItemComponent::~ItemComponent() = default;

void ZTreeView::ItemComponent::paint (juce::Graphics& g)
{
    item.draw (g, getWidth(), mouseIsOverButton);
}

void ZTreeView::ItemComponent::resized()
{
    if (customComponent != nullptr)
    {
        const auto position = item.getItemPosition (false);
        customComponent->setBounds (getLocalBounds().withX (position.getX()).withWidth (position.getWidth()));
    }
}

juce::String ZTreeView::ItemComponent::getTooltip()
{
    return item.getTooltip();
}

void ZTreeView::ItemComponent::setMouseIsOverButton (bool isOver)
{
    mouseIsOverButton = isOver;
    repaint();
}

std::unique_ptr<juce::AccessibilityHandler> ZTreeView::ItemComponent::createAccessibilityHandler()
{
    if (customComponent != nullptr && customComponent->getAccessibilityHandler() != nullptr)
        return createIgnoredAccessibilityHandler (*this);

    return std::make_unique<ItemAccessibilityHandler> (*this);
}
