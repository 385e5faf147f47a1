#include "MeterTestSignals.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>

using namespace MeterTestSignals;

// The loudness readouts against libebur128, an independent BS.1770 implementation, on stereo
// signals (where BS.1770 and this meter weigh the channels alike): momentary and short-term at
// every 100-ms block boundary, their maxima, and the integrated value, all within 0.05 LU.

namespace
{
struct Signal
{
    const char* name;
    double sampleRate;
    std::function<juce::AudioBuffer<double> (double)> make;
};

juce::AudioBuffer<double> steadyTones (double fs, double f, double leftDb, double rightDb)
{
    juce::AudioBuffer<double> b (2, (int) (10 * fs));
    fillSine (b, 0, f, fs, gainOf (leftDb));
    fillSine (b, 1, f, fs, gainOf (rightDb), 0.5);
    return b;
}

juce::AudioBuffer<double> toneBursts (double fs)
{
    juce::AudioBuffer<double> b (2, (int) (20 * fs));
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double t = i / fs;
        const bool on = std::fmod (t, 1.0) < 0.5;
        const double x = std::sin (2 * pi * 1000.0 * t) * (on ? gainOf (-12.0) : gainOf (-60.0));
        b.setSample (0, i, x);
        b.setSample (1, i, 0.7 * x);
    }
    return b;
}

juce::AudioBuffer<double> noiseWithLevelSteps (double fs)
{
    const double levels[] = { -30.0, -18.0, -24.0, -45.0, -14.0 };
    PinkishNoise left (1), right (2);
    juce::AudioBuffer<double> b (2, (int) (20 * fs));
    for (int i = 0; i < b.getNumSamples(); ++i)
    {
        const double g = gainOf (levels[(int) (i / fs / 4.0) % 5]);
        b.setSample (0, i, g * left.next());
        b.setSample (1, i, g * right.next());
    }
    return b;
}

/** A minute of segments of 1 to 4 s: tones, noise, silence, amplitude-modulated tones, at
    levels from -55 to -8 dBFS, with partly shared content between the channels. */
juce::AudioBuffer<double> variedProgramme (double fs)
{
    std::mt19937 rng (17);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    PinkishNoise noiseA (5), noiseB (6);
    juce::AudioBuffer<double> b (2, (int) (60 * fs));
    int i = 0;
    while (i < b.getNumSamples())
    {
        const int length = std::min (b.getNumSamples() - i, (int) ((1.0 + 3.0 * unit (rng)) * fs));
        const int kind = (int) (unit (rng) * 4.0);
        const double g = gainOf (-55.0 + 47.0 * unit (rng));
        const double f = 40.0 * std::pow (400.0, unit (rng));
        const double width = unit (rng);
        for (int j = 0; j < length; ++j, ++i)
        {
            const double t = i / fs;
            double mid = 0.0, side = 0.0;
            switch (kind)
            {
                case 0:
                    mid = std::sin (2 * pi * f * t);
                    side = std::sin (2 * pi * 1.5 * f * t);
                    break;
                case 1:
                    mid = noiseA.next();
                    side = noiseB.next();
                    break;
                case 2:
                    break;
                default:
                    mid = std::sin (2 * pi * f * t) * (0.5 + 0.5 * std::sin (2 * pi * 3.0 * t));
                    side = noiseB.next();
                    break;
            }
            b.setSample (0, i, g * (mid + width * side));
            b.setSample (1, i, g * (mid - width * side));
        }
    }
    return b;
}

struct Reference
{
    std::vector<double> momentary, shortTerm;
    double integrated = 0.0;
};

Reference measureWithLibebur128 (const juce::AudioBuffer<double>& signal, double fs, int blockLength)
{
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state (
        ebur128_init (2, (unsigned long) fs, EBUR128_MODE_M | EBUR128_MODE_S | EBUR128_MODE_I),
        [] (ebur128_state* s) { ebur128_destroy (&s); });

    Reference r;
    std::vector<double> interleaved ((size_t) blockLength * 2);
    for (int start = 0; start + blockLength <= signal.getNumSamples(); start += blockLength)
    {
        for (int j = 0; j < blockLength; ++j)
            for (int ch = 0; ch < 2; ++ch)
                interleaved[(size_t) (2 * j + ch)] = signal.getSample (ch, start + j);
        ebur128_add_frames_double (state.get(), interleaved.data(), (size_t) blockLength);
        double m = 0.0, s = 0.0;
        ebur128_loudness_momentary (state.get(), &m);
        ebur128_loudness_shortterm (state.get(), &s);
        r.momentary.push_back (m);
        r.shortTerm.push_back (s);
    }
    ebur128_loudness_global (state.get(), &r.integrated);
    return r;
}

double maxOf (const std::vector<double>& v, size_t from)
{
    double m = -1e300;
    for (size_t i = from; i < v.size(); ++i)
        m = std::max (m, v[i]);
    return m;
}
} // namespace

TEST (MeterEngineReference, MomentaryShortTermAndIntegratedAgreeWithLibebur128)
{
    const Signal signals[] = {
        { "997 Hz, -20 dBFS", 48000.0, [] (double fs) { return steadyTones (fs, 997.0, -20.0, -20.0); } },
        { "100 Hz, -30/-26 dBFS", 48000.0, [] (double fs) { return steadyTones (fs, 100.0, -30.0, -26.0); } },
        { "5 kHz, -10 dBFS", 48000.0, [] (double fs) { return steadyTones (fs, 5000.0, -10.0, -12.0); } },
        { "40 Hz, -40 dBFS", 48000.0, [] (double fs) { return steadyTones (fs, 40.0, -40.0, -40.0); } },
        { "tone bursts", 48000.0, [] (double fs) { return toneBursts (fs); } },
        { "pink noise, level steps", 48000.0, [] (double fs) { return noiseWithLevelSteps (fs); } },
        { "pink noise, level steps, 44.1 kHz", 44100.0, [] (double fs) { return noiseWithLevelSteps (fs); } },
        // The lowest rate the weighting is designed for, and a high one.
        { "pink noise, level steps, 8 kHz", 8000.0, [] (double fs) { return noiseWithLevelSteps (fs); } },
        { "tone bursts, 192 kHz", 192000.0, [] (double fs) { return toneBursts (fs); } },
        { "a minute of varied programme", 48000.0, [] (double fs) { return variedProgramme (fs); } },
    };

    for (const auto& s : signals)
    {
        SCOPED_TRACE (s.name);
        const auto signal = s.make (s.sampleRate);

        MeterEngine meters;
        meters.prepareMeters (s.sampleRate, 8.0 * s.sampleRate, layoutFor (juce::AudioChannelSet::stereo()),
                              512);
        const int blockLength = (int) std::lround (s.sampleRate * 0.1); // a gating block's 100-ms step

        std::vector<double> momentary, shortTerm;
        Feeder{ meters }.run (signal,
                              [&] (int fed)
                              {
                                  if (fed / blockLength > (int) momentary.size())
                                  {
                                      momentary.push_back (meters.readouts().outputMomentary.load());
                                      shortTerm.push_back (meters.readouts().outputShortTerm.load());
                                  }
                              });

        const auto reference = measureWithLibebur128 (signal, s.sampleRate, blockLength);
        ASSERT_EQ (momentary.size(), reference.momentary.size());

        // From the first full window on; below -70 LUFS neither meter's figure means much.
        int compared = 0;
        for (size_t k = 3; k < momentary.size(); ++k)
        {
            if (reference.momentary[k] > -70.0)
            {
                EXPECT_NEAR (momentary[k], reference.momentary[k], 0.05) << "block " << k;
                ++compared;
            }
            if (k >= 29 && reference.shortTerm[k] > -70.0)
            {
                EXPECT_NEAR (shortTerm[k], reference.shortTerm[k], 0.05) << "block " << k;
            }
        }
        EXPECT_GT (compared, 50);

        EXPECT_NEAR (maxOf (momentary, 3), maxOf (reference.momentary, 3), 0.05);
        EXPECT_NEAR (maxOf (shortTerm, 29), maxOf (reference.shortTerm, 29), 0.05);
        EXPECT_NEAR (meters.readouts().outputIntegrated.load(), reference.integrated, 0.05);
        EXPECT_NEAR (meters.readouts().inputIntegrated.load(), reference.integrated, 0.05);
    }
}

TEST (MeterEngineReference, IntegratedAndRangeFollowAProgrammeLongerThanAnHourAsLibebur128Does)
{
    // 60 minutes of a tone whose loudness steps between three levels every few minutes, then
    // 10 minutes 20 LU louder: the integrated value is the last ten minutes' (the quieter hour
    // falls under the relative gate) and the loudness range spans the whole programme. Both
    // gates of either meter keep every level here, so the two must agree although this meter
    // takes the range's relative gate from the arithmetic mean.
    // 16 kHz keeps the 70 minutes quick to measure; the meters work alike at every rate.
    constexpr double fs = 16000.0;
    constexpr int block = 1600;
    const double hourLevels[] = { -29.3, -31.3, -27.8, -29.3, -33.0 }; // LUFS, 12 minutes each
    const double finalLevel = -9.3;

    // One period of a 1 kHz sine near 0 LUFS (mono: -3.01 dB of RMS, K-weighting about +0.69 dB,
    // minus 0.691), tiled.
    std::vector<double> period (16);
    for (int i = 0; i < 16; ++i)
        period[(size_t) i] = std::sqrt (2.0) * std::sin (2.0 * pi * i / 16.0);

    MeterEngine meters;
    meters.prepareMeters (fs, 8.0 * fs, layoutFor (juce::AudioChannelSet::mono()), block);
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> reference (
        ebur128_init (1, (unsigned long) fs, EBUR128_MODE_I | EBUR128_MODE_LRA),
        [] (ebur128_state* s) { ebur128_destroy (&s); });

    juce::AudioBuffer<double> audio (1, block);
    const int blocksPerMinute = (int) (60.0 * fs) / block;

    for (int minute = 0; minute < 70; ++minute)
    {
        const double level = minute < 60 ? hourLevels[minute / 12] : finalLevel;
        const double gain = gainOf (level);

        for (int b = 0; b < blocksPerMinute; ++b)
        {
            for (int i = 0; i < block; ++i)
                audio.setSample (0, i, gain * period[(size_t) (i % 16)]);

            meters.processInputLoudness (audio, block);
            meters.processOutputLoudness (audio, block);
            ebur128_add_frames_double (reference.get(), audio.getReadPointer (0), (size_t) block);
        }
    }

    double integrated = 0.0, range = 0.0;
    ebur128_loudness_global (reference.get(), &integrated);
    ebur128_loudness_range (reference.get(), &range);
    EXPECT_NEAR (integrated, finalLevel, 0.1);
    EXPECT_NEAR (meters.readouts().outputIntegrated.load(), integrated, 0.05);
    EXPECT_NEAR (meters.readouts().inputIntegrated.load(), integrated, 0.05);
    EXPECT_NEAR (meters.readouts().loudnessRangeLu.load(), range, 0.05);
}
