#pragma once

/** The filter loops of OversamplingStage: the plain loop, and where the build has them
    (KernelDispatch) SSE2 and AVX variants.

    A vector variant computes several neighbouring outputs at once, one per lane, every lane with
    exactly the products and the order of additions of the plain loop, so all variants give the
    same bits. They use plain multiplies and adds only, never fused ones, which would round each
    product-sum once instead of twice. Each variant may only run where KernelDispatch reports
    its instruction set available; a build without vector kernels declares the plain ones only.
*/
namespace OversamplingKernels
{
/** Interpolation: for i in [0, count), out[2i] = 2 * sum over j < numEven of x[i - j] * evenTaps[j]
    and out[2i + 1] = 2 * sum over j < numOdd of x[i - j] * oddTaps[j], each accumulated from 0 in
    increasing j. x[-1] back to x[-(numEven - 1)] must be readable (the history). */
void upPlain (const double* x, int count, const double* evenTaps, int numEven, const double* oddTaps,
              int numOdd, double* out) noexcept;
void upSse2 (const double* x, int count, const double* evenTaps, int numEven, const double* oddTaps,
             int numOdd, double* out) noexcept;
void upAvx (const double* x, int count, const double* evenTaps, int numEven, const double* oddTaps,
            int numOdd, double* out) noexcept;

/** Decimation: for i in [0, count), out[i] = sum over k < n of c[k] * h(k), accumulated from 0 in
    increasing k, with h(k) = odd[i - k/2] for even k and even[i - (k - 1)/2] for odd k; even[m] and
    odd[m] are the inputs at 2m and 2m + 1, and (n - 1)/2 of each before index 0 must be readable. */
void downPlain (const double* even, const double* odd, int count, const double* c, int n,
                double* out) noexcept;
void downSse2 (const double* even, const double* odd, int count, const double* c, int n,
               double* out) noexcept;
void downAvx (const double* even, const double* odd, int count, const double* c, int n, double* out) noexcept;
} // namespace OversamplingKernels
