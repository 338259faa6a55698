#include "TestSupport.h"
#include "presets/StateBlob.h"
#include "presets/Globals.h"
#include "presets/PresetManager.h"
#include "util/CheckedFileWrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Names = std::vector<std::string>;

juce::Array<juce::File> filesNamed (const juce::File& folder, const Names& names)
{
    juce::Array<juce::File> files;
    for (const auto& name : names)
        files.add (folder.getChildFile (name + Globals::presetExtention.toStdString()));
    return files;
}

Names namesOf (const juce::Array<juce::File>& files)
{
    Names names;
    for (const auto& file : files)
        names.push_back (PresetManager::presetNameOf (file).toStdString());
    return names;
}

juce::Array<juce::File> fullScan (PresetManager& manager)
{
    auto files = manager.fillTheFileArray ({});
    files = manager.pushTheDefaultToTop (files);
    files = manager.sortThePresetsAlphabetically (files);
    files = manager.parseAndChangeTheIndexNumOFPresets (files);
    return manager.setPresetNames (files);
}

void writeBlob (const juce::File& file, const std::string& body)
{
    const auto blob = vela::test::blobOf (vela::test::xmlHeader() + body);
    ASSERT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
}

std::unique_ptr<juce::XmlElement> xmlOf (const juce::File& file)
{
    const auto data = vela::test::loadFile (file);
    return vela::readStateXml (data.getData(), data.getSize());
}
} // namespace

// The ordering steps work on the names alone; the listing order is the input order.
TEST (PresetList, OrderTable)
{
    struct Row
    {
        Names listed, expected;
    };

    const Row rows[] = {
        { { "b", "Default", "c", "A" }, { "Default", "A", "b", "c" } },
        { { "c", "A", "Default", "b" }, { "Default", "A", "b", "c" } },
        { { "Default", "c", "b", "A" }, { "Default", "A", "b", "c" } },
        { { "x", "default", "y" }, { "default", "x", "y" } },           // lower-case default counts
        // Names that differ only in case are one default: the exact name wins, otherwise the
        // first in byte order, whatever the listing order.
        { { "x", "DEFAULT", "Default" }, { "Default", "DEFAULT", "x" } },
        { { "default", "x", "Default" }, { "Default", "default", "x" } },
        { { "x", "default", "DEFAULT" }, { "DEFAULT", "default", "x" } },
        { { "DEFAULT", "x", "default" }, { "DEFAULT", "default", "x" } },
        { { "c", "b", "a" }, { "c", "a", "b" } },                       // no default: the first stays first
        { { "b", "a" }, { "b", "a" } },                                 // two files are never sorted
        { { "a", "Default" }, { "Default", "a" } },
        { { "a" }, { "a" } },
        { {}, {} },
        // Names equal apart from case change places on every one of the n - 2 passes.
        { { "Default", "x", "X" }, { "Default", "X", "x" } },
        { { "Default", "x", "X", "z" }, { "Default", "x", "X", "z" } },
        { { "Default", "Pad 10", "Pad 2", "pad 1" }, { "Default", "pad 1", "Pad 10", "Pad 2" } },
    };

    PresetManager manager (juce::File ("/nonexistent/Presets"));

    for (const auto& row : rows)
    {
        auto files = manager.pushTheDefaultToTop (filesNamed (manager.getPresetFolder(), row.listed));
        files = manager.sortThePresetsAlphabetically (files);
        EXPECT_EQ (namesOf (files), row.expected) << testing::PrintToString (row.listed);
    }
}

TEST (PresetList, MissingFolderGivesAnEmptyListAndIsNotCreated)
{
    vela::test::TemporaryFolder temp;
    const auto folder = temp.folder.getChildFile ("Presets");
    PresetManager manager (folder);

    EXPECT_TRUE (fullScan (manager).isEmpty());
    EXPECT_FALSE (folder.exists());
}

// One folder holding every kind of file the scan meets, checked after a full scan.
TEST (PresetList, FullScanOfAFolder)
{
    vela::test::TemporaryFolder temp;
    const auto& folder = temp.folder;
    const auto file = [&] (const juce::String& name) { return folder.getChildFile (name + Globals::presetExtention); };

    writeBlob (file ("Default"), "<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.5\"/></Vela_Strix>");
    writeBlob (file ("A"), "<Vela_Strix><EXTRA id=\"ov_vela_presetindex\" value=\"5\"/></Vela_Strix>");
    writeBlob (file ("c"), "<Vela_Strix><EXTRA2 id=\"ov_vela_presetindex\" value=\"7\"/><extra2 ID=\"x\" id=\"OV_VELA_PRESETINDEX\" value=\"8\"/>"
                           "<EXTRA2 id=\"other\" value=\"9\"/></Vela_Strix>");
    const std::string plainText = "Just a note, not a preset.\n";
    file ("t").replaceWithData (plainText.data(), plainText.size());
    writeBlob (file ("Warm Pad"), "<Vela_Strix><PRESETNAME id=\"ov_vela_presetname\" value=\"Cold Lead\"/><PARAM id=\"ov_vela_mix\" value=\"0.25\"/>"
                                  "<PRESETNAME id=\"ov_vela_presetname\" value=\"Second\"/></Vela_Strix>");
    writeBlob (file ("x"), "<Other><PRESETNAME id=\"ov_vela_presetname\" value=\"kept\"/></Other>");

    // Companion files some file systems leave beside a copy: not presets, but not ours to delete.
    const auto hidden = file ("._Default");
    writeBlob (hidden, "<Vela_Strix/>");
    const auto hiddenBefore = vela::test::loadFile (hidden);

    PresetManager manager (folder);
    const auto files = fullScan (manager);

    EXPECT_EQ (namesOf (files), (Names { "Default", "A", "c", "t", "Warm Pad", "x" }));
    ASSERT_TRUE (hidden.existsAsFile());
    EXPECT_EQ (vela::test::loadFile (hidden), hiddenBefore);

    // The index entries under EXTRA2 carry the file's place; the one under EXTRA is not touched.
    const auto c = xmlOf (file ("c"));
    ASSERT_NE (c, nullptr);
    EXPECT_EQ (c->getChildElement (0)->getStringAttribute ("value"), "2.0");
    EXPECT_EQ (c->getChildElement (1)->getStringAttribute ("value"), "2.0");
    EXPECT_EQ (c->getChildElement (2)->getStringAttribute ("value"), "9");
    EXPECT_EQ (xmlOf (file ("A"))->getChildByName ("EXTRA")->getStringAttribute ("value"), "5");

    // Exactly one name entry, the file's own name, as the last child, "id" before "value".
    const auto pad = xmlOf (file ("Warm Pad"));
    ASSERT_NE (pad, nullptr);
    int nameEntries = 0;
    for (auto* child : pad->getChildIterator())
        nameEntries += child->hasTagName (Globals::pPresetNameTree) ? 1 : 0;
    EXPECT_EQ (nameEntries, 1);
    const auto* last = pad->getChildElement (pad->getNumChildElements() - 1);
    EXPECT_EQ (last->getTagName(), Globals::pPresetNameTree);
    EXPECT_EQ (last->getAttributeName (0), "id");
    EXPECT_EQ (last->getStringAttribute ("id"), Globals::pPresetName);
    EXPECT_EQ (last->getStringAttribute ("value"), "Warm Pad");

    // Another root is written back as it was: no name entry added.
    const auto other = xmlOf (file ("x"));
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->getNumChildElements(), 1);
    EXPECT_EQ (other->getChildElement (0)->getStringAttribute ("value"), "kept");

    // A file that is no blob stays byte for byte.
    EXPECT_EQ (vela::test::loadFile (file ("t")), juce::MemoryBlock (plainText.data(), plainText.size()));

    // Every rewritten file ends in the exact blob form.
    for (const auto& name : { "Default", "A", "c", "Warm Pad", "x" })
    {
        const auto data = vela::test::loadFile (file (name));
        ASSERT_GT (data.getSize(), 9u) << name;
        EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4)), data.getSize() - 9) << name;
        EXPECT_EQ (data[data.getSize() - 1], 0) << name;
        EXPECT_NE (data[data.getSize() - 2], 0) << name;
    }
}

// Re-indexing alone ends a file in eight zeros, its length field counting seven of them.
TEST (PresetList, ReindexingWritesEightTrailingZeros)
{
    vela::test::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("A" + Globals::presetExtention);
    writeBlob (file, "<Vela_Strix><EXTRA2 id=\"ov_vela_presetindex\" value=\"4\"/></Vela_Strix>");

    PresetManager manager (temp.folder);
    manager.parseAndChangeTheIndexNumOFPresets ({ file });

    const auto data = vela::test::loadFile (file);
    const std::string expectedText = vela::test::xmlHeader() + "<Vela_Strix><EXTRA2 id=\"ov_vela_presetindex\" value=\"0.0\"/></Vela_Strix>";

    ASSERT_EQ (data.getSize(), 8 + expectedText.size() + 8);
    EXPECT_EQ (std::string (static_cast<const char*> (data.getData()) + 8, expectedText.size()), expectedText);
    EXPECT_EQ ((size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data.getData(), 4)), expectedText.size() + 7);

    for (size_t i = data.getSize() - 8; i < data.getSize(); ++i)
        EXPECT_EQ (data[i], 0);

    EXPECT_NE (manager.getXmlFromBinary (data.getData(), (int) data.getSize()), nullptr);
}

TEST (PresetList, GetXmlFromBinaryAnswers)
{
    const auto valid = vela::test::xmlHeader() + "<Vela_Strix/>";
    auto otherMagic = vela::test::blobOf (valid);
    static_cast<char*> (otherMagic.getData())[0] = 'W';

    const std::pair<const char*, juce::MemoryBlock> rows[] = {
        { "8 bytes", vela::test::blobOf ("", 0, 0) },
        { "length field 0", vela::test::blobOf (valid, 1, 0) },
        { "other magic", otherMagic },
        { "plain text", juce::MemoryBlock ("not a preset", 12) },
    };

    PresetManager manager (juce::File ("/nonexistent"));

    for (const auto& [name, blob] : rows)
        EXPECT_EQ (manager.getXmlFromBinary (blob.getData(), (int) blob.getSize()), nullptr) << name;

    const auto padded = vela::test::blobOf (valid, 16);
    const auto xml = manager.getXmlFromBinary (padded.getData(), (int) padded.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Vela_Strix");
}

TEST (PresetList, PresetNameDropsTheExtension)
{
    EXPECT_EQ (PresetManager::presetNameOf (juce::File ("/p/Warm Pad.VelaPreset")), "Warm Pad");
    EXPECT_EQ (PresetManager::presetNameOf (juce::File ("/p/A.b.VelaPreset")), "A.b");
    EXPECT_EQ (PresetManager::presetNameOf (juce::File ("/p/.VelaPreset")), "");
    EXPECT_EQ (PresetManager::presetNameOf (juce::File ("/p/abc")), "");
}

// The scan writes a file only when its bytes change, and then in one go the bytes the two
// rewriting steps make one after the other.
TEST (PresetList, ScanWritesOnlyWhatChangesAndKeepsTheStoredForm)
{
    vela::test::TemporaryFolder temp;
    const auto stepwise = temp.folder.getChildFile ("stepwise");
    const auto scanned = temp.folder.getChildFile ("scanned");

    for (const auto& folder : { stepwise, scanned })
    {
        ASSERT_TRUE (folder.createDirectory());
        const auto file = [&] (const juce::String& name) { return folder.getChildFile (name + Globals::presetExtention); };
        writeBlob (file ("Default"), "<Vela_Strix><PARAM id=\"ov_vela_mix\" value=\"0.5\"/></Vela_Strix>");
        writeBlob (file ("c"), "<Vela_Strix><EXTRA2 id=\"ov_vela_presetindex\" value=\"7\"/><PRESETNAME id=\"ov_vela_presetname\" value=\"x\"/></Vela_Strix>");
        writeBlob (file ("b"), "<Vela_Strix><EXTRA2 id=\"ov_vela_presetindex\" value=\"1.0\"/><PRESETNAME id=\"ov_vela_presetname\" value=\"b\"/></Vela_Strix>");
        writeBlob (file ("x"), "<Other/>");
        file ("t").replaceWithText ("not a preset");
    }

    PresetManager stepManager (stepwise);
    fullScan (stepManager);
    PresetManager scanManager (scanned);
    EXPECT_EQ (namesOf (scanManager.scan()), (Names { "Default", "b", "c", "t", "x" }));
    EXPECT_TRUE (scanManager.getWriteFailures().isEmpty());

    // Back-dated, so any rewrite shows in the time stamp whatever the clock's resolution.
    const juce::Time longAgo (2001, 0, 1, 12, 0);
    std::vector<std::pair<juce::File, juce::MemoryBlock>> before;

    for (const auto& file : scanned.findChildFiles (juce::File::findFiles, false))
    {
        const auto twin = stepwise.getChildFile (file.getFileName());
        EXPECT_EQ (vela::test::loadFile (file), vela::test::loadFile (twin)) << file.getFileName();
        ASSERT_TRUE (file.setLastModificationTime (longAgo));
        before.emplace_back (file, vela::test::loadFile (file));
    }

    scanManager.scan();

    for (const auto& [file, bytes] : before)
    {
        EXPECT_EQ (vela::test::loadFile (file), bytes) << file.getFileName();
        EXPECT_EQ (file.getLastModificationTime().toMilliseconds(), longAgo.toMilliseconds()) << file.getFileName();
    }
}

// A preset kept elsewhere and linked into the folder is rewritten where it lives; the link stays.
TEST (PresetList, LinkedPresetStaysALink)
{
    vela::test::TemporaryFolder temp;
    const auto elsewhere = temp.folder.getChildFile ("Pad.VelaPreset");
    writeBlob (elsewhere, "<Vela_Strix/>");
    const auto folder = temp.folder.getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto link = folder.getChildFile ("Warm Pad.VelaPreset");
    ASSERT_TRUE (elsewhere.createSymbolicLink (link, false));

    PresetManager manager (folder);
    manager.scan();

    EXPECT_TRUE (link.isSymbolicLink());
    const auto xml = xmlOf (elsewhere);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName (Globals::pPresetNameTree)->getStringAttribute ("value"), "Warm Pad");
}

// Loading has the scan's size cap and refuses what is no state of this plug-in, in words for the user.
TEST (PresetList, LoadingChecksSizeAndContent)
{
    vela::test::TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Pad.VelaPreset");

    // A valid start followed by enough padding to pass the cap by one byte.
    auto tooLarge = vela::test::blobOf (vela::test::xmlHeader() + "<Vela_Strix/>");
    tooLarge.setSize ((size_t) PresetManager::maxPresetFileBytes + 1, true);
    auto justFits = tooLarge;
    justFits.setSize ((size_t) PresetManager::maxPresetFileBytes);

    const std::pair<juce::MemoryBlock, const char*> rows[] = {
        { vela::test::blobOf (vela::test::xmlHeader() + "<vela_strix/>"), nullptr },
        { justFits, nullptr },
        { tooLarge, "is too large to be a preset" },
        { vela::test::blobOf (vela::test::xmlHeader() + "<Other/>"), "is not a preset of this plug-in" },
        { juce::MemoryBlock ("VC2!\0\0\0\0", 8), "is damaged" },
    };

    for (const auto& [content, problem] : rows)
    {
        ASSERT_TRUE (vela::writeFileChecked (file, content).wasOk());
        juce::MemoryBlock data ("stale", 5);
        const auto result = PresetManager::loadPresetFile (file, data);

        if (problem == nullptr)
        {
            EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
            EXPECT_EQ (data, content);
        }
        else
        {
            EXPECT_TRUE (result.getErrorMessage().contains (problem)) << result.getErrorMessage();
            EXPECT_TRUE (result.getErrorMessage().contains ("\"Pad\""));
            EXPECT_TRUE (data.isEmpty());
        }
    }

    juce::MemoryBlock data;
    EXPECT_TRUE (PresetManager::loadPresetFile (temp.folder.getChildFile ("none.VelaPreset"), data).getErrorMessage().contains ("cannot be read"));
}

// "Set Default Size" edits the one default preset, whatever its letter case and listing order.
TEST (PresetList, DefaultWindowSizeGoesToTheOneDefault)
{
    vela::test::TemporaryFolder temp;
    const auto exact = temp.folder.getChildFile ("Default.VelaPreset");
    const auto other = temp.folder.getChildFile ("default.VelaPreset");
    const std::string body = "<Vela_Strix><EXTRA id=\"ov_vela_width\" value=\"1\"/><EXTRA id=\"ov_vela_height\" value=\"2\"/></Vela_Strix>";
    writeBlob (exact, body);
    writeBlob (other, body);
    const auto otherBefore = vela::test::loadFile (other);

    PresetManager manager (temp.folder);
    ASSERT_TRUE (manager.storeDefaultWindowSize (900, 604).wasOk());

    const auto xml = xmlOf (exact);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildElement (0)->getIntAttribute ("value"), 900);
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("value"), 604);
    EXPECT_EQ (vela::test::loadFile (other), otherBefore);

    // Nothing to change, nothing written.
    const juce::Time longAgo (2001, 0, 1, 12, 0);
    ASSERT_TRUE (exact.setLastModificationTime (longAgo));
    ASSERT_TRUE (manager.storeDefaultWindowSize (900, 604).wasOk());
    EXPECT_EQ (exact.getLastModificationTime().toMilliseconds(), longAgo.toMilliseconds());
}

// Without a default preset the first listed file stays first: the listing is in name order, so
// that file is the same on every file system and after any rewrite.
TEST (PresetList, ListingIsInNameOrder)
{
    vela::test::TemporaryFolder temp;
    for (const auto& name : { "c", "B", "a", "d" })
        writeBlob (temp.folder.getChildFile (juce::String (name) + Globals::presetExtention), "<Vela_Strix/>");

    PresetManager manager (temp.folder);
    EXPECT_EQ (namesOf (manager.fillTheFileArray ({})), (Names { "B", "a", "c", "d" }));
    EXPECT_EQ (namesOf (manager.scan()), (Names { "B", "a", "c", "d" }));

    // Replaced files get new directory entries; the list does not move.
    for (const auto& name : { "B", "a" })
        writeBlob (temp.folder.getChildFile (juce::String (name) + Globals::presetExtention), "<Vela_Strix/>");
    EXPECT_EQ (namesOf (manager.scan()), (Names { "B", "a", "c", "d" }));
}
