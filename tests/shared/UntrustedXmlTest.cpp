/*
 * Checks the test that XML text has to pass before JUCE's reader gets it. UntrustedXml::check()
 * gives a verdict on raw bytes, and parse() returns null for the documents it refuses. The cases
 * cover hostile documents, ordinary and hand-edited ones that must be accepted, sizes at and just
 * over each limit, and the UTF-8 check by itself. Text is passed as pointer and length throughout,
 * so zero bytes and cut-off endings reach the code unchanged.
 */
#include "shared/UntrustedXml.h"
#include "tests/support/HostileInput.h"

#include <gtest/gtest.h>

using Verdict = UntrustedXml::Verdict;

// googletest uses this to show a verdict in a failure message. An empty description is printed as
// "safe", so that the message never has a blank in that place.
void PrintTo (Verdict verdict, std::ostream* stream)
{
    const auto text = UntrustedXml::describe (verdict);
    *stream << (text.isEmpty() ? "safe" : text);
}

namespace
{
Verdict verdictOf (const std::string& text)
{
    return UntrustedXml::check (text.data(), text.size());
}

// Builds a document of the given depth: nested (2) is the declaration followed by
// "<a><a></a></a>".
std::string nested (int levels)
{
    std::string text = HostileInput::declaration();

    for (int i = 0; i < levels; ++i)
        text += "<a>";

    for (int i = 0; i < levels; ++i)
        text += "</a>";

    return text;
}
} // namespace

TEST (UntrustedXml, EveryHostileDocumentIsRefusedAndParsesToNothing)
{
    // Matched by index with the documents below, so this list must keep the order in which
    // HostileInput::xmlDocuments() returns them.
    const Verdict expected[] = { Verdict::declaresDocumentType,
                                 Verdict::declaresDocumentType,
                                 Verdict::declaresDocumentType,
                                 Verdict::declaresDocumentType,
                                 Verdict::notUtf8,
                                 Verdict::notUtf8,
                                 Verdict::notUtf8,
                                 Verdict::nestsTooDeep,
                                 Verdict::tooManyParts,
                                 Verdict::tooManyReferences };
    const auto documents =
        HostileInput::xmlDocuments ("<T48Oskev>", "<PARAM id=\"g\" value=\"1\"/>", "</T48Oskev>");
    // An assertion and not an expectation: it ends the test on a mismatch, before the loop could
    // index past the end of the expected list.
    ASSERT_EQ (documents.size(), std::size (expected));

    for (size_t i = 0; i < documents.size(); ++i)
    {
        const auto& text = documents[i].bytes;
        EXPECT_EQ (verdictOf (text), expected[i]) << documents[i].what;
        // Handed to JUCE's reader as they are, the recursive entity would overflow the stack and
        // the truncated character read past the end of the text.
        EXPECT_EQ (UntrustedXml::parse (text.data(), text.size()), nullptr) << documents[i].what;
    }
}

TEST (UntrustedXml, WhatThisSystemWritesAndHandEditedTextAreTaken)
{
    const auto declaration = HostileInput::declaration();
    // These look unusual or resemble refused input, but must pass. A document type inside a
    // comment, an escaped value or character data is only text. The last case gives its length of
    // 16 because a string built from the literal alone would end at the zero byte: 4 for the
    // element, 1 for the zero, 10 up to the space and 1 more.
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        { "a state",
          declaration +
              "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"-3.0\"/><ABSlots currentSlotIsA=\"1\">"
              "<T48Oskev><PARAM id=\"vh_t48_gain_s\" value=\"0.0\"/></T48Oskev></ABSlots></T48Oskev>" },
        { "a properties file",
          declaration + "\n<PROPERTIES>\n  <VALUE name=\"skyTau\" val=\"1.5\"/>\n</PROPERTIES>\n" },
        { "two-, three- and four-byte characters",
          declaration + "<T48Oskev><EXTRA id=\"n\" value=\"B\xc3\xa4sse \xe6\x97\xa5\xe6\x9c\xac "
                        "\xf0\x9f\x8e\xb9\"/></T48Oskev>" },
        { "the highest code point", declaration + "<R v=\"\xf4\x8f\xbf\xbf\"/>" },
        { "a declaration inside a comment", declaration + "<!-- <!DOCTYPE R> --><R/>" },
        { "a declaration inside a value", declaration + "<R v=\"&lt;!DOCTYPE R [&lt;!ENTITY a 'b'>]>\"/>" },
        { "character data", declaration + "<R><![CDATA[<!DOCTYPE <a><a>]]></R>" },
        { "32 levels", nested (32) },
        { "text after a zero byte is never read", std::string ("<R/>\0<!DOCTYPE \xf1", 16) },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (verdictOf (c.text), Verdict::safe) << c.what;
        // Acceptance alone is not enough: the reader must also turn the same bytes into an
        // element.
        EXPECT_NE (UntrustedXml::parse (c.text.data(), c.text.size()), nullptr) << c.what;
    }

    // One level more than the 32 accepted above.
    EXPECT_EQ (verdictOf (nested (33)), Verdict::nestsTooDeep);

    // The limits on the size of a document, at and just over them.
    const auto elements = [] (int n)
    { return "<R>" + juce::String::repeatedString ("<a/>", n - 1).toStdString() + "</R>"; };
    // Each attribute gets its own name, since XML forbids the same name twice in one element: n =
    // 2 gives a0 and a1.
    const auto attributes = [] (int n)
    {
        std::string text = "<R";
        for (int i = 0; i < n; ++i)
            text += " a" + std::to_string (i) + "=\"\"";
        return text + "/>";
    };
    // All references go into one value, because the limit counts them per value.
    const auto references = [] (int n)
    { return "<R v=\"" + juce::String::repeatedString ("&amp;", n).toStdString() + "\"/>"; };
    // The root counts as an element too, so elements (n) adds n - 1 children and hits the limit
    // exactly.
    EXPECT_EQ (verdictOf (elements (UntrustedXml::maxElements)), Verdict::safe);
    EXPECT_EQ (verdictOf (elements (UntrustedXml::maxElements + 1)), Verdict::tooManyParts);
    EXPECT_EQ (verdictOf (attributes (UntrustedXml::maxAttributes)), Verdict::safe);
    EXPECT_EQ (verdictOf (attributes (UntrustedXml::maxAttributes + 1)), Verdict::tooManyParts);
    EXPECT_EQ (verdictOf (references (UntrustedXml::maxReferencesPerValue)), Verdict::safe);
    EXPECT_EQ (verdictOf (references (UntrustedXml::maxReferencesPerValue + 1)), Verdict::tooManyReferences);
    // The text stops inside a tag here, and inside a comment in the next line. Both must be
    // reported as such and not as a missing end tag.
    EXPECT_EQ (verdictOf (declaration + "<R><a v=\"x\""), Verdict::endsInsideMarkup);
    EXPECT_EQ (verdictOf (declaration + "<R><!-- open"), Verdict::endsInsideMarkup);
    // The lower-case spelling is refused like the upper-case one.
    EXPECT_EQ (verdictOf (declaration + "<R><!doctype R>"), Verdict::declaresDocumentType);
}

TEST (UntrustedXml, OnlyWellFormedUtf8IsValid)
{
    // The boundaries of the well-formed byte sequences, and the forms just outside them.
    const struct
    {
        // Read as a C string, so a row cannot contain a zero byte.
        const char* bytes;
        bool valid;
    } cases[] = {
        { "\x7f", true },
        { "\xc2\x80", true },
        { "\xdf\xbf", true },
        { "\xe0\xa0\x80", true },
        { "\xed\x9f\xbf", true },
        { "\xee\x80\x80", true },
        { "\xf0\x90\x80\x80", true },
        { "\xf4\x8f\xbf\xbf", true },
        { "\x80", false },
        { "\xbf", false },
        { "\xc0\x80", false },
        { "\xc1\xbf", false },
        { "\xe0\x9f\xbf", false },
        { "\xed\xa0\x80", false },
        { "\xf0\x8f\xbf\xbf", false },
        { "\xf4\x90\x80\x80", false },
        { "\xf5\x80\x80\x80", false },
        { "\xff", false },
        { "\xc2", false },
        { "\xe2\x82", false },
        { "\xf1\x80\x80", false },
        { "\xe2\x28\xa1", false },
        { "\xf0\x90\x28\xbc", false },
    };

    for (const auto& c : cases)
    {
        // The letters on both sides check that a sequence ends where it should. A shortened one
        // runs into "z", which cannot continue it, while the end of the text is tested separately
        // below.
        const std::string text = std::string ("a") + c.bytes + "z";
        EXPECT_EQ (UntrustedXml::isValidUtf8 (text.data(), text.size()), c.valid)
            << juce::String::toHexString (c.bytes, (int) std::strlen (c.bytes));
    }

    // A sequence cut off by the end of the text, with nothing after it.
    EXPECT_FALSE (UntrustedXml::isValidUtf8 ("x\xf1", 2));
    EXPECT_TRUE (UntrustedXml::isValidUtf8 ("", 0));
}
