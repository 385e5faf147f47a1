/*
 * Opens audio files for reading with checks on what their headers claim, and picks formats and
 * starts writers for the files a render produces. Reading goes through openReader, which turns a
 * missing reader into an explanation taken from the file's first bytes and then compares the
 * claimed frame count with what is really there. Writing takes two steps: a formatFor call settles
 * format and bit depth, then createOutput checks them against the name and returns an Output,
 * which needs commit() once the samples are in. The format pointers handed out belong to the
 * AudioFileIO that gave them, so it must outlive their use.
 */
#include "AudioFileIO.h"

#include "HostError.h"

#include <FLAC/stream_decoder.h>

namespace
{
// A read of fewer than four bytes gives an empty string, which matches no identifier and tells
// describeWavHeader that the chunks have run out.
juce::String fourCharacters (juce::InputStream& in)
{
    char id[4] = {};
    return in.read (id, 4) == 4 ? juce::String (id, 4) : juce::String();
}

// Only the integer and float tags use the bit count. A tag outside the list is shown in hex,
// padded to four digits: 0x92 becomes "format tag 0x0092".
juce::String wavEncodingName (unsigned int tag, unsigned int bits)
{
    switch (tag)
    {
        case 0x0001:
            return juce::String (bits) + "-bit integer samples";
        case 0x0003:
            return juce::String (bits) + "-bit float samples";
        case 0x0002:
            return "MS ADPCM";
        case 0x0006:
            return "A-law";
        case 0x0007:
            return "mu-law";
        case 0x0011:
            return "IMA ADPCM";
        case 0x0031:
            return "GSM 6.10";
        case 0x0050:
            return "MPEG audio";
        case 0x0055:
            return "MPEG layer 3";
        default:
            return "format tag 0x" + juce::String::toHexString (static_cast<int> (tag)).paddedLeft ('0', 4);
    }
}

/** What a WAV header says that no reader takes, from its fmt chunk. */
juce::String describeWavHeader (juce::InputStream& in)
{
    // The RIFF identifier, the size and "WAVE" take four bytes each, so the first chunk starts at
    // byte 12.
    in.setPosition (12);
    while (!in.isExhausted())
    {
        const auto chunk = fourCharacters (in);
        const auto length = static_cast<juce::uint32> (in.readInt());
        // Chunks are padded to an even length that their size field leaves out: a body of 15 bytes
        // starting at 20 puts the next chunk at 36. The position is 64-bit, so a large length does
        // not wrap the sum.
        const auto next = in.getPosition() + length + (length & 1);
        if (chunk.isEmpty())
            break;

        if (chunk == "fmt ")
        {
            // readShort is signed; going through uint16 keeps 0xfffe from becoming 0xfffffffe,
            // which would miss the comparison with the extensible tag below.
            auto tag = static_cast<unsigned int> (static_cast<juce::uint16> (in.readShort()));
            const auto channels = static_cast<juce::uint16> (in.readShort());
            const auto rate = static_cast<juce::uint32> (in.readInt());
            // Passes over the byte rate (4 bytes) and the block alignment (2 bytes).
            in.skipNextBytes (6);
            const auto bits = static_cast<unsigned int> (static_cast<juce::uint16> (in.readShort()));

            // An extensible header names the encoding in the first two bytes of its sub-format.
            if (tag == 0xfffe && length >= 40)
            {
                // Passes over the extension size (2), the valid bits (2) and the channel mask (4),
                // which lie before the sub-format.
                in.skipNextBytes (8);
                tag = static_cast<juce::uint16> (in.readShort());
            }

            if (channels == 0)
                return "a WAV file whose header declares no channels";
            if (rate == 0)
                return "a WAV file whose header declares a sample rate of 0";
            return "a WAV file in an encoding this host cannot decode (" + wavEncodingName (tag, bits) + ")";
        }

        if (!in.setPosition (next))
            break;
    }
    return "a WAV file without a readable format chunk";
}

/** Names what a file that no reader took is, as far as its first bytes tell. */
juce::String describeUnreadable (const juce::File& file)
{
    // The file is opened afresh here, so a failure to open it is reported with the system's reason
    // instead of as an unknown format.
    juce::FileInputStream in (file);
    if (in.failedToOpen())
        return "cannot read " + file.getFullPathName() + ": " + in.getStatus().getErrorMessage();

    const auto magic = fourCharacters (in);
    const auto path = file.getFullPathName();
    if (magic == "RIFF" || magic == "RF64" || magic == "BW64")
    {
        // RIFF also wraps things other than audio, so the form type after the size field decides;
        // any other type falls through to the general message at the end.
        in.setPosition (8);
        if (fourCharacters (in) == "WAVE")
            return path + " is " + describeWavHeader (in);
    }
    if (magic == "FORM")
        return path + " is an AIFF file this host cannot decode";
    if (magic == "fLaC")
        return path + " is a FLAC file this host cannot decode";
    return "not a readable audio file (WAV, AIFF or FLAC): " + path;
}

/** How many of the frames a FLAC file's stream info claims the file holds. libFLAC seeks by
    the frame headers it finds in the file, so no sample past a cut can be reached; a binary
    search over seeks finds the last one that can. */
juce::int64 flacFramesPresent (const juce::File& file, juce::int64 claimed)
{
    // The deleter also finishes the decoder and closes its file, whichever return is taken.
    const std::unique_ptr<FLAC__StreamDecoder, void (*) (FLAC__StreamDecoder*)> decoder (
        FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
    // Without a working decoder there is no evidence of a cut, so the claim stands; the same goes
    // for a failed init below.
    if (decoder == nullptr)
        return claimed;

    // libFLAC takes plain function pointers, so these lambdas must stay without captures. The
    // decoded audio is dropped, since only the outcome of each seek counts.
    const auto ignoreAudio = [] (const FLAC__StreamDecoder*, const FLAC__Frame*, const FLAC__int32* const*,
                                 void*) { return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE; };
    const auto ignoreErrors = [] (const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {};
    auto* d = decoder.get();
    if (FLAC__stream_decoder_init_file (d, file.getFullPathName().toRawUTF8(), ignoreAudio, nullptr,
                                        ignoreErrors, nullptr) != FLAC__STREAM_DECODER_INIT_STATUS_OK)
        return claimed;
    if (!FLAC__stream_decoder_process_until_end_of_metadata (d))
        return 0; // cut off inside its metadata, before any audio

    // A failed seek can leave the decoder in its seek error state, where it does no further work
    // until flushed; without the flush, one miss would make the later seeks fail too.
    const auto reaches = [d] (juce::int64 sample)
    {
        if (FLAC__stream_decoder_seek_absolute (d, static_cast<FLAC__uint64> (sample)))
            return true;
        if (FLAC__stream_decoder_get_state (d) == FLAC__STREAM_DECODER_SEEK_ERROR)
            FLAC__stream_decoder_flush (d);
        return false;
    };

    // Trying the last claimed frame first lets a whole file pass after a single seek.
    if (reaches (claimed - 1))
        return claimed;
    if (!reaches (0))
        return 0;

    // Throughout the search, frame "reached" can be sought to and frame "missing" cannot; the two
    // tests above establish both ends. With 1000 frames claimed and 600 present, the pair goes
    // from 0 and 999 to 499 and 999, then 499 and 749, and ends at 599 and 600.
    juce::int64 reached = 0, missing = claimed - 1;
    while (missing - reached > 1)
    {
        const auto middle = reached + (missing - reached) / 2;
        (reaches (middle) ? reached : missing) = middle;
    }
    // Frames count from 0, so a last reachable frame of 599 means 600 frames.
    return reached + 1;
}

// JUCE's format names end in " file", which is cut off: "WAV file" with 24 bits becomes "WAV,
// 24-bit integer". HostApp compares these texts for input and output to decide on its note, so
// both must be built here.
juce::String samplesText (const juce::String& formatName, int bits, bool isFloat)
{
    return formatName.upToFirstOccurrenceOf (" file", false, false) + ", " + juce::String (bits) + "-bit " +
           (isFloat ? "float" : "integer");
}
} // namespace

AudioFileIO::AudioFileIO()
{
    // The manager owns the registered formats and tries them in this order; the flag makes WAV its
    // default.
    formats.registerFormat (new juce::WavAudioFormat(), true);
    formats.registerFormat (new juce::AiffAudioFormat(), false);
    formats.registerFormat (new juce::FlacAudioFormat(), false);
}

// The order of the checks matters: the channel count has to be sound before checkFramesPresent
// multiplies by it. A count of 32768 arrives as 0xffff8000, and masking it in the message gives
// 32768 back.
std::unique_ptr<juce::AudioFormatReader> AudioFileIO::openReader (const juce::File& file)
{
    if (file.isDirectory())
        throw HostError ("a folder, not an audio file: " + file.getFullPathName());
    if (!file.existsAsFile())
        throw HostError ("no such file: " + file.getFullPathName());

    // The stream overload asks every format in turn, rewinding between them, rather than
    // trusting the extension: a WAV named .aif still opens.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file.createInputStream()));

    if (reader == nullptr)
        throw HostError (describeUnreadable (file));

    // WAV and AIFF keep the channel count in 16 bits, which JUCE's readers widen with its
    // sign: a count of 32768 or more arrives as a huge number and the reader's frame
    // arithmetic is wrong from then on.
    if (reader->numChannels > 0xffffu)
        throw HostError (file.getFullPathName() + ": its header declares " +
                         juce::String (reader->numChannels & 0xffffu) +
                         " channels, more than this host can read");
    // JUCE can hand over a reader for a header with no channels or no rate; describeUnreadable
    // reads the header again and names which of the two it is.
    if (reader->numChannels < 1 || reader->sampleRate <= 0.0)
        throw HostError (describeUnreadable (file));

    checkFramesPresent (*reader, file);
    return reader;
}

void AudioFileIO::checkFramesPresent (const juce::AudioFormatReader& reader, const juce::File& file)
{
    // JUCE's readers fill whatever the file lacks with silence, so a cut-off file or a lying
    // header would render as a success. A memory-mapped reader maps no further than the file
    // goes, which tells how many whole frames are really there; FLAC has none, and libFLAC
    // is asked instead.
    const auto claimed = reader.lengthInSamples;
    auto* format = formatNamed (reader.getFormatName());
    if (claimed <= 0 || format == nullptr)
        return;

    // Starts at the claim, so a file that neither branch below can measure passes as whole.
    juce::int64 present = claimed;
    if (format->getFormatName() == juce::FlacAudioFormat().getFormatName())
    {
        present = flacFramesPresent (file, claimed);
    }
    else if (std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped{
                 format->createMemoryMappedReader (file) })
    {
        // A failed mapping alone proves nothing, so the file size decides. For 1000 stereo frames
        // of 24 bits the data needs 6000 bytes; a smaller file counts as holding no frames, a
        // larger one keeps its claim.
        if (mapped->mapEntireFile())
            present = mapped->getMappedSection().getEnd();
        else if (file.getSize() < claimed * reader.numChannels * reader.bitsPerSample / 8)
            present = 0; // nothing of the data is in the file at all, so nothing could be mapped
    }

    if (present < claimed)
        throw HostError (file.getFullPathName() + " is cut short: its header claims " +
                         juce::String (claimed) + " frames, the file holds " + juce::String (present));
}

juce::AudioChannelSet AudioFileIO::declaredLayout (juce::AudioFormatReader& reader, const juce::File& file)
{
    const auto maskText = reader.metadataValues.getValue ("ChannelMask", {});
    // Read as a 64-bit number first, because a mask with its top bit set does not fit a signed
    // 32-bit integer.
    const auto mask = static_cast<juce::uint32> (maskText.getLargeIntValue());
    if (maskText.isEmpty() || mask == 0)
        return {};

    // WAV's mask bits and JUCE's channel types count the same speakers in the same order.
    juce::AudioChannelSet set;
    // Bit 0 is channel type 1 (left), bit 1 is type 2 (right), and so on: a mask of 0x3f gives the
    // six speakers of 5.1, which a file of six channels passes and one of four does not.
    for (int bit = 0; bit < 32; ++bit)
        if ((mask & (1u << bit)) != 0)
            set.addChannel (static_cast<juce::AudioChannelSet::ChannelType> (bit + 1));

    if (set.size() != static_cast<int> (reader.numChannels))
        throw HostError (file.getFullPathName() + ": its channel mask names " + juce::String (set.size()) +
                         " speakers (" + set.getSpeakerArrangementAsString() + ") for " +
                         juce::String (reader.numChannels) + " channels");
    return set;
}

juce::String AudioFileIO::describeSamples (const juce::AudioFormatReader& reader)
{
    return samplesText (reader.getFormatName(), static_cast<int> (reader.bitsPerSample),
                        reader.usesFloatingPointData);
}

juce::String AudioFileIO::OutputFormat::describe() const
{
    if (format == nullptr)
        return {};
    // No reader exists to ask about the sample type here, so it follows from the format and the
    // depth. A 32-bit integer WAV input is therefore described differently from its output.
    const auto isWav = format->getFormatName() == juce::WavAudioFormat().getFormatName();
    return samplesText (format->getFormatName(), bitsPerSample, isWav && bitsPerSample == 32);
}

// The result is null for an unknown name, and otherwise points into the manager's own list, so
// callers must not delete it.
juce::AudioFormat* AudioFileIO::formatNamed (const juce::String& formatName)
{
    for (auto* format : formats)
        if (format->getFormatName() == formatName)
            return format;
    return nullptr;
}

AudioFileIO::OutputFormat AudioFileIO::formatForRender (const juce::AudioFormatReader& input, bool writeFloat)
{
    if (writeFloat)
        return { formatNamed (juce::WavAudioFormat().getFormatName()), 32 };

    auto* format = formatNamed (input.getFormatName());
    if (format == nullptr)
        throw HostError ("no writer for the input's format " + input.getFormatName());
    return { format, static_cast<int> (input.bitsPerSample) };
}

AudioFileIO::OutputFormat AudioFileIO::formatForFile (const juce::File& file, bool writeFloat)
{
    if (file.isDirectory())
        throw HostError ("cannot write " + file.getFullPathName() + ": it is a folder");
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    if (format == nullptr)
        throw HostError ("cannot tell the audio format from the name (use .wav, .aiff or .flac): " +
                         file.getFullPathName());
    // Whether the format can hold the depth is left to createOutput: a .flac name with writeFloat
    // gives FLAC at 32 bits here and is refused there.
    return { format, writeFloat ? 32 : 24 };
}

std::unique_ptr<AudioFileIO::Output> AudioFileIO::createOutput (const juce::File& file,
                                                                const OutputFormat& output, double sampleRate,
                                                                int numChannels,
                                                                const juce::AudioChannelSet& layout)
{
    if (file.isDirectory())
        throw HostError ("cannot write " + file.getFullPathName() + ": it is a folder");
    if (output.format == nullptr)
        throw HostError ("no audio format for " + file.getFullPathName());

    if (!output.format->getPossibleBitDepths().contains (output.bitsPerSample))
        throw HostError (output.format->getFormatName() + " cannot hold " +
                         juce::String (output.bitsPerSample) + "-bit samples" +
                         (output.bitsPerSample == 32 ? " (--float writes WAV)" : juce::String()));

    if (!output.format->getFileExtensions().contains (file.getFileExtension(), true))
        throw HostError ("the output is " + output.format->getFormatName() + ", so its name must end in " +
                         output.format->getFileExtensions().joinIntoString (" or ") + ": " +
                         file.getFullPathName());

    auto result = std::make_unique<Output> (file);
    // The default empty layout has size 0 and so fails the first test, which leaves the writer
    // with the bare channel count.
    const auto keepLayout = layout.size() == numChannels && !layout.isDiscreteLayout() &&
                            output.format->isChannelLayoutSupported (layout);

    auto stream = result->file.createStream();
    result->writer.reset (keepLayout ? output.format->createWriterFor (stream.get(), sampleRate, layout,
                                                                       output.bitsPerSample, {}, 0)
                                     : output.format->createWriterFor (
                                           stream.get(), sampleRate, static_cast<unsigned int> (numChannels),
                                           output.bitsPerSample, {}, 0));
    // A writer that could not be made has not taken the stream, so the unique_ptr still frees it
    // when this throws.
    if (result->writer == nullptr)
        throw HostError ("the " + output.format->getFormatName() + " writer refuses " +
                         juce::String (numChannels) + " channels at " + juce::String (sampleRate, 0) +
                         " Hz, " + juce::String (output.bitsPerSample) + " bits: " + file.getFullPathName());

    // Writer and unique_ptr both hold the stream until this line, so nothing that can throw
    // belongs between the check above and the release.
    stream.release(); // the writer owns it now
    return result;
}

void AudioFileIO::Output::commit()
{
    // Destroying the writer also closes its stream, so this must come before the file is moved
    // onto its target. No samples can be written afterwards, as the writer is null.
    writer.reset(); // completes the header
    file.commit();
}

juce::File AudioFileIO::defaultOutputFor (const juce::File& input, const OutputFormat& output)
{
    // The format's first extension is used, whatever the input's own was: "take.wav" rendered as
    // WAV becomes "take.t48.wav". Without a format the name ends in ".wav".
    const auto extension =
        output.format != nullptr ? output.format->getFileExtensions()[0] : juce::String (".wav");
    return input.getSiblingFile (input.getFileNameWithoutExtension() + ".t48" + extension);
}
