/*
 * Tests how the processor saves and restores its state. A saved blob is four magic bytes, a
 * four-byte little-endian length, the XML text and one closing zero. The first tests check this
 * layout, exact round trips of every parameter and extra entry, the red-dot mark, and
 * byte-for-byte agreement with the framework's writer. Table-driven tests then restore edited,
 * malformed and badly valued blobs and check which parameters, engine copies and extra entries
 * change. The helpers in the anonymous namespace read a processor's state and turn saved blobs
 * into text and back.
 */
#include "TestSupport.h"
#include "engine/EngineProbe.h"
#include "presets/StateBlob.h"
#include "plugin/VelaProcessor.h"
#include "presets/Globals.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vela::test::setParameter;

namespace
{
// The id must name a parameter of the processor's tree state, because the returned pointer is used
// unchecked; the stored normalised value is mapped back into the parameter's own range.
float parameterValue (VelaProcessor& p, const juce::String& id)
{
    auto* param = p.getValueTreeState().getParameter (id);
    return param->convertFrom0to1 (param->getValue());
}

juce::MemoryBlock stateOf (VelaProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// Skips the 8 header bytes (magic and length) and leaves out the closing zero, so the blob must
// hold at least 9 bytes; for example, a 100-byte blob gives 91 characters of XML.
std::string xmlTextOf (const juce::MemoryBlock& blob)
{
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

// Replaces every occurrence. Each new search starts just past the inserted text, so a replacement
// that contains the searched text is not replaced again. For example, "Vela_Strix" becomes
// "Vela_Strix2" once, not endlessly.
std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    for (auto at = text.find (from); at != std::string::npos; at = text.find (from, at + to.size()))
        text.replace (at, from.size(), to);

    return text;
}

/** A processor whose every parameter and a few extra entries differ from the defaults. */
void randomise (VelaProcessor& p, int seed)
{
    // A fixed seed makes each seed produce the same state on every run, so failures repeat.
    juce::Random random (seed);

    for (auto* param : p.getParameters())
        param->setValueNotifyingHost (random.nextFloat());

    p.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    p.setEXTRAState (4, Globals::pPresetIndex, Globals::pEXTRATree);
    // The ampersand, quotes and angle bracket must survive XML escaping on save and unescaping on
    // restore.
    p.setEXTRAState ("Tape & \"Dust\" <1>", Globals::pPresetName, Globals::pPresetNameTree);
    p.setEXTRAState (1024, Globals::pWindowWidth, Globals::pWindowWTree);
}
} // namespace

TEST (State, BlobRoundTripsEveryParameterAndExtraEntry)
{
    VelaProcessor source;
    juce::Random random (42);

    for (auto* p : source.getParameters())
        p->setValueNotifyingHost (random.nextFloat());

    source.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    source.setEXTRAState ("My Preset", Globals::pPresetName, Globals::pPresetNameTree);

    juce::MemoryBlock blob;
    source.getStateInformation (blob);

    // Nine bytes is the smallest possible blob: four magic bytes, four length bytes and the
    // closing zero.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (std::memcmp (blob.getData(), "VC2!", 4), 0);
    // The length counts only the XML text, which is neither the header nor the closing zero; hence
    // size minus 9.
    const auto length = juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (blob.getData(), 4));
    EXPECT_EQ ((size_t) length, blob.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (blob.getData())[blob.getSize() - 1], 0);

    VelaProcessor restored;
    restored.setStateInformation (blob.getData(), (int) blob.getSize());

    // Normalised values are compared exactly, so a restore must not lose precision.
    for (int i = 0; i < source.getParameters().size(); ++i)
        EXPECT_EQ (restored.getParameters()[i]->getValue(), source.getParameters()[i]->getValue())
            << restored.getParameters()[i]->getName (100);

    EXPECT_EQ ((int) restored.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);
    EXPECT_EQ (restored.getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString(), "My Preset");
}

TEST (State, ExtraEntries)
{
    VelaProcessor processor;

    // A missing entry reads back as the text "Invalid Tree!!" rather than as an empty value.
    EXPECT_EQ (processor.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree).toString(), "Invalid Tree!!");

    // The same key written twice and an upper-case form of it must all land in one EXTRA child.
    // The last write (0) is read back through the lower-case key, so keys match regardless of
    // case.
    processor.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    processor.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    processor.setEXTRAState (0, Globals::pRedDotState.toUpperCase(), Globals::pEXTRATree);

    int entries = 0;
    for (const auto& child : processor.getValueTreeState().state)
        entries += child.hasType (Globals::pEXTRATree) ? 1 : 0;

    EXPECT_EQ (entries, 1);
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 0);

    // A width under WINDOWW is another entry than the EXTRA one.
    processor.setEXTRAState (900, Globals::pWindowWidth, Globals::pWindowWTree);
    EXPECT_EQ (processor.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).toString(), "Invalid Tree!!");
    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pWindowWidth, Globals::pWindowWTree), 900);
}

// The red dot: once edits are tracked (the editor settles), a change marks the state as
// modified, in the live tree and in every state saved from then on; a restore's own changes do
// not; "Dump Info" never does.
TEST (State, TrackedEditsMarkTheRedDot)
{
    VelaProcessor processor;
    // Reads the mark from the live tree; savedRedDot reads it through a save and a restore into a
    // fresh processor, which is what a host save would carry.
    const auto redDot = [&] { return processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString(); };
    const auto savedRedDot = [&] {
        VelaProcessor other;
        const auto blob = stateOf (processor);
        other.setStateInformation (blob.getData(), (int) blob.getSize());
        return other.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree).toString();
    };

    // Not tracked yet: nothing marks.
    setParameter (processor, VelaProcessor::paramDriveSlider, 0.4f);
    EXPECT_EQ (redDot(), "Invalid Tree!!");

    // Touched flags are cleared before tracking starts, so the earlier Drive change cannot count
    // as an edit.
    processor.clearParametersTouched();
    processor.startTrackingEdits();
    // "Dump Info" is a tracked parameter that must never set the mark.
    setParameter (processor, VelaProcessor::paramInfoDump, 1.0f);
    EXPECT_EQ (redDot(), "Invalid Tree!!");

    // A host save right after a change already holds the mark; so does the tree.
    setParameter (processor, VelaProcessor::paramDriveSlider, 0.5f);
    EXPECT_EQ (savedRedDot(), "1");
    EXPECT_EQ (redDot(), "1");

    // A restore brings its own mark, and the values it sets are no edit.
    processor.setEXTRAState (0, Globals::pRedDotState, Globals::pEXTRATree);
    VelaProcessor source;
    setParameter (source, VelaProcessor::paramMixKnob, 0.25f);
    source.setEXTRAState (0, Globals::pRedDotState, Globals::pEXTRATree);
    const auto blob = stateOf (source);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (redDot(), "0");
    EXPECT_EQ (savedRedDot(), "0");
}

TEST (State, BlobWriterMatchesTheFrameworkByteForByte)
{
    VelaProcessor processor;
    randomise (processor, 7);

    // The framework's copyXmlToBinary on the same XML is the reference the plug-in's writer must
    // equal.
    const auto xml = processor.getValueTreeState().copyState().createXml();
    juce::MemoryBlock fromFramework;
    juce::AudioProcessor::copyXmlToBinary (*xml, fromFramework);

    EXPECT_EQ (vela::writeStateBlob (*xml), fromFramework);
    EXPECT_EQ (stateOf (processor), fromFramework);

    // The single line begins with the default declaration and one space.
    EXPECT_EQ (xmlTextOf (fromFramework).rfind (vela::test::xmlHeader() + "<Vela_Strix>", 0), 0u);
}

TEST (State, BlobWriterDropsTextBetweenElements)
{
    // Text before an element with many attributes and children made JUCE's single-line writer
    // stream a null line break (found by the preset-folder fuzzer).
    auto xml = juce::parseXML ("<Vela_Strix>stray<PARAM id=\"ov_vela_mix\" value=\"0.5\" a=\"aaaaaaaaaaaaaaaa\" "
                               "b=\"bbbbbbbbbbbbbbbbbbbbbbb\" c=\"ccccccccccccccccccccccccccc\"><X/>text<Y/></PARAM></Vela_Strix>");
    ASSERT_NE (xml, nullptr);

    const auto blob = vela::writeStateBlob (*xml);
    const auto back = vela::readStateXml (blob.getData(), blob.getSize());
    ASSERT_NE (back, nullptr);
    // Both stray texts ("stray" and "text") are gone, while the elements, their order and the
    // attribute order are kept.
    EXPECT_EQ (back->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.5\" a=\"aaaaaaaaaaaaaaaa\" b=\"bbbbbbbbbbbbbbbbbbbbbbb\" "
               "c=\"ccccccccccccccccccccccccccc\"><X/><Y/></PARAM></Vela_Strix>");
}

// Each row edits the XML text of a saved blob before it is restored into a processor
// whose Mix sits at 0.4 and whose other parameters are at their defaults.
TEST (State, RestoreTable)
{
    // applies: the blob's parameters and extra entries take effect; keepsMix: Mix keeps the
    // target's 0.4 instead of taking the saved value.
    struct Row
    {
        const char* name;
        std::function<juce::MemoryBlock (const std::string& xmlText)> makeBlob;
        bool applies;
        bool keepsMix;
    };

    const auto plain = [] (const std::string& t) { return vela::test::blobOf (t); };
    const auto mixId = VelaProcessor::paramMixKnob.toStdString();

    // These rows show that the root name is matched regardless of case, and that a different root
    // name rejects the whole blob. A missing Mix entry leaves Mix where it was instead of
    // resetting it.
    const Row rows[] = {
        { "as saved", plain, true, false },
        { "root in lower case", [] (const std::string& t) { return vela::test::blobOf (replaced (t, "Vela_Strix", "vela_strix")); }, true, false },
        { "root in capitals", [] (const std::string& t) { return vela::test::blobOf (replaced (t, "Vela_Strix", "VELA_STRIX")); }, true, false },
        { "root of another name", [] (const std::string& t) { return vela::test::blobOf (replaced (t, "Vela_Strix", "Vela_Strix2")); }, false, true },
        { "no Mix entry", [mixId] (const std::string& t) {
              // Removes the Mix element from its start to just past the next "/>" (two
              // characters), which assumes the element is self-closing.
              const auto start = t.find ("<PARAM id=\"" + mixId + "\"");
              return vela::test::blobOf (t.substr (0, start) + t.substr (t.find ("/>", start) + 2)); }, true, true },
        { "length field beyond the data", [] (const std::string& t) { return vela::test::blobOf (t, 1, 0x7fffffff); }, true, false },
        { "eight trailing zeros", [] (const std::string& t) { return vela::test::blobOf (t, 8); }, true, false },
    };

    VelaProcessor source;
    randomise (source, 42);
    const auto saved = stateOf (source);
    const auto text = xmlTextOf (saved);

    // The length field is the size minus 9, and the blob ends in its only zero byte.
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (saved.getData(), 4)), saved.getSize() - 9);
    // With no zero inside the text, the closing zero is the blob's only zero byte.
    EXPECT_EQ (text.find ('\0'), std::string::npos);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        VelaProcessor target;
        setParameter (target, VelaProcessor::paramMixKnob, 0.4f);
        // A local extra entry that the blob lacks shows whether a restore replaces the extra
        // entries or merges into them.
        target.setEXTRAState (9, "ov_vela_local", Globals::pEXTRATree);

        const auto blob = row.makeBlob (text);
        target.setStateInformation (blob.getData(), (int) blob.getSize());

        for (int i = 0; i < vela::numParameters; ++i)
        {
            auto* restored = target.getParameters()[i];
            // Mix is found by comparing parameter pointers, because the loop walks parameters by
            // index.
            const bool isMix = restored == target.getValueTreeState().getParameter (VelaProcessor::paramMixKnob);

            if (isMix && row.keepsMix)
                EXPECT_NEAR (parameterValue (target, VelaProcessor::paramMixKnob), 0.4f, 1e-6f);
            else if (row.applies)
                EXPECT_EQ (restored->getValue(), source.getParameters()[i]->getValue()) << restored->getName (100);
            else
                EXPECT_FLOAT_EQ (restored->getValue(), restored->getDefaultValue()) << restored->getName (100);

            // The audio thread's copies follow ("Dump Info" has no listener and no copy to keep;
            // the LPF copy is held to the rate's LPF maximum).
            if (row.applies && i != (int) vela::ParamIndex::paramInfoDump)
            {
                auto* ranged = static_cast<juce::RangedAudioParameter*> (restored);
                // The expected engine copy is the parameter's plain-range value.
                auto expected = ranged->convertFrom0to1 (ranged->getValue());

                // The engine caps the LPF cutoff at the maximum its current rate allows, so the
                // expected value is capped the same way.
                if (i == (int) vela::ParamIndex::paramHighCutoff)
                    expected = juce::jmin (expected, EngineProbe (target.getEngine()).getLpfMaximum());

                // getParameterValue reads the engine's copy, not the tree's value.
                EXPECT_FLOAT_EQ (target.getParameterValue ((vela::ParamIndex) i), expected) << restored->getName (100);
            }
        }

        if (row.applies)
        {
            // Extra entries are replaced wholesale by the blob's.
            EXPECT_EQ ((int) target.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);
            EXPECT_EQ ((int) target.getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree), 4);
            EXPECT_EQ (target.getEXTRAState (Globals::pPresetName, Globals::pPresetNameTree).toString(), "Tape & \"Dust\" <1>");
            EXPECT_EQ ((int) target.getEXTRAState (Globals::pWindowWidth, Globals::pWindowWTree), 1024);
            // The target's local entry is gone after an applied restore, so the extra entries were
            // replaced as a whole, not merged.
            EXPECT_EQ (target.getEXTRAState ("ov_vela_local", Globals::pEXTRATree).toString(), "Invalid Tree!!");
        }
        else
        {
            EXPECT_EQ ((int) target.getEXTRAState ("ov_vela_local", Globals::pEXTRATree), 9);
        }
    }
}

TEST (State, RestoreClearsTheUndoHistory)
{
    VelaProcessor source, target;
    const auto blob = stateOf (source);

    target.setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
    // setEXTRAState goes through the undo manager, so there is history for the restore to clear.
    ASSERT_TRUE (target.getValueTreeState().undoManager->canUndo());

    target.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (target.getValueTreeState().undoManager->canUndo());
}

// Host chunks and preset files are outside input: none of these may change anything,
// crash, hang or allocate without bound.
TEST (State, BadBlobsChangeNothing)
{
    VelaProcessor reference;
    const auto valid = xmlTextOf (stateOf (reference));
    const auto header = vela::test::xmlHeader();
    const auto zeros = [] (size_t n) { return std::string (n, '\0'); };

    std::string deep;
    // 100000 opened elements that are never closed.
    for (int i = 0; i < 100000; ++i) deep += "<a>";

    std::string enormous = header + "<Vela_Strix>";
    // The root is padded with repeated Mix elements until the text passes the state size limit by
    // at least 10 bytes.
    while (enormous.size() < vela::maxStateTextBytes + 10)
        enormous += "<PARAM id=\"ov_vela_mix\" value=\"0.9\"/>";
    enormous += "</Vela_Strix>";

    const std::pair<const char*, juce::MemoryBlock> rows[] = {
        { "empty", {} },
        { "8 bytes", vela::test::blobOf ("", 0, 0) },
        { "zero length field", vela::test::blobOf (valid, 1, 0) },
        { "negative length field", vela::test::blobOf (valid, 1, 0xffffffff) },
        { "wrong magic", [&] { auto b = vela::test::blobOf (valid); static_cast<char*> (b.getData())[3] = '?'; return b; }() },
        { "truncated", [&] { auto b = vela::test::blobOf (valid); b.setSize (b.getSize() / 2); return b; }() },
        { "nothing but zeros", vela::test::blobOf (zeros (64)) },
        { "not XML", vela::test::blobOf ("Vela Strix preset, version 2") },
        { "root of another name", vela::test::blobOf (header + "<Other><PARAM id=\"ov_vela_mix\" value=\"0.9\"/></Other>") },
        { "unclosed root", vela::test::blobOf (header + "<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.9\"/>") },
        { "mismatched close tag", vela::test::blobOf ("<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.9\"></EXTRA></Vela_Strix>") },
        { "invalid UTF-8 byte", vela::test::blobOf ("<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.9\xff\"/></Vela_Strix>") },
        { "overlong UTF-8", vela::test::blobOf ("<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"\xc0\xbc\"/></Vela_Strix>") },
        { "UTF-8 surrogate", vela::test::blobOf ("<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"\xed\xa0\x80\"/></Vela_Strix>") },
        { "UTF-8 cut at the end", vela::test::blobOf ("<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.9\"/></Vela_Strix>\xe2\x82") },
        { "processing instruction in content (hangs the framework parser)", vela::test::blobOf ("<A><?" "?>A", 0, 8) },
        { "character reference at the end", vela::test::blobOf ("<Vela_Strix a=\"&#x") },
        { "reference to code point 0", vela::test::blobOf ("<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"&#0;\"/></Vela_Strix>") },
        { "doctype with an entity", vela::test::blobOf ("<!DOCTYPE x [<!ENTITY e \"<PARAM id='ov_vela_mix' value='0.9'/>\">]><Vela_Strix>&e;</Vela_Strix>") },
        { "deeply nested", vela::test::blobOf ("<Vela_Strix>" + deep) },
        { "enormous", vela::test::blobOf (enormous) },
        { "byte-order mark", vela::test::blobOf ("\xef\xbb\xbf" + valid) },
    };

    VelaProcessor processor;
    // Random values and extra entries make any partial apply visible in the comparison of whole
    // blobs.
    randomise (processor, 3);
    const auto before = stateOf (processor);

    // The same processor takes every row in turn, so each check also covers what the earlier rows
    // left behind.
    for (const auto& [name, blob] : rows)
    {
        SCOPED_TRACE (name);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateOf (processor), before);
    }
}

// A blob whose structure is sound but whose values are not: the bad entries are
// treated as missing (their parameters keep their values), the rest is applied.
TEST (State, ParameterValuesThatAreNotNumbersOrOutOfRange)
{
    struct Row
    {
        const char* text;
        bool applied;
        // The expected plain value on Mix's 0..1 range; out-of-range numbers are clamped (7 gives
        // 1, -3 gives 0).
        float expected; // when applied
    };

    // Surrounding spaces are accepted, and a number that underflows ("1e-9999") is taken as 0.
    // Text that is not wholly a finite number is rejected: non-finite values, hex, trailing junk
    // and an exponent too large to read ("1e999", "0.8e9013671875").
    const Row rows[] = {
        { "0.75", true, 0.75f },     { " 0.5 ", true, 0.5f },     { "5e-1", true, 0.5f },
        { "7", true, 1.0f },         { "-3", true, 0.0f },        { "1e300", true, 1.0f },
        { "abc", false, 0.0f },      { "", false, 0.0f },         { "nan", false, 0.0f },
        { "NaN", false, 0.0f },      { "inf", false, 0.0f },      { "-inf", false, 0.0f },
        { "1e999", false, 0.0f },    { "0x10", false, 0.0f },     { "0.5abc", false, 0.0f },
        { "--1", false, 0.0f },      { ".", false, 0.0f },        { "1e", false, 0.0f },
        { "5e-0001", true, 0.5f },   { "1e-9999", true, 0.0f },   { "0.8e9013671875", false, 0.0f },
    };

    const auto header = vela::test::xmlHeader();

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.text);
        VelaProcessor processor;
        setParameter (processor, VelaProcessor::paramMixKnob, 0.4f);

        // The low-cut entry follows the Mix entry in the same blob, so it shows that one bad value
        // does not stop the rest from being applied.
        const auto blob = vela::test::blobOf (header + "<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"" + row.text
                                              + "\"/><PARAM id=\"ov_vela_lcut\" value=\"150.0\"/></Vela_Strix>");
        processor.setStateInformation (blob.getData(), (int) blob.getSize());

        EXPECT_NEAR (parameterValue (processor, VelaProcessor::paramMixKnob), row.applied ? row.expected : 0.4f, 1e-6f);
        // The engine's copy must agree with the tree, whether the value was applied or kept.
        EXPECT_NEAR (processor.getParameterValue (vela::ParamIndex::paramMixKnob), row.applied ? row.expected : 0.4f, 1e-6f);
        EXPECT_NEAR (parameterValue (processor, VelaProcessor::pHpfSldr), 150.0f, 1e-3f);
    }
}
