#include "editor/TabChain.h"

void TabChain::add (EditableValueLabel* label)
{
    if (label == nullptr)
        return;

    const auto index = (int) labels.size();
    labels.push_back (label);
    label->onTab = [this, index] { showEditorAt (index + 1); };
    label->onShiftTab = [this, index] { showEditorAt (index - 1); };
}

void TabChain::showEditorAt (int index)
{
    // Read now, not when the label was added, so that labels added later take part.
    const auto count = (int) labels.size();

    if (count == 0)
        return;

    if (index < 0)
    {
        if (!wrapAround)
            return;

        index = count - 1;
    }
    else if (index >= count)
    {
        if (!wrapAround)
            return;

        index = 0;
    }

    if (auto* label = labels[(size_t) index])
        label->showEditor();
}
