#pragma once

#include "engine/dsp/KernelDispatch.h"

#include <vector>

/** One 2x step of the oversampler: a fixed FIR low-pass used in polyphase form on the way up
    (zero-stuffing interpolation with gain 2) and as a decimating FIR on the way down (gain 1).
    The up and down directions keep separate per-channel histories, carried across blocks.

    Every output is the plain sum of its products, accumulated from 0 in increasing tap order;
    the vector units only compute several neighbouring outputs side by side, so the results are
    bit for bit those of a scalar loop on any processor.
*/
class OversamplingStage
{
public:
    using InstructionSet = KernelDispatch::InstructionSet;

    /** Picks the instruction set (its widest variant at or below it); a new stage uses the
        widest available one. All give identical samples, so this only matters for comparing
        them. */
    void setInstructionSet (InstructionSet set) noexcept { instructionSet = set; }

    /** Sets the coefficients; used while the oversampler is constructed. */
    void setTaps (const double* values, int n);

    /** Allocates and clears the histories for the channel count. */
    void prepare (int numChannels);

    /** Writes 2 * numInputSamples samples per channel. Input and output must not overlap. */
    void processUp (const double* const* input, int numInputSamples, double* const* output,
                    int numChannels) noexcept;

    /** Writes numInputSamples / 2 samples per channel; an odd last input sample is ignored.
        Input and output must not overlap. */
    void processDown (const double* const* input, int numInputSamples, double* const* output,
                      int numChannels) noexcept;

    /** Sets every history value to 0. */
    void clear() noexcept;

    int getNumTaps() const noexcept { return numTaps; }

private:
    std::vector<double> taps;
    int numTaps = 0;

    // The taps split by parity: the interpolator's two phases, c[0], c[2], ... and c[1], c[3], ...
    std::vector<double> evenTaps;
    std::vector<double> oddTaps;

    // Past inputs that an output can reach back to: (numTaps - 1) / 2 in each polyphase branch.
    int historyLength = 0;

    // Per channel, oldest first: the last historyLength inputs going up; going down the last
    // historyLength even-position inputs followed by the last historyLength odd-position ones.
    std::vector<std::vector<double>> upHistory;
    std::vector<std::vector<double>> downHistory;
    int numChannels = 0;

    // Work space shared by the channels: history followed by one chunk of new input, laid out
    // so that the outputs of a chunk read contiguous memory.
    std::vector<double> upWork;
    std::vector<double> evenWork;
    std::vector<double> oddWork;

    InstructionSet instructionSet = KernelDispatch::widest();
};
