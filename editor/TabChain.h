#pragma once

#include "editor/EditableValueLabel.h"

#include <vector>

/** The editor's ring of value labels that Tab and Shift+Tab walk through, in the order the
    labels were added. The chain must outlive the labels' callbacks (the editor owns both). */
struct TabChain
{
    /** Appends the label and points its onTab / onShiftTab at its neighbours (replacing
        whatever they held); a null label is ignored. */
    void add (EditableValueLabel* label);

    /** Opens the editor of the label at the index, wrapping around the ends when
        wrapAround is set and doing nothing past them otherwise. */
    void showEditorAt (int index);

    std::vector<EditableValueLabel*> labels;
    bool wrapAround = true;
};
