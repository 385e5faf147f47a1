/*
 * Splits the taps by parity, sizes the buffers and runs the filter kernels over each channel in
 * chunks of at most 256 low-rate samples. The history length follows from the tap count and the
 * buffer sizes from the history length, so setTaps has to run before prepare, and prepare before
 * processing. The work buffers are shared, so a channel's history is copied in ahead of its new
 * samples, and its newest samples are saved back before the next channel starts.
 */
#include "engine/dsp/OversamplingStage.h"

#include "engine/dsp/OversamplingKernels.h"

#include <algorithm>

namespace
{
// Inputs (going up) or outputs (going down) handled per pass over the work space.
constexpr int chunkLength = 256;

using Set = KernelDispatch::InstructionSet;

// Tests the widest set first and relies on wider sets comparing greater, so a set between two
// variants gets the narrower one.
auto upKernelFor (Set set) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= Set::avx)
        return OversamplingKernels::upAvx;
    if (set >= Set::sse2)
        return OversamplingKernels::upSse2;
#endif
    (void) set;
    return OversamplingKernels::upPlain;
}

auto downKernelFor (Set set) noexcept
{
#if T48_VECTOR_KERNELS
    if (set >= Set::avx)
        return OversamplingKernels::downAvx;
    if (set >= Set::sse2)
        return OversamplingKernels::downSse2;
#endif
    (void) set;
    return OversamplingKernels::downPlain;
}
} // namespace

void OversamplingStage::setTaps (const double* values, int n)
{
    numTaps = n;
    taps.assign (values, values + n);
    evenTaps.clear();
    oddTaps.clear();

    for (int k = 0; k < n; ++k)
        (k % 2 == 0 ? evenTaps : oddTaps).push_back (values[k]);

    // With 31 taps this is 15: the 16 even taps reach back to x[i - 15] and the 15 odd ones to x[i
    // - 14]. The maximum keeps it at 0 or more.
    historyLength = std::max (0, (n - 1) / 2);
}

void OversamplingStage::prepare (int channels)
{
    numChannels = channels;
    upHistory.assign ((size_t) channels, std::vector<double> ((size_t) historyLength, 0.0));
    downHistory.assign ((size_t) channels, std::vector<double> ((size_t) (2 * historyLength), 0.0));
    upWork.assign ((size_t) (historyLength + chunkLength), 0.0);
    evenWork.assign ((size_t) (historyLength + chunkLength), 0.0);
    oddWork.assign ((size_t) (historyLength + chunkLength), 0.0);
}

void OversamplingStage::clear() noexcept
{
    for (auto& h : upHistory)
        std::fill (h.begin(), h.end(), 0.0);

    for (auto& h : downHistory)
        std::fill (h.begin(), h.end(), 0.0);
}

void OversamplingStage::processUp (const double* const* input, int numInputSamples, double* const* output,
                                   int channels) noexcept
{
    const auto kernel = upKernelFor (instructionSet);
    const int h = historyLength;
    // Channels past the prepared count have no history, so their output is left unwritten.
    const int usable = std::min (channels, numChannels);
    double* work = upWork.data();

    for (int ch = 0; ch < usable && numInputSamples > 0; ++ch)
    {
        double* history = upHistory[(size_t) ch].data();
        std::copy (history, history + h, work);

        for (int start = 0; start < numInputSamples; start += chunkLength)
        {
            const int count = std::min (chunkLength, numInputSamples - start);
            std::copy (input[ch] + start, input[ch] + start + count, work + h);
            kernel (work + h, count, evenTaps.data(), (int) evenTaps.size(), oddTaps.data(),
                    (int) oddTaps.size(), output[ch] + 2 * start);
            // Slides the newest h samples to the front for the next chunk. When count is below h
            // the ranges overlap, which std::copy allows because the destination starts first:
            // with h = 15 and count = 4, eleven old samples stay ahead of the four new ones.
            std::copy (work + count, work + count + h, work);
        }

        std::copy (work, work + h, history);
    }
}

void OversamplingStage::processDown (const double* const* input, int numInputSamples, double* const* output,
                                     int channels) noexcept
{
    const auto kernel = downKernelFor (instructionSet);
    const int h = historyLength;
    const int numOutputSamples = numInputSamples / 2;
    const int usable = std::min (channels, numChannels);
    double* even = evenWork.data();
    double* odd = oddWork.data();

    for (int ch = 0; ch < usable && numOutputSamples > 0; ++ch)
    {
        double* history = downHistory[(size_t) ch].data();
        std::copy (history, history + h, even);
        std::copy (history + h, history + 2 * h, odd);
        const double* in = input[ch];

        for (int start = 0; start < numOutputSamples; start += chunkLength)
        {
            const int count = std::min (chunkLength, numOutputSamples - start);

            for (int m = 0; m < count; ++m)
            {
                even[h + m] = in[2 * (start + m)];
                odd[h + m] = in[2 * (start + m) + 1];
            }

            // Output i takes taps[0] * odd[i], then taps[1] * even[i], then taps[2] * odd[i - 1],
            // so its newest input is the one at 2i + 1.
            kernel (even + h, odd + h, count, taps.data(), numTaps, output[ch] + start);
            std::copy (even + count, even + count + h, even);
            std::copy (odd + count, odd + count + h, odd);
        }

        std::copy (even, even + h, history);
        std::copy (odd, odd + h, history + h);
    }
}
