#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

/** The true peak of one period of a periodic signal by ideal band-limited reconstruction: the
    spectrum zero-padded to factor times the length (the Nyquist bin split between its two
    images) and transformed back. Independent of the meter's interpolator. */
namespace IdealTruePeak
{
inline void fft (std::vector<std::complex<double>>& a, bool inverse)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const double angle = 2.0 * 3.14159265358979323846 / (double) len * (inverse ? 1.0 : -1.0);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0, 0.0);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

/** period.size() must be a power of two. */
inline double of (const std::vector<double>& period, int factor = 64)
{
    const size_t n = period.size();
    const size_t m = n * (size_t) factor;
    std::vector<std::complex<double>> spectrum (period.begin(), period.end());
    fft (spectrum, false);

    std::vector<std::complex<double>> padded (m);
    for (size_t k = 0; k < n / 2; ++k)
        padded[k] = spectrum[k];
    for (size_t k = n / 2 + 1; k < n; ++k)
        padded[m - n + k] = spectrum[k];
    padded[n / 2] = 0.5 * spectrum[n / 2];
    padded[m - n / 2] = 0.5 * spectrum[n / 2];
    fft (padded, true);

    double peak = 0.0;
    for (const auto& v : padded)
        peak = std::max (peak, std::abs (v.real()) / (double) n);
    return peak;
}
} // namespace IdealTruePeak
