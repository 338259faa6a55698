#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

namespace velapresets
{
/** The file in folder that stands for name: the file itself, or one whose name differs from it
    only in letter case (two such presets would look like one in the list and race to be the
    default). An empty File when there is none. */
juce::File existingNamesake (const juce::File& folder, const juce::String& name);

/** Copies the files of source that match pattern into target, creating it. Unless replace is
    set, a file already there under the same name in any letter case is the user's and stays;
    a replaced file keeps the name it had. Every copy goes through the checked write, so an
    interrupted one leaves the old file whole. Reports to out, errors to err; answers the exit
    code (0 when everything was copied or kept). */
int installFiles (const juce::File& source, const juce::String& pattern, const juce::File& target, bool replace,
                  std::ostream& out, std::ostream& err);
} // namespace velapresets
