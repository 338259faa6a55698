#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every image family of the editor; each writes its PNG files into the folder and
    returns the number of files it failed to write. */
namespace art
{
int writeKnobArt (const juce::File& folder);
int writeButtonArt (const juce::File& folder);
int writePanelArt (const juce::File& folder);
} // namespace art
