// The offline host looks at a state file before JUCE's hosting of a wrapper parses it. The
// check reads hostile bytes itself (the Turtle scan walks LV2 state text by hand), so it runs
// here on its own, where the sanitizers build it, with the hostile documents and with random
// damage to the states the two wrappers save.

#include "host/WrapperStateCheck.h"
#include "tests/support/HostileInput.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// A state as JUCE's VST3 host saves it: the plug-in's blob in base64 inside the host's own XML.
juce::MemoryBlock vst3State()
{
    const auto plugin = HostileInput::blobOf (
        HostileInput::declaration() + "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"3\"/></T48Oskev>");
    return HostileInput::blobOf (HostileInput::declaration() + "<VST3PluginState><IComponent>" +
                                 plugin.toBase64Encoding().toStdString() + "</IComponent></VST3PluginState>");
}

// A state as JUCE's LV2 host saves it, in Turtle: two levels of blank nodes around the blob.
const std::string lv2State =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "<> a <http://lv2plug.in/ns/lv2core#Plugin> ; # a comment ( [ {\n"
    "    state:state [ <urn:juce:StateString> \"VkMyIQ==\" ;\n"
    "        <urn:x> \"\"\"a long \"literal\" with ( and [\"\"\" ; <urn:y> ( 1 [ <urn:z> 2 ] ) ] .\n";

juce::MemoryBlock bytesOf (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}
} // namespace

TEST (WrapperStateCheck, TakesTheStatesTheWrappersSaveAndRefusesTheHostileOnes)
{
    EXPECT_EQ (WrapperStateCheck::refusalFor ("VST3", vst3State()), "");
    EXPECT_EQ (WrapperStateCheck::refusalFor ("LV2", bytesOf (lv2State)), "");

    struct Case
    {
        const char* what;
        const char* format;
        juce::MemoryBlock state;
        const char* words;
    };

    const Case cases[] = {
        { "Turtle 100,000 blank nodes deep", "LV2", bytesOf ("<a> <b> " + std::string (100000, '[')),
          "nests deeper than 32" },
        { "Turtle collections deep", "LV2",
          bytesOf ("<a> <b> " + std::string (40, '(') + std::string (40, ')')), "nests deeper than 32" },
        // Brackets inside a literal or an IRI do not nest, also where the text ends there.
        { "Turtle ending inside a literal", "LV2", bytesOf ("<a> <b> \"\"\"" + std::string (40, '[') + " \\"),
          nullptr },
        { "Turtle ending inside an IRI", "LV2", bytesOf ("<a> <b> <urn:" + std::string (40, '(')), nullptr },
        { "Turtle that is not UTF-8", "LV2", bytesOf ("<a> <b> \"\xf1\""), "not valid UTF-8" },
        { "a VST3 state as LV2 state", "LV2", vst3State(), "\"VC2!\"" },
        { "the plug-in's own state", "VST3",
          HostileInput::blobOf (HostileInput::declaration() + "<T48Oskev/>"), "the plug-in's own state" },
        { "a cut VST3 state", "VST3", juce::MemoryBlock (vst3State().getData(), 40), "cut short" },
        { "no state at all", "VST3", bytesOf ("VC2"), "too short" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto refusal = WrapperStateCheck::refusalFor (c.format, c.state);

        if (c.words == nullptr)
            EXPECT_EQ (refusal, "");
        else
            EXPECT_TRUE (refusal.contains (c.words)) << refusal;
    }

    // Every hostile document the other readers refuse, as the VST3 host's XML.
    for (const auto& document :
         HostileInput::xmlDocuments ("<VST3PluginState>", "<IComponent/>", "</VST3PluginState>"))
    {
        SCOPED_TRACE (document.what);
        EXPECT_NE (WrapperStateCheck::refusalFor ("VST3", HostileInput::blobOf (document.bytes)), "");
    }
}

TEST (WrapperStateCheck, DamagedStatesOfBothWrappersAreLookedAtWithinTheirBytes)
{
    std::mt19937 random (48);
    const auto pick = [&] (size_t n) { return (size_t) random() % std::max<size_t> (n, 1); };
    const std::string vst3 (static_cast<const char*> (vst3State().getData()), vst3State().getSize());
    const std::string pieces[] = { "[", "(", "{",  "\"",   "\"\"\"",
                                   "<", "#", "\\", "\xf1", std::string ("\0", 1) };
    int refused = 0;

    for (int i = 0; i < 4000; ++i)
    {
        auto text = i % 2 == 0 ? lv2State : vst3;

        for (int k = 0, n = 1 + (int) pick (8); k < n; ++k)
        {
            if (random() % 2 == 0)
                text[pick (text.size())] ^= (char) (1u << pick (8));
            else
                text.insert (pick (text.size()), pieces[pick (std::size (pieces))]);
        }

        text.resize (pick (text.size() + 1));

        // Exactly the bytes of the file, with nothing after them, so that any read beyond
        // the end is one the sanitizers see.
        const juce::MemoryBlock state (text.data(), text.size());
        const auto refusal = WrapperStateCheck::refusalFor (i % 2 == 0 ? "LV2" : "VST3", state);
        EXPECT_FALSE (refusal.containsChar ('\n')) << refusal;
        refused += refusal.isNotEmpty() ? 1 : 0;
    }

    // Damage that a wrapper's reader would stumble on is refused, far from all of it passes.
    EXPECT_GT (refused, 1000);
}
