#include "engine/dsp/OversamplingStage.h"

#include <algorithm>
#include <cstring>

// The kernels compute W neighbouring outputs at once in a vector of W doubles, each lane with
// exactly the products and the order of additions of a scalar loop, so every instruction set
// gives the same bits. Only plain multiplies and adds are used: the AVX variant is compiled
// without FMA, which would round each product-sum once instead of twice.

namespace
{
// Inputs (going up) or outputs (going down) handled per pass over the work space.
constexpr int chunkLength = 256;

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

/** The same sums one output at a time, for what is left after the vectors. */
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
} // namespace

OversamplingStage::InstructionSet OversamplingStage::widestInstructionSet() noexcept
{
    static const InstructionSet widest = []
    {
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx") ? InstructionSet::avx : InstructionSet::sse2;
    }();

    return widest;
}

void OversamplingStage::setTaps (const double* values, int n)
{
    numTaps = n;
    taps.assign (values, values + n);
    evenTaps.clear();
    oddTaps.clear();

    for (int k = 0; k < n; ++k)
        (k % 2 == 0 ? evenTaps : oddTaps).push_back (values[k]);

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
    const auto kernel = instructionSet == InstructionSet::avx ? upAvx : upSse2;
    const int h = historyLength;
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
            std::copy (work + count, work + count + h, work);
        }

        std::copy (work, work + h, history);
    }
}

void OversamplingStage::processDown (const double* const* input, int numInputSamples, double* const* output,
                                     int channels) noexcept
{
    const auto kernel = instructionSet == InstructionSet::avx ? downAvx : downSse2;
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

            kernel (even + h, odd + h, count, taps.data(), numTaps, output[ch] + start);
            std::copy (even + count, even + count + h, even);
            std::copy (odd + count, odd + count + h, odd);
        }

        std::copy (even, even + h, history);
        std::copy (odd, odd + h, history + h);
    }
}
