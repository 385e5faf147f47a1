#pragma once

#include <cmath>
#include <vector>

/** Least-squares fit of x[i] = a cos(w i) + b sin(w i) over a window, for a sinusoid of known
    frequency. Unlike a plain projection it is exact for any window length, so tones that do
    not fit a whole number of periods into the window measure exactly too. */
struct SineFit
{
    double amplitude = 0;
    /** Phase of the cosine form A cos(w i + phase), i counted from the window's first sample. */
    double phase = 0;

    static SineFit of (const double* x, int length, double radiansPerSample)
    {
        double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;

        for (int i = 0; i < length; ++i)
        {
            const double c = std::cos (radiansPerSample * i);
            const double s = std::sin (radiansPerSample * i);
            cc += c * c;
            ss += s * s;
            cs += c * s;
            xc += x[i] * c;
            xs += x[i] * s;
        }

        const double det = cc * ss - cs * cs;
        const double a = (xc * ss - xs * cs) / det;
        const double b = (xs * cc - xc * cs) / det;
        return { std::hypot (a, b), std::atan2 (-b, a) };
    }

    static SineFit of (const std::vector<double>& x, int start, int length, double radiansPerSample)
    {
        return of (x.data() + start, length, radiansPerSample);
    }
};

/** Amplitudes of several sinusoids of known frequencies fitted together by least squares, so
    that none of them leaks into the others' figures: exact for any window length, even for a
    weak tone beside a strong one. */
inline std::vector<double> toneAmplitudes (const double* x, int length,
                                           const std::vector<double>& radiansPerSample)
{
    const size_t n = 2 * radiansPerSample.size();
    std::vector<std::vector<double>> a (n, std::vector<double> (n + 1, 0.0));
    std::vector<double> basis (n);

    for (int i = 0; i < length; ++i)
    {
        for (size_t t = 0; t < radiansPerSample.size(); ++t)
        {
            basis[2 * t] = std::cos (radiansPerSample[t] * i);
            basis[2 * t + 1] = std::sin (radiansPerSample[t] * i);
        }

        for (size_t r = 0; r < n; ++r)
        {
            for (size_t c = 0; c < n; ++c)
                a[r][c] += basis[r] * basis[c];

            a[r][n] += basis[r] * x[i];
        }
    }

    // Gaussian elimination with partial pivoting on the normal equations.
    for (size_t c = 0; c < n; ++c)
    {
        size_t pivot = c;

        for (size_t r = c + 1; r < n; ++r)
            if (std::abs (a[r][c]) > std::abs (a[pivot][c]))
                pivot = r;

        std::swap (a[c], a[pivot]);

        for (size_t r = c + 1; r < n; ++r)
        {
            const double f = a[r][c] / a[c][c];

            for (size_t k = c; k <= n; ++k)
                a[r][k] -= f * a[c][k];
        }
    }

    std::vector<double> coefficients (n);

    for (size_t r = n; r-- > 0;)
    {
        double v = a[r][n];

        for (size_t k = r + 1; k < n; ++k)
            v -= a[r][k] * coefficients[k];

        coefficients[r] = v / a[r][r];
    }

    std::vector<double> amplitudes (radiansPerSample.size());

    for (size_t t = 0; t < amplitudes.size(); ++t)
        amplitudes[t] = std::hypot (coefficients[2 * t], coefficients[2 * t + 1]);

    return amplitudes;
}

inline double meanSquare (const double* x, int length)
{
    double sum = 0;

    for (int i = 0; i < length; ++i)
        sum += x[i] * x[i];

    return sum / length;
}

inline double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}
