#pragma once

#include "plugin/VelaProcessor.h"
#include "TemporaryFolder.h"
#include "presets/UserFolders.h"

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace vela::test
{
/** Sets a parameter in its own units, as host automation does. */
inline void setParameter (VelaProcessor& p, const juce::String& id, float value)
{
    auto* param = p.getValueTreeState().getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

/** Sets an environment variable for one scope and restores the previous value. */
struct ScopedEnvironment
{
    ScopedEnvironment (const char* nameToSet, const juce::String& value)
        : name (nameToSet), previous (juce::SystemStats::getEnvironmentVariable (nameToSet, {}))
    {
        ::setenv (name, value.toRawUTF8(), 1);
    }

    ~ScopedEnvironment() { ::setenv (name, previous.toRawUTF8(), 1); }

    const char* name;
    juce::String previous;
};

/** Points the processors built in this scope at a preset folder of the test's own. */
struct ScopedPresetFolder
{
    explicit ScopedPresetFolder (const juce::File& presets)
        : environment (vela::presetFolderVariable, presets.getFullPathName())
    {
    }

    ScopedEnvironment environment;
};

/** A state blob around raw bytes: magic, the given length field (or the text length), the bytes, zeros. */
inline juce::MemoryBlock blobOf (const std::string& text, int numTrailingZeros = 1, juce::int64 lengthField = -1)
{
    juce::MemoryOutputStream out;
    out.write ("VC2!", 4);
    out.writeInt ((int) (lengthField >= 0 ? lengthField : (juce::int64) text.size() + numTrailingZeros - 1));
    out.write (text.data(), text.size());
    out.writeRepeatedByte (0, (size_t) numTrailingZeros);
    return out.getMemoryBlock();
}

inline std::string xmlHeader() { return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "; }

inline juce::MemoryBlock loadFile (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}
} // namespace vela::test
