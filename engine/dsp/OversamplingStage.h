#pragma once

#include <vector>

/** One 2x step of the oversampler: a fixed FIR low-pass used in polyphase form on the way up
    (zero-stuffing interpolation with gain 2) and as a decimating FIR on the way down (gain 1).
    The up and down directions keep separate per-channel histories, carried across blocks.
*/
class OversamplingStage
{
public:
    /** Sets the coefficients; used while the oversampler is constructed. */
    void setTaps (const double* values, int n);

    /** Allocates and clears the histories for the channel count. */
    void prepare (int numChannels);

    /** Writes 2 * numInputSamples samples per channel. */
    void processUp (const double* const* input, int numInputSamples, double* const* output,
                    int numChannels) noexcept;

    /** Writes numInputSamples / 2 samples per channel; an odd last input sample is ignored. */
    void processDown (const double* const* input, int numInputSamples, double* const* output,
                      int numChannels) noexcept;

    /** Sets every history value to 0. */
    void clear() noexcept;

    int getNumTaps() const noexcept { return numTaps; }
    const std::vector<double>& getTaps() const noexcept { return taps; }

private:
    std::vector<double> taps;
    int numTaps = 0;

    // Each history is a ring stored twice over (2 * numTaps values), so that the numTaps most
    // recent inputs, newest first, always lie contiguously from the channel's position.
    std::vector<std::vector<double>> upHistory;
    std::vector<std::vector<double>> downHistory;
    std::vector<int> upPosition;
    std::vector<int> downPosition;
    int numChannels = 0;
};
