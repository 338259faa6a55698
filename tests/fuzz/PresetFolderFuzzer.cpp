// Fills a fresh folder with files made from the input (names and contents, state blobs
// among them) and runs the full preset scan over it, as the processor's constructor and
// the preset bar do: the list must hold exactly the visible preset files, and the scan
// must survive whatever the files hold.
#include "presets/StateBlob.h"
#include "presets/Globals.h"
#include "presets/PresetManager.h"

#include <cstdint>
#include <map>
#include <set>

namespace
{
/** Reads the input piece by piece; every read is bounded. */
struct Input
{
    const uint8_t* data;
    size_t size, pos = 0;

    bool atEnd() const { return pos >= size; }
    uint8_t byte() { return pos < size ? data[pos++] : 0; }

    juce::MemoryBlock bytes (size_t n)
    {
        n = std::min (n, size - std::min (pos, size));
        juce::MemoryBlock block (data + pos, n);
        pos += n;
        return block;
    }
};

juce::File scratchFolder()
{
    // In memory where there is a tmpfs: the file writes sync, and a loaded disk would make
    // single runs take seconds.
    static const auto base = juce::File ("/dev/shm").isDirectory() ? juce::File ("/dev/shm")
                                                                   : juce::File::getSpecialLocation (juce::File::tempDirectory);
    static const auto folder = base.getChildFile ("vela-preset-fuzz-" + juce::String (juce::Time::currentTimeMillis()));
    return folder;
}

/** A file name from a few bytes: a small alphabet, sometimes hidden, mostly with the preset extension. */
juce::String nameFrom (Input& in)
{
    static const char alphabet[] = "abAB Default.-_1";
    const int length = in.byte() % 9;
    juce::String name;

    for (int i = 0; i < length; ++i)
        name << juce::String::charToString ((juce::juce_wchar) (juce::uint8) alphabet[in.byte() % (sizeof (alphabet) - 1)]);

    const auto flags = in.byte();

    if (flags & 1)
        name = "." + name;

    if ((flags & 6) != 0)
        name << Globals::presetExtention;

    // "." and ".." name the folder and its parent, not files in it.
    return name.isEmpty() || name == "." || name == ".." ? juce::String ("x") : name;
}

/** Content: raw bytes, or a state blob around them (so the XML readers see them). */
juce::MemoryBlock contentFrom (Input& in)
{
    const auto kind = in.byte();
    const size_t length = ((size_t) in.byte() << 4) | (in.byte() & 15);
    auto raw = in.bytes (length);

    if (kind % 3 == 0)
        return raw;

    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) raw.getSize() + (kind % 3 == 2 ? 0 : (int) (kind >> 2)));
    out.write (raw.getData(), raw.getSize());
    out.writeByte (0);
    return out.getMemoryBlock();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > 16384)
        return 0;

    const auto folder = scratchFolder();
    folder.deleteRecursively();
    folder.createDirectory();

    Input in { data, size };
    std::set<juce::String> visible;
    const int files = in.byte() % 8;

    for (int i = 0; i < files && ! in.atEnd(); ++i)
    {
        const auto name = nameFrom (in);
        const auto content = contentFrom (in);
        folder.getChildFile (name).replaceWithData (content.getData(), content.getSize());

        // Writing no bytes deletes the file (JUCE's replaceWithData).
        if (! name.startsWith (".") && name.endsWith (Globals::presetExtention) && ! content.isEmpty())
            visible.insert (name);
        else
            visible.erase (name);
    }

    PresetManager manager (folder);
    const auto list = manager.scan();

    if ((size_t) list.size() != visible.size())
        __builtin_trap();

    for (const auto& file : list)
    {
        if (visible.count (file.getFileName()) == 0)
            __builtin_trap();

        // A preset of ours comes out of the scan carrying its own name.
        juce::MemoryBlock content;
        file.loadFileAsData (content);

        if (auto xml = manager.getXmlFromBinary (content.getData(), (int) content.getSize());
            xml != nullptr && xml->getTagName().equalsIgnoreCase (Globals::pluginNameInPresetFile))
        {
            auto* entry = xml->getChildByName (Globals::pPresetNameTree);

            if (entry == nullptr || entry->getStringAttribute ("value") != PresetManager::presetNameOf (file))
                __builtin_trap();
        }
    }

    // A second scan finds the same order and nothing to change: whatever the first one wrote
    // is its own fixed point.
    std::map<juce::String, juce::MemoryBlock> afterFirst;

    for (const auto& file : list)
        file.loadFileAsData (afterFirst[file.getFileName()]);

    if (manager.scan() != list)
        __builtin_trap();

    for (const auto& file : list)
    {
        juce::MemoryBlock content;
        file.loadFileAsData (content);

        if (content != afterFirst[file.getFileName()])
            __builtin_trap();
    }

    folder.deleteRecursively();
    return 0;
}
