#include "SystemConfig.h"

#include "presets/XmlScreen.h"
#include "presets/UserFolders.h"
#include "util/CheckedFileWrite.h"

#include <cstring>

const char* const SystemConfig::defaultJson = "{\"windowWidth\":\"-99\",\"windowHeight\":\"-99\"}";

namespace
{
// The file holds two short numbers; anything much larger is not ours and is not read.
constexpr juce::int64 maxConfigFileBytes = 4096;

// juce::var's binary marker of a string.
constexpr juce::uint8 varStringMarker = 5;

/** Text that identifies this machine and user, read at run time. */
juce::String machineIdentity()
{
    juce::String identity;

   #if JUCE_LINUX || JUCE_BSD
    for (const char* path : { "/etc/machine-id", "/var/lib/dbus/machine-id" })
    {
        const juce::File file (path);

        if (file.existsAsFile() && file.getSize() < 256)
        {
            identity = file.loadFileAsString().trim();

            if (identity.isNotEmpty())
                break;
        }
    }
   #endif

    return identity + "|" + juce::SystemStats::getComputerName() + "|" + juce::SystemStats::getLogonName();
}
} // namespace

SystemConfig::SystemConfig()
{
    const auto file = getConfigFile();

    if (file.existsAsFile())
    {
        readStoredSize (file);
        return;
    }

    const auto json = juce::JSON::toString (juce::JSON::parse (defaultJson));

    // Construction goes on whatever happens. A failed write leaves no file at all (never an
    // empty one that would count as existing), so the next instance tries again.
    creationResult = file.getParentDirectory().createDirectory();

    if (creationResult.wasOk())
        creationResult = vela::writeFileChecked (file, encode (json));
}

juce::File SystemConfig::getConfigFile()
{
    return vela::systemConfigFolder().getChildFile (".systemconfig");
}

juce::BlowFish SystemConfig::makeCipher()
{
    // The key is never stored: it is the hash of the machine's identity under a product salt.
    const auto material = "Orvane Kinetic/VelaSystem/" + machineIdentity();
    const auto key = juce::SHA256 (material.toUTF8()).getRawData();

    return juce::BlowFish (key.getData(), (int) key.getSize());
}

juce::MemoryBlock SystemConfig::encode (const juce::String& jsonText)
{
    juce::MemoryBlock data;

    {
        juce::MemoryOutputStream out (data, false);
        juce::var (jsonText).writeToStream (out);
    }

    return encipher (std::move (data));
}

juce::MemoryBlock SystemConfig::encipher (juce::MemoryBlock plainBytes)
{
    makeCipher().encrypt (plainBytes); // pads to whole blocks, each pad byte holding the pad length
    return plainBytes;
}

juce::String SystemConfig::decode (const juce::MemoryBlock& fileContent)
{
    if (fileContent.isEmpty() || fileContent.getSize() > (size_t) maxConfigFileBytes)
        return {};

    juce::MemoryBlock data (fileContent);
    const int size = makeCipher().decrypt (data.getData(), data.getSize());

    if (size <= 0)
        return {};

    // Only a string is accepted: the other variant forms trust counts and sizes from the data.
    juce::MemoryInputStream in (data.getData(), (size_t) size, false);
    const int numBytes = in.readCompressedInt();

    if (numBytes <= 1 || (juce::int64) numBytes != in.getNumBytesRemaining() || in.readByte() != (char) varStringMarker)
        return {};

    const auto* text = static_cast<const char*> (data.getData()) + in.getPosition();
    auto length = (size_t) numBytes - 1;

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, length)))
        length = (size_t) (zero - text);

    if (! vela::isValidUtf8 (text, length))
        return {};

    return juce::String::fromUTF8 (text, (int) length);
}

void SystemConfig::readStoredSize (const juce::File& file)
{
    if (file.getSize() > maxConfigFileBytes)
        return;

    juce::MemoryBlock content;

    if (! file.loadFileAsData (content))
        return;

    const auto json = juce::JSON::parse (decode (content));

    if (auto* object = json.getDynamicObject())
    {
        storedWindowWidth = object->getProperty ("windowWidth").toString().getIntValue();
        storedWindowHeight = object->getProperty ("windowHeight").toString().getIntValue();
    }
}
