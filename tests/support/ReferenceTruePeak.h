#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** An independent true-peak reference for tests: band-limited reconstruction with a long
    Kaiser-windowed sinc evaluated at 32 points between samples. Slow, and meant to be: it is
    the yardstick, not a meter. Intervals whose two neighbours are both more than 12 dB below
    the sample peak are skipped; no band-limited overshoot of that size occurs in test signals.
*/
class ReferenceTruePeak
{
public:
    explicit ReferenceTruePeak (int halfLength = 96, int phases = 32, double beta = 11.0)
        : half (halfLength), numPhases (phases)
    {
        kernel.resize ((size_t) (numPhases * 2 * half));

        for (int p = 0; p < numPhases; ++p)
        {
            const double frac = (double) p / numPhases;

            for (int k = -half + 1; k <= half; ++k)
            {
                const double t = (double) k - frac; // distance from the interpolation point
                const double sinc = std::abs (t) < 1e-12 ? 1.0 : std::sin (pi * t) / (pi * t);
                const double r = t / (half + 1.0);
                const double w = r * r < 1.0 ? besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta) : 0.0;
                kernel[(size_t) (p * 2 * half + (k + half - 1))] = sinc * w;
            }
        }
    }

    /** Largest magnitude of the reconstructed signal (linear). Samples outside [0, n) count
        as silence. */
    double measure (const double* x, int n) const
    {
        double samplePeak = 0.0;

        for (int i = 0; i < n; ++i)
            samplePeak = std::max (samplePeak, std::abs (x[i]));

        double peak = samplePeak;
        const double screen = samplePeak * 0.25;

        for (int i = 0; i + 1 < n; ++i)
        {
            if (std::abs (x[i]) < screen && std::abs (x[i + 1]) < screen)
                continue;

            for (int p = 1; p < numPhases; ++p)
            {
                // Value at i + p / numPhases: sum over x[i - k + 1 ... ] with the phase's kernel.
                const double* h = &kernel[(size_t) (p * 2 * half)];
                double sum = 0.0;

                for (int k = -half + 1; k <= half; ++k)
                {
                    const int index = i + k;
                    if (index >= 0 && index < n)
                        sum += x[index] * h[k + half - 1];
                }

                peak = std::max (peak, std::abs (sum));
            }
        }

        return peak;
    }

    static double toDb (double linear) { return linear > 1e-20 ? 20.0 * std::log10 (linear) : -140.0; }

private:
    static constexpr double pi = 3.14159265358979323846;

    static double besselI0 (double x)
    {
        double sum = 1.0, term = 1.0;

        for (int k = 1; k < 60; ++k)
        {
            term *= (x / (2.0 * k)) * (x / (2.0 * k));
            sum += term;
        }

        return sum;
    }

    int half;
    int numPhases;
    std::vector<double> kernel;
};
