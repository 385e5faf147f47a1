#pragma once

#include <juce_core/juce_core.h>

/** Number texts of the meter readouts.

    A value that rounds to zero at the shown precision reads as zero without a sign, so a
    readout never shows "-0.0" (nor "+-0.00" where a plus sign is added): the framework's
    fixed-point text keeps the sign of a small negative or of negative zero.
*/
class ReadoutFormat
{
public:
    /** The value with the given decimal places and an ASCII minus sign. */
    static juce::String fixed (float value, int decimals);

    /** As fixed, with "+" in front of zero and positive values. */
    static juce::String withPlusSign (float value, int decimals);

    /** Negative values as the minus sign U+2212 and the magnitude; others as fixed, with "+"
        in front when plusForPositive is set. */
    static juce::String withMinusSign (float value, int decimals, bool plusForPositive);
};
