/*
 * Drives PluginProcessor's saved state both ways: a test saves a blob or builds one by hand from
 * XML text, loads it, and reads the result back. The result is checked in several places that must
 * agree, namely the parameters, the atomic copies reached through inspect, the extra entries and
 * the A/B slots. Saving again and comparing bytes is the strictest check, used both for the round
 * trip and for refused input. Tests that load a state first move the values involved away from
 * what they expect, so that a load which did nothing cannot pass.
 */
#include "StateBlobHelpers.h"
#include "engine/StateSanitiser.h"
#include "shared/Identifiers.h"
#include "tests/engine/PluginProcessorInspector.h"
#include "tests/support/HostileInput.h"
#include "tests/support/ScopedWrapperType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>

using namespace StateBlobHelpers;

namespace
{
// The value is text and goes in as it stands, so a test can write "nan", "1e300" or nothing at
// all, which formatting a float would not give. Nothing is escaped: a quote or an ampersand in the
// value would break the element.
std::string paramXml (const juce::String& id, const std::string& value)
{
    return "<PARAM id=\"" + id.toStdString() + "\" value=\"" + value + "\"/>";
}

// Goes through the processor's own list of parameter IDs, so a parameter on that list is covered
// without a change here. The raw value must be finite and lie inside its range, both ends
// included.
void expectEveryParameterFinite (PluginProcessor& processor)
{
    for (const auto& id : inspect (processor).parameterIds)
    {
        const auto value = rawValue (processor, id);
        const auto& range = parameter (processor, id).getNormalisableRange();
        EXPECT_TRUE (std::isfinite (value)) << id;
        EXPECT_GE (value, range.start) << id;
        EXPECT_LE (value, range.end) << id;
    }

    // The mirrors are separate atomics, so a sound parameter does not prove a sound mirror. They
    // are tested for being finite only, and exact mirror values are left to the single tests.
    for (auto* mirror :
         { &inspect (processor).gainDb, &inspect (processor).composurePercent,
           &inspect (processor).gripPercent, &inspect (processor).energyPercent,
           &inspect (processor).foresightPercent, &inspect (processor).ceilingDb, &inspect (processor).trimDb,
           &inspect (processor).bypassState, &inspect (processor).matchState })
        EXPECT_TRUE (std::isfinite (mirror->load()));
}
} // namespace

// Pins the byte layout: four bytes of magic, four bytes of length, the XML text and one zero byte,
// which makes nine bytes around the text.
TEST (SavedState, BlobIsMagicLengthOneLineXmlAndZeroByte)
{
    PluginProcessor processor;
    const auto blob = saveState (processor);

    // Has to stop the test when it fails, because the lines below index up to blob[7] and step
    // back from the end.
    ASSERT_GT (blob.size(), 9u);
    EXPECT_EQ (std::string (blob.begin(), blob.begin() + 4), "VC2!");

    // The length is little-endian. Each byte is widened before its shift, since a byte of 128 or
    // more shifted left by 24 would overflow a signed int.
    const auto length = (std::uint32_t) blob[4] | ((std::uint32_t) blob[5] << 8) |
                        ((std::uint32_t) blob[6] << 16) | ((std::uint32_t) blob[7] << 24);
    // The length counts the text alone, without the eight header bytes and the closing zero. A
    // text of 300 bytes makes a blob of 309, with 2C 01 00 00 as its length bytes.
    EXPECT_EQ (length, blob.size() - 9);
    EXPECT_EQ (blob.back(), 0);

    const std::string text (blob.begin() + 8, blob.end() - 1);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the declaration and the root tag, with nothing between them.
    EXPECT_EQ (text.rfind (declaration() + "<T48Oskev>", 0), 0u) << text.substr (0, 80);
    EXPECT_EQ (text.find ('\n'), std::string::npos);
    // A zero inside the text would end it early for a reader that treats it as a C string, so the
    // closing byte has to be the only one.
    EXPECT_EQ (text.find ('\0'), std::string::npos);

    // The same bytes assembled by hand from the text.
    EXPECT_EQ (makeBlob (text), blob);
}

// Saving writes Match as 0 into the root and into both snapshots, but must do so without moving
// the live parameter, which still reads 1 afterwards.
TEST (SavedState, MatchIsSavedOffEverywhereWhileItStaysOnLive)
{
    PluginProcessor processor;
    setParameter (processor, ParamIDs::match, 1.0f);
    // Both slots are filled while Match is on, so the zeros found in the two snapshots below come
    // from saving and not from slots that never held a 1.
    processor.abSlots.storeCurrentStateInActiveSlot();
    processor.abSlots.copyCurrentStateToOtherSlot();

    const auto blob = saveState (processor);
    EXPECT_EQ (rawValue (processor, ParamIDs::match), 1.0f);

    auto xml = parseBlob (blob);
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (paramElement (*xml, ParamIDs::match), nullptr);
    // The fallback of -1 keeps a missing attribute apart from a saved 0.
    EXPECT_EQ (paramElement (*xml, ParamIDs::match)->getDoubleAttribute ("value", -1), 0.0);

    // The slots are expected as the root's last child, so an element saved after them would fail
    // the tag check.
    auto* slots = xml->getChildElement (xml->getNumChildElements() - 1);
    ASSERT_NE (slots, nullptr);
    EXPECT_EQ (slots->getTagName(), "ABSlots");
    ASSERT_EQ (slots->getNumChildElements(), 2);

    for (auto* snapshot : slots->getChildIterator())
    {
        EXPECT_EQ (snapshot->getTagName(), "T48Oskev");
        ASSERT_NE (paramElement (*snapshot, ParamIDs::match), nullptr);
        EXPECT_EQ (paramElement (*snapshot, ParamIDs::match)->getDoubleAttribute ("value", -1), 0.0);
    }

    PluginProcessor reopened;
    // Match is switched on before the load, so the 0 read afterwards was written by the blob and
    // is not just the starting value.
    setParameter (reopened, ParamIDs::match, 1.0f);
    loadState (reopened, blob);
    EXPECT_EQ (rawValue (reopened, ParamIDs::match), 0.0f);
}

// Gives the two slots different Gains, 3 in A and -2.5 in B, and saves with B active. The reopened
// processor must show B's values, keep B active, and still hold A's Gain underneath.
TEST (SavedState, RoundTripRestoresParametersExtrasAndSlotsByteForByte)
{
    PluginProcessor original;
    setParameter (original, ParamIDs::gain, 3.0f);
    original.abSlots.selectSlotB();
    setParameter (original, ParamIDs::gain, -2.5f);
    setParameter (original, ParamIDs::ceiling, -6.3f);
    setParameter (original, ParamIDs::bypass, 1.0f);
    original.setExtraValue (ExtraKeys::windowWidth, 1040);
    // The name holds an ampersand, quotes and angle brackets, which XML has to escape in an
    // attribute and turn back on reading.
    original.setExtraValue (ExtraKeys::presetName, "Mastering/Loud & \"clear\" <2>");
    const auto blob = saveState (original);

    PluginProcessor reopened;
    loadState (reopened, blob);

    EXPECT_NEAR (rawValue (reopened, ParamIDs::gain), -2.5f, 1e-5f);
    EXPECT_NEAR (rawValue (reopened, ParamIDs::ceiling), -6.3f, 1e-5f);
    EXPECT_NEAR (inspect (reopened).ceilingDb.load(), -6.3f, 1e-5f);
    EXPECT_EQ (inspect (reopened).bypassState.load(), 1.0f);
    EXPECT_EQ ((int) reopened.getExtraValue (ExtraKeys::windowWidth), 1040);
    EXPECT_EQ (reopened.getExtraValue (ExtraKeys::presetName).toString(), "Mastering/Loud & \"clear\" <2>");
    EXPECT_FALSE (reopened.abSlots.isCurrentSlotA());
    // Equal bytes need the same order of elements and the same number text after a load, not just
    // equal values. This comes before the change to slot A, which alters the state.
    EXPECT_EQ (saveState (reopened), blob);

    // The inactive slot is not visible in the live values, so it is selected to show that its Gain
    // of 3 travelled with the blob too.
    reopened.abSlots.selectSlotA();
    EXPECT_NEAR (rawValue (reopened, ParamIDs::gain), 3.0f, 1e-5f);
}

TEST (SavedState, SwitchesComeBackAtExactlyTheSavedEndAndTheHostHearsIt)
{
    // A host may leave a switch anywhere between 0 and 1. Whatever it set before saving and
    // after, a restore leaves each switch at exactly the end the blob holds (Match is saved
    // off), and tells the host through the listener a wrapper installs.
    struct HostListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            // A later message for the same index replaces the earlier one, so the map ends with
            // the last value the host was told.
            heard[index] = value;
        }
        // Pure virtual in the JUCE listener, so it needs a body even though these messages play no
        // part here.
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::map<int, float> heard;
    };

    struct Case
    {
        // What both switches are set to before saving, what they are set to before the load, and
        // the end at which Bypass must arrive. Match needs no such field because it is expected at
        // 0 in each case.
        float saved, thenSet, bypassRestored;
    };
    // Bypass is saved as the nearer end: 0.194 becomes 0 and 0.55 becomes 1. In { 0.0, 0.45 } both
    // values belong to the same end, so a restore that compared rounded positions would see no
    // change and leave 0.45 standing.
    const Case cases[] = {
        { 0.194f, 0.3f, 0.0f }, { 0.194f, 0.0f, 0.0f }, { 0.0f, 0.45f, 0.0f }, { 0.8f, 0.6f, 1.0f },
        { 0.55f, 1.0f, 1.0f },  { 1.0f, 0.51f, 1.0f },  { 0.3f, 0.9f, 0.0f },  { 0.9f, 0.1f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "saved at " << c.saved << ", then set to " << c.thenSet);
        PluginProcessor processor;
        auto& bypass = parameter (processor, ParamIDs::bypass);
        auto& match = parameter (processor, ParamIDs::match);

        // Goes through the host's route, which takes normalised values, so a position between the
        // ends can reach the switch.
        bypass.setValueNotifyingHost (c.saved);
        match.setValueNotifyingHost (c.saved);
        const auto blob = saveState (processor);
        bypass.setValueNotifyingHost (c.thenSet);
        match.setValueNotifyingHost (c.thenSet);

        HostListener host;
        // Added after the last manual change, so the map holds messages from the load alone.
        // Removed again because host is destroyed before processor, which would otherwise keep a
        // pointer to it.
        processor.addListener (&host);
        loadState (processor, blob);
        processor.removeListener (&host);

        EXPECT_EQ (bypass.getValue(), c.bypassRestored);
        EXPECT_EQ (match.getValue(), 0.0f);
        EXPECT_EQ (inspect (processor).bypassState.load(), c.bypassRestored);
        EXPECT_EQ (inspect (processor).matchState.load(), 0.0f);

        for (auto* p : { &bypass, &match })
        {
            // A message is demanded only where the restore had to move the switch. For { 0.55, 1.0
            // } Bypass already stands at 1 and may stay silent, while Match goes from 1 to 0 and
            // must be heard.
            if (c.thenSet != p->getValue())
            {
                // Must come before the lookup below: operator[] would create a missing index with
                // the value 0, and that would pass for a switch restored to 0.
                ASSERT_EQ (host.heard.count (p->getParameterIndex()), 1u) << p->getName (20);
                EXPECT_EQ (host.heard[p->getParameterIndex()], p->getValue()) << p->getName (20);
            }
        }
    }
}

// The two optional parts of a blob behave differently when they are absent: without ABSlots the
// slots keep what they held, while without EXTRA the old entries are gone.
TEST (SavedState, BlobWithOnlyParametersKeepsTheSlotsAndHasNoExtras)
{
    PluginProcessor processor;
    setParameter (processor, ParamIDs::trim, 4.0f);
    processor.abSlots.copyCurrentStateToOtherSlot();
    processor.setExtraValue (ExtraKeys::presetName, "Old");
    // Makes sure that there is an entry to lose, so that the opposite result after the load means
    // something.
    EXPECT_TRUE (processor.hasExtraEntries());

    // Taken before the load. The comparison below covers the content of the trees, since loading
    // may build new tree objects.
    const auto slotsBefore = processor.abSlots.createTree();
    loadState (processor,
               makeBlob (declaration() + "<T48Oskev>" + paramXml (ParamIDs::grip, "80") + "</T48Oskev>"));

    EXPECT_NEAR (rawValue (processor, ParamIDs::grip), 80.0f, 1e-5f);
    EXPECT_NEAR (inspect (processor).gripPercent.load(), 80.0f, 1e-5f);
    EXPECT_TRUE (processor.abSlots.createTree().isEquivalentTo (slotsBefore));
    EXPECT_FALSE (processor.hasExtraEntries());
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "-1");
}

// The root's name is not checked on loading: its PARAM and EXTRA children are read whatever the
// element around them is called.
TEST (SavedState, ForeignRootIsStillTakenAsTheState)
{
    PluginProcessor processor;
    loadState (processor, makeBlob (declaration() + "<SomethingElse>" + paramXml (ParamIDs::gain, "4.2") +
                                    "<EXTRA id=\"vh_t48_presetname\" value=\"X\"/></SomethingElse>"));

    EXPECT_NEAR (rawValue (processor, ParamIDs::gain), 4.2f, 1e-5f);
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "X");
}

// An empty root changes no parameter, and the next save writes the kept value out. The second
// processor never had Gain set to 5, so it can only have it from that blob.
TEST (SavedState, ParametersMissingFromABlobKeepTheirValueAndAreSavedWithIt)
{
    PluginProcessor processor;
    setParameter (processor, ParamIDs::gain, 5.0f);
    loadState (processor, makeBlob (declaration() + "<T48Oskev/>"));
    EXPECT_NEAR (rawValue (processor, ParamIDs::gain), 5.0f, 1e-5f);

    PluginProcessor reopened;
    loadState (reopened, saveState (processor));
    EXPECT_NEAR (rawValue (reopened, ParamIDs::gain), 5.0f, 1e-5f);
}

// Text without a usable number gives the default: Composure as "soft" and Foresight as "" both
// read 50. An infinity or a number that is too large ends at a limit: Grip as "1e300" reads 100
// and Energy as "-inf" reads 0.
TEST (SavedState, NonFiniteOrMissingNumbersBecomeDefaultsOrRangeEnds)
{
    PluginProcessor processor;
    // These three start away from the values expected later, so a result of 0, 50 and 0 shows that
    // the load replaced them.
    setParameter (processor, ParamIDs::gain, 5.0f);
    setParameter (processor, ParamIDs::composure, 90.0f);
    setParameter (processor, ParamIDs::bypass, 1.0f);

    // The spellings differ on purpose. "1e300" is finite as a double but beyond what a float can
    // hold, so it would turn into infinity if it were converted before being limited.
    const std::string params = paramXml (ParamIDs::gain, "nan") + paramXml (ParamIDs::composure, "soft") +
                               paramXml (ParamIDs::grip, "1e300") + paramXml (ParamIDs::energy, "-inf") +
                               paramXml (ParamIDs::foresight, "") + paramXml (ParamIDs::ceiling, "inf") +
                               paramXml (ParamIDs::trim, "-NAN") + paramXml (ParamIDs::bypass, "nan") +
                               paramXml (ParamIDs::match, "inf");
    // Used for both slots. A NaN hidden in a snapshot would not show in the live values until that
    // slot is selected.
    const std::string snapshot = "<T48Oskev>" + paramXml (ParamIDs::gain, "nan") + "</T48Oskev>";
    loadState (processor, makeBlob (declaration() + "<T48Oskev>" + params + "<ABSlots currentSlotIsA=\"1\">" +
                                    snapshot + snapshot + "</ABSlots></T48Oskev>"));

    expectEveryParameterFinite (processor);
    EXPECT_EQ (rawValue (processor, ParamIDs::gain), 0.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::composure), 50.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::grip), 100.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::energy), 0.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::foresight), 50.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::ceiling), 0.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::trim), 0.0f);
    EXPECT_EQ (rawValue (processor, ParamIDs::bypass), 0.0f);
    EXPECT_EQ (inspect (processor).gainDb.load(), 0.0f);
    EXPECT_EQ (inspect (processor).ceilingDb.load(), 0.0f);

    // The snapshots were cleaned as well: loading one cannot bring a NaN back.
    setParameter (processor, ParamIDs::gain, 6.0f);
    // Gain stands at 6 when slot B is selected, so the 0 read below is the snapshot's value and
    // not one left over from the load.
    processor.abSlots.selectSlotB();
    expectEveryParameterFinite (processor);
    EXPECT_EQ (rawValue (processor, ParamIDs::gain), 0.0f);
}

// Every blob in the table must be refused as a whole. The saved bytes are compared after each
// load, so a value taken from a half-read blob would show.
TEST (SavedState, UnreadableBytesLeaveTheStateAsItWas)
{
    // Gain is 7 here and -4 in the processor, so accepting any variant of this text changes the
    // saved bytes.
    const std::string validXml =
        declaration() + "<T48Oskev>" + paramXml (ParamIDs::gain, "7") + "</T48Oskev>";

    // Well-formed XML, 200000 levels deep. A reader that calls itself once for each level could
    // run out of stack, so this has to be refused before such a descent.
    std::string deeplyNested = declaration();

    for (int i = 0; i < 200000; ++i)
        deeplyNested += "<T48Oskev>";

    for (int i = 0; i < 200000; ++i)
        deeplyNested += "</T48Oskev>";

    // The fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 random (1234);
    Bytes noise (4096);

    for (auto& b : noise)
        b = (std::uint8_t) random();

    Bytes wrongMagic = makeBlob (validXml);
    // Length and XML stay correct, which leaves the magic as the sole reason to refuse.
    wrongMagic[3] = '?';

    Bytes truncated = makeBlob (validXml);
    // The length field still states the full text, but half of the blob's bytes are gone.
    truncated.resize (truncated.size() / 2);

    // The length field is right here, so size and content are what is tested. The resize counts
    // the eight header bytes as well, which gives 16777224 bytes.
    Bytes hugeJunk{ 'V', 'C', '2', '!' };
    appendLittleEndian32 (hugeJunk, 16 * 1024 * 1024);
    hugeJunk.resize (8 + 16 * 1024 * 1024, 'x');

    const struct
    {
        const char* what;
        // A second argument to makeBlob sets a length that differs from the text's own. Cutting 12
        // characters removes the end tag, which has 11, and the ">" that closes the PARAM. The
        // length 0xffffffff is -1 when read as a signed number.
        Bytes bytes;
    } cases[] = {
        { "random bytes", noise },
        { "wrong magic", wrongMagic },
        { "only the header", makeBlob ("", 0) },
        { "truncated", truncated },
        { "cut inside the root's start tag", makeBlob (declaration() + "<T48Osk") },
        { "cut inside the root's end tag", makeBlob (validXml.substr (0, validXml.size() - 1)) },
        { "length beyond the data, XML cut short",
          makeBlob (validXml.substr (0, validXml.size() - 12), 100000) },
        { "negative length", makeBlob (validXml, 0xffffffff) },
        { "broken XML",
          makeBlob (declaration() + "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"7\"></T48Oskev>") },
        { "not XML", makeBlob ("gain = 7") },
        { "deeply nested", makeBlob (deeplyNested) },
        { "huge junk", hugeJunk },
    };

    PluginProcessor processor;
    setParameter (processor, ParamIDs::gain, -4.0f);
    processor.setExtraValue (ExtraKeys::presetName, "Kept");
    const auto before = saveState (processor);

    // One processor goes through the whole table, so the state must survive the blobs one after
    // another.
    for (const auto& c : cases)
    {
        loadState (processor, c.bytes);
        EXPECT_EQ (saveState (processor), before) << c.what;
    }

    // Bad arguments from the host: a null pointer with a size, a negative size and a size of zero
    // must each return without changing the state.
    processor.setStateInformation (nullptr, 1000);
    processor.setStateInformation (before.data(), -5);
    processor.setStateInformation (before.data(), 0);
    EXPECT_EQ (saveState (processor), before);

    // The control case: the same text as a proper blob is taken.
    loadState (processor, makeBlob (validXml));
    EXPECT_NEAR (rawValue (processor, ParamIDs::gain), 7.0f, 1e-5f);
}

// Each document is tried twice: directly on the sanitiser, which tells why it refused, and through
// the processor, which must come out with the same saved bytes.
TEST (SavedState, HostileXmlIsRefusedWithItsReasonAndLeavesTheStateAsItWas)
{
    PluginProcessor processor;
    setParameter (processor, ParamIDs::gain, -4.0f);
    processor.setExtraValue (ExtraKeys::presetName, "Kept");
    const auto before = saveState (processor);

    // Paired with the documents by position, so their order in HostileInput matters. Each entry is
    // a part of the message, not the whole of it.
    const char* reasons[] = { "declares a document type",
                              "declares a document type",
                              "declares a document type",
                              "declares a document type",
                              "not valid UTF-8",
                              "not valid UTF-8",
                              "not valid UTF-8",
                              "nests deeper than 32 levels",
                              "more than 4096 elements or 4096 attributes",
                              "more than 65536 character references" };
    // The content carries a Gain of 7 and two slot snapshots, so a document that slipped through
    // would alter the state.
    const auto documents = HostileInput::xmlDocuments (
        "<T48Oskev>", paramXml (ParamIDs::gain, "7") + "<ABSlots><T48Oskev/><T48Oskev/></ABSlots>",
        "</T48Oskev>");
    // Guards the index into reasons below: a document added without its reason stops the test
    // here.
    ASSERT_EQ (documents.size(), std::size (reasons));

    for (size_t i = 0; i < documents.size(); ++i)
    {
        const auto blob = makeBlob (documents[i].bytes);
        juce::String refusal;
        EXPECT_EQ (StateSanitiser::readBlob (blob.data(), (int) blob.size(), refusal), nullptr)
            << documents[i].what;
        EXPECT_TRUE (refusal.contains (reasons[i])) << documents[i].what << ": " << refusal;

        loadState (processor, blob);
        EXPECT_EQ (saveState (processor), before) << documents[i].what;
    }
}

// The limits on hostile input count things such as elements and depth. One very long attribute is
// legitimate and must pass both ways uncut.
TEST (SavedState, APresetNameOfAMillionCharactersLoadsAndSavesWhole)
{
    const std::string name (1000000, 'n');
    PluginProcessor processor;
    loadState (processor,
               makeBlob (declaration() + "<T48Oskev>" + paramXml (ParamIDs::gain, "5") + "<EXTRA id=\"" +
                         ExtraKeys::presetName.toStdString() + "\" value=\"" + name + "\"/></T48Oskev>"));

    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString().length(), 1000000);
    EXPECT_NEAR (rawValue (processor, ParamIDs::gain), 5.0f, 1e-5f);

    PluginProcessor reopened;
    loadState (reopened, saveState (processor));
    // Compares the text itself, as a length alone would not reveal changed characters.
    EXPECT_EQ (reopened.getExtraValue (ExtraKeys::presetName).toString().toStdString(), name);
}

TEST (SavedState, ExtraEntriesAreFoundIgnoringCaseAndMissingOnesReadMinusOne)
{
    // Built as under AAX, the state has no EXTRA entry: no Default preset is loaded.
    const ScopedWrapperType aax (juce::AudioProcessor::wrapperType_AAX);
    PluginProcessor processor;
    EXPECT_FALSE (processor.hasExtraEntries());
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "-1");

    processor.setExtraValue (ExtraKeys::presetName, "Drums/Bus");
    EXPECT_TRUE (processor.hasExtraEntries());
    // The lookup ignores the case of the key, while the value comes back as it was written.
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName.toUpperCase()).toString(), "Drums/Bus");
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::windowWidth).toString(), "-1");

    processor.setExtraValue (ExtraKeys::presetName.toUpperCase(), "Drums/Room");
    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "Drums/Room");
    // Nine parameters and one EXTRA. An entry added under the upper-case key would make it 11.
    EXPECT_EQ (processor.valueTreeState.state.getNumChildren(), 10)
        << "the entry is rewritten, not duplicated";

    // The static form answers for a bare tree, without a processor: true for the live state and
    // false for a tree that has no children.
    EXPECT_TRUE (PluginProcessor::hasExtraEntries (processor.valueTreeState.state));
    EXPECT_FALSE (PluginProcessor::hasExtraEntries (juce::ValueTree ("T48Oskev")));
}

// The two entries differ in the case of both tag and id, yet count as the same key. Reading takes
// the first, and writing changes both, so no outdated copy stays behind.
TEST (SavedState, DuplicateExtraKeysAreAllUpdatedAndTheFirstIsRead)
{
    PluginProcessor processor;
    loadState (processor,
               makeBlob (declaration() + "<T48Oskev><EXTRA id=\"vh_t48_presetname\" value=\"first\"/>" +
                         "<extra id=\"VH_T48_PRESETNAME\" value=\"second\"/></T48Oskev>"));

    EXPECT_EQ (processor.getExtraValue (ExtraKeys::presetName).toString(), "first");

    processor.setExtraValue (ExtraKeys::presetName, "both");
    int updated = 0;

    // Looks at the children by value and not by tag, because one of them is spelled in lower case.
    for (const auto& child : processor.valueTreeState.state)
        if (child.getProperty ("value").toString() == "both")
            ++updated;

    EXPECT_EQ (updated, 2);
}

// Asking for the 5.1 reference takes effect for 7.1 and 7.1.4 only. For 5.1 and stereo the request
// is stored as false.
TEST (SavedState, MeterReference51IsStoredOnlyWhereTheLayoutGoesBeyond51)
{
    const struct
    {
        juce::AudioChannelSet set;
        bool stored;
    } cases[] = {
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::create7point1(), true },
        { juce::AudioChannelSet::create7point1point4(), true },
        { juce::AudioChannelSet::stereo(), false },
    };

    for (const auto& c : cases)
    {
        PluginProcessor processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.set);
        layout.outputBuses.add (c.set);
        // The layout is applied and prepared before the setter is called, since the outcome
        // depends on the layout in use.
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (48000.0, 512);

        processor.setMeterReference51 (true);
        EXPECT_EQ (processor.meterReference51.load(), c.stored) << c.set.getDescription();

        const auto stored = processor.getExtraValue (ExtraKeys::meterReference51);
        // A missing entry reads as -1, which converts to true, so the type is checked before the
        // value.
        EXPECT_TRUE (stored.isBool()) << c.set.getDescription();
        EXPECT_EQ ((bool) stored, c.stored) << c.set.getDescription();

        processor.setMeterReference51 (false);
        EXPECT_FALSE (processor.meterReference51.load());
        // For the same reason this also shows that switching off stores a real false instead of
        // dropping the entry.
        EXPECT_FALSE ((bool) processor.getExtraValue (ExtraKeys::meterReference51));
    }
}
