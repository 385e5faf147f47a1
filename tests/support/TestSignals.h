/*
 * Generates audio test buffers in double precision, either overwriting a buffer the caller passes
 * in or returning a new one by value. Each random signal seeds its own std::mt19937 and fills one
 * channel after another from that single stream, so channels get different samples, and an extra
 * or reordered draw changes everything after it. No state survives a call. The engine's sequence
 * is fixed by the C++ standard but that of std::normal_distribution is not, so tests should not
 * rely on exact noise values across standard libraries.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <random>

/** Generated signals for tests, deterministic for a given seed. */
namespace TestSignals
{
    constexpr double twoPi = 6.283185307179586476925;

    // Overwrites every channel with the same sine; phase is in radians. startSample lets separate
    // blocks join without a jump: after a block of 512 samples, a call with startSample 512
    // continues the same wave.
    inline void fillSine (juce::AudioBuffer<double>& buffer, double sampleRate, double frequency, double amplitude,
                          double phase = 0.0, int startSample = 0)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i,
                                  amplitude
                                      * std::sin (twoPi * frequency * (double) (startSample + i) / sampleRate + phase));
    }

    /** Loud, dense programme: bass, chords, noise and drum-like transients whose peaks reach
        several dB above full scale, with slow level changes. Stereo-decorrelated. */
    inline juce::AudioBuffer<double> loudProgramme (int numChannels, double sampleRate, double seconds,
                                                    std::uint32_t seed = 1)
    {
        const int n = (int) std::lround (seconds * sampleRate);
        juce::AudioBuffer<double> buffer (numChannels, n);
        std::mt19937 rng (seed);
        std::normal_distribution<double> noise (0.0, 1.0);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            // Filter memory for the low noise, which must start again at zero for each channel.
            double low = 0.0;
            const double chordRoot = 220.0 * (1.0 + 0.01 * ch);

            for (int i = 0; i < n; ++i)
            {
                const double t = (double) i / sampleRate;
                // The kick restarts every 0.5 s; snareT below is shifted by 0.25 s, so the snare
                // falls halfway between kicks.
                const double beat = std::fmod (t, 0.5);
                const double kick = std::exp (-beat * 30.0) * std::sin (twoPi * 55.0 * beat * (1.0 + 2.0 * std::exp (-beat * 40.0)));
                const double snareT = std::fmod (t + 0.25, 0.5);
                // A one-pole low-pass that moves a fifth of the way to each new noise value. This
                // is the first of three draws per sample, before snare and hats.
                low += 0.2 * (noise (rng) - low);
                const double snare = std::exp (-snareT * 25.0) * noise (rng) * 0.6;
                const double bass = 0.5 * std::sin (twoPi * 55.0 * t) * (0.7 + 0.3 * std::sin (twoPi * 0.5 * t));
                const double chord = 0.25 * (std::sin (twoPi * chordRoot * t) + std::sin (twoPi * chordRoot * 1.25 * t)
                                             + std::sin (twoPi * chordRoot * 1.5 * t));
                const double hats = 0.1 * noise (rng) * std::exp (-std::fmod (t, 0.125) * 60.0);
                // Swings between 0.6 and 1.8 over about 14 s, so a short buffer holds only part of
                // the cycle.
                const double level = 1.2 + 0.6 * std::sin (twoPi * 0.07 * t);
                buffer.setSample (ch, i, level * (kick * 1.1 + snare + bass + chord + hats + 0.05 * low));
            }
        }

        return buffer;
    }

    /** White noise hard-clipped at the given magnitude. */
    inline juce::AudioBuffer<double> clippedNoise (int numChannels, int numSamples, double clip, std::uint32_t seed = 7)
    {
        juce::AudioBuffer<double> buffer (numChannels, numSamples);
        std::mt19937 rng (seed);
        std::normal_distribution<double> noise (0.0, 1.0);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, juce::jlimit (-clip, clip, noise (rng)));

        return buffer;
    }

    /** Every sample +1 or -1 at random: full-band noise whose peaks all lie between samples. */
    inline juce::AudioBuffer<double> randomFullScaleSamples (int numChannels, int numSamples, std::uint32_t seed = 9)
    {
        juce::AudioBuffer<double> buffer (numChannels, numSamples);
        std::mt19937 rng (seed);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (rng() & 1) != 0 ? 1.0 : -1.0);

        return buffer;
    }
} // namespace TestSignals
