/*
 * Checks offline rendering at two levels. The first tests run OfflineRenderer in this process on a
 * small delay plug-in whose right output is known sample for sample, which makes exact comparison
 * possible. The later ones start the host program through HostProcess, pass it audio files, and
 * judge the exit code, the JSON report and the audio read back from disk. Both levels share
 * testSignal and largestDifference, and the second repeats its checks for the direct, VST3 and LV2
 * formats.
 */
#include "host/OfflineRenderer.h"
#include "HostProcess.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

// Rendering: blocks, the transport, latency compensation, file formats, and the same audio
// through every way of running the plug-in.

namespace
{
using Format = HostProcess::Format;

// A stereo plug-in that delays its input by a fixed, reported number of samples, and
// notes what the transport told it.
class DelayProcessor : public juce::AudioProcessor
{
public:
    explicit DelayProcessor (int delay)
        : AudioProcessor (BusesProperties()
                              .withInput ("In", juce::AudioChannelSet::stereo())
                              .withOutput ("Out", juce::AudioChannelSet::stereo()))
        , delaySamples (delay)
    {
    }

    // Exact stereo on both sides is the one layout accepted, which is what gives the 5.1 refusal
    // test something to be refused by.
    bool isBusesLayoutSupported (const BusesLayout& layout) const override
    {
        return layout.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
               layout.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
    }

    void prepareToPlay (double, int) override
    {
        // JUCE starts a processor at latency 0, so the real figure exists only from here on; a
        // caller that read it before preparing would compensate nothing.
        setLatencySamples (delaySamples);
        // One slot more than the delay: the slot after the one just written is then the oldest,
        // written delaySamples steps ago. With a delay of 0 the line has one slot and the modulo
        // still works.
        line.setSize (2, delaySamples + 1);
        // The first delaySamples outputs come from slots not yet written, so they must be silence
        // and not leftovers of an earlier run.
        line.clear();
        writeIndex = 0;
    }

    // Delays both channels in place through a circular line and logs one transport entry per
    // non-empty block. The write position carries over between calls, so the delay stays right
    // when it is longer than a block, such as 700 samples in blocks of 64.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // The renderer's opening empty block carries no audio and is not a transport step.
        if (buffer.getNumSamples() == 0)
            return;

        // A missing play head or position adds no entry, which the test then sees as a wrong
        // count. A missing tempo or time is logged as 0.0 or -1, values that cannot pass for the
        // expected 120 BPM or a block start.
        if (auto* head = getPlayHead())
            if (const auto position = head->getPosition())
                transport.push_back ({ position->getIsPlaying(), position->getBpm().orFallback (0.0),
                                       position->getTimeInSamples().orFallback (-1) });

        const auto length = line.getNumSamples();
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            for (int c = 0; c < 2; ++c)
            {
                // The write has to come before the read: with a delay of 0 both use slot 0, and
                // the sample must pass straight through. With a delay of 3 the line has 4 slots;
                // sample 0 goes into slot 0 and is read back at sample 3, when the write index is
                // 3 and (3 + 1) % 4 is 0.
                line.setSample (c, writeIndex, buffer.getSample (c, i));
                buffer.setSample (c, i, line.getSample (c, (writeIndex + 1) % length));
            }
            // Moves on once per frame, after both channels, so that left and right share the same
            // slot.
            writeIndex = (writeIndex + 1) % length;
        }
    }

    struct TransportSeen
    {
        bool playing;
        double bpm;
        juce::int64 timeInSamples;
    };
    // Grows over the life of the processor, as preparing again does not empty it; a test that
    // counts blocks needs a fresh instance.
    std::vector<TransportSeen> transport;

    void releaseResources() override {}
    const juce::String getName() const override { return "Delay"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    int delaySamples;
    juce::AudioBuffer<float> line;
    int writeIndex = 0;
};

// A sine plus a little noise, peaking below 0.56 so that 16-bit files do not clip it. The fixed
// seed gives the same signal on every call, the noise makes a shift by one sample visible, and the
// sine's frequency rises with the channel number, so swapped channels would differ.
juce::AudioBuffer<float> testSignal (int numChannels, int numFrames)
{
    juce::AudioBuffer<float> audio (numChannels, numFrames);
    juce::Random random (7);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numFrames; ++i)
            audio.setSample (c, i,
                             0.5f * std::sin (0.01f * static_cast<float> (i * (c + 1))) +
                                 0.1f * (random.nextFloat() - 0.5f));
    return audio;
}

// Fixed at 48 kHz and stereo, so the buffer passed in should have two channels.
OfflineRenderer::Source sourceOf (const juce::AudioBuffer<float>& audio)
{
    return OfflineRenderer::sourceFor (audio, 48000.0, juce::AudioChannelSet::stereo());
}

// The loops follow the size of a, so b must have at least as many channels and samples; callers
// compare the lengths first. An empty a gives 0, which would look like a perfect match.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}
} // namespace

TEST (OfflineRendererTest, CompensatedOutputLinesUpWithTheInputAndKeepsItsLength)
{
    struct Case
    {
        int latency, blockSize;
    };
    // Latencies shorter and longer than a block, blocks that do and do not divide the length.
    const Case cases[] = { { 0, 512 }, { 3, 512 }, { 3, 1 }, { 700, 64 }, { 129, 1000 }, { 5000, 4096 } };
    // A length of 4801 leaves a short last block for every block size here but 1: 512 leaves 193
    // frames, 64 leaves a single one. It is also shorter than the 5000-sample latency, so in that
    // case the first input sample leaves the delay after the input has ended, and the render must
    // run on to fetch it.
    const auto input = testSignal (2, 4801);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("latency " + std::to_string (c.latency) + ", block " + std::to_string (c.blockSize));
        DelayProcessor delay (c.latency);
        juce::AudioBuffer<float> output (2, 0);
        OfflineRenderer renderer (delay, { c.blockSize, false, false });

        // The callback receives a block and the range of it that belongs to the output, so the
        // test copies from start and not from 0.
        const auto result =
            renderer.render (sourceOf (input),
                             [&output] (const juce::AudioBuffer<float>& block, int start, int count)
                             {
                                 const auto at = output.getNumSamples();
                                 // The third argument keeps what was already collected while the
                                 // buffer grows; without it the earlier blocks would be lost.
                                 output.setSize (2, at + count, true);
                                 for (int ch = 0; ch < 2; ++ch)
                                     output.copyFrom (ch, at, block, ch, start, count);
                             });

        EXPECT_EQ (result.latencySamples, c.latency);
        EXPECT_EQ (result.frames, input.getNumSamples());
        // Stops here on a wrong length, because the comparison below would read past the end of
        // the input if the output were longer.
        ASSERT_EQ (output.getNumSamples(), input.getNumSamples());
        // Exactly zero is a fair demand, since the delay moves samples without any arithmetic on
        // them.
        EXPECT_EQ (largestDifference (output, input), 0.0f);
    }
}

TEST (OfflineRendererTest, TransportPlaysAt120BpmAndAdvancesWithEveryBlock)
{
    // With no latency there is nothing to flush after the input, so the block count follows from
    // the length alone.
    DelayProcessor delay (0);
    OfflineRenderer renderer (delay, { 300, false, false });
    renderer.render (sourceOf (testSignal (2, 1000)), {});

    ASSERT_EQ (delay.transport.size(), 4u); // 300 + 300 + 300 + 100
    for (size_t block = 0; block < delay.transport.size(); ++block)
    {
        EXPECT_TRUE (delay.transport[block].playing);
        EXPECT_EQ (delay.transport[block].bpm, 120.0);
        // The time is that of the block's first sample: 0, 300, 600 and 900.
        EXPECT_EQ (delay.transport[block].timeInSamples, static_cast<juce::int64> (300 * block));
    }
}

TEST (OfflineRendererTest, RefusesAChannelCountThePluginCannotTake)
{
    DelayProcessor delay (0);
    OfflineRenderer renderer (delay, { 512, false, false });
    const auto signal = testSignal (2, 100);
    auto source = sourceOf (signal);
    // Only the description changes to six channels; the signal behind it still has two. The
    // refusal therefore has to come from the layout, before audio is read by that count.
    source.numChannels = 6;
    source.layout = juce::AudioChannelSet::create5point1();
    EXPECT_THROW (renderer.render (source, {}), HostError);
}

// ---------------------------------------------------------------------------------------------
// Through the real plug-in, run by the host program.

namespace
{
// Runs the host program on files; the parameter selects how the plug-in is loaded. GoogleTest
// builds a new fixture for each test, so each one has its own HostProcess.
class RenderThroughWrapperTest : public ::testing::TestWithParam<Format>
{
protected:
    // Takes the format as an argument instead of using the test parameter, so that a test can also
    // make a direct render as its reference. The exit code is checked with EXPECT because ASSERT
    // cannot be used in a function that returns a value; after a failure the caller carries on.
    HostProcess::Run render (Format format, const juce::File& input, const juce::File& output,
                             const juce::StringArray& extra = {})
    {
        auto arguments = host.pluginArguments (format);
        arguments.addArray ({ input.getFullPathName(), "-o", output.getFullPathName(), "--json" });
        arguments.addArray (extra);
        auto run = host.run (arguments);
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return run;
    }

    HostProcess host;
};
} // namespace

TEST_P (RenderThroughWrapperTest, GivesTheSameAudioAsTheProcessorRunDirectly)
{
    // A short float WAV whose length is no multiple of the block size.
    const auto input = host.file ("in.wav");
    HostProcess::writeWav (input, testSignal (2, 48000 + 123), 48000.0, 32);

    const auto direct = host.file ("direct.wav");
    const auto wrapped = host.file ("wrapped.wav");
    render (Format::direct, input, direct);
    const auto report = render (GetParam(), input, wrapped).json();

    const auto expected = HostProcess::readAudio (direct);
    const auto actual = HostProcess::readAudio (wrapped);
    ASSERT_EQ (actual.getNumChannels(), 2);
    ASSERT_EQ (actual.getNumSamples(), 48000 + 123);
    ASSERT_EQ (expected.getNumSamples(), actual.getNumSamples());
    // Allows for rounding on the way through a wrapper, far below anything audible, but not for a
    // shift in time.
    EXPECT_LE (largestDifference (expected, actual), 1e-6f);

    EXPECT_EQ (static_cast<int> (report["frames"]), 48000 + 123);
    EXPECT_EQ (report["format"].toString(), HostProcess::nameOf (GetParam()));
    EXPECT_GE (static_cast<int> (report["compensatedSamples"]), 0);
}

TEST_P (RenderThroughWrapperTest, AnImpulseComesOutWhereItWentIn)
{
    // The reported latency, compensated by the host, must be the delay the audio really has.
    juce::AudioBuffer<float> impulse (2, 4000);
    impulse.clear();
    // Different places and opposite signs in the two channels: swapped channels or one channel
    // copied to both would put a peak in the wrong place.
    impulse.setSample (0, 1000, 0.25f);
    impulse.setSample (1, 2500, -0.25f);
    const auto input = host.file ("impulse.wav");
    HostProcess::writeWav (input, impulse, 48000.0, 32);

    const auto output = host.file ("impulse-out.wav");
    render (GetParam(), input, output);
    const auto result = HostProcess::readAudio (output);
    ASSERT_EQ (result.getNumSamples(), impulse.getNumSamples());

    // Finds the index of the largest absolute value, so the negative impulse counts too. If the
    // plug-in delayed by 100 samples but reported 90, the peak would appear at 1010 instead of
    // 1000.
    auto loudestAt = [&result] (int channel)
    {
        const auto* x = result.getReadPointer (channel);
        return static_cast<int> (std::max_element (x, x + result.getNumSamples(),
                                                   [] (float a, float b)
                                                   { return std::abs (a) < std::abs (b); }) -
                                 x);
    };
    EXPECT_EQ (loudestAt (0), 1000);
    EXPECT_EQ (loudestAt (1), 2500);
}

INSTANTIATE_TEST_SUITE_P (Formats, RenderThroughWrapperTest,
                          ::testing::Values (Format::direct, Format::vst3, Format::lv2),
                          HostProcess::testNameOf);

TEST (RenderFormatsTest, OutputKeepsTheInputsFormatRateAndDepthUnlessFloatIsAsked)
{
    HostProcess host;
    const auto programme = host.file ("programme.flac");
    ASSERT_EQ (host.run ({ "--write-programme", programme.getFullPathName() }).exitCode, 0);

    struct Case
    {
        juce::StringArray extra;
        const char* outputName;
        int expectedBits;
    };
    // Two cases give no -o and so expect the default name. A block of 333 does not divide the
    // programme's 576000 frames, so the length check also covers a short last block.
    const Case cases[] = {
        { {}, "programme.t48.flac", 24 }, // default name beside the input
        { { "--float", "-o", host.file ("float.wav").getFullPathName() }, "float.wav", 32 },
        { { "--double", "--block", "333" }, "programme.t48.flac", 24 },
    };

    // Filled anew by each readAudio call below, so every check of them must directly follow the
    // read it belongs to.
    double rate = 0.0;
    int bits = 0;
    const auto original = HostProcess::readAudio (programme, &rate, &bits);
    ASSERT_EQ (rate, 48000.0);
    ASSERT_EQ (bits, 24);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.outputName);
        auto arguments = c.extra;
        // The input goes in front of the options, which vary from case to case.
        arguments.insert (0, programme.getFullPathName());
        const auto run = host.run (arguments);
        ASSERT_EQ (run.exitCode, 0) << run.err;

        const auto rendered = HostProcess::readAudio (host.file (c.outputName), &rate, &bits);
        EXPECT_EQ (rate, 48000.0);
        EXPECT_EQ (bits, c.expectedBits);
        EXPECT_EQ (rendered.getNumChannels(), original.getNumChannels());
        EXPECT_EQ (rendered.getNumSamples(), original.getNumSamples());
    }

    // 32-bit integers have no WAV writer: the nearest, 32-bit float, is written and said.
    // (JUCE writes 32-bit WAV as float only, so the integer file is made byte by byte.)
    HostProcess::writeRawWav (host.file ("int.wav"), { 1, 2, 32 }, 1000 * 8);
    const auto fromInt = host.run ({ host.file ("int.wav").getFullPathName(), "--json" });
    ASSERT_EQ (fromInt.exitCode, 0) << fromInt.err;
    EXPECT_EQ (fromInt.json()["inputSamples"].toString(), "WAV, 32-bit integer");
    EXPECT_EQ (fromInt.json()["outputSamples"].toString(), "WAV, 32-bit float");
    // The notice arrives on the error stream, apart from the JSON report, and the run still counts
    // as a success.
    EXPECT_TRUE (fromInt.err.contains ("written as WAV, 32-bit float")) << fromInt.err;
    HostProcess::readAudio (host.file ("int.t48.wav"), &rate, &bits);
    EXPECT_EQ (bits, 32);

    // Double precision where the plug-in has it, single where the wrapper has not.
    HostProcess::writeWav (host.file ("short.wav"), testSignal (2, 1000), 44100.0, 16);
    // Asking for double through LV2 is not an error: the run succeeds and the report names the
    // precision really used.
    auto lv2 = host.pluginArguments (Format::lv2);
    lv2.addArray ({ host.file ("short.wav").getFullPathName(), "--double", "--json" });
    const auto viaLv2 = host.run (lv2);
    ASSERT_EQ (viaLv2.exitCode, 0) << viaLv2.err;
    EXPECT_EQ (viaLv2.json()["precision"].toString(), "single");
    const auto direct = host.run ({ host.file ("short.wav").getFullPathName(), "--double", "--json" });
    EXPECT_EQ (direct.json()["precision"].toString(), "double");
    // A rate other than the 48 kHz used elsewhere shows that the input's own rate is kept.
    EXPECT_EQ (static_cast<double> (direct.json()["sampleRate"]), 44100.0);
}

TEST (RenderFormatsTest, InputIsReadByItsContentWhateverItsExtension)
{
    HostProcess host;
    const auto flac = host.file ("programme.flac");
    const auto aiff = host.file ("programme.aiff");
    ASSERT_EQ (host.run ({ "--write-programme", flac.getFullPathName() }).exitCode, 0);
    ASSERT_EQ (host.run ({ "--write-programme", aiff.getFullPathName() }).exitCode, 0);

    // Every reader has its go at the same file: a FLAC or AIFF named .wav is only found after
    // the WAV reader has looked at it and refused.
    HostProcess::writeWav (host.file ("wav.aif"), testSignal (2, 1000), 44100.0, 16);
    ASSERT_TRUE (flac.copyFileTo (host.file ("flac.wav")));
    ASSERT_TRUE (aiff.copyFileTo (host.file ("aiff.wav")));

    struct Case
    {
        const char* name;
        double sampleRate;
        int frames;
    };
    // The WAV differs from the programme in both rate and length, so the report shows which
    // content was really decoded. The programme lasts 12 s: 576000 frames at 48 kHz, the same from
    // FLAC and AIFF.
    const Case cases[] = { { "wav.aif", 44100.0, 1000 },
                           { "flac.wav", 48000.0, 576000 },
                           { "aiff.wav", 48000.0, 576000 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto run = host.run ({ host.file (c.name).getFullPathName(), "--json" });
        ASSERT_EQ (run.exitCode, 0) << run.err;
        EXPECT_EQ (static_cast<double> (run.json()["sampleRate"]), c.sampleRate);
        EXPECT_EQ (static_cast<int> (run.json()["frames"]), c.frames);
    }
}
