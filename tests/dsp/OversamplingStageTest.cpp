#include "engine/dsp/OversamplingStage.h"
#include "engine/dsp/OversamplerCoefficients.h"
#include "tests/dsp/SineFit.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;

/** |H| in dB of a finite impulse response at f cycles per sample, by direct DFT. */
double responseDb (const std::vector<double>& h, double f)
{
    std::complex<double> sum = 0;

    for (size_t k = 0; k < h.size(); ++k)
        sum += h[k] * std::polar (1.0, -twoPi * f * (double) k);

    return decibels (std::abs (sum));
}

/** The interpolator's response to one unit impulse, divided by its gain of 2. */
std::vector<double> upImpulseResponse (OversamplingStage& stage)
{
    const int length = stage.getNumTaps() + 8;
    std::vector<double> in ((size_t) length, 0.0), out ((size_t) (2 * length), 0.0);
    in[0] = 1.0;

    const double* inputs[] = { in.data() };
    double* outputs[] = { out.data() };
    stage.processUp (inputs, length, outputs, 1);

    for (auto& v : out)
        v /= 2.0;

    return out;
}

/** The decimator keeps every other output of its FIR; an impulse at an odd input shows the
    even taps and one at an even input the odd taps, so two channels give the whole filter. */
std::vector<double> downImpulseResponse (OversamplingStage& stage)
{
    const int outLength = stage.getNumTaps() + 8;
    std::vector<double> odd ((size_t) (2 * outLength), 0.0), even ((size_t) (2 * outLength), 0.0);
    odd[1] = 1.0;
    even[0] = 1.0;
    std::vector<double> fromOdd ((size_t) outLength), fromEven ((size_t) outLength);

    const double* inputs[] = { odd.data(), even.data() };
    double* outputs[] = { fromOdd.data(), fromEven.data() };
    stage.processDown (inputs, 2 * outLength, outputs, 2);

    std::vector<double> h ((size_t) (2 * outLength));

    for (int i = 0; i < outLength; ++i)
    {
        h[(size_t) (2 * i)] = fromOdd[(size_t) i];
        h[(size_t) (2 * i + 1)] = fromEven[(size_t) i];
    }

    return h;
}

struct StageCase
{
    const char* name;
    const double* taps;
    int numTaps;
    double passbandRippleDb; // largest deviation from 0 dB up to 0.2 of the stage's rate
    double dropAt0225Db;
    double stopbandDb; // least attenuation from 0.25 to 0.5
};

const StageCase stageCases[] = {
    { "stage1", OversamplerCoefficients::stage1, OversamplerCoefficients::stage1NumTaps, 0.05, 1.4, 47.5 },
    { "stage2", OversamplerCoefficients::stage2, OversamplerCoefficients::stage2NumTaps, 0.1, 1.8, 38.0 },
    { "stage3", OversamplerCoefficients::stage3, OversamplerCoefficients::stage3NumTaps, 0.5, 2.6, 29.5 },
};

class OversamplingStageResponse : public ::testing::TestWithParam<StageCase>
{
};

void expectBands (const std::vector<double>& h, const StageCase& c)
{
    EXPECT_NEAR (responseDb (h, 0.0), 0.0, 1e-12) << "unity gain at DC";

    double worstPassband = 0.0;

    for (double f = 0.0; f <= 0.2; f += 0.0005)
        worstPassband = std::max (worstPassband, std::abs (responseDb (h, f)));

    EXPECT_LE (worstPassband, c.passbandRippleDb);
    EXPECT_NEAR (responseDb (h, 0.225), -c.dropAt0225Db, 0.1);

    double leastRejection = 1000.0;

    for (double f = 0.25; f <= 0.5; f += 0.0002)
        leastRejection = std::min (leastRejection, -responseDb (h, f));

    EXPECT_GE (leastRejection, c.stopbandDb);
}
} // namespace

TEST_P (OversamplingStageResponse, BothDirectionsMeetTheirPassAndStopBands)
{
    const auto& c = GetParam();
    OversamplingStage stage;
    stage.setTaps (c.taps, c.numTaps);
    stage.prepare (2);

    SCOPED_TRACE ("up");
    expectBands (upImpulseResponse (stage), c);
    SCOPED_TRACE ("down");
    expectBands (downImpulseResponse (stage), c);
}

INSTANTIATE_TEST_SUITE_P (OversamplingStage, OversamplingStageResponse, ::testing::ValuesIn (stageCases),
                          [] (const auto& param) { return std::string (param.param.name); });

TEST (OversamplingStage, DecimatorIgnoresAnOddLastInputSample)
{
    // 11 then 9 inputs must give what 10 then 10 without the eleventh would: the odd sample
    // is neither written out nor kept in the history.
    std::vector<double> x (21);

    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::sin (0.3 * (double) i) + 0.1 * (double) i;

    std::vector<double> withOdd (12, -7.0), without (10, -7.0);

    OversamplingStage a, b;

    for (auto* s : { &a, &b })
    {
        s->setTaps (OversamplerCoefficients::stage2, OversamplerCoefficients::stage2NumTaps);
        s->prepare (1);
    }

    const double* aFirst[] = { x.data() };
    double* aOut1[] = { withOdd.data() };
    a.processDown (aFirst, 11, aOut1, 1);
    EXPECT_EQ (withOdd[5], -7.0) << "only 11 / 2 = 5 samples are written";

    const double* aSecond[] = { x.data() + 11 };
    double* aOut2[] = { withOdd.data() + 5 };
    a.processDown (aSecond, 10, aOut2, 1);

    std::vector<double> y (x);
    y.erase (y.begin() + 10);
    const double* bIn[] = { y.data() };
    double* bOut[] = { without.data() };
    b.processDown (bIn, 20, bOut, 1);

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (withOdd[(size_t) i], without[(size_t) i]) << i;
}
