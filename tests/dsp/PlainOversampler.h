/*
 * Computes the reference output for the 8x cascade by direct convolution, one channel at a time.
 * Three stages each double the rate going up, then halve it in reverse order coming down. Their
 * per-channel histories, separate for each direction, carry over between calls, so a channel's
 * blocks must arrive in time order.
 */
#pragma once

#include "engine/dsp/OversamplerCoefficients.h"

#include <vector>

/** The cascade written the plain way: shifted histories, newest input first, every sum
    accumulated from 0 in increasing tap order. The real one must match it bit for bit. */
class PlainOversampler
{
public:
    explicit PlainOversampler (int numChannels)
        : stages{
            Stage (OversamplerCoefficients::stage1, OversamplerCoefficients::stage1NumTaps, numChannels),
            Stage (OversamplerCoefficients::stage2, OversamplerCoefficients::stage2NumTaps, numChannels),
            Stage (OversamplerCoefficients::stage3, OversamplerCoefficients::stage3NumTaps, numChannels)
        }
    {
    }

    /** One block of one channel up to 8x and back; returns the 8x signal. */
    std::vector<double> roundTrip (int channel, const std::vector<double>& in, std::vector<double>& out)
    {
        auto x2 = stages[0].up (channel, in);
        auto x4 = stages[1].up (channel, x2);
        auto x8 = stages[2].up (channel, x4);
        out = stages[0].down (channel, stages[1].down (channel, stages[2].down (channel, x8)));
        return x8;
    }

private:
    struct Stage
    {
        Stage (const double* taps, int n, int numChannels)
            : c (taps, taps + n)
            , upHistory ((size_t) numChannels, std::vector<double> ((size_t) n))
            , downHistory (upHistory)
        {
        }

        /* Shifts from the oldest end so that each value is copied before it is overwritten; h must
           not be empty, or size() - 1 would wrap. */
        static void push (std::vector<double>& h, double x)
        {
            for (size_t j = h.size() - 1; j > 0; --j)
                h[j] = h[j - 1];

            h[0] = x;
        }

        std::vector<double> up (int channel, const std::vector<double>& in)
        {
            auto& h = upHistory[(size_t) channel];
            const size_t n = c.size();
            std::vector<double> out;

            for (double x : in)
            {
                push (h, x);
                double even = 0.0, odd = 0.0;

                /* With a zero stuffed after every input, even outputs meet only even taps and odd
                   outputs only odd ones. For n = 5, h[0] and h[1] take c[0] to c[3], leaving c[4]
                   for h[2]. */
                for (size_t j = 0; j < (n - 1) / 2; ++j)
                {
                    even += h[j] * c[2 * j];
                    odd += h[j] * c[2 * j + 1];
                }

                if (n % 2 == 1)
                    even += h[n / 2] * c[n - 1];

                /* The factor 2 makes up for the level lost to the stuffed zeros. */
                out.push_back (2.0 * even);
                out.push_back (2.0 * odd);
            }

            return out;
        }

        std::vector<double> down (int channel, const std::vector<double>& in)
        {
            auto& h = downHistory[(size_t) channel];
            std::vector<double> out;

            /* An odd last sample is never pushed, so it leaves no trace in the history. */
            for (size_t i = 0; i + 1 < in.size(); i += 2)
            {
                push (h, in[i]);
                push (h, in[i + 1]);
                double y = 0.0;

                for (size_t k = 0; k < c.size(); ++k)
                    y += c[k] * h[k];

                out.push_back (y);
            }

            return out;
        }

        std::vector<double> c;
        /* Keep this order: downHistory is initialised from upHistory, which must already be built. */
        std::vector<std::vector<double>> upHistory, downHistory;
    };

    Stage stages[3];
};
