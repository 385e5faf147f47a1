#include "engine/dsp/OversamplingStage.h"

#include <algorithm>

namespace
{
    /** Stores x as the newest value of a doubled ring and returns the newest-first window. */
    inline const double* pushNewest (double* ring, int& position, int length, double x) noexcept
    {
        position = (position == 0 ? length : position) - 1;
        ring[position] = x;
        ring[position + length] = x;
        return ring + position;
    }
} // namespace

void OversamplingStage::setTaps (const double* values, int n)
{
    numTaps = n;
    taps.assign (values, values + n);
}

void OversamplingStage::prepare (int channels)
{
    numChannels = channels;
    upHistory.assign ((size_t) channels, std::vector<double> ((size_t) (2 * numTaps), 0.0));
    downHistory.assign ((size_t) channels, std::vector<double> ((size_t) (2 * numTaps), 0.0));
    upPosition.assign ((size_t) channels, 0);
    downPosition.assign ((size_t) channels, 0);
}

void OversamplingStage::clear() noexcept
{
    for (auto& h : upHistory)
        std::fill (h.begin(), h.end(), 0.0);

    for (auto& h : downHistory)
        std::fill (h.begin(), h.end(), 0.0);

    std::fill (upPosition.begin(), upPosition.end(), 0);
    std::fill (downPosition.begin(), downPosition.end(), 0);
}

void OversamplingStage::processUp (const double* const* input, int numInputSamples, double* const* output,
                                   int channels) noexcept
{
    const int n = numTaps;
    const int pairs = (n - 1) / 2;
    const double* c = taps.data();
    const int usable = std::min (channels, numChannels);

    for (int ch = 0; ch < usable; ++ch)
    {
        double* ring = upHistory[(size_t) ch].data();
        int position = upPosition[(size_t) ch];
        const double* in = input[ch];
        double* out = output[ch];

        for (int i = 0; i < numInputSamples; ++i)
        {
            const double* h = pushNewest (ring, position, n, in[i]);

            double even = 0.0;
            double odd = 0.0;

            for (int j = 0; j < pairs; ++j)
            {
                even += h[j] * c[2 * j];
                odd += h[j] * c[2 * j + 1];
            }

            if ((n & 1) != 0)
                even += h[n / 2] * c[n - 1];

            out[2 * i] = 2.0 * even;
            out[2 * i + 1] = 2.0 * odd;
        }

        upPosition[(size_t) ch] = position;
    }
}

void OversamplingStage::processDown (const double* const* input, int numInputSamples, double* const* output,
                                     int channels) noexcept
{
    const int n = numTaps;
    const double* c = taps.data();
    const int numOutputSamples = numInputSamples / 2;
    const int usable = std::min (channels, numChannels);

    for (int ch = 0; ch < usable; ++ch)
    {
        double* ring = downHistory[(size_t) ch].data();
        int position = downPosition[(size_t) ch];
        const double* in = input[ch];
        double* out = output[ch];

        for (int i = 0; i < numOutputSamples; ++i)
        {
            pushNewest (ring, position, n, in[2 * i]);
            const double* h = pushNewest (ring, position, n, in[2 * i + 1]);

            double y = 0.0;

            for (int k = 0; k < n; ++k)
                y += c[k] * h[k];

            out[i] = y;
        }

        downPosition[(size_t) ch] = position;
    }
}
