#pragma once

#include <juce_core/juce_core.h>

/** Compares two names the way people sort numbered folders: runs of digits by their value
    (leading zeros ignored, so "Take 9" < "Take 10" and "file007" matches "file7" there),
    everything else character by character without regard to case. Returns -1, 0 or 1; a
    name that is a prefix of the other comes first. */
int naturalCompare (const juce::String& a, const juce::String& b) noexcept;
