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
