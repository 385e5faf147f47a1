#include "engine/dsp/OversamplingKernels.h"

#include <cstring>

// W is the number of lanes per vector, T the number of vectors in flight: enough independent
// sums to keep the adders busy despite their latency.

namespace
{
/** The same sums one output at a time: the plain path, and what the vectors leave over. */
inline void upScalar (const double* x, int i, int count, const double* evenTaps, int numEven,
                      const double* oddTaps, int numOdd, double* out) noexcept
{
    for (; i < count; ++i)
    {
        double even = 0.0, odd = 0.0;

        for (int j = 0; j < numOdd; ++j)
        {
            even += x[i - j] * evenTaps[j];
            odd += x[i - j] * oddTaps[j];
        }

        for (int j = numOdd; j < numEven; ++j)
            even += x[i - j] * evenTaps[j];

        out[2 * i] = 2.0 * even;
        out[2 * i + 1] = 2.0 * odd;
    }
}

inline void downScalar (const double* even, const double* odd, int i, int count, const double* c, int n,
                        double* out) noexcept
{
    for (; i < count; ++i)
    {
        double y = 0.0;

        for (int k = 0; k < n; ++k)
            y += c[k] * (k % 2 == 0 ? odd : even)[i - k / 2];

        out[i] = y;
    }
}

#if T48_VECTOR_KERNELS
template <int W>
struct Lanes
{
    typedef double Vector __attribute__ ((vector_size (W * sizeof (double))));
    typedef long long Index __attribute__ ((vector_size (W * sizeof (long long))));
};

/** out[2i], out[2i + 1] for i in [0, count): the even and odd phase sums of the inputs
    x[i], x[i - 1], ... (x[-1] back to x[-numEven + 1] are history), times 2. */
template <int W, int T>
__attribute__ ((always_inline)) inline int upTiles (const double* x, int i, int count, const double* evenTaps,
                                                    int numEven, const double* oddTaps, int numOdd,
                                                    double* out) noexcept
{
    using V = typename Lanes<W>::Vector;
    using Index = typename Lanes<W>::Index;

    for (; i + T * W <= count; i += T * W)
    {
        V even[T], odd[T];

        for (int t = 0; t < T; ++t)
            even[t] = odd[t] = V{};

        for (int j = 0; j < numOdd; ++j)
        {
            const double ce = evenTaps[j], co = oddTaps[j];

            for (int t = 0; t < T; ++t)
            {
                V v;
                std::memcpy (&v, x + i + t * W - j, sizeof v);
                asm("" : "+x"(v)); // one load for both phases, not one per use
                even[t] += v * ce;
                odd[t] += v * co;
            }
        }

        for (int j = numOdd; j < numEven; ++j)
        {
            const double ce = evenTaps[j];

            for (int t = 0; t < T; ++t)
            {
                V v;
                std::memcpy (&v, x + i + t * W - j, sizeof v);
                even[t] += v * ce;
            }
        }

        // Interleave the phases: e0 o0 e1 o1 ... across two vectors.
        Index low, high;

        for (int k = 0; k < W; ++k)
        {
            low[k] = (k % 2 == 0 ? 0 : W) + k / 2;
            high[k] = low[k] + W / 2;
        }

        for (int t = 0; t < T; ++t)
        {
            const V e = even[t] * 2.0, o = odd[t] * 2.0;
            const V first = __builtin_shuffle (e, o, low), second = __builtin_shuffle (e, o, high);
            std::memcpy (out + 2 * (i + t * W), &first, sizeof first);
            std::memcpy (out + 2 * (i + t * W) + W, &second, sizeof second);
        }
    }

    return i;
}

/** out[i] for i in [0, count): the FIR at input position 2i + 1, where even[m] is input 2m
    and odd[m] input 2m + 1 (negative m are history). Tap k reads odd[i - k/2] for even k and
    even[i - (k - 1)/2] for odd k. */
template <int W, int T>
__attribute__ ((always_inline)) inline int downTiles (const double* even, const double* odd, int i, int count,
                                                      const double* c, int n, double* out) noexcept
{
    using V = typename Lanes<W>::Vector;

    for (; i + T * W <= count; i += T * W)
    {
        V acc[T];

        for (int t = 0; t < T; ++t)
            acc[t] = V{};

        for (int k = 0; k < n; ++k)
        {
            const double* phase = (k % 2 == 0 ? odd : even) + i - k / 2;
            const double ck = c[k];

            for (int t = 0; t < T; ++t)
            {
                V v;
                std::memcpy (&v, phase + t * W, sizeof v);
                acc[t] += v * ck;
            }
        }

        for (int t = 0; t < T; ++t)
            std::memcpy (out + i + t * W, &acc[t], sizeof acc[t]);
    }

    return i;
}

template <int W>
__attribute__ ((always_inline)) inline void upAll (const double* x, int count, const double* evenTaps,
                                                   int numEven, const double* oddTaps, int numOdd,
                                                   double* out) noexcept
{
    int i = upTiles<W, 4> (x, 0, count, evenTaps, numEven, oddTaps, numOdd, out);
    i = upTiles<W, 1> (x, i, count, evenTaps, numEven, oddTaps, numOdd, out);
    upScalar (x, i, count, evenTaps, numEven, oddTaps, numOdd, out);
}

template <int W>
__attribute__ ((always_inline)) inline void downAll (const double* even, const double* odd, int count,
                                                     const double* c, int n, double* out) noexcept
{
    int i = downTiles<W, 8> (even, odd, 0, count, c, n, out);
    i = downTiles<W, 1> (even, odd, i, count, c, n, out);
    downScalar (even, odd, i, count, c, n, out);
}
#endif
} // namespace

namespace OversamplingKernels
{
// The plain loops keep T neighbouring outputs in flight, each summed exactly as upScalar and
// downScalar sum it, so that the adds of one output need not wait on those of the last.
void upPlain (const double* x, int count, const double* evenTaps, int numEven, const double* oddTaps,
              int numOdd, double* out) noexcept
{
    constexpr int T = 4;
    int i = 0;

    for (; i + T <= count; i += T)
    {
        double even[T] = {}, odd[T] = {};

        for (int j = 0; j < numOdd; ++j)
            for (int t = 0; t < T; ++t)
            {
                even[t] += x[i + t - j] * evenTaps[j];
                odd[t] += x[i + t - j] * oddTaps[j];
            }

        for (int j = numOdd; j < numEven; ++j)
            for (int t = 0; t < T; ++t)
                even[t] += x[i + t - j] * evenTaps[j];

        for (int t = 0; t < T; ++t)
        {
            out[2 * (i + t)] = 2.0 * even[t];
            out[2 * (i + t) + 1] = 2.0 * odd[t];
        }
    }

    upScalar (x, i, count, evenTaps, numEven, oddTaps, numOdd, out);
}

void downPlain (const double* even, const double* odd, int count, const double* c, int n,
                double* out) noexcept
{
    constexpr int T = 8;
    int i = 0;

    for (; i + T <= count; i += T)
    {
        double y[T] = {};

        for (int k = 0; k < n; ++k)
        {
            const double* phase = (k % 2 == 0 ? odd : even) + i - k / 2;

            for (int t = 0; t < T; ++t)
                y[t] += c[k] * phase[t];
        }

        for (int t = 0; t < T; ++t)
            out[i + t] = y[t];
    }

    downScalar (even, odd, i, count, c, n, out);
}

#if T48_VECTOR_KERNELS
void upSse2 (const double* x, int count, const double* evenTaps, int numEven, const double* oddTaps,
             int numOdd, double* out) noexcept
{
    upAll<2> (x, count, evenTaps, numEven, oddTaps, numOdd, out);
}

void downSse2 (const double* even, const double* odd, int count, const double* c, int n, double* out) noexcept
{
    downAll<2> (even, odd, count, c, n, out);
}

__attribute__ ((target ("avx"))) void upAvx (const double* x, int count, const double* evenTaps, int numEven,
                                             const double* oddTaps, int numOdd, double* out) noexcept
{
    upAll<4> (x, count, evenTaps, numEven, oddTaps, numOdd, out);
}

__attribute__ ((target ("avx"))) void downAvx (const double* even, const double* odd, int count,
                                               const double* c, int n, double* out) noexcept
{
    downAll<4> (even, odd, count, c, n, out);
}
#endif
} // namespace OversamplingKernels
