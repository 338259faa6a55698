#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

namespace vela::test
{
/** A new, empty folder under the system's temporary folder, made atomically (mkdtemp): test
    processes that CTest starts side by side never share one. */
inline juce::File makeTemporaryFolder (const char* prefix)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile (juce::String (prefix) + "-XXXXXX")
                       .getFullPathName()
                       .toStdString();

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    return juce::File (pattern);
}

/** A fresh temporary folder, deleted with everything in it on destruction. */
struct TemporaryFolder
{
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder = makeTemporaryFolder ("vela-test");
};
} // namespace vela::test
