/*
 * Tests the UTF-8 check and the XML screen, which decide whether text may reach JUCE's XML parser,
 * and the state blob reader built on them. Fixed tables pin accepted and refused inputs, and a
 * depth test pins the nesting limit at exactly vela::maxXmlDepth. A seeded random round trip
 * checks that every tree writeStateBlob produces passes the screen and reads back equal through
 * both readStateXml and JUCE's getXmlFromBinary. A last test frames bad text as blobs by hand and
 * expects readStateXml to refuse each one.
 */
#include "presets/StateBlob.h"
#include "presets/XmlScreen.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

namespace
{
// Passing the pointer and the size, not a C string, lets embedded zero bytes reach the check, as
// in the last DocumentTable row.
bool screened (const std::string& text) { return vela::isScreenedXml (text.data(), text.size()); }
bool validUtf8 (const std::string& text) { return vela::isValidUtf8 (text.data(), text.size()); }
} // namespace

TEST (XmlScreen, Utf8Table)
{
    const std::pair<std::string, bool> rows[] = {
        { "", true },
        { "plain ASCII", true },
        { "\xc3\xa9", true },               // U+00E9
        { "\xe2\x82\xac", true },           // U+20AC
        { "\xf0\x9f\x8e\xb5", true },       // U+1F3B5
        { "\xf4\x8f\xbf\xbf", true },       // U+10FFFF, the last code point
        { "\x80", false },                  // continuation byte alone
        { "\xc3", false },                  // cut at the end
        { "\xe2\x82", false },
        { "\xc3\x28", false },              // bad continuation
        { "\xc0\xbc", false },              // overlong '<'
        { "\xe0\x80\xbc", false },          // overlong '<'
        { "\xed\xa0\x80", false },          // surrogate U+D800
        { "\xf4\x90\x80\x80", false },      // U+110000
        { "\xf8\x88\x80\x80\x80", false },  // five-byte form
        { "\xff", false },
    };

    // The printed text names the failing row, since the table itself carries no labels.
    for (const auto& [text, expected] : rows)
        EXPECT_EQ (validUtf8 (text), expected) << testing::PrintToString (text);
}

TEST (XmlScreen, DocumentTable)
{
    // Accepted rows come first, then refused ones; the expected flag alone decides each row, not
    // its position.
    const std::pair<std::string, bool> rows[] = {
        // What our writer produces, and ordinary hand-written XML.
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <Vela_Strix><PARAM id=\"a\" value=\"0.5\"/></Vela_Strix>", true },
        { "<A/>", true },
        { "<A></A>", true },
        { "\n<!-- note -->\n<?pi data?>\n<A\n  b = 'x'\tc=\"y\" ></A >", true },
        { "<A b=\"&amp;&lt;&gt;&quot;&apos;&AMP;&#10;&#x1F3B5;&#1114111;\">t&amp;x</A>", true },
        { "<A><![CDATA[ <not> & parsed ]]><!-- -- --> text </A>", true },
        { "<A b=\"raw < and > are fine here\"/>", true },
        { "<A/> anything after the root is never read <", true },
        { "<a.b:c-d_1/>", true },
        // Refused.
        { "", false },
        { "   ", false },
        { "text", false },
        { "<!-- unterminated", false },
        { "<?pi unterminated", false },
        { "<A>", false },
        { "<A><B></A></B>", false },
        { "<A></B>", false },
        { "< A/>", false },
        { "<A b/>", false },
        { "<A b=c/>", false },
        { "<A b=\"x/>", false },
        { "<Ab=\"x\"/>", false },
        { "<A><?" "?>A", false },
        { "<A><?pi?></A>", false },
        { "<A>&unknown;</A>", false },
        { "<A>&amp</A>", false },
        { "<A b=\"&#x\"/>", false },
        { "<A b=\"&#x;\"/>", false },
        { "<A b=\"&#0;\"/>", false },
        { "<A b=\"&#xD800;\"/>", false },
        { "<A b=\"&#x110000;\"/>", false },
        { "<A b=\"&#00000065;\"/>", false },
        { "<!DOCTYPE A><A/>", false },
        { "<A><!DOCTYPE A></A>", false },
        { "<A><![CDATA[ open </A>", false },
        { "<A\xc3\xa9/>", false },
        { std::string ("<A>\0</A>", 8), false },
    };

    for (const auto& [text, expected] : rows)
        EXPECT_EQ (screened (text), expected) << testing::PrintToString (text);
}

TEST (XmlScreen, NestingIsBounded)
{
    // For example, depth 2 gives "<a><a></a></a>", one element open per level.
    const auto nested = [] (int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) { open += "<a>"; close += "</a>"; }
        return open + close;
    };

    // The limit counts open elements: exactly maxXmlDepth levels must pass, and one more must be
    // refused.
    EXPECT_TRUE (screened (nested (vela::maxXmlDepth)));
    EXPECT_FALSE (screened (nested (vela::maxXmlDepth + 1)));
}

// Whatever trees the framework writes, the screen lets through, and they come back unchanged.
TEST (XmlScreen, EveryDocumentTheWriterProducesPassesAndReadsBack)
{
    // A fixed seed makes the 200 random documents the same on every run, so a failure can be
    // reproduced.
    juce::Random random (2024);

    const auto randomText = [&random] (bool forTextElement = false) {
        static const juce::juce_wchar pool[] = { 'a', 'Z', '0', ' ', '&', '<', '>', '"', '\'', ';', '#', '\t', '\n', '\r',
                                                 0x01, 0x1f, 0x7f, 0xe9, 0x20ac, 0x1f3b5, 0x10ffff, 0xfffd };
        juce::String s;
        // Runs nextInt (12) times, so strings hold 0 to 11 characters and the empty string is
        // among them.
        for (int n = random.nextInt (12); --n >= 0;)
        {
            // The pool mixes XML metacharacters, control characters and multi-byte code points up
            // to U+10FFFF, all of which the writer must escape or encode.
            const auto c = pool[random.nextInt ((int) std::size (pool))];

            // The writer leaves line breaks in text elements raw, and the parser folds "\r" into "\n".
            if (! (forTextElement && c == '\r'))
                s += juce::String::charToString (c);
        }
        return s;
    };

    for (int iteration = 0; iteration < 200; ++iteration)
    {
        juce::XmlElement root ("Vela_Strix");

        for (int c = random.nextInt (6); --c >= 0;)
        {
            auto* child = root.createNewChildElement (random.nextBool() ? "PARAM" : "EXTRA");
            child->setAttribute ("id", randomText());
            // The value is either a number, as the writer would store a parameter, or arbitrary
            // text.
            child->setAttribute ("value", random.nextBool() ? juce::String (random.nextDouble() * 1.0e4) : randomText());

            // About one child in four gets a nested element with text; appending "x" keeps that
            // text never empty and never whitespace-only.
            if (random.nextInt (4) == 0)
                child->createNewChildElement ("INNER")->addTextElement (randomText (true) + "x");
        }

        const auto blob = vela::writeStateBlob (root);
        // The blob is "VC2!", a 4-byte length, the text and one zero byte, so the text starts at
        // offset 8 and is size - 9 bytes long (8 header bytes plus the terminator).
        const auto text = std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
        ASSERT_TRUE (screened (text)) << text;

        const auto read = vela::readStateXml (blob.getData(), blob.getSize());
        ASSERT_NE (read, nullptr);
        // Passing false means attribute order must match too, not only the attribute set.
        EXPECT_TRUE (read->isEquivalentTo (&root, false)) << text;

        // The framework's own reader gives the same tree.
        const auto viaFramework = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        ASSERT_NE (viaFramework, nullptr);
        EXPECT_TRUE (read->isEquivalentTo (viaFramework.get(), false));
    }
}

// Blobs that would make JUCE's reader run past its buffer (cut or malformed UTF-8) or never
// return (a processing instruction in content) are refused before it sees them.
TEST (XmlScreen, BlobsTheFrameworkReaderMustNeverSee)
{
    const std::string header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
    const std::string rows[] = {
        header + "<Vela_Strix><A><?" "?>A",
        header + "<Vela_Strix><PARAM id=\"a\" value=\"\xc3\"/></Vela_Strix>",
        header + "<Vela_Strix><PARAM id=\"a\" value=\"\xe2\x82\"/></Vela_Strix>",
        header + "<Vela_Strix>\xf4\x90\x80\x80</Vela_Strix>",
        header + "<Vela_Strix><PARAM id=\"a\" value=\"0.5\"/>",
        header + "<Vela_Strix a=\"&#x",
        header + std::string (200, '<'),
    };

    for (const auto& text : rows)
    {
        // Builds the same framing writeStateBlob uses: the length counts the text only, not the
        // trailing zero byte.
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.size());
        out.write (text.data(), text.size());
        out.writeByte (0);
        EXPECT_EQ (vela::readStateXml (out.getData(), out.getDataSize()), nullptr) << testing::PrintToString (text);
    }
}
