/*
 * Designs biquad coefficients and runs banks of K-weighting filters over blocks of samples. The
 * block runner takes channels in pairs where vector kernels are built and hands the rest to a
 * scalar loop; both load the filter states into locals and write them back at the end, so
 * consecutive blocks continue seamlessly. The summing function calls that runner on short chunks
 * through a scratch buffer. Filters have to be designed before they run, and designing one again
 * also clears its state.
 */
#include "engine/dsp/KWeightingFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr double pi = 3.14159265358979323846;

// The analogue prototypes behind BS.1770's 48 kHz coefficients. Re-derived through the
// bilinear transform they give exactly the published numbers at 48 kHz, and the same
// filter at every other rate.
constexpr double shelfFrequencyHz = 1681.974450955533;
constexpr double shelfGainDb = 3.999843853973347;
constexpr double shelfQ = 0.7071752369554196;
// Close to one half, so the shelf's middle term vb is nearly the square root of its top gain:
// about 1.259 for a top gain of 1.585.
constexpr double shelfBandExponent = 0.4996667741545416;
constexpr double highPassFrequencyHz = 38.13547087602444;
constexpr double highPassQ = 0.5003270373238773;

/** One channel sample by sample: the plain path, and what the pairs leave over. */
void processOneByOne (KWeightingFilter* const* filters, const double* const* inputs, double* const* outputs,
                      int first, int numChannels, int numSamples) noexcept
{
    for (int ch = first; ch < numChannels; ++ch)
    {
        // Works on a local copy, so that writes to y cannot alias the state inside the loop; the
        // copy back afterwards carries the state into the next block.
        KWeightingFilter filter = *filters[ch];
        const double* x = inputs[ch];
        double* y = outputs[ch];

        for (int i = 0; i < numSamples; ++i)
            y[i] = filter.processKWeighting (x[i]);

        *filters[ch] = filter;
    }
}

#if T48_VECTOR_KERNELS
typedef double Pair __attribute__ ((vector_size (2 * sizeof (double))));

/** One biquad section of two channels, one per lane. */
struct SectionPair
{
    Pair b0, b1, b2, a1, a2, z1, z2;

    static SectionPair of (const KWeightingFilter::Section& first, const KWeightingFilter::Section& second)
    {
        return { Pair{ first.b0, second.b0 }, Pair{ first.b1, second.b1 }, Pair{ first.b2, second.b2 },
                 Pair{ first.a1, second.a1 }, Pair{ first.a2, second.a2 }, Pair{ first.z1, second.z1 },
                 Pair{ first.z2, second.z2 } };
    }

    // Only the delay states go back, since processing never changes the coefficients.
    void storeState (KWeightingFilter::Section& first, KWeightingFilter::Section& second) const
    {
        first.z1 = z1[0];
        second.z1 = z1[1];
        first.z2 = z2[0];
        second.z2 = z2[1];
    }

    /** The transposed direct form II step of processKWeighting, lane by lane. */
    inline Pair process (Pair x) noexcept
    {
        const Pair y = b0 * x + z1;
        // The order matters: y uses the old z1, and z1 takes the old z2 before the next line
        // overwrites it.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/** P pairs of channels, starting at channel first, in one pass. */
template <int P>
__attribute__ ((always_inline)) inline void processPairs (KWeightingFilter* const* filters,
                                                          const double* const* inputs, double* const* outputs,
                                                          int first, int numSamples) noexcept
{
    // The states live here until the final loop stores them, so a filter must not appear twice
    // among the channels of one call.
    SectionPair shelf[P], highPass[P];

    for (int p = 0; p < P; ++p)
    {
        const int a = first + 2 * p, b = a + 1;
        shelf[p] = SectionPair::of (filters[a]->shelf, filters[b]->shelf);
        highPass[p] = SectionPair::of (filters[a]->highPass, filters[b]->highPass);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        for (int p = 0; p < P; ++p)
        {
            const int a = first + 2 * p;
            // Both inputs are read before either output is written, so a channel may be filtered
            // in place.
            const Pair x{ inputs[a][i], inputs[a + 1][i] };
            const Pair y = highPass[p].process (shelf[p].process (x));
            outputs[a][i] = y[0];
            outputs[a + 1][i] = y[1];
        }
    }

    for (int p = 0; p < P; ++p)
    {
        const int a = first + 2 * p, b = a + 1;
        shelf[p].storeState (filters[a]->shelf, filters[b]->shelf);
        highPass[p].storeState (filters[a]->highPass, filters[b]->highPass);
    }
}
#endif
} // namespace

void processKWeightingChannels (KWeightingFilter* const* filters, const double* const* inputs,
                                double* const* outputs, int numChannels, int numSamples,
                                KernelDispatch::InstructionSet set) noexcept
{
    int ch = 0;

#if T48_VECTOR_KERNELS
    // Relies on the enum running from narrowest to widest. The AVX sets take this same two-lane
    // path.
    if (set >= KernelDispatch::InstructionSet::sse2)
    {
        // Seven channels go as 0 to 3 here, 4 and 5 in the next loop, and 6 in the scalar path.
        for (; ch + 4 <= numChannels; ch += 4)
            processPairs<2> (filters, inputs, outputs, ch, numSamples);

        for (; ch + 2 <= numChannels; ch += 2)
            processPairs<1> (filters, inputs, outputs, ch, numSamples);
    }
#endif
    (void) set;
    // Without vector kernels, or on the plain set, ch is still 0 and this handles every channel.
    processOneByOne (filters, inputs, outputs, ch, numChannels, numSamples);
}

void processKWeightingChannels (KWeightingFilter* const* filters, const double* const* inputs,
                                double* const* outputs, int numChannels, int numSamples) noexcept
{
    processKWeightingChannels (filters, inputs, outputs, numChannels, numSamples, KernelDispatch::widest());
}

void addKWeightedSquares (KWeightingFilter* const* filters, const double* const* inputs, int numChannels,
                          int startSample, int numSamples, double* sums) noexcept
{
    // Over short chunks, the filters four channels at a time with their states in registers.
    constexpr int chunkSize = 64;
    constexpr int groupSize = 4;
    // Scratch for one group and one chunk, overwritten by each group, so its squares must be added
    // to the sums before the next group runs.
    double filtered[groupSize][chunkSize];
    double* outputs[groupSize] = { filtered[0], filtered[1], filtered[2], filtered[3] };

    // 150 samples run as chunks of 64, 64 and 22; the filter states carry over from one chunk to
    // the next.
    for (int chunk = 0; chunk < numSamples; chunk += chunkSize)
    {
        const int length = std::min (chunkSize, numSamples - chunk);
        double* chunkSums = sums + chunk;

        // Groups, and the channels within them, are added in ascending order. Floating-point
        // addition depends on order, so changing this could alter the last bits of the sums.
        for (int first = 0; first < numChannels; first += groupSize)
        {
            const int count = std::min (groupSize, numChannels - first);
            const double* groupInputs[groupSize];

            // startSample offsets the inputs only; sums is indexed from 0. Entries from count on
            // stay unset, and the call below is given count so that it never reads them.
            for (int c = 0; c < count; ++c)
                groupInputs[c] = inputs[first + c] + startSample + chunk;

            processKWeightingChannels (filters + first, groupInputs, outputs, count, length);

            for (int c = 0; c < count; ++c)
                for (int i = 0; i < length; ++i)
                    chunkSums[i] += filtered[c][i] * filtered[c][i];
        }
    }
}

void buildKWeightingBank (std::vector<std::unique_ptr<KWeightingFilter>>& bank, int count, double sampleRate)
{
    // Destroys the old filters, so raw pointers taken from the bank before this call dangle
    // afterwards.
    bank.clear();
    // A negative count would become a huge size_t; clamped to 0, it leaves the bank empty.
    bank.reserve ((size_t) std::max (0, count));

    for (int i = 0; i < count; ++i)
    {
        auto filter = std::make_unique<KWeightingFilter>();
        designKWeighting (*filter, sampleRate);
        bank.push_back (std::move (filter));
    }
}

void designKWeighting (KWeightingFilter& filter, double sampleRate)
{
    filter = {};

    // The negated comparison is also true for NaN, which a plain less-than test would let through.
    if (!(sampleRate >= KWeightingFilter::lowestSampleRate))
        return;

    {
        // The tangent prewarps the corner frequency so that it stays in place after the bilinear
        // transform. At 48 kHz k is about 0.1105, a0 about 1.1685 and b0 about 1.5351. The
        // section's gain is 1 at DC and vh at the Nyquist frequency.
        const double k = std::tan (pi * shelfFrequencyHz / sampleRate);
        const double vh = std::pow (10.0, shelfGainDb / 20.0);
        const double vb = std::pow (vh, shelfBandExponent);
        const double a0 = 1.0 + k / shelfQ + k * k;

        auto& s = filter.shelf;
        s.b0 = (vh + vb * k / shelfQ + k * k) / a0;
        s.b1 = 2.0 * (k * k - vh) / a0;
        s.b2 = (vh - vb * k / shelfQ + k * k) / a0;
        s.a1 = 2.0 * (k * k - 1.0) / a0;
        s.a2 = (1.0 - k / shelfQ + k * k) / a0;
    }

    {
        const double k = std::tan (pi * highPassFrequencyHz / sampleRate);
        const double a0 = 1.0 + k / highPassQ + k * k;

        // The numerator stays BS.1770's unnormalised (1, -2, 1) at every rate, as other
        // BS.1770 meters derive it, so readings agree with theirs at any rate.
        auto& h = filter.highPass;
        // These sum to 0, so DC is blocked. Not dividing by a0 leaves a gain of a0 at the Nyquist
        // frequency, about 1.005 at 48 kHz.
        h.b0 = 1.0;
        h.b1 = -2.0;
        h.b2 = 1.0;
        h.a1 = 2.0 * (k * k - 1.0) / a0;
        h.a2 = (1.0 - k / highPassQ + k * k) / a0;
    }
}

void designHighShelf (double sampleRate, double f0, double q, double gainDb, double& b0, double& b1,
                      double& b2, double& a1, double& a2)
{
    // sampleRate and q are divisors and are not checked here, so callers must pass nonzero values.
    const double w0 = 2.0 * pi * f0 / sampleRate;
    // The square root of the shelf's linear gain: 6 dB gives about 1.413, and the top of the shelf
    // reaches its square, about 1.995. At 0 dB it is 1, numerator and denominator coincide, and
    // the signal passes unchanged.
    const double a = std::pow (10.0, gainDb / 40.0);
    const double c = std::cos (w0);
    const double s = std::sin (w0);
    const double alpha = s / (2.0 * q);

    const double p = (a - 1.0) * c;
    const double sum = a + 1.0;
    const double t = 2.0 * std::sqrt (a) * alpha;
    const double a0 = sum - p + t;

    b0 = a * (sum + p + t) / a0;
    b1 = -2.0 * a * (sum * c + (a - 1.0)) / a0;
    b2 = a * (sum + p - t) / a0;
    a1 = 2.0 * ((a - 1.0) - sum * c) / a0;
    a2 = (sum - p - t) / a0;
}

void designHighPass (double sampleRate, double f0, double q, double& b0, double& b1, double& b2, double& a1,
                     double& a2)
{
    const double w0 = 2.0 * pi * f0 / sampleRate;
    const double c = std::cos (w0);
    const double alpha = std::sin (w0) / (2.0 * q);
    const double a0 = 1.0 + alpha;

    // Here the numerator is divided by a0, giving unity gain at the Nyquist frequency, unlike the
    // K-weighting high-pass. With f0 at a quarter of the rate and q 0.5, a0 is 2, b0 and b2 are
    // 0.25 and b1 is -0.5.
    b0 = (1.0 + c) / 2.0 / a0;
    b1 = -(1.0 + c) / a0;
    b2 = b0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}
