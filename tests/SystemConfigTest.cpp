#include "TestSupport.h"
#include "presets/SystemConfig.h"
#include "plugin/VelaProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ConfigFolder
{
    vela::test::TemporaryFolder temp;
    juce::File folder = temp.folder.getChildFile ("Orvane Kinetic").getChildFile ("VelaSystem");
    vela::test::ScopedEnvironment environment { vela::configFolderVariable, folder.getFullPathName() };
};
} // namespace

TEST (SystemConfig, ProcessorCreatesTheFileOnceAndNeverRewritesIt)
{
    ConfigFolder config;
    const auto file = config.folder.getChildFile (".systemconfig");
    ASSERT_FALSE (config.folder.exists());
    ASSERT_EQ (SystemConfig::getConfigFile(), file);

    std::unique_ptr<VelaProcessor> first (new VelaProcessor());
    ASSERT_TRUE (file.existsAsFile());
    const auto content = vela::test::loadFile (file);

    // Enciphered whole blocks, not the JSON in the clear.
    EXPECT_EQ (content.getSize() % 8, 0u);
    EXPECT_FALSE (content.toString().contains ("windowWidth"));

    const auto json = juce::JSON::parse (SystemConfig::decode (content));
    EXPECT_EQ (json.getProperty ("windowWidth", {}), juce::var ("-99"));
    EXPECT_EQ (json.getProperty ("windowHeight", {}), juce::var ("-99"));
    EXPECT_EQ (json.getDynamicObject()->getProperties().size(), 2);

    const auto modified = file.getLastModificationTime();
    first.reset();

    VelaProcessor second;
    EXPECT_EQ (vela::test::loadFile (file), content);
    EXPECT_EQ (file.getLastModificationTime(), modified);
}

TEST (SystemConfig, EncodingIsVarStringPaddedAndEnciphered)
{
    const juce::String json ("{\"windowWidth\":\"900\",\"windowHeight\":\"600\"}");
    const auto encoded = SystemConfig::encode (json);

    // The var form: compressed size, string marker, UTF-8 with its terminator; then 1..8 pad bytes.
    juce::MemoryOutputStream plain;
    juce::var (json).writeToStream (plain);
    const auto padLength = 8 - plain.getDataSize() % 8;
    EXPECT_EQ (encoded.getSize(), plain.getDataSize() + padLength);
    EXPECT_EQ (SystemConfig::decode (encoded), json);

    // A stored size is read back by the store.
    ConfigFolder config;
    config.folder.createDirectory();
    SystemConfig::getConfigFile().replaceWithData (encoded.getData(), encoded.getSize());
    SystemConfig store;
    EXPECT_EQ (store.getStoredWindowWidth(), 900);
    EXPECT_EQ (store.getStoredWindowHeight(), 600);
    EXPECT_EQ (vela::test::loadFile (SystemConfig::getConfigFile()), encoded);
}

// A damaged file is someone else's business: it is neither trusted nor replaced.
TEST (SystemConfig, DamagedFilesAreIgnored)
{
    juce::MemoryOutputStream hugeArray;
    hugeArray.writeCompressedInt (6);
    hugeArray.writeByte (3); // an array marker with a count the data does not hold
    hugeArray.writeCompressedInt (0x7fffffff);

    auto corrupted = SystemConfig::encode (SystemConfig::defaultJson);
    static_cast<char*> (corrupted.getData())[0] ^= 0x55;

    // Each row: the file's content and the text it decodes to.
    const std::pair<juce::MemoryBlock, juce::String> rows[] = {
        { juce::MemoryBlock ("1234567", 7), {} },
        { juce::MemoryBlock (64, true), {} },
        { corrupted, {} },
        { SystemConfig::encipher (juce::MemoryBlock (hugeArray.getData(), hugeArray.getDataSize())), {} },
        { juce::MemoryBlock (10000, true), {} },
        { SystemConfig::encode ("{\"windowWidth\":"), "{\"windowWidth\":" }, // a string, but no JSON object
    };

    ConfigFolder config;
    config.folder.createDirectory();

    for (const auto& [content, text] : rows)
    {
        EXPECT_EQ (SystemConfig::decode (content), text);

        SystemConfig::getConfigFile().replaceWithData (content.getData(), content.getSize());
        SystemConfig store;
        EXPECT_EQ (store.getStoredWindowWidth(), -99);
        EXPECT_EQ (vela::test::loadFile (SystemConfig::getConfigFile()), content);
    }
}

// A file that cannot be written is no reason to stop, and leaves nothing behind that would
// later count as an existing file.
TEST (SystemConfig, UnwritableFolderIsReportedAndLeavesNoFile)
{
    vela::test::TemporaryFolder temp;
    const auto notAFolder = temp.folder.getChildFile ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    const vela::test::ScopedEnvironment environment (vela::configFolderVariable, notAFolder.getChildFile ("VelaSystem").getFullPathName());

    SystemConfig store;
    EXPECT_TRUE (store.getCreationResult().failed());
    EXPECT_FALSE (SystemConfig::getConfigFile().exists());
    EXPECT_EQ (store.getStoredWindowWidth(), -99);
}
