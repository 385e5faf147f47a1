#include "engine/dsp/OversamplingStage.h"
#include "engine/dsp/OversamplerCoefficients.h"
#include "tests/dsp/SineFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int settle = 100; // outputs skipped while the filter fills, more than any stage's taps
constexpr int window = 2048;

OversamplingStage stageWith (const double* taps, int numTaps)
{
    OversamplingStage stage;
    stage.setTaps (taps, numTaps);
    stage.prepare (1);
    return stage;
}

/** |H(f)| in dB, f in cycles per sample of the stage's higher rate, measured going up: a unit
    sine at the lower rate becomes a tone and its image, at f and 0.5 - f, whichever of the two
    f is. The zero-stuffing's loss of half the level is what the interpolator's gain of 2 makes
    up, so each comes out at the filter's gain for its frequency. */
double upResponseDb (OversamplingStage& stage, double f)
{
    const double tone = std::min (f, 0.5 - f); // the input's own frequency, halved
    std::vector<double> in ((size_t) (settle + window) / 2 + 1), out (2 * in.size());

    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin (twoPi * 2.0 * tone * (double) i + 0.3);

    stage.clear();
    const double* inputs[] = { in.data() };
    double* outputs[] = { out.data() };
    stage.processUp (inputs, (int) in.size(), outputs, 1);

    const auto amplitudes =
        toneAmplitudes (out.data() + settle, window, { twoPi * tone, twoPi * (0.5 - tone) });
    return decibels (f == tone ? amplitudes[0] : amplitudes[1]);
}

/** The same going down: a unit sine at f in the higher rate comes out at 2 f, folded back
    below the lower rate's Nyquist when above it, at the filter's gain for f. */
double downResponseDb (OversamplingStage& stage, double f)
{
    std::vector<double> in ((size_t) (2 * (settle + window))), out (in.size() / 2);

    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin (twoPi * f * (double) i + 0.3);

    stage.clear();
    const double* inputs[] = { in.data() };
    double* outputs[] = { out.data() };
    stage.processDown (inputs, (int) in.size(), outputs, 1);

    return decibels (toneAmplitudes (out.data() + settle, window, { twoPi * 2.0 * f })[0]);
}

struct StageCase
{
    const char* name;
    const double* taps;
    int numTaps;
    double dropAt0225Db;
    double stopbandDb; // least attenuation from 0.25 to 0.5
};

const StageCase stageCases[] = {
    { "stage1", OversamplerCoefficients::stage1, OversamplerCoefficients::stage1NumTaps, 1.4, 48.0 },
    { "stage2", OversamplerCoefficients::stage2, OversamplerCoefficients::stage2NumTaps, 2.3, 38.0 },
    { "stage3", OversamplerCoefficients::stage3, OversamplerCoefficients::stage3NumTaps, 4.1, 30.0 },
};

void PrintTo (const StageCase& c, std::ostream* os)
{
    *os << c.name;
}

class OversamplingStageResponse : public ::testing::TestWithParam<StageCase>
{
};

void expectBands (const std::function<double (double)>& responseDb, const StageCase& c)
{
    // Flat within 0.02 dB per pass up to 0.2 of the stage's rate: through the three stages, up
    // and down, the base band stays within 0.1 dB.
    double worstPassband = 0.0;

    for (double f = 0.0025; f <= 0.2 + 1e-9; f += 0.0025)
        worstPassband = std::max (worstPassband, std::abs (responseDb (f)));

    EXPECT_LE (worstPassband, 0.02);
    EXPECT_NEAR (responseDb (0.225), -c.dropAt0225Db, 0.1);

    double leastRejection = 1000.0;

    for (double f = 0.2525; f < 0.4999; f += 0.0025)
        leastRejection = std::min (leastRejection, -responseDb (f));

    EXPECT_GE (leastRejection, c.stopbandDb);
}

/** What a constant comes out as once the filter is full: the gain at DC. Going up, the
    constant's image at the higher rate's Nyquist frequency alternates between neighbouring
    outputs, so their means count. */
void expectUnityAtDc (OversamplingStage& stage)
{
    std::vector<double> in (256, 0.75), up (512), down (128);
    const double* inputs[] = { in.data() };
    double* upOutputs[] = { up.data() };
    double* downOutputs[] = { down.data() };
    stage.clear();
    stage.processUp (inputs, 256, upOutputs, 1);
    stage.processDown (inputs, 256, downOutputs, 1);

    for (int i = 2 * settle; i < 512; i += 2)
        ASSERT_NEAR ((up[(size_t) i] + up[(size_t) i + 1]) / 2, 0.75, 1e-12) << "up, " << i;

    for (int i = settle; i < 128; ++i)
        ASSERT_NEAR (down[(size_t) i], 0.75, 1e-12) << "down, " << i;
}
} // namespace

TEST_P (OversamplingStageResponse, BothDirectionsMeetTheirPassAndStopBandsForSines)
{
    const auto& c = GetParam();
    auto stage = stageWith (c.taps, c.numTaps);

    expectUnityAtDc (stage);
    {
        SCOPED_TRACE ("up");
        expectBands ([&stage] (double f) { return upResponseDb (stage, f); }, c);
    }
    {
        SCOPED_TRACE ("down");
        expectBands ([&stage] (double f) { return downResponseDb (stage, f); }, c);
    }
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
