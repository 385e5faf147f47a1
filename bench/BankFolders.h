#pragma once

#include <juce_core/juce_core.h>

namespace BankFolders
{
/** The benchmarks' large presets tree under the root: 2,000 folders, 40 banks ("Bank 0" ...)
    of 49 takes ("Take 0" ...) each. */
inline void make (const juce::File& root)
{
    for (int i = 0; i < 40; ++i)
    {
        const auto bank = root.getChildFile ("Bank " + juce::String (i));

        for (int j = 0; j < 49; ++j)
            bank.getChildFile ("Take " + juce::String (j)).createDirectory();
    }
}
} // namespace BankFolders
