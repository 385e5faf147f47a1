#pragma once

#include "engine/dsp/KernelDispatch.h"

#include <memory>
#include <vector>

/** The K-weighting of ITU-R BS.1770 for one channel: a high shelf followed by a high-pass,
    two biquads in transposed direct form II, in double precision. A filter that was never
    designed holds zeros and outputs zeros.
*/
struct KWeightingFilter
{
    /** The lowest sample rate the weighting is designed for, in Hz. Its high shelf sits at
        1682 Hz, which the bilinear transform cannot place once it nears the Nyquist frequency;
        below this rate a filter is left undesigned, so every loudness readout holds its floor
        instead of following a broken filter. */
    static constexpr double lowestSampleRate = 8000.0;

    struct Section
    {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
    };

    Section shelf;
    Section highPass;

    /** One sample through the shelf, then the high-pass. */
    inline double processKWeighting (double x) noexcept
    {
        const double y1 = shelf.b0 * x + shelf.z1;
        shelf.z1 = shelf.b1 * x - shelf.a1 * y1 + shelf.z2;
        shelf.z2 = shelf.b2 * x - shelf.a2 * y1;

        const double y = highPass.b0 * y1 + highPass.z1;
        highPass.z1 = highPass.b1 * y1 - highPass.a1 * y + highPass.z2;
        highPass.z2 = highPass.b2 * y1 - highPass.a2 * y;
        return y;
    }

    /** Clears the state and keeps the coefficients. */
    void resetKWeighting() noexcept
    {
        shelf.z1 = shelf.z2 = 0;
        highPass.z1 = highPass.z2 = 0;
    }
};

/** Runs each filter over its own input into its own output, numSamples values each: exactly
    the arithmetic of processKWeighting sample by sample, where the build has vector kernels with
    pairs of channels in the two lanes of a vector and two pairs side by side, so that the
    recursions overlap. Outputs must
    not overlap the inputs of other channels. */
void processKWeightingChannels (KWeightingFilter* const* filters, const double* const* inputs,
                                double* const* outputs, int numChannels, int numSamples) noexcept;
/** The same on the given instruction set (pairs of channels from SSE2 on). */
void processKWeightingChannels (KWeightingFilter* const* filters, const double* const* inputs,
                                double* const* outputs, int numChannels, int numSamples,
                                KernelDispatch::InstructionSet set) noexcept;

/** Adds to sums[i], i < numSamples, the squares of the K-weighted channels at sample
    startSample + i of their inputs, each sample's channels in their order, exactly as filtering
    sample by sample would. Adds to what sums holds. */
void addKWeightedSquares (KWeightingFilter* const* filters, const double* const* inputs, int numChannels,
                          int startSample, int numSamples, double* sums) noexcept;

/** Replaces the bank by count filters designed for the sample rate. */
void buildKWeightingBank (std::vector<std::unique_ptr<KWeightingFilter>>& bank, int count, double sampleRate);

/** Designs both sections for the sample rate and clears the state. At 48 kHz the result is
    BS.1770's published coefficient set; other rates use the bilinear transform of the same
    analogue prototypes. Below KWeightingFilter::lowestSampleRate (and for a rate that is not
    a number) the filter is left undesigned: it holds zeros and outputs zeros. */
void designKWeighting (KWeightingFilter& filter, double sampleRate);

/** General high shelf (bilinear transform of the analogue shelf, normalised to a0 = 1). */
void designHighShelf (double sampleRate, double f0, double q, double gainDb, double& b0, double& b1,
                      double& b2, double& a1, double& a2);

/** General second-order high-pass (normalised to a0 = 1). */
void designHighPass (double sampleRate, double f0, double q, double& b0, double& b1, double& b2, double& a1,
                     double& a2);
